/*
 * Runs three striking toys driven by a ray from the pointer press. In the nail game a hit drives
 * and retags a nail, and when the count reaches the level's total a coroutine slides in the next
 * level or reloads the scene. In the second toy a press only places the hammer; the struck object
 * reacts through its own trigger and sends the hammer back. The punching bag pushes a physics body
 * at the point touched.
 */
#include "toys/impact/hammers.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"

namespace fb {

namespace {

// Gives null both for an index outside the list and for a reference whose object is gone, so
// callers need one check.
template <class T> T* at(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}

template <class T> T* pickFrom(World& w, const std::vector<Ref<T>>& list) {
    if (list.empty()) return nullptr;
    return at(list, w.random().range(0, static_cast<int>(list.size())));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// hammerScript

int hammerScript::activeNails() const {
    // Driven nails carry another tag by then and drop out of the count.
    return static_cast<int>(world().findAllWithTag("nail").size());
}

void hammerScript::start() {
    totalVal = activeNails();
    countNail = 0;
    LevelVal = 0;
    if (Object* first = at(levels, 0)) tweens(world()).moveLocal(first, Vec3(0.0f), 0.4f).ease(Ease::Linear);
}

void hammerScript::update() {
    Input& in = world().input();
    if (in.pointerDown())
        if (auto hit = world().pick(in.pointerPosition(), kRayLength); hit && hit->object)
            strike(*hit->object, hit->point);
    if (countNail == totalVal) {
        startSequence(callnext(), "callnext");
        // Reset at once, not in callnext, which first waits 0.2 seconds. With five nails the fifth
        // makes 5 equal 5; the reset makes the test fail on the next frame, so the level advances
        // once.
        countNail = 0;
    }
}

// The hammer swings at whatever was hit, but only a nail still tagged "nail" is driven and
// counted.
void hammerScript::strike(Object& hit, Vec3 point) {
    if (Object* h = hammer1.get()) h->setLocalPosition({point.x, point.y, kHammerZ});
    AudioSource* sound = nullptr;
    if (hit.tag == "nail") {
        // The head lands first; the nail goes in under it.
        tweens(world()).moveLocalZ(&hit, kDrivenZ, 0.1f).delay(0.1f);
        // A second blow to the same nail now takes the other branch and adds nothing to the count.
        hit.tag = "hitnail";
        countNail += 1;
        if (part2) world().instantiate(part2, point, identityQuat());
        sound = hammerS2.get();
    } else {
        if (part3) world().instantiate(part3, point, identityQuat());
        sound = hammerS.get();
    }
    if (sound) sound->play();
    // The flag stays up until stopHammer::stopIt lowers it.
    if (Object* h = hammer.get())
        if (auto* anim = h->get<Animator>()) anim->setBool("hammerHit", true);
}

Seq hammerScript::callnext() {
    co_await waitSeconds(0.2f);
    const int levelCount = static_cast<int>(levels.size());
    // With three levels, 0 and 1 move on to the next, while finishing level 2 reloads the scene.
    if (LevelVal < levelCount - 1) {
        LevelVal += 1;
        Object* next = at(levels, LevelVal);
        // Activated before the count below, so that the new level's nails are included in
        // totalVal.
        if (next) next->setActive(true);
        totalVal = activeNails();
        Tweens& tw = tweens(world());
        if (Object* done = at(levels, LevelVal - 1))
            tw.moveLocal(done, Vec3(-10.0f, 0.0f, 0.0f), 0.4f).ease(Ease::Linear);
        if (next) tw.moveLocal(next, Vec3(0.0f), 0.3f).ease(Ease::Linear);
    } else {
        world().reloadScene();
    }
}

void stopHammer::stopIt() {
    // Left raised, the flag would not change on the next strike.
    if (auto* anim = object()->get<Animator>()) anim->setBool("hammerHit", false);
}

// ---------------------------------------------------------------------------------------------------
// activity6 + hamerHit

void activity6::update() {
    Input& in = world().input();
    if (!in.pointerDown()) return;
    auto hit = world().pick(in.pointerPosition(), kRayLength);
    if (!hit) return;
    worldPosition = hit->point;
    // The hammer sits half a unit below the touched point. Contact is not handled here; hamerHit
    // answers when the hammer enters its trigger.
    if (Object* h = hammer.get())
        h->setLocalPosition({worldPosition.x, worldPosition.y - 0.5f, worldPosition.z});
}

// Starts the parent's animation by enabling its animator, then switches off its own box so that
// the hammer cannot set it off again.
void hamerHit::onTriggerEnter(Object& other) {
    if (other.tag != "hamer") return;
    if (Object* p = object()->parent())
        if (auto* anim = p->get<Animator>()) anim->setEnabled(true);
    if (auto* box = object()->get<BoxCollider>()) box->setEnabled(false);
    Tweens& tw = tweens(world());
    // The two moves overlap: the bounce runs from 0.1 to 0.4 seconds and the return from 0.35 to
    // 0.55, cutting off the end of the bounce.
    tw.moveLocal(&other, objPos, 0.3f).ease(Ease::OutBounce).delay(0.1f);
    tw.moveLocal(&other, oldPos, 0.2f).ease(Ease::Linear).delay(0.35f);
    if (AudioSource* s = hammerS.get()) s->play();
    feedback(world()).light();
}

// ---------------------------------------------------------------------------------------------------
// punchingBag

void punchingBag::start() {
    // Without a rigid body the reference stays empty, and a punch still gives sound and effect but
    // no push.
    bag = Ref<Rigidbody>(object()->get<Rigidbody>());
}

void punchingBag::update() {
    Input& in = world().input();
    if (!in.pointerDown()) return;
    auto hit = world().pick(in.pointerPosition(), kRayLength);
    if (hit && hit->object && hit->object->name == "bag") punchBag();
}

void punchingBag::punchBag() {
    // Picks again to get the contact point. The name is not checked here, so the caller must
    // already know that the bag was hit.
    auto hit = world().pick(world().input().pointerPosition(), kRayLength);
    if (!hit) return;
    // An acceleration: a heavy bag and a light one swing alike.
    if (Rigidbody* body = bag.get())
        body->addForceAtPosition(punchDirection * power, hit->point, ForceMode::Acceleration);
    // One sound is picked at random for each punch; an empty list leaves it silent.
    if (AudioSource* s = pickFrom(world(), punchS)) s->play();
    if (part1) world().instantiate(part1, hit->point, identityQuat());
    feedback(world()).soft();
}

} // namespace fb
