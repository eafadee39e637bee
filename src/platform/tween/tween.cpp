/*
 * Runs tweens out of a pool of reusable slots. A making call takes a slot, stores the goal and
 * appends the slot to order_; the returned handle finds it again by index and generation. Each
 * frame pose() and then animate() pass slots to advance(), which counts down the delay, captures
 * the start value on the first run, steps over finished loops and then writes a value or finishes.
 * Getters, setters and callbacks may kill tweens midway, so kill() only marks a slot, generations
 * are rechecked after such calls, and compact() recycles slots after the pass.
 */
#include "platform/tween/tween.h"

#include "platform/render/components.h"

#include <algorithm>
#include <cmath>

namespace fb {

namespace {

// Float clocks of a delay and of the tween before it drift by a few ulps; chained tweens must still meet.
constexpr float kTimeEps = 1e-5f;
constexpr float kPi = 3.14159265358979f;

// Exact at both ends (a + (b - a) * 1 need not be b).
Vec4 mix4(const Vec4& a, const Vec4& b, float e) {
    return a * (1.0f - e) + b * e;
}
float mix1(float a, float b, float e) {
    return a * (1.0f - e) + b * e;
}

Vec3 randomUnit(Random& rng) {
    const float z = rng.range(-1.0f, 1.0f);
    const float phi = rng.range(0.0f, 2.0f * kPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Tween handle

Tween& Tween::ease(Ease e) {
    // The curve is looked up on each advance, so changing it mid-run takes effect from the next
    // frame, possibly with a jump.
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) s->ease = e;
    return *this;
}

Tween& Tween::delay(float seconds) {
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) {
        s->delay = std::max(0.0f, seconds);
        // The countdown is reset only before the first start. Later the new delay is just stored,
        // and rewind() picks it up.
        if (s->state == Tweens::State::Waiting && !s->started) s->delayLeft = s->delay;
    }
    return *this;
}

Tween& Tween::loops(int count, LoopType type) {
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) {
        s->loops = count < 0 ? -1 : std::max(1, count);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::relative(bool on) {
    // Read only in capture(), which runs once per tween, so this has no effect after the start
    // value is taken.
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) s->relative = on;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn, const Component& owner) {
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) {
        s->onComplete = std::move(fn);
        s->callbackOwner = const_cast<Component*>(&owner);
        s->ownedCallback = true;
    }
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) s->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::keepAfterComplete(bool on) {
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) s->keep = on;
    return *this;
}

void Tween::kill() {
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) sys_->kill(*s);
}

void Tween::pause() {
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) s->paused = true;
}

void Tween::play() {
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) s->paused = false;
}

void Tween::restart() {
    if (auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr) sys_->rewind(*s);
}

bool Tween::alive() const {
    const auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr;
    return s && Tweens::targetAlive(*s);
}

bool Tween::playing() const {
    const auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr;
    return s && !s->paused && s->state != Tweens::State::Done && Tweens::targetAlive(*s);
}

bool Tween::completed() const {
    const auto* s = sys_ ? sys_->find(slot_, gen_) : nullptr;
    return s && s->state == Tweens::State::Done;
}

// ---------------------------------------------------------------------------------------------------
// Making tweens

Tweens::Tweens(World& world) : world_(world) {}

// A handle matches only while its generation equals the slot's. kill() raises the generation, so
// handles to a recycled slot can't reach the tween that now lives there.
Tweens::Slot* Tweens::find(uint32_t slot, uint32_t gen) {
    if (slot >= slotCount_) return nullptr;
    Slot& s = at(slot);
    return s.gen == gen && s.state != State::Dead ? &s : nullptr;
}

const Tweens::Slot* Tweens::find(uint32_t slot, uint32_t gen) const {
    return const_cast<Tweens*>(this)->find(slot, gen);
}

