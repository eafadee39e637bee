/*
 * Plays keys and buttons found by a ray under the finger, using the tag of the object hit as its
 * state. A press swaps the armed tag for a hit tag, so a finger held for many frames sounds a key
 * once, and a lift or a miss may swap it back. piano and musicButton re-arm by walking the scene
 * for the hit tag, while keyBoard2 sits on a single key and looks after its own. keySelection only
 * chooses which keyboard is active.
 */
#include "toys/music/keys.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"
#include "shell/home.h"

#include <algorithm>

namespace fb {

namespace {

// One of the sounds at random; none from an empty list.
AudioSource* randomOf(World& w, const std::vector<Ref<AudioSource>>& list) {
    if (list.empty()) return nullptr;
    return list[static_cast<size_t>(w.random().range(0, static_cast<int>(list.size())))].get();
}

void play(AudioSource* s) {
    if (s) s->play();
}

// The effect at `point`, played once more (a touch during the last burst still gets its own).
void burstAt(Object* at, ParticleSystem* ps, Vec3 point) {
    if (at) at->setPosition(point);
    if (ps) ps->replay();
}

void setLook(Object& o, const MaterialRef& m) {
    if (!m) return;
    if (auto* r = o.get<MeshRenderer>()) r->material = m;
}

const MaterialRef* lookAt(const std::vector<MaterialRef>& mats, size_t i) {
    // Null stands for a list too short to have this look; callers then leave the object's material
    // alone.
    return i < mats.size() ? &mats[i] : nullptr;
}

// Every active object carrying `tag`, without making a list (the keys are walked every frame a finger is
// down).
template <class Fn> void forEachTagged(World& w, const char* tag, Fn&& fn) {
    w.forEachObject([&](Object& o) {
        if (o.activeInHierarchy() && o.tag == tag) fn(o);
    });
}

void retag(World& w, const char* from, const char* to) {
    forEachTagged(w, from, [to](Object& o) { o.tag = to; });
}

void enableCollider(Object& o, bool on) {
    if (auto* c = o.get<Collider>()) c->setEnabled(on);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// piano

void piano::update() {
    Input& in = world().input();
    if (in.pointerDown()) {
        if (auto hit = world().pick(in.pointerPosition(), kMaxDistance);
            hit && hit->object->tag == keyTags::pop) {
            Object* bubble = hit->object;
            if (auto* mesh = bubble->get<SkinnedMeshRenderer>()) mesh->setBlendShapeWeight(0, kBubblePressed);
            // The bubble is passed as a Ref, not a pointer, because it may be destroyed while the
            // sequence waits.
            startSequence(setBlend(Ref<Object>(bubble)), "setBlend");
            play(bubble->get<AudioSource>());
        }
    }
    // Checked on every held frame, so sliding across the keys plays them one after another. A key
    // already struck stays silent when the finger returns, until a lift or a frame with nothing
    // under the finger re-arms it.
    if (in.pointerHeld()) {
        auto hit = world().pick(in.pointerPosition(), kMaxDistance);
        if (!hit)
            retag(world(), keyTags::hitPiano, keyTags::piano);
        else if (hit->object->tag == keyTags::piano)
            strike(*hit->object, hit->point);
    }
    if (in.pointerUp()) retag(world(), keyTags::hitPiano, keyTags::piano);
}

void piano::strike(Object& key, Vec3 point) {
    play(randomOf(world(), pianoS));
    Tweens& tw = tweens(world());
    // Only the height changes; x and z are passed on as they are, which keeps the key in its row.
    const Vec3 p = key.localPosition();
    tw.moveLocal(key, {p.x, kKeyUp, p.z}, 0.2f).ease(Ease::OutBounce);
    // Waits out the 0.2 s of the first move, so the key goes to kKeyUp and then back to kKeyRest
    // rather than being pulled both ways.
    tw.moveLocal(key, {p.x, kKeyRest, p.z}, 0.2f).delay(0.2f);
    burstAt(myPart.get(), myPart1.get(), point);
    // Without the new tag the held finger would strike this key again in the next frame.
    key.tag = keyTags::hitPiano;
    feedback(world()).light();
}

Seq piano::setBlend(Ref<Object> obj) {
    co_await waitSeconds(kBubbleHold);
    // Drops one unit of weight per frame, so the time it takes depends on the frame rate. The last
    // weight written is 1.
    for (int w = static_cast<int>(kBubblePressed); w >= 1; --w) {
        // Looked up again after each pause; a bubble destroyed meanwhile ends the sequence.
        Object* o = obj.get();
        if (!o) co_return;
        if (auto* mesh = o->get<SkinnedMeshRenderer>()) mesh->setBlendShapeWeight(0, static_cast<float>(w));
        co_await nextFrame();
    }
}

// ---------------------------------------------------------------------------------------------------
// musicButton

void musicButton::update() {
    Input& in = world().input();
    if (in.pointerDown())
        if (auto hit = world().pick(in.pointerPosition(), kMaxDistance)) {
            if (hit->object->tag == keyTags::piano)
                pressButton(*hit->object);
            else
                releaseOther(*hit->object);
        }
    if (in.pointerUp()) retag(world(), keyTags::hitPiano, keyTags::piano);
}

void musicButton::pressButton(Object& button) {
    feedback(world()).soft();
    Tweens& tw = tweens(world());
    // Resets the whole row first, the pressed button included if it is listed. The settings after
    // the loop then override its height, look and collider, so this order must stay.
    for (const Ref<Object>& r : obj) {
        Object* b = r.get();
        if (!b) continue;
        const Vec3 p = b->localPosition();
        tw.moveLocal(b, {p.x, kUp, p.z}, 0.2f).ease(Ease::Linear);
        if (auto* m = lookAt(objMat, 1)) setLook(*b, *m);
        enableCollider(*b, true);
    }
    // Silencing the list before starting a track keeps two from sounding together.
    for (const Ref<AudioSource>& s : sounds)
        if (s) s->stop();
    // The playlist runs in order whichever button is pressed; an index outside it plays nothing.
    const int tracks = static_cast<int>(sounds.size());
    if (soundVal >= 0 && soundVal < tracks) play(sounds[static_cast<size_t>(soundVal)].get());
    const Vec3 p = button.localPosition();
    tw.moveLocal(button, {p.x, kDown, p.z}, 0.2f).ease(Ease::InOutBack);
    if (auto* m = lookAt(objMat, 0)) setLook(button, *m);
    // With its collider off the pressed button cannot be picked again; pressing another one turns
    // it back on in the loop above.
    enableCollider(button, false);
    // With three tracks the presses play 0, 1, 2 and then 0 again. An empty list keeps the index
    // at 0.
    soundVal = soundVal + 1 >= tracks || soundVal < 0 ? 0 : soundVal + 1;
    button.tag = keyTags::hitPiano;
}

void musicButton::releaseOther(Object& o) {
    const Vec3 p = o.localPosition();
    tweens(world()).moveLocal(o, {p.x, kUp, p.z}, 0.2f).ease(Ease::OutBounce);
    o.tag = keyTags::piano;
    if (auto* m = lookAt(objMat, 1)) setLook(o, *m);
    if (soundVal >= 0 && soundVal < static_cast<int>(sounds.size()))
        if (AudioSource* s = sounds[static_cast<size_t>(soundVal)].get()) s->stop();
}

// ---------------------------------------------------------------------------------------------------
// keyBoardScript

void keyBoardScript::update() {
    Input& in = world().input();
    if (!in.pointerHeld()) return;
    // Picks on every held frame, so one finger drawn over the keys sends them flying in turn.
    auto hit = world().pick(in.pointerPosition(), kMaxDistance);
    if (!hit || hit->object->tag != keyTags::keyboard) return;
    Object& key = *hit->object;
    auto* collider = dynamic_cast<Collider*>(hit->collider);
    if (Rigidbody* rb = collider ? collider->attachedRigidbody() : nullptr) {
        // A kinematic body ignores forces, so it is freed before the impulses are given.
        rb->isKinematic = false;
        rb->useGravity = true;
        rb->addForce(kUp * kJump, ForceMode::Impulse);
        rb->addTorque(kForward * kSpin, ForceMode::Impulse);
    }
    // The tag check above now refuses this key, so a finger still over it does not launch it a
    // second time.
    key.tag = keyTags::keyboardHit;
    play(randomOf(world(), btnS));
    feedback(world()).light();
}

// ---------------------------------------------------------------------------------------------------
// keyBoard2

void keyBoard2::springBack(bool rearm) {
    Object& key = *object();
    const Vec3 p = key.localPosition();
    // The delay equals the time of the downward move, so a quick tap still shows the key going
    // fully down before it returns.
    tweens(world()).moveLocal(key, {p.x, kUp, p.z}, kTime).ease(Ease::OutBounce).delay(kTime);
    // Without rearm the key rises but keeps its hit tag, and so stays silent under the same
    // finger.
    if (rearm) key.tag = keyTags::keyboard;
}

void keyBoard2::update() {
    Input& in = world().input();
    Object& key = *object();
    // Both flags gather over all touches and are judged after the loop. If one finger rests on
    // this key while another lifts, both are true and the key is not re-armed.
    bool underFinger = false; // a live touch is on this key
    bool missOrLift = in.pointerUp();
    for (const Touch& t : in.touches()) {
        // An ended touch counts as a lift and is not picked, so its last position cannot press a
        // key.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            missOrLift = true;
            continue;
        }
        if (!in.pointerHeld()) continue;
        auto hit = world().pick(t.position, kMaxDistance);
        if (!hit) {
            missOrLift = true;
        } else if (hit->object == &key) {
            underFinger = true;
            // Only an armed key sounds. The tag changes in the same pass, so a second finger on
            // this key in the same frame does not play it twice.
            if (key.tag == keyTags::keyboard) {
                const Vec3 p = key.localPosition();
                tweens(world()).moveLocal(key, {p.x, kDown, p.z}, kTime).ease(Ease::OutBounce);
                play(randomOf(world(), btnS));
                key.tag = keyTags::keyboardHit;
                feedback(world()).medium();
            } else if (key.tag == keyTags::keyboardHit) {
                springBack(false);
            }
        } else if (hit->object->tag != keyTags::keyboard && key.tag == keyTags::keyboardHit) {
            // A finger on a key already down (or on anything else): the held keys spring back, still played.
            springBack(false);
        }
    }
    // A miss or a lift arms the key again only once no finger rests on it: it plays once per press.
    if (missOrLift && !underFinger && key.tag == keyTags::keyboardHit) springBack(true);
}

// ---------------------------------------------------------------------------------------------------
// keySelection

void keySelection::selectOne(int val) {
    // An index outside the list changes nothing: the keyboard now shown stays.
    if (val < 0 || val >= static_cast<int>(keyboard.size())) return;
    for (const Ref<Object>& k : keyboard)
        if (k) k->setActive(false);
    if (val != 0) {
        if (Object* k = keyboard[static_cast<size_t>(val)].get()) k->setActive(true);
    } else {
        // Index 0 brings back the scene's starting state rather than showing keyboard[0]. The list
        // still needs at least one entry, or 0 is refused by the range check.
        reloadCurrentScene(world());
    }
}

} // namespace fb
