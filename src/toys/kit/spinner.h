// The fidget spinner: flicks become torque about the up axis, a whirr follows the spin, a picker swaps
// models.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"

#include <cstdint>
#include <vector>

namespace fb {
class Rigidbody;
class AudioSource;
} // namespace fb

namespace fb::spinner {

// The direction a drag sets: left within 22.5 degrees of straight left, right within 22.5 degrees of straight
// right; drags shorter than minLength and mostly vertical ones keep the current direction.
bool flickGoesLeft(Vec2 swipe, float minLength, bool currentGoLeft);

// Spin level of an angular speed (rad/s): its integer part divided by 5.
int32_t spinLevel(float angularSpeed);

// The spin level of the shown spinner and the direction of the last recognised flick, shared by all models
// and the whirr for the scene (World::sceneState).
struct SpinState {
    int32_t angularVelocity = 0;
    bool goLeft = false;
};

class SpinnerControl : public Behaviour {
  public:
    SpinState& spin() const;

    float speedCoef = 1.0f; // torque per pixel of flick
    float angularDrag = 0.0f;
    Vec2 initialPos{0.0f};
    Vec2 finalPos{0.0f};
    Vec2 fingerEnd{0.0f};
    Vec2 currentSwipe{0.0f};
    float force = 0.0f;
    float minSwipeLength = 200.0f;

    void Spin();
    // Brakes the spinner to rest within moments.
    void EndSpinning();

  protected:
    void start() override;
    void update() override;
    void lateUpdate() override;

  private:
    Ref<Rigidbody> body_;
};

class SoundController : public Behaviour {
  public:
    Ref<AudioSource> FidgetSound;
    Ref<AudioSource> SwitchTabSound;
    bool fidgetSoundPlaying = false;

    void PlaySwitchTabSound();

  protected:
    void start() override;
    // After the models' own late pass (they are made first), which reads the spin level from the step.
    void lateUpdate() override;
};

class selectSpinner : public Behaviour {
  public:
    std::vector<Ref<Object>> spiner;
    int spinerVal = 0;
    Ref<Object> soundObj;

    void select_spinner(int val);
};

} // namespace fb::spinner