// Takes a freed slot first, else the next unused one, adding a block when the count reaches a
// multiple of 64. Callers fill in the goal through find(); a null target is killed here at once,
// so their lookup fails, they skip that step and they return an inert handle.
Tween Tweens::make(Kind kind, Object* target, Component* component, float duration) {
    uint32_t idx;
    if (!free_.empty()) {
        idx = free_.back();
        free_.pop_back();
    } else {
        if (slotCount_ % kBlock == 0) {
            blocks_.push_back(std::make_unique<Slot[]>(kBlock));
            free_.reserve(blocks_.size() * kBlock); // so compact() never allocates
        }
        idx = slotCount_++;
    }
    Slot& s = at(idx);
    const uint32_t gen = s.gen;
    std::vector<Vec3> path = std::move(s.path); // keep its capacity for the next shake
    // Resets every option the former tween left behind. The generation must survive this, or old
    // handles would match again.
    s = Slot{};
    s.gen = gen;
    s.path = std::move(path);
    s.path.clear();
    s.state = State::Waiting;
    s.kind = kind;
    s.target = target;
    s.component = component;
    // A callback set later binds to the behaviour making the tween, if any (see onComplete).
    s.callbackOwner = world_.runningBehaviour();
    s.ownedCallback = static_cast<bool>(s.callbackOwner);
    // A NaN or infinite duration becomes zero, which advance() plays as a single jump to the end.
    s.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    order_.push_back(idx);
    const Tween handle(this, idx, s.gen);
    if (!target) kill(s);
    return handle;
}

Tween Tweens::moveLocal(TweenTarget o, Vec3 to, float duration) {
    Tween t = make(Kind::Position, o.object, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) s->goal = Vec4(to, 0.0f);
    return t;
}

Tween Tweens::move(TweenTarget o, Vec3 to, float duration) {
    Tween t = make(Kind::Position, o.object, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) {
        s->goal = Vec4(to, 0.0f);
        s->local = false;
    }
    return t;
}

Tween Tweens::moveLocalAxis(TweenTarget o, Axis axis, float to, float duration) {
    Tween t = make(Kind::Position, o.object, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) {
        // Only this component of the goal is set. capture() fills the others from the start value,
        // and write() leaves them at their current value.
        s->axis = static_cast<int8_t>(axis);
        s->goal[s->axis] = to;
    }
    return t;
}

Tween Tweens::moveAxis(TweenTarget o, Axis axis, float to, float duration) {
    Tween t = moveLocalAxis(o, axis, to, duration);
    if (Slot* s = find(t.slot_, t.gen_)) s->local = false;
    return t;
}

Tween Tweens::rotateLocal(TweenTarget o, Vec3 euler, float duration, RotateMode mode) {
    Tween t = make(Kind::Rotation, o.object, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) {
        s->goal = Vec4(euler, 0.0f);
        s->mode = mode;
        s->local = mode != RotateMode::WorldAxisAdd;
    }
    return t;
}

Tween Tweens::rotate(TweenTarget o, Vec3 euler, float duration, RotateMode mode) {
    Tween t = rotateLocal(o, euler, duration, mode);
    // A turn about the object's own axes multiplies on the right, which comes to the same in
    // parent or world space, so that mode stays local. The others switch to reading and writing
    // the world rotation.
    if (Slot* s = find(t.slot_, t.gen_)) s->local = mode == RotateMode::LocalAxisAdd;
    return t;
}

Tween Tweens::scale(TweenTarget o, Vec3 to, float duration) {
    Tween t = make(Kind::Scale, o.object, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) s->goal = Vec4(to, 0.0f);
    return t;
}

Tween Tweens::scaleAxis(TweenTarget o, Axis axis, float to, float duration) {
    Tween t = make(Kind::Scale, o.object, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) {
        s->axis = static_cast<int8_t>(axis);
        s->goal[s->axis] = to;
    }
    return t;
}

Tween Tweens::jumpLocal(TweenTarget o, Vec3 to, float power, int jumps, float duration) {
    Tween t = make(Kind::Jump, o.object, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) {
        s->goal = Vec4(to, 0.0f);
        s->power = power;
        s->jumps = std::max(1, jumps);
    }
    return t;
}

