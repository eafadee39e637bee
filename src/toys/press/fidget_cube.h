// The fidget cube: a hand-sized cube with a mechanism on each face, one behaviour driving them all. A drag
// on empty space turns the cube (a DragToTurn on the same object); a finger working a part holds it still.
//
// Parts by name or tag: joystick zones "btn1".."btn4" around `base1`; the body and plain parts "cube",
// "btn"; the push button tag "btn1"; the click switch "object_9"; the rocker "pCylinder10"; pop-face
// bubbles tag "popit"; slide buttons "bttn 1 (2)", "bttn 1 (1)", "bttn 1"; the spinner "spinner"; the tops
// "top1".."top3".
#pragma once
#include "platform/core/behaviour.h"
#include "platform/tween/tween.h"

namespace fb {

class AudioSource;
class hitFidget;

class fidgetScript : public Behaviour {
  public:
    static constexpr Vec3 kJoystickRest{-11.159f, 133.35f, 63.0f};
    static constexpr Vec3 kSpinnerPlace{-0.8999999f, 0.3900002f, -0.3100049f};

    bool press = true;   // click switch: the next tap moves it to its first position
    bool rotate1 = true; // rocker: the next tap tilts it to +25
    bool btn1 = true;    // slide "bttn 1 (2)"
    bool btn2 = false;   // slide "bttn 1 (1)"
    bool btn3 = false;   // slide "bttn 1"
    Ref<AudioSource> popS, topS, btnS, btnS2, btnS3, moveS;
    Ref<Object> base1;   // the joystick
    Ref<Object> spinner; // with a rigid body turning about its own z
    Ref<Object> top1, top2, top3;
    float speed = 0.0f; // the spinner's kick: a torque of 10 x speed
    // The pop face: the pop-it press of the family, handed each bubble this behaviour finds.
    Ref<hitFidget> popFace;

    void AddRotation();

  protected:
    void update() override;

  private:
    void setGesture(bool on);
    // Sound, gesture off, soft pulse.
    void feedbackWith(const Ref<AudioSource>& sound);
    void tiltJoystick(Vec3 euler);
    void slide(Object& part, bool& state, Vec3 whenTrue, Vec3 whenFalse);
    void applyTapRules(const RayHit& hit);

    Tween joystick_;
};

} // namespace fb
