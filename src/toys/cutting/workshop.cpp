/*
 * Turns pointer input into two toys. For the nut, a finished swipe starts an endless spin together
 * with a timed move to one end of the bolt, and the end of the move stops both. For the money gun,
 * a press sets a flag that the next update turns into a repeating spawn, and release cancels the
 * repeat. Each note is launched at once, then turned and reparented a moment later by a coroutine.
 */
#include "toys/cutting/workshop.h"

#include "interaction/swipe.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// nutActivity

void nutActivity::update() {
    Input& in = world().input();
    // The press position is kept until the release, because the swipe is judged from those two
    // points alone.
    if (in.pointerDown()) initialPos = in.pointerPosition();
    if (!in.pointerUp()) return;
    Object* n = nut.get();
    switch (horizontalSwipe(initialPos, in.pointerPosition())) {
    case Swipe::None:
        return;
    case Swipe::Left:
        Log::write("Left");
        // The old spin and move are paused before screw adds new ones; pausing afterwards would
        // freeze the new ones too. At the limit a swipe only stops the nut.
        tweens(world()).pauseTweensOf(n);
        if (n && n->localPosition().y < kTop) screw(-360.0f, kTop);
        return;
    case Swipe::Right:
        Log::write("Right");
        tweens(world()).pauseTweensOf(n);
        if (n && n->localPosition().y > kBottom) screw(360.0f, kBottom);
        return;
    }
}

// The move takes 1.5 seconds whatever the distance, so the nut makes one and a half turns at one
// turn per second and travels more slowly when it starts near the stop.
void nutActivity::screw(float turn, float stop) {
    auto& tw = tweens(world());
    tw.rotateLocal(nut, {0.0f, turn, 0.0f}, 1.0f, RotateMode::LocalAxisAdd)
        .ease(Ease::Linear)
        .loops(-1, LoopType::Incremental);
    tw.moveLocalY(nut, stop, 1.5f).ease(Ease::Linear).onComplete([this] { stopIt(); });
    if (AudioSource* s = nutS.get(); s && !s->isPlaying()) s->play();
    feedback(world()).continuous(0.1f, 0.1f, 1.4f);
}

// The spin loops without end, so the finished move has to stop it here.
void nutActivity::stopIt() {
    tweens(world()).pauseTweensOf(nut);
}

// ---------------------------------------------------------------------------------------------------
// machineScript

void machineScript::start() {
    press = false;
}

void machineScript::pressBtn() {
    press = true;
    if (AudioSource* s = moneyS.get()) s->play();
}

void machineScript::update() {
    if (!press) return;
    // Clearing the flag right after makes one press register one repeat: a note after 0.2 seconds,
    // then five a second.
    invokeRepeating("createOne", 0.2f, 0.2f, [this] { createOne(); });
    press = false;
}

void machineScript::createOne() {
    Object* base = machineBase.get();
    if (!base) return;
    Object* note = world().instantiate(money, base->position(), base->rotation(), base);
    // Replaces the spawn position with a fixed muzzle offset in the base's space.
    note->setLocalPosition({-0.29f, -0.36f, 6.74f});
    myObj = note;
    Random& r = world().random();
    if (auto* rb = note->get<Rigidbody>()) {
        obj = rb;
        rb->isKinematic = false;
        rb->useGravity = true;
        rb->addForce(note->up() * static_cast<float>(r.range(600, 700)));
    }
    feedback(world()).light();
    startSequence(addTorque(note), "addTorque");
}

// The note is held by reference and looked up again after the wait, since it may be gone by then.
Seq machineScript::addTorque(Ref<Object> note) {
    co_await waitSeconds(world().random().range(0.1f, 0.3f));
    Object* n = note.get();
    if (!n) co_return;
    if (auto* rb = n->get<Rigidbody>())
        rb->addTorque({0.0f, -static_cast<float>(world().random().range(400, 500)), 0.0f});
    n->setParent(object(), true);
}

void machineScript::butnUp() {
    cancelInvoke();
    // Covers a release that comes before update has seen the press; otherwise the repeat would
    // start with the button already up.
    press = false;
    if (AudioSource* s = moneyS.get()) s->stop();
}

} // namespace fb
