// The torque-ring toys: the picked ring spins by torque from the arrows, and its hum follows the spin.
#pragma once
#include "interaction/rotation.h"

namespace fb {

class rotate_ring : public TorqueRing {
  public:
    Ref<AudioSource> ringS;

  protected:
    void sound(float omega) override;
};

class rollerRotate : public TorqueRing {
  public:
    Ref<AudioSource> ringS;

  protected:
    void sound(float omega) override;
};

class ringColor : public TorqueRing {
  public:
    Ref<AudioSource> rotateS;
    void AddRotation() override;
    void SubractRotation() override;

  protected:
    void sound(float omega) override;
};

} // namespace fb
