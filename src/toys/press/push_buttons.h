// Single buttons and pads: a momentary arcade button, a latching one with a puff, two picture buttons, a
// tilting pad, bump bars and a squashing capsule. Each is one behaviour on its scene's controller.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <string>
#include <vector>

namespace fb {

class AudioSource;

// Buttons tagged "btn" go in on the tap and out on the next release; the one released is the last pressed.
class hitBtn : public Behaviour {
  public:
    static constexpr float kPressedZ = 3.119f, kRestZ = 3.432219f;
    Ref<Object> myObj; // the button last pressed
    Ref<AudioSource> btnS;

  protected:
    void update() override;
};

// A button tagged "btn" that latches in at `pos2` and comes back out to `pos1` on the next tap.
class btnScript : public Behaviour {
  public:
    static constexpr float kPuffZ = -1.47f;
    float pos1 = 0.0f; // local z at rest
    float pos2 = 0.0f; // and pushed in
    Prefab part1;
    Ref<AudioSource> hitS;

  protected:
    void update() override;
};

// Two flat picture buttons: "b1" (tag "btn") shows mySp[0] when tapped; a button showing "b2" turns to
// mySp[1].
class btnSp : public Behaviour {
  public:
    std::vector<std::string> mySp;

  protected:
    void update() override;
};

// A round pad on a pivot tilting towards the quarter "btn1".."btn4" under a held finger; it stays tilted.
class hitRound : public Behaviour {
  public:
    Ref<Object> base1;

  protected:
    void update() override;
};

// Rubber bars tagged "bumpbar" that wobble ("rotate1", "scale1") and thock (the sound on this object).
class bumpBar : public Behaviour {
  protected:
    void update() override;
};

// A two-part capsule: a tap on the upper half "uper" squashes it down and the lower half bulges.
class capsuleActivity : public Behaviour {
  public:
    Ref<Object> lowerObj;
    Ref<AudioSource> hitS;

  protected:
    void update() override;
};

} // namespace fb