Tween Tweens::shakeRotation(TweenTarget o, float duration, Vec3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    Tween t = make(Kind::Shake, o.object, nullptr, duration);
    Slot* s = find(t.slot_, t.gen_);
    if (!s) return t;
    // Waypoints: zero, then offsets that mostly turn back on the last one, shrinking to zero at the end.
    const float segments = std::clamp(static_cast<float>(vibrato) * s->duration, 2.0f, 4096.0f);
    // Ten changes per second for 0.5 s give 5 segments and 6 waypoints. The lower clamp of 2
    // leaves at least one waypoint between the two zero ends; the upper one bounds the size of the
    // path.
    const int n = static_cast<int>(std::lround(segments));
    s->path.assign(static_cast<size_t>(n) + 1, Vec3(0.0f));
    Random& rng = world_.random();
    Vec3 dir = randomUnit(rng);
    for (int k = 1; k < n; ++k) {
        if (k > 1) dir = angleAxis(rng.range(-randomness, randomness), randomUnit(rng)) * -dir;
        const float decay = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(n) : 1.0f;
        s->path[k] = dir * strength * decay;
    }
    return t;
}

Tween Tweens::color(SpriteRenderer* sprite, Color to, float duration) {
    // The sprite is also kept as the component, so the tween ends when the sprite is removed even
    // if its object remains (see targetAlive).
    Tween t = make(Kind::SpriteColor, sprite ? sprite->object() : nullptr, sprite, duration);
    if (Slot* s = find(t.slot_, t.gen_)) s->goal = to;
    return t;
}

Tween Tweens::fade(SpriteRenderer* sprite, float alpha, float duration) {
    // The black in this goal is never used: with axis 3 set, capture() takes only alpha from it,
    // and write() leaves red, green and blue to whatever else drives them.
    Tween t = color(sprite, Color(0.0f, 0.0f, 0.0f, alpha), duration);
    if (Slot* s = find(t.slot_, t.gen_)) s->axis = 3;
    return t;
}

Tween Tweens::materialColor(Renderer* renderer, Color to, float duration) {
    Tween t = make(Kind::MaterialColor, renderer ? renderer->object() : nullptr, renderer, duration);
    if (Slot* s = find(t.slot_, t.gen_)) s->goal = to;
    return t;
}

Tween Tweens::fadeMaterial(Renderer* renderer, float alpha, float duration) {
    Tween t = materialColor(renderer, Color(0.0f, 0.0f, 0.0f, alpha), duration);
    if (Slot* s = find(t.slot_, t.gen_)) s->axis = 3;
    return t;
}

Tween Tweens::to(TweenTarget owner, std::function<float()> get, std::function<void(float)> set, float end,
                 float duration) {
    // A missing getter or setter is passed on as a null target, so the tween is killed at creation
    // instead of calling an empty function later.
    Tween t = make(Kind::Custom, get && set ? owner.object : nullptr, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) {
        s->goal = Vec4(end, 0.0f, 0.0f, 0.0f);
        s->get = [g = std::move(get)] { return Vec4(g(), 0.0f, 0.0f, 0.0f); };
        s->set = [f = std::move(set)](const Vec4& v) { f(v.x); };
    }
    return t;
}

Tween Tweens::to(TweenTarget owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
                 float duration) {
    Tween t = make(Kind::Custom, get && set ? owner.object : nullptr, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) {
        s->goal = Vec4(end, 0.0f);
        s->get = [g = std::move(get)] { return Vec4(g(), 0.0f); };
        s->set = [f = std::move(set)](const Vec4& v) { f(Vec3(v)); };
    }
    return t;
}

Tween Tweens::to(TweenTarget owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
                 float duration) {
    Tween t = make(Kind::Custom, get && set ? owner.object : nullptr, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) {
        s->goal = end;
        s->get = std::move(get);
        s->set = [f = std::move(set)](const Vec4& v) { f(v); };
    }
    return t;
}

