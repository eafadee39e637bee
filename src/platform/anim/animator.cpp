/*
 * Plays keyframed clips on an object and its children, driven by a small state machine with
 * boolean parameters. AnimationSystem calls advance on each enabled Animator; advance takes at
 * most one transition, moves the clock, writes the pose and then runs the events passed. Clips and
 * controllers are data that animators refer to, while each Animator holds its own parameter
 * values, state and time. Entering a state resolves curve paths to objects once, so pose only
 * evaluates curves and writes values. Event handlers may switch state or disable the animator, and
 * a generation counter lets the event loop notice this.
 */
#include "platform/anim/animator.h"

#include "platform/core/log.h"
#include "platform/render/components.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// Clips

float AnimationCurve::evaluate(float t) const {
    // Keys must be in time order, which AnimationClip::curve sees to. Outside the keyed range the
    // end values hold; an empty curve gives 0.
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The two returns above leave t strictly inside the range, so the search finds a key that is
    // neither the first nor past the end, and it - 1 is valid. Keys (0, 0) and (2, 10) at t = 0.5
    // give 2.5.
    const auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float span = b.time - a.time;
    return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
}

// Holds the last key's value until the next key's time. For an on/off curve with keys (0, 0) and
// (1, 1), t = 0.9 still gives 0, where interpolation would have passed the 0.5 mark already.
float AnimationCurve::evaluateStepped(float t) const {
    if (keys.empty()) return 0.0f;
    float v = keys.front().value;
    for (const Keyframe& k : keys)
        if (k.time <= t) v = k.value;
    return v;
}

// The !s test takes the first key even before its time comes, so null means a track without keys.
// The pointer refers into the track and lasts only as long as its keys stay put.
const std::string* SpriteTrack::evaluate(float t) const {
    const std::string* s = nullptr;
    for (const Key& k : keys)
        if (k.time <= t || !s) s = &k.sprite;
    return s;
}

// A positive length wins, even when keys lie beyond it. Otherwise the latest key or event sets the
// duration, so an event placed after the last key lengthens the clip.
float AnimationClip::duration() const {
    if (length > 0.0f) return length;
    float d = 0.0f;
    for (const auto& c : curves)
        if (!c.keys.empty()) d = std::max(d, c.keys.back().time);
    for (const auto& s : sprites)
        if (!s.keys.empty()) d = std::max(d, s.keys.back().time);
    for (const auto& e : events)
        d = std::max(d, e.time);
    return d;
}

