// Clicky pens.
//
// [SECTION] penScript: a retractable ballpoint; each tap on its back button pushes the nib out (ink on) or
//           pulls it back in (ink off)
// [SECTION] pen2: a fidget pen turned by dragging, with a spinning cap, a side button and a rocker; touching
// a
//           part holds the turning still until the finger lifts
#pragma once
#include "platform/core/behaviour.h"
#include "platform/render/components.h"

#include <vector>

namespace fb {

class AudioSource;
class DragToTurn;
class ParticleSystem;

// [SECTION] penScript
class penScript : public Behaviour {
  public:
    // Local z of the back button and of the nib at rest, nib in and nib out, and the click's far point.
    static constexpr float kBackIn = -3.518311f;
    static constexpr float kBackOut = -3.25f;
    static constexpr float kBackClick = -3.15f;
    static constexpr float kNibIn = 3.09f;
    static constexpr float kNibOut = 3.4f;
    static constexpr float kNibClick = 3.6f;

    bool moveDown = true; // the nib is in: the next tap pushes it out
    Ref<Object> trail;    // the ink, shown only while the nib is out
    Ref<Object> nib;
    Ref<ParticleSystem> myPart;
    Ref<AudioSource> s1; // click out
    Ref<AudioSource> s2; // click in

  protected:
    void update() override;
};

// [SECTION] pen2
class pen2 : public Behaviour {
  public:
    static constexpr float kRockerTilt = 14.0f;
    static constexpr float kSideIn = -0.211f;
    static constexpr float kSideOut = -0.3488469f;

    Ref<Object> penTop; // the cap: "rotate1" and "scale1" animations
    Ref<Object> btn1;   // the rocker
    Ref<Object> pen;    // the body, carrying the DragToTurn
    bool do1 = true;    // the next rocker tap tilts it to -14
    Ref<AudioSource> topS;
    Ref<AudioSource> btnS;
    Ref<AudioSource> roundBtn;
    Ref<ParticleSystem> myPart1;
    Ref<ParticleSystem> part; // the cap effect's renderer, recoloured per tap
    std::vector<MaterialRef> partMat;

  protected:
    void update() override;

  private:
    void turning(bool on);
};

} // namespace fb
