/*
 * Runs three separate toys. In the blade machine a button swings the blades, each blade's trigger
 * frees and counts the pieces it touches, and a full count swings the blades back and brings a new
 * block; the count lives in scene state so the machine and its blades share it. Pipe crushing
 * spawns pipes on a timer and breaks a tapped one into loose pieces. Pipe bending passes slider
 * values to blend shapes and plays a sound until the pointer lifts.
 */
#include "toys/cutting/workshop_pipes.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"

#include <string>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// blade machine

void activity4::start() {
    countPiece(world()) = 0;
    clickOnce = false;
    if (AudioSource* s = moveS.get()) s->play();
    startSequence(doTrue(), "doTrue");
}

// Keeps the button locked for the first second of the scene.
Seq activity4::doTrue() {
    co_await waitSeconds(1.0f);
    clickOnce = true;
}

// One press per block: clickOnce is cleared here and set again after moveAllReverse has delivered
// the next block.
void activity4::moveBlade() {
    if (!clickOnce) return;
    startSequence(moveAll(), "moveAll");
    clickOnce = false;
    if (AudioSource* s = machineS.get()) s->play();
}

// Starts the blades 0.03 seconds apart, so with ten blades the last begins about 0.27 seconds
// after the first. The parent and its child count are read again after each wait, as either may
// have changed.
Seq activity4::moveAll() {
    for (int i = 0;; ++i) {
        Object* blades = bladeP.get();
        if (!blades || i >= blades->childCount()) co_return;
        tweens(world()).rotateLocal(blades->child(i), {0.0f, 0.0f, -360.0f}, 0.8f, RotateMode::Shortest);
        co_await waitSeconds(0.03f);
    }
}

void activity4::update() {
    int& count = countPiece(world());
    if (count != kPieces) return;
    startSequence(moveAllReverse(), "moveAllReverse");
    // One past the full count marks the block as handled. At 37 the test above fails on later
    // frames, so the return sequence starts once; that sequence sets the count back to 0.
    count = kPieces + 1;
}

// Waits a second, swings the blades back 0.01 seconds apart, waits again, then brings in the
// block. The button and the count are restored a second after that, so no press can reach a block
// that has just appeared.
Seq activity4::moveAllReverse() {
    co_await waitSeconds(1.0f);
    for (int i = 0;; ++i) {
        Object* blades = bladeP.get();
        if (!blades || i >= blades->childCount()) break;
        tweens(world()).rotateLocal(blades->child(i), {0.0f, 0.0f, 180.0f}, 0.8f, RotateMode::Shortest);
        co_await waitSeconds(0.01f);
    }
    co_await waitSeconds(1.0f);
    Object* block = world().instantiate(pieceP, object()->position(), identityQuat(), object());
    block->setLocalPosition({0.0f, 0.0f, -4.91f});
    block->setLocalRotation(identityQuat());
    block->setLocalScale(Vec3(1.0f));
    if (AudioSource* s = moveS.get()) s->play();
    co_await waitSeconds(1.0f);
    clickOnce = true;
    countPiece(world()) = 0;
}

void hitBlade::onTriggerEnter(Object& other) {
    if (other.tag != "piece") return;
    if (auto* rb = other.get<Rigidbody>()) {
        rb->isKinematic = false;
        rb->useGravity = true;
    }
    // The new tag makes a piece count once, however many blades it touches afterwards.
    other.tag = "hitpiece";
    ++activity4::countPiece(world());
    feedback(world()).medium();
}

// ---------------------------------------------------------------------------------------------------
// pipe crushing

void pipeCrushing::start() {
    // The first pipe comes after a random delay of up to 1.5 seconds, then one each second.
    invokeRepeating("createOne", world().random().range(0.0f, 1.5f), 1.0f, [this] { createOne(); });
    countHit = 0;
    if (Text* t = countText.get()) t->text = "0";
}

void pipeCrushing::createOne() {
    if (pipes.empty()) return;
    // The upper bound is excluded: three prefabs give 0, 1 or 2.
    const int k = world().random().range(0, static_cast<int>(pipes.size()));
    world().instantiate(pipes[static_cast<size_t>(k)], {0.53f, 19.5f, 26.38f});
}

void pipeCrushing::update() {
    const Input& in = world().input();
    if (!in.pointerDown()) return;
    const auto hit = world().pick(in.pointerPosition(), 100.0f);
    if (!hit || !hit->object || hit->object->tag != "pipe") return;
    crush(*hit->object, hit->collider);
}

// Until now the pieces are held still with their colliders off. They are released first, then the
// pipe's own collider goes off so it does not block them.
void pipeCrushing::crush(Object& pipe, Component* hitCollider) {
    for (Object* piece : pipe.children()) {
        if (auto* c = piece->get<SphereCollider>()) c->setEnabled(true);
        if (auto* rb = piece->get<Rigidbody>()) {
            rb->isKinematic = false;
            rb->useGravity = true;
        }
    }
    if (hitCollider) hitCollider->setEnabled(false);
    Object* collected = objP.get();
    pipe.setParent(collected);
    if (!hitSound.empty()) {
        const int k = world().random().range(0, static_cast<int>(hitSound.size()));
        if (AudioSource* s = hitSound[static_cast<size_t>(k)].get()) s->play();
    }
    // Crushed pipes whose pieces have all gone.
    if (collected)
        for (Object* old : collected->children())
            if (old->childCount() == 0) world().destroy(old);
    // update accepts only the tag "pipe", so a crushed pipe cannot be counted again.
    pipe.tag = "pipehit";
    ++countHit;
    if (Text* t = countText.get()) t->text = std::to_string(countHit);
    feedback(world()).soft();
}

// ---------------------------------------------------------------------------------------------------
// pipe bending

void pipeScript::bend(SkinnedMeshRenderer* pipe, Slider* slider) {
    // The slider value is used directly as the weight, so the slider's range sets how far the pipe
    // can bend. The sound is started only when silent, because a drag calls this many times.
    if (pipe && slider) pipe->setBlendShapeWeight(0, slider->value());
    if (AudioSource* s = pipeS.get(); s && !s->isPlaying()) s->play();
    feedback(world()).light();
}

void pipeScript::changeVal1() {
    bend(pipe1.get(), s1.get());
}
void pipeScript::changeVal2() {
    bend(pipe2.get(), s2.get());
}
void pipeScript::changeVal3() {
    bend(pipe3.get(), s3.get());
}

// A lift anywhere on the screen ends the sound, not just one on a slider.
void pipeScript::update() {
    if (world().input().pointerUp())
        if (AudioSource* s = pipeS.get()) s->stop();
}

} // namespace fb