// The sort is what the binary search in evaluate and the use of the last key in duration rely on.
AnimationClip& AnimationClip::curve(std::string path, AnimProperty p, std::vector<Keyframe> keys, int index) {
    std::sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curves.push_back({std::move(path), p, index, std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::sprite(std::string path, std::vector<SpriteTrack::Key> keys) {
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    sprites.push_back({std::move(path), std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::event(float time, std::string name, std::function<void()> fn) {
    // Kept in time order, so events that fall in one frame run in that order.
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(at, {time, std::move(name), std::move(fn)});
    return *this;
}

// ---------------------------------------------------------------------------------------------------
// Controllers

AnimatorTransition& AnimatorTransition::when(std::string parameter, bool value) {
    // Conditions add up: conditionsHold wants all of them, so several calls form an "and".
    conditions.push_back({std::move(parameter), value});
    return *this;
}

// The time is in clip lengths and is compared with normalizedTime, which keeps growing while a
// clip loops; 2.0 therefore means after two full passes.
AnimatorTransition& AnimatorTransition::afterExit(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

AnimatorState& AnimatorController::addState(std::string name, AnimClipRef clip) {
    states.push_back({std::move(name), std::move(clip), 1.0f});
    return states.back();
}

AnimatorTransition& AnimatorController::addTransition(std::string from, std::string to) {
    transitions.push_back({});
    transitions.back().from = std::move(from);
    transitions.back().to = std::move(to);
    return transitions.back();
}

// A repeated name changes the existing default, which keeps names unique for the first-match
// lookups in setBool and getBool.
void AnimatorController::addParameter(std::string name, bool defaultValue) {
    for (auto& p : parameters)
        if (p.first == name) {
            p.second = defaultValue;
            return;
        }
    parameters.emplace_back(std::move(name), defaultValue);
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::single(AnimClipRef clip) {
    auto c = std::make_shared<AnimatorController>();
    c->addState(clip ? clip->name : "Default", std::move(clip));
    return c;
}

// ---------------------------------------------------------------------------------------------------
// Animator

void Animator::onEnable() {
    // Clearing bound_ makes ensureBound start over, so each enable returns to the default state
    // and the default parameter values; values set before a disable are lost.
    world().system<AnimationSystem>().add(this);
    bound_.reset();
    ensureBound();
}

// Takes up the controller (at enable, or at first use when it was assigned after): its default parameters and
// its default state from the start.
void Animator::ensureBound() {
    // Cheap to call repeatedly: it does work only when the controller differs from the bound one.
    // The parameters are copied, so animators sharing a controller do not change each other's
    // values.
    if (!controller || bound_ == controller) return;
    bound_ = controller;
    params_ = controller->parameters;
    // With no default name the first state is used. An unknown name, or a controller without
    // states, enters -1, for which state() returns null and nothing is posed.
    const int def = controller->defaultState.empty() ? 0 : controller->stateIndex(controller->defaultState);
    enter(def >= 0 && def < static_cast<int>(controller->states.size()) ? def : -1, 0.0f);
}

void Animator::onDisable() {
    if (AnimationSystem* s = world().findSystem<AnimationSystem>()) s->remove(this);
}

void Animator::setBool(std::string_view name, bool value) {
    // Binding comes first because it overwrites params_; a value written before it would be
    // replaced by the default.
    ensureBound();
    for (auto& p : params_)
        if (p.first == name) {
            p.second = value;
            return;
        }
    // The unknown name is added after logging, so the message appears once and later reads see the
    // value.
    Log::write("Animator parameter '" + std::string(name) + "' does not exist on " + object()->name);
    params_.emplace_back(std::string(name), value);
}

bool Animator::getBool(std::string_view name) const {
    // A const call cannot bind, so it answers with the controller's default, the value that
    // binding would set.
    if (controller && bound_ != controller) {
        for (const auto& p : controller->parameters)
            if (p.first == name) return p.second;
        return false;
    }
    for (const auto& p : params_)
        if (p.first == name) return p.second;
    return false;
}

const AnimatorState* Animator::state() const {
    if (!bound_ || state_ < 0 || state_ >= static_cast<int>(bound_->states.size())) return nullptr;
    return &bound_->states[state_];
}

// Returns a reference, so the no-state case needs an empty string that outlives the call.
const std::string& Animator::currentState() const {
    static const std::string none;
    const AnimatorState* s = state();
    return s ? s->name : none;
}

const AnimationClip* Animator::currentClip() const {
    const AnimatorState* s = state();
    return s ? s->clip.get() : nullptr;
}

// Not wrapped for looping clips: 5 s into a 2 s clip reads 2.5. A state without a clip, or with a
// zero-length one, reads 0, so a transition with a positive exit time never leaves it.
float Animator::normalizedTime() const {
    const AnimatorState* s = state();
    const float d = s && s->clip ? s->clip->duration() : 0.0f;
    return d > 0.0f ? time_ / d : 0.0f;
}

bool Animator::play(std::string_view stateName, float normalizedTime) {
    if (!controller) return false;
    // Bind before entering: a later first bind would put the default state over the one requested
    // here.
    ensureBound();
    const int i = controller->stateIndex(stateName);
    if (i < 0) {
        Log::write("Animator state '" + std::string(stateName) + "' does not exist on " + object()->name);
        return false;
    }
    const AnimatorState& s = controller->states[i];
    // The given time is a fraction of the clip: 0.25 of a 2 s clip starts at 0.5 s.
    enter(i, s.clip ? normalizedTime * s.clip->duration() : 0.0f);
    return true;
}

// A second call for the same name replaces the handler. It serves only events that carry no
// function of their own.
void Animator::onEvent(std::string name, std::function<void()> fn) {
    handlers_[std::move(name)] = std::move(fn);
}

// The order matters: bind looks up the new state, and pose needs the fresh bindings. fresh_ lets
// events lying exactly on the start time run, and the new generation tells a running fireEvents
// that its clip has been left, even when the same state is entered again.
void Animator::enter(int st, float t) {
    state_ = st;
    time_ = t;
    fresh_ = true;
    ++generation_;
    bind();
    pose(time_);
}

// Bindings run parallel to the clip's tracks by index, so a path that finds nothing still gets an
// empty slot. The Euler angles are read here, before the new state's first pose, as the base for
// axes the clip does not animate.
void Animator::bind() {
    bindings_.clear();
    spriteBinds_.clear();
    const AnimatorState* s = state();
    if (!s || !s->clip) return;
    auto find = [&](const std::string& path) -> Object* {
        return path.empty() ? object() : object()->findChild(path);
    };
    for (const auto& c : s->clip->curves) {
        Object* o = find(c.path);
        bindings_.push_back({o, o ? o->localEulerAngles() : Vec3(0.0f)});
    }
    for (const auto& t : s->clip->sprites)
        spriteBinds_.emplace_back(find(t.path));
}

void Animator::pose(float t) {
    const AnimatorState* s = state();
    if (!s || !s->clip) return;
    const AnimationClip& clip = *s->clip;
    const float d = clip.duration();
    // For a 2 s clip at t = 5, a looping one is sampled at 1 and another holds its end at 2.
    // Wrapping happens only in this local value; time_ runs on.
    const float ct = d <= 0.0f ? 0.0f : clip.loop ? std::fmod(std::max(t, 0.0f), d) : std::clamp(t, 0.0f, d);
    // Rotation curves of one target are gathered into one Euler triple (from the pose at state entry), so
    // animating x alone never disturbs how y and z read back.
    for (size_t i = 0; i < clip.curves.size() && i < bindings_.size(); ++i) {
        const AnimationCurve& c = clip.curves[i];
        Object* o = bindings_[i].target.get();
        if (!o) continue;
        const float v = c.property == AnimProperty::Active ? c.evaluateStepped(ct) : c.evaluate(ct);
        switch (c.property) {
        case AnimProperty::PositionX:
        case AnimProperty::PositionY:
        case AnimProperty::PositionZ: {
            Vec3 p = o->localPosition();
            // The axis index is the distance from the X enumerator, so the X, Y and Z enumerators
            // must stay adjacent and in that order. The other two axes keep their current values.
            p[static_cast<int>(c.property) - static_cast<int>(AnimProperty::PositionX)] = v;
            o->setLocalPosition(p);
            break;
        }
        case AnimProperty::RotationX:
        case AnimProperty::RotationY:
        case AnimProperty::RotationZ: {
            // Only the target's first rotation curve does the write, covering the later ones too;
            // when the loop reaches those, they find an earlier curve and skip.
            bool first = true;
            for (size_t k = 0; k < i; ++k)
                if (bindings_[k].target == o && clip.curves[k].property >= AnimProperty::RotationX &&
                    clip.curves[k].property <= AnimProperty::RotationZ)
                    first = false;
            if (!first) break;
            // With a base of (0, 90, 0) and a single x curve at 30, the result is (30, 90, 0).
            // Reading the angles back from the object each frame could return another triple for
            // the same rotation.
            Vec3 e = bindings_[i].baseEuler;
            for (size_t k = i; k < clip.curves.size() && k < bindings_.size(); ++k) {
                const AnimationCurve& ck = clip.curves[k];
                if (bindings_[k].target == o && ck.property >= AnimProperty::RotationX &&
                    ck.property <= AnimProperty::RotationZ)
                    e[static_cast<int>(ck.property) - static_cast<int>(AnimProperty::RotationX)] =
                        ck.evaluate(ct);
            }
            o->setLocalEulerAngles(e);
            break;
        }
        case AnimProperty::ScaleX:
        case AnimProperty::ScaleY:
        case AnimProperty::ScaleZ: {
            Vec3 sc = o->localScale();
            sc[static_cast<int>(c.property) - static_cast<int>(AnimProperty::ScaleX)] = v;
            o->setLocalScale(sc);
            break;
        }
        case AnimProperty::BlendShape:
            if (auto* r = o->get<SkinnedMeshRenderer>()) r->setBlendShapeWeight(c.index, v);
            break;
        case AnimProperty::Alpha:
            if (auto* img = o->get<Image>()) img->color.w = v;
            if (auto* sr = o->get<SpriteRenderer>()) sr->color.w = v;
            break;
        case AnimProperty::Active:
            o->setActive(v > 0.5f);
            break;
        }
    }
    for (size_t i = 0; i < clip.sprites.size() && i < spriteBinds_.size(); ++i) {
        Object* o = spriteBinds_[i].get();
        const std::string* sp = o ? clip.sprites[i].evaluate(ct) : nullptr;
        if (!sp) continue;
        if (auto* img = o->get<Image>()) img->sprite = *sp;
        if (auto* sr = o->get<SpriteRenderer>()) sr->sprite = *sp;
    }
}

void Animator::fireEvents(float from, float to) {
    const AnimatorState* s = state();
    if (!s || !s->clip || s->clip->events.empty()) return;
    // The local shared reference keeps the clip, and the event list being walked, alive through
    // the handlers.
    const AnimClipRef clip = s->clip; // a handler may switch the controller
    const float d = clip->duration();
    const unsigned gen = generation_;
    // Cleared after one use: the first step after entry includes its start time, later ones leave
    // it out, as the step before already covered it.
    const bool inclusive = fresh_;
    fresh_ = false;
    // Runs the events in [a, b] (or (a, b]) of one pass through the clip; false once a handler moved the
    // animator elsewhere.
    auto pass = [&](float a, float b, bool withStart) {
        for (const AnimationEvent& e : clip->events) {
            // Events are in time order, so nothing after this one can be due.
            if (e.time > b) break;
            if (e.time < a || (e.time == a && !withStart)) continue;
            if (e.fn) {
                // A copy is called, so a handler that replaces or drops its own registration does
                // not destroy the function while it runs.
                auto fn = e.fn;
                fn();
            } else if (auto it = handlers_.find(e.name); it != handlers_.end()) {
                if (it->second) {
                    auto fn = it->second;
                    fn();
                }
            } else {
                Log::write("Animation event '" + e.name + "' has no handler on " + object()->name);
                // An empty entry marks the name as reported, so the message is logged once; a
                // later onEvent call can still fill it in.
                handlers_[e.name] = nullptr;
            }
            // After each event, stop if a state was entered or the animator was turned off; the
            // remaining events belong to a clip no longer playing.
            if (gen != generation_ || !isActiveAndEnabled()) return false;
        }
        return true;
    };
    if (!clip->loop || d <= 0.0f) {
        // The end is capped at the duration: stepping from 0.9 to 1.1 in a 1 s clip runs an event
        // at 1.0, and the next step starts beyond the cap and runs nothing.
        const float b = std::min(to, std::max(d, 0.0f));
        if (from < b || (inclusive && from <= b)) pass(from, b, inclusive);
        return;
    }
    // A looping clip: each cycle passed runs its events again.
    float a = from;
    bool withStart = inclusive;
    // With a 1 s clip, a step from 0.8 to 2.3 makes three passes: after 0.8 up to 1, then 0 to 1,
    // then 0 to 0.3. The guard limits one call to 1000 passes when the clip is tiny against the
    // step.
    for (int guard = 0; a < to && guard < 1000; ++guard) {
        const float cycleStart = std::floor(a / d) * d;
        const float cycleEnd = cycleStart + d;
        const float b = std::min(to, cycleEnd);
        if (!pass(a - cycleStart, b - cycleStart, withStart)) return;
        a = b;
        withStart = a >= cycleEnd; // the next cycle's time 0
    }
    // A zero-length first step skips the loop above, and fresh_ is already cleared, so events on
    // the entry time must run here or be missed.
    if (inclusive && from == to) pass(std::fmod(from, d), std::fmod(from, d), true);
}

// No conditions means true, so such a transition depends only on its source state and exit time.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions)
        if (getBool(c.parameter) != c.value) return false;
    return true;
}

void Animator::advance(float dt) {
    if (!controller) return;
    ensureBound();
    const std::string& cur = currentState();
    // Transitions are tried in the order they were added, and the first that fits is taken, at
    // most one per call.
    for (const AnimatorTransition& t : bound_->transitions) {
        // An empty source means any state except the target itself; without that exception the
        // target would be entered anew on each frame while the conditions hold.
        const bool fromHere = t.from.empty() ? t.to != cur : t.from == cur;
        if (!fromHere || !conditionsHold(t)) continue;
        if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
        const int to = bound_->stateIndex(t.to);
        if (to < 0) continue;
        enter(to, 0.0f);
        break;
    }
    // Looked up again because a transition may have changed the state; the new one then receives
    // this frame's full dt.
    const AnimatorState* s = state();
    if (!s) return;
    const float before = time_;
    time_ += dt * speed * s->speed;
    // Posing comes before the events, so handlers see this frame's pose, and the pose set by a
    // handler that calls play is not overwritten here.
    pose(time_);
    fireEvents(before, time_);
}

// ---------------------------------------------------------------------------------------------------
// AnimationSystem

void AnimationSystem::add(Animator* a) {
    // A second entry for the same animator would advance it twice per frame.
    for (auto& r : animators_)
        if (r.get() == a) return;
    animators_.emplace_back(a);
}

void AnimationSystem::remove(Animator* a) {
    // Cleared, not erased: this may run from inside animate (an event that disables its own animator).
    for (auto& r : animators_)
        if (r.get() == a) r.reset();
}

void AnimationSystem::animate(float dt) {
    // Entries emptied by remove are dropped here, before the walk starts, when no index into the
    // list is in use.
    animators_.erase(
        std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return !r; }),
        animators_.end());
    // Indexed, with the size read anew each round, because an event handler may enable another
    // animator and grow the list; one added this way is advanced in the same walk.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i].get())
            if (a->isActiveAndEnabled()) a->advance(dt);
}

} // namespace fb