Tween Tweens::value(TweenTarget owner, float from, float to, float duration, std::function<void(float)> set) {
    Tween t = make(Kind::Custom, set ? owner.object : nullptr, nullptr, duration);
    if (Slot* s = find(t.slot_, t.gen_)) {
        // No getter is stored here; without hasFrom, capture() would call an empty function.
        s->hasFrom = true;
        s->from = Vec4(from, 0.0f, 0.0f, 0.0f);
        s->goal = Vec4(to, 0.0f, 0.0f, 0.0f);
        s->set = [f = std::move(set)](const Vec4& v) { f(v.x); };
    }
    return t;
}

// ---------------------------------------------------------------------------------------------------
// Stopping

void Tweens::kill(Slot& s) {
    // The slot is only recycled in compact(), so a callback running from it stays valid.
    s.state = State::Dead;
    // Makes existing handles stale at once, and lets code that has just run a callback notice the
    // kill by comparing generations.
    ++s.gen;
    anyDead_ = true;
}

int Tweens::killTweensOf(TweenTarget o) {
    if (!o.object) return 0;
    int n = 0;
    for (uint32_t idx : order_) {
        Slot& s = at(idx);
        if (s.state != State::Dead && s.target.get() == o.object) {
            kill(s);
            ++n;
        }
    }
    return n;
}

int Tweens::pauseTweensOf(TweenTarget o) {
    if (!o.object) return 0;
    int n = 0;
    for (uint32_t idx : order_) {
        Slot& s = at(idx);
        if (s.state != State::Dead && s.target.get() == o.object) {
            s.paused = true;
            ++n;
        }
    }
    return n;
}

void Tweens::pauseAll() {
    for (uint32_t idx : order_)
        at(idx).paused = true;
}

void Tweens::killAll() {
    for (uint32_t idx : order_)
        if (at(idx).state != State::Dead) kill(at(idx));
}

bool Tweens::isTweening(TweenTarget o) const {
    if (!o.object) return false;
    for (uint32_t idx : order_) {
        const Slot& s = at(idx);
        if (s.state != State::Dead && s.state != State::Done && !s.paused && s.target.get() == o.object)
            return true;
    }
    return false;
}

