/*
 * Turns contacts between a tool and tagged slices into physics, sound and a count, and runs three
 * toys from that count. SliceTrigger hands a touched piece to physics, then calls its subclass's
 * cut(), which retags the piece and raises a counter kept in scene state. The toy's controller
 * polls that counter in update(); on a match it removes the drag handle and moves the counter on
 * by one, so the step runs once. Timed sequences then bring the next workpiece or reload the
 * scene.
 */
#include "toys/cutting/blade_cutting.h"

#include "interaction/drag.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"
#include "shell/home.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// SliceTrigger

void SliceTrigger::onTriggerEnter(Object& other) {
    // A piece already retagged by cut() fails this test, so touching it again neither pushes nor
    // counts it.
    if (other.tag != rule_->tag) return;
    Rigidbody* body = nullptr;
    if (rule_->body == SliceBody::Release) {
        // Kinematic has to go off before the impulse below, since a kinematic body does not
        // respond to forces. A piece without a body gets no push but is still cut and counted.
        body = other.get<Rigidbody>();
        if (body) {
            body->isKinematic = false;
            body->useGravity = true;
        }
    } else {
        body = other.add<Rigidbody>();
    }
    if (body) body->addForce(rule_->impulse, ForceMode::Impulse);
    cut(other);
}

// A call while the source is still playing is dropped, so a run of quick slices does not restart
// the sound at every slice.
void SliceTrigger::playOnce(AudioSource* s) {
    if (s && !s->isPlaying()) s->play();
}

void SliceTrigger::pulse() {
    if (rule_->pulse == SlicePulse::Light)
        feedback(world()).light();
    else
        feedback(world()).soft();
}

// ---------------------------------------------------------------------------------------------------
// soap cutting

void soapScene::start() {
    soapVal(world()) = 0;
}

void soapScene::update() {
    int& count = soapVal(world());
    if (count != kSlices) return;
    Object* k = knife.get();
    if (k)
        if (auto* handle = k->get<drag_knife>()) k->remove(handle);
    tweens(world()).moveLocal(k, {1.34f, 2.39f, 8.24f}, 0.5f).ease(Ease::Linear).onComplete([this] {
        createOne();
    });
    // Parked at 81, the count no longer matches while the knife travels back for 0.5 s; createOne
    // returns it to 0.
    count = kSlices + 1;
}

void soapScene::createOne() {
    obj = world().instantiate(soap, {0.18f, 0.0f, 8.45f});
    soapVal(world()) = 0;
    startSequence(enableKnife(), "enableKnife");
}

// The handle comes back 0.8 s after the new bar appears, by which time createOne has already
// zeroed the count.
Seq soapScene::enableKnife() {
    co_await waitSeconds(0.8f);
    if (Object* k = knife.get()) k->add<drag_knife>();
}

void hitSoap::cut(Object& piece) {
    ++soapScene::soapVal(world());
    piece.tag = rule().cutTag;
    playOnce(soap.get());
    pulse();
}

// ---------------------------------------------------------------------------------------------------
// pipe slicing

void cutting2::start() {
    countPipe(world()) = 0;
    tweens(world()).moveLocal(box, {3.7f, 0.0f, 0.0f}, 1.0f).ease(Ease::Linear);
    startSequence(createOne(), "createOne");
}

// Drops a pipe from the given local start and gives the knife its handle after 0.3 + 0.8 = 1.1 s,
// just after the 1 s fall has ended, so a pipe cannot be cut in mid-air.
Seq cutting2::arrive(Vec3 from) {
    Object* p = world().instantiate(pipe, from);
    tweens(world()).moveLocal(p, {-0.1499996f, 1.95f, 2.7f}, 1.0f).ease(Ease::OutBounce);
    // OutBounce first reaches its target at about 0.36 of its duration, so a sound at 0.3 s falls
    // close to the first impact.
    co_await waitSeconds(0.3f);
    if (AudioSource* s = pipeS.get()) s->play();
    feedback(world()).light();
    co_await waitSeconds(0.8f);
    if (Object* k = knife.get()) k->add<drag_blade2>();
}

