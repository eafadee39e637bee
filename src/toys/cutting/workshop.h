// Workshop toys: a nut screwed along its bolt by horizontal swipes, and a money gun shooting notes while its
// button is held.
//
// [SECTION] nutActivity
// [SECTION] machineScript
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

namespace fb {

class AudioSource;
class Rigidbody;

// [SECTION] nutActivity
class nutActivity : public Behaviour {
  public:
    static constexpr float kTop = 2.07f;
    static constexpr float kBottom = -1.79f;

    Vec2 initialPos{0.0f};
    Ref<Object> nut;
    Ref<AudioSource> nutS; // the ratchet

    void stopIt();

  protected:
    void update() override;

  private:
    void screw(float turn, float stop);
};

// [SECTION] machineScript
class machineScript : public Behaviour {
  public:
    Prefab money; // a bank note with a rigid body
    Ref<Object> machineBase;
    Ref<Rigidbody> obj;
    bool press = false;
    Ref<Object> myObj;
    Ref<AudioSource> moneyS;

    // The machine button's pointer down and up.
    void pressBtn();
    void butnUp();

  protected:
    void start() override;
    void update() override;

  private:
    void createOne();
    Seq addTorque(Ref<Object> note);
};

} // namespace fb