size_t Tweens::count() const {
    size_t n = 0;
    for (uint32_t idx : order_)
        if (at(idx).state != State::Dead) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------------
// Running

bool Tweens::targetAlive(const Slot& s) {
    if (!s.target.get()) return false;
    return (s.kind != Kind::SpriteColor && s.kind != Kind::MaterialColor) || s.component.get();
}

// Reads the start value and works out the target, once per tween: started is not cleared by a
// rewind, so restarts and later loops reuse what is stored here.
void Tweens::capture(Slot& s) {
    Object& o = *s.target.get();
    auto aimFromStart = [&s] {
        if (s.axis < 0) {
            s.to = s.relative ? s.from + s.goal : s.goal;
        } else {
            s.to = s.from;
            s.to[s.axis] = s.relative ? s.from[s.axis] + s.goal[s.axis] : s.goal[s.axis];
        }
    };
    switch (s.kind) {
    case Kind::Position:
        s.from = Vec4(s.local ? o.localPosition() : o.position(), 0.0f);
        aimFromStart();
        break;
    case Kind::Scale:
        s.from = Vec4(o.localScale(), 0.0f);
        aimFromStart();
        break;
    case Kind::Jump:
        s.from = Vec4(o.localPosition(), 0.0f);
        aimFromStart();
        break;
    case Kind::Rotation: {
        s.q0 = s.local ? o.localRotation() : o.rotation();
        const Vec3 start = eulerFromQuat(s.q0);
        if (s.mode == RotateMode::Shortest) {
            s.q1 = quatFromEuler(s.relative ? start + Vec3(s.goal) : Vec3(s.goal));
            // The turn from start to goal. A quaternion and its negative are the same rotation,
            // and the one with w >= 0 goes the short way: from 0 to 270 degrees about z, w is cos
            // 135 = -0.71, and the flip yields 90 degrees about -z.
            Quat rel = glm::conjugate(s.q0) * s.q1;
            if (rel.w < 0.0f) rel = -rel;
            const Vec3 v(rel.x, rel.y, rel.z);
            const float len = glm::length(v);
            s.turnAngle = 2.0f * std::atan2(len, rel.w) * kRad2Deg;
            s.turnAxis = len > 1e-9f ? v / len : kForward;
        } else if (s.mode == RotateMode::FullTurn) {
            s.from = Vec4(start, 0.0f);
            aimFromStart();
        }
        break;
    }
    case Kind::Shake:
        s.q0 = o.localRotation();
        break;
    case Kind::SpriteColor:
        s.from = static_cast<SpriteRenderer*>(s.component.get())->color;
        aimFromStart();
        break;
    case Kind::MaterialColor:
        s.from = static_cast<Renderer*>(s.component.get())->ownMaterial().color;
        aimFromStart();
        break;
    case Kind::Custom:
        if (!s.hasFrom) s.from = s.get();
        aimFromStart();
        break;
    }
    // increment() moves the working start and end on with each loop, so rewind() needs its own
    // copy of the first ones.
    s.firstFrom = s.from;
    s.firstTo = s.to;
    s.firstQ0 = s.q0;
    s.firstQ1 = s.q1;
}

// Shifts start and end by one loop's change, so the next loop begins where the last one ended: 0
// to 3 becomes 3 to 6. A shake ends each loop back at its start rotation, so it has nothing to
// add.
void Tweens::increment(Slot& s) {
    if (s.kind == Kind::Shake) return;
    if (s.kind == Kind::Rotation && s.mode != RotateMode::FullTurn) {
        const Quat turn = quatFromEuler(Vec3(s.goal));
        switch (s.mode) {
        case RotateMode::Shortest:
            s.q0 = s.q1;
            s.q1 = glm::normalize(s.q1 * angleAxis(s.turnAngle, s.turnAxis));
            break;
        case RotateMode::LocalAxisAdd:
            s.q0 = glm::normalize(s.q0 * turn);
            break;
        case RotateMode::WorldAxisAdd:
            s.q0 = glm::normalize(turn * s.q0);
            break;
        case RotateMode::FullTurn:
            break;
        }
        return;
    }
    const Vec4 change = s.to - s.from;
    s.from = s.to;
    s.to += change;
}

// Applies progress e to the target; e can lie outside 0..1 with the back and elastic curves.
// Custom setters run user code from here, so callers that go on using the slot must recheck its
// generation.
void Tweens::write(Slot& s, float e) {
    Object& o = *s.target.get();
    auto blend = [&s, e](Vec4 current) {
        if (s.axis < 0) return mix4(s.from, s.to, e);
        // Starting from the live value keeps single-axis tweens apart: an x tween and a y tween on
        // one object each change their own component.
        current[s.axis] = mix1(s.from[s.axis], s.to[s.axis], e);
        return current;
    };
    switch (s.kind) {
    case Kind::Position:
        if (s.local)
            o.setLocalPosition(Vec3(blend(Vec4(o.localPosition(), 0.0f))));
        else
            o.setPosition(Vec3(blend(Vec4(o.position(), 0.0f))));
        break;
    case Kind::Scale:
        o.setLocalScale(Vec3(blend(Vec4(o.localScale(), 0.0f))));
        break;
    case Kind::Rotation: {
        Quat q;
        switch (s.mode) {
        case RotateMode::Shortest:
            // Both ends use the stored rotations, because rebuilding the end from angle and axis
            // would only come near it.
            q = e == 1.0f ? s.q1 : e == 0.0f ? s.q0 : s.q0 * angleAxis(s.turnAngle * e, s.turnAxis);
            break;
        case RotateMode::FullTurn:
            q = quatFromEuler(Vec3(mix4(s.from, s.to, e)));
            break;
        case RotateMode::LocalAxisAdd:
            q = s.q0 * quatFromEuler(Vec3(s.goal) * e);
            break;
        case RotateMode::WorldAxisAdd:
            q = quatFromEuler(Vec3(s.goal) * e) * s.q0;
            break;
        }
        if (s.local)
            o.setLocalRotation(q);
        else
            o.setRotation(q);
        break;
    }
    case Kind::Jump: {
        Vec3 p(mix4(s.from, s.to, e));
        // The absolute sine makes one arch per jump: with 2 jumps the peaks are at e = 0.25 and
        // 0.75. The ends are left out because the sine of a rounded multiple of pi isn't exactly
        // 0, and the landing must hit the goal.
        if (e != 0.0f && e != 1.0f)
            p.y += s.power * std::fabs(std::sin(kPi * static_cast<float>(s.jumps) * e));
        o.setLocalPosition(p);
        break;
    }
    case Kind::Shake: {
        const int n = static_cast<int>(s.path.size()) - 1;
        if (e <= 0.0f || e >= 1.0f || n < 1) {
            o.setLocalRotation(s.q0);
            break;
        }
        // With 20 segments and e = 0.53, x is 10.6: six tenths of the way from waypoint 10 to 11.
        // The min keeps k + 1 inside the path if rounding brings x up to n.
        const float x = e * static_cast<float>(n);
        const int k = std::min(static_cast<int>(x), n - 1);
        const Vec3 offset = glm::mix(s.path[k], s.path[k + 1], x - static_cast<float>(k));
        o.setLocalRotation(s.q0 * quatFromEuler(offset));
        break;
    }
    case Kind::SpriteColor: {
        auto* sprite = static_cast<SpriteRenderer*>(s.component.get());
        sprite->color = blend(sprite->color);
        break;
    }
    case Kind::MaterialColor: {
        Material& m = static_cast<Renderer*>(s.component.get())->ownMaterial();
        m.color = blend(m.color);
        break;
    }
    case Kind::Custom:
        s.set(mix4(s.from, s.to, e));
        break;
    }
}

// Writes the exact end and settles the state before running the callback, so a callback that
// restarts a kept tween isn't overruled afterwards.
void Tweens::finish(Slot& s) {
    // A yoyo whose last loop has an odd index ends at its start value: two loops have indexes 0
    // and 1, so the second finishes at 0.
    const bool backwards = s.loopType == LoopType::Yoyo && (s.loopIndex & 1);
    const uint32_t gen = s.gen;
    write(s, backwards ? 0.0f : 1.0f);
    if (s.gen != gen) return; // a setter killed it
    if (s.keep)
        s.state = State::Done;
    else
        kill(s);
    if (!s.onComplete) return;
    if (s.ownedCallback && !s.callbackOwner) return; // its maker is gone
    // Moved out so the callback may replace it (kept tweens) without destroying the function that runs.
    std::function<void()> fn = std::move(s.onComplete);
    s.onComplete = nullptr;
    fn();
    // Put back so a replayed tween calls it again, unless the callback killed the tween or set a
    // new one. A tween that isn't kept was killed above, so its generation differs and the
    // function is dropped here.
    if (s.gen == gen && !s.onComplete) s.onComplete = std::move(fn);
}

// Shows the start value right away, even if a delay follows. A tween that has not started has
// nothing captured, so only its clocks and flags are reset.
void Tweens::rewind(Slot& s) {
    if (s.started && targetAlive(s)) {
        s.from = s.firstFrom;
        s.to = s.firstTo;
        s.q0 = s.firstQ0;
        s.q1 = s.firstQ1;
        s.loopIndex = 0;
        const uint32_t gen = s.gen;
        write(s, 0.0f);
        // Going on would set a killed slot back to Waiting and revive it.
        if (s.gen != gen) return;
    }
    s.loopIndex = 0;
    s.elapsed = 0.0f;
    s.delayLeft = s.delay;
    s.state = State::Waiting;
    s.paused = false;
}

void Tweens::advance(Slot& s, float dt) {
    if (s.state == State::Dead || s.state == State::Done || s.paused) return;
    if (!targetAlive(s)) {
        kill(s);
        return;
    }
    const uint32_t gen = s.gen;
    if (s.state == State::Waiting) {
        s.delayLeft -= dt;
        if (s.delayLeft > kTimeEps) return;
        dt = std::max(0.0f, -s.delayLeft); // the rest of the frame already counts
        s.delayLeft = 0.0f;
        s.state = State::Running;
        if (!s.started) {
            s.started = true;
            capture(s);
            if (s.gen != gen) return; // a getter killed it
        }
        // Has to come before the loop code: with a zero duration an endless tween would never
        // leave the while loop, and the progress further down would divide by zero.
        if (s.duration <= kTimeEps) {
            // Nothing to play: one pass, straight to the end.
            s.loopIndex = 0;
            finish(s);
            return;
        }
    }
    s.elapsed += dt;
    const bool endless = s.loops < 0;
    // A long frame can pass several loops: with duration 0.5, 3 loops and elapsed 1.2, two passes
    // leave loop index 2 and elapsed 0.2. The last counted loop isn't consumed here, so that
    // finish() can end it.
    while (s.elapsed >= s.duration - kTimeEps && (endless || s.loopIndex < s.loops - 1)) {
        s.elapsed = std::max(0.0f, s.elapsed - s.duration);
        ++s.loopIndex;
        if (endless) s.loopIndex &= 1; // only the parity matters (yoyo)
        if (s.loopType == LoopType::Incremental) increment(s);
    }
    if (!endless && s.elapsed >= s.duration - kTimeEps) {
        finish(s);
        return;
    }
    const float u = std::min(1.0f, s.elapsed / s.duration);
    const bool backwards = s.loopType == LoopType::Yoyo && (s.loopIndex & 1);
    // On the way back the curve is read in reverse time, so the tween passes through the values of
    // the way out in opposite order.
    write(s, evaluate(s.ease, backwards ? 1.0f - u : u));
}

// Drops dead slots from order_ and keeps the rest in creation order, which decides who writes
// last. Functions and references are released here rather than in kill(), where the function being
// destroyed could be the one running.
void Tweens::compact() {
    if (!anyDead_) return;
    anyDead_ = false;
    size_t w = 0;
    for (size_t i = 0; i < order_.size(); ++i) {
        const uint32_t idx = order_[i];
        Slot& s = at(idx);
        if (s.state != State::Dead) {
            order_[w++] = idx;
            continue;
        }
        s.onComplete = nullptr;
        s.callbackOwner.reset();
        s.ownedCallback = false;
        s.get = nullptr;
        s.set = nullptr;
        s.target.reset();
        s.component.reset();
        free_.push_back(idx);
    }
    order_.resize(w);
}

void Tweens::pose(float dt) {
    // Tweens made by callbacks during this pass join from the next frame.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i)
        advance(at(order_[i]), dt);
    compact();
    // Counts the tweens made during the pass as well, so animate() doesn't start them in this same
    // frame.
    posed_ = order_.size();
}

void Tweens::animate(float dt) {
    // Those made since the pose (by contacts, late updates) have their first frame now; kills since then
    // only marked slots, so the positions still hold.
    const size_t n = order_.size();
    // Skips the entries pose() has handled, so they don't get a second step in the same frame.
    for (size_t i = std::min(posed_, n); i < n; ++i)
        advance(at(order_[i]), dt);
    compact();
    posed_ = 0;
}

// Also catches paused tweens and finished ones that were kept, for which advance() returns before
// it looks at the target.
void Tweens::sceneChanged() {
    for (uint32_t idx : order_) {
        Slot& s = at(idx);
        if (s.state != State::Dead && !targetAlive(s)) kill(s);
    }
    compact();
}

} // namespace fb
