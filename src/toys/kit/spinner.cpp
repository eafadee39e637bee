/*
 * Turns drags into torque on the spinner's body and drives the whirr from the resulting speed.
 * SpinnerControl follows the pointer in update, pushes the body on release, and in lateUpdate
 * stores a speed level in the scene's SpinState. SoundController reads that level in its own
 * lateUpdate to set the pitch and to start or stop the sound. Picking another model zeroes the
 * level, so the whirr stays silent until a shown model spins.
 */
#include "toys/kit/spinner.h"

#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "toys/kit/shop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace fb::spinner {

// The angle is divided by pi, so it runs from -1 to 1 and 0.125 stands for 22.5 degrees. Straight
// left sits on the seam where -1 meets 1, which is why it needs two tests. A swipe of (-300, 50)
// gives about 0.95 and goes left; (300, 200) gives about 0.19 and keeps the current direction.
bool flickGoesLeft(Vec2 swipe, float minLength, bool currentGoLeft) {
    if (glm::length(swipe) < minLength) return currentGoLeft;
    const float a = std::atan2(swipe.y, swipe.x) / std::numbers::pi_v<float>;
    if (a < -0.875f || a > 0.875f) return true;
    if (a > -0.125f && a < 0.125f) return false;
    return currentGoLeft;
}

int32_t spinLevel(float angularSpeed) {
    // The bodies are capped far below the int range; the clamp only keeps a wild value defined.
    const float s = std::clamp(angularSpeed, 0.0f, 2.0e9f);
    // The cast drops the fraction before the division: 14.9 becomes 14, then level 2. Speeds below
    // 5 give level 0, which SoundController treats as silence.
    return static_cast<int32_t>(s) / 5;
}

// [SECTION] SpinnerControl
SpinState& SpinnerControl::spin() const {
    return world().sceneState<SpinState>();
}

void SpinnerControl::start() {
    body_ = object()->get<Rigidbody>();
    // The body's own drag is kept as the base. Spin scales from it on every flick, so the grease
    // reduction does not compound.
    if (Rigidbody* rb = body_.get()) angularDrag = rb->angularDrag;
    spin().goLeft = false;
}

void SpinnerControl::update() {
    Input& in = world().input();

    if (in.pointerHeld()) {
        fingerEnd = in.pointerPosition();
        currentSwipe = fingerEnd - initialPos;
        spin().goLeft = flickGoesLeft(currentSwipe, minSwipeLength, spin().goLeft);
    }

    if (in.pointerDown()) {
        initialPos = in.pointerPosition();
    } else if (in.pointerUp()) {
        finalPos = in.pointerPosition();
        // This is the straight line from press to release, not the path drawn. A tap without
        // movement gives 0 and so no torque, although Spin still resets the drag.
        force = glm::distance(initialPos, finalPos);
        Spin();
    }
}

// The level is read after the frame's physics step, so a flick's spin is heard in the frame of the release.
void SpinnerControl::lateUpdate() {
    if (Rigidbody* rb = body_.get()) {
        const float speed = glm::length(rb->angularVelocity());
        // A body at exact rest writes nothing, so it cannot overwrite the level set by another
        // model that is spinning.
        if (speed > 0.0f) spin().angularVelocity = spinLevel(speed);
    }
}

void SpinnerControl::Spin() {
    Rigidbody* rb = body_.get();
    if (!rb) return;
    // With a base drag of 0.5 and a grease multiplier of 30 the drag becomes 0.35. A multiplier of
    // 100 or more would make it zero or negative, so the floor of 0.05 keeps the spinner slowing
    // down.
    rb->angularDrag = std::max(
        0.05f,
        angularDrag * (1.0f - static_cast<float>(world().lasting<ShopLevels>().greaseMultiplier) / 100.0f));
    // With speedCoef 1, a speed multiplier of 35 and a 400 pixel flick, T is (1 + 0.5) * 400 =
    // 600.
    const float T =
        (speedCoef + static_cast<float>(world().lasting<ShopLevels>().speedMultiplier) / 70.0f) * force;

    Object* back = world().find("backFidget");
    Rigidbody* backBody = back ? back->get<Rigidbody>() : nullptr;
    if (!spin().goLeft) {
        rb->addTorque(kUp * -T, ForceMode::Force);
        if (object()->name == "backFidget" && backBody) backBody->addTorque(kUp * -T, ForceMode::Force);
    } else {
        rb->addTorque(kUp * T, ForceMode::Force);
        if (backBody) backBody->addTorque(kUp * -T, ForceMode::Force);
    }
}

void SpinnerControl::EndSpinning() {
    // The high drag stays on the body until the next Spin computes it again from the stored base.
    if (Rigidbody* rb = body_.get()) rb->angularDrag = 50.0f;
}

// [SECTION] SoundController
void SoundController::start() {
    fidgetSoundPlaying = false;
    world().sceneState<SpinState>().angularVelocity = 0;
}

void SoundController::lateUpdate() {
    AudioSource* whirr = FidgetSound.get();
    if (!whirr) return;
    if (world().sceneState<SpinState>().angularVelocity == 0) {
        whirr->stop();
        fidgetSoundPlaying = false;
        return;
    }
    // Level 5 plays at pitch 1 and level 1 at 0.2. The pitch follows the level every frame, while
    // play is called just on the change from silent to sounding.
    whirr->setPitch(static_cast<float>(world().sceneState<SpinState>().angularVelocity) / 5.0f);
    if (!fidgetSoundPlaying) {
        whirr->play();
        fidgetSoundPlaying = true;
    }
}

void SoundController::PlaySwitchTabSound() {
    if (AudioSource* s = SwitchTabSound.get()) s->play();
}

// [SECTION] selectSpinner
void selectSpinner::select_spinner(int val) {
    spinerVal = val;
    for (const Ref<Object>& m : spiner)
        if (Object* o = m.get()) o->setActive(false);
    // A button bound to a model that is not in the list shows nothing rather than reading past the end.
    if (spinerVal >= 0 && spinerVal < static_cast<int>(spiner.size()))
        if (Object* o = spiner[spinerVal].get()) o->setActive(true);
    if (Object* so = soundObj.get())
        if (auto* sc = so->get<SoundController>()) sc->fidgetSoundPlaying = false;
    world().sceneState<SpinState>().angularVelocity = 0;
}

} // namespace fb::spinner