Seq cutting2::createOne() {
    co_await waitSeconds(1.1f);
    Seq land = arrive({-0.1499996f, 9.0f, 2.7f});
    startSequence(std::move(land), "arrive");
}

void cutting2::stroke(float seconds) {
    // moveBlade picks its branch by comparing the count with 1, so it is started before update()
    // changes the count. Setting 2 first would send the first cut down the reload branch.
    startSequence(moveBlade(), "moveBlade");
    Object* k = knife.get();
    if (k)
        if (auto* handle = k->get<drag_blade2>()) k->remove(handle);
    tweens(world()).moveLocal(k, {0.0f, 3.791172f, 14.29508f}, seconds).ease(Ease::Linear).delay(0.2f);
}

// The count goes 1 (first pipe cut), 2 (handled), 3 (second pipe cut), 4 (handled); the even
// values only stop a stroke from repeating.
void cutting2::update() {
    int& count = countPipe(world());
    if (count == 1) {
        stroke(0.6f);
        count = 2;
    }
    if (count == 3) {
        stroke(0.3f);
        count = 4;
    }
}

Seq cutting2::moveBlade() {
    if (countPipe(world()) == 1) {
        co_await waitSeconds(0.5f);
        tweens(world()).moveLocal(box, {-0.14f, 0.0f, 0.0f}, 1.0f).ease(Ease::Linear);
        // Waits out the carriage's 1 s move before the second pipe starts to fall.
        co_await waitSeconds(1.0f);
        startSequence(arrive({0.0f, 9.0f, 2.7f}), "arrive");
    } else {
        co_await waitSeconds(1.0f);
        reloadCurrentSceneByName(world());
    }
}

void hitPipe2::cut(Object& piece) {
    piece.tag = rule().cutTag;
    // The whole pipe goes under the carriage, so the box tween that moveBlade starts 0.5 s later
    // carries it along.
    if (Object* whole = piece.parent()) whole->setParent(box.get());
    playOnce(cuttingS.get());
    pulse();
    ++cutting2::countPipe(world());
}

// ---------------------------------------------------------------------------------------------------
// pipe dicing

void Activity1::start() {
    countPipe(world()) = 0;
}

void Activity1::update() {
    int& count = countPipe(world());
    if (count != kPieces) return;
    Object* b = blade.get();
    if (b)
        if (auto* handle = b->get<drag_blade>()) b->remove(handle);
    tweens(world()).moveLocal(b, {0.0f, -5.24f, 0.0f}, 0.1f).ease(Ease::Linear);
    startSequence(movePipe(), "movePipe");
    // Nothing here counts down from 57; the next start() sets the count to 0 after movePipe
    // reloads the scene.
    count = kPieces + 1;
}

Seq Activity1::movePipe() {
    co_await waitSeconds(0.5f);
    tweens(world()).moveLocal(blade, {0.0f, 4.8f, 0.0f}, 2.0f).ease(Ease::Linear);
    if (AudioSource* s = moveS.get()) s->play();
    // Testing before the decrement lets an unsigned index run down to 0 and skips an empty list:
    // three panels go 2, 1, 0. Panels start 0.2 s apart but take 0.3 s, so their moves overlap.
    for (size_t i = part2.size(); i-- > 0;) {
        tweens(world()).moveLocal(part2[i], {0.0f, 0.0f, -0.8f}, 0.3f).ease(Ease::InBack);
        co_await waitSeconds(0.2f);
    }
    co_await waitSeconds(0.4f);
    reloadCurrentSceneByName(world());
}

void hitPipe::cut(Object& piece) {
    piece.tag = rule().cutTag;
    ++Activity1::countPipe(world());
    playOnce(cuttingS.get());
    pulse();
}

} // namespace fb
