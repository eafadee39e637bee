// The endless zipper: dragging the slider down opens the two tapes; past the threshold they fly apart, the
// slider drops away, the counter flips and a new zipper in the next colour takes the old one's place.
//
// [SECTION] Script2: makes zippers and counts them ("zipScript")
// [SECTION] sliderScript: a zipper's colour, completion and replacement
// [SECTION] sandKnife: the slider's drag and the opening it publishes
#pragma once
#include "interaction/drag.h"
#include "platform/core/world.h"
#include "platform/render/components.h"

#include <vector>

namespace fb {

class Text;

// The opening the slider being dragged publishes to its zipper: 8 x its travel.
struct sandKnifeShared {
    float dist = 0.0f;
};

// [SECTION] Script2
class Script2 : public Behaviour {
  public:
    Prefab zip;
    Ref<Text> count;
    int countZip = 0;
    Ref<Object> zipTxt; // the counter's face, folded away while the number changes

    void createOne();

  protected:
    void start() override;

  private:
    void show();
    Seq addOne();
};

// [SECTION] sliderScript
class sliderScript : public Behaviour {
  public:
    static constexpr float kComplete = 75.0f;

    Ref<Object> zip1, zip2; // the tapes
    Ref<Object> zip;        // the slider
    std::vector<MaterialRef> mymat;
    bool playIt = true;
    bool doIt = true;

    void moveSlider();

  protected:
    void start() override;
    void update() override;
};

// [SECTION] sandKnife
class sandKnife : public DragCycle {
  public:
    static constexpr float kStartY = 11.1f;
    static constexpr float kFactor = 8.0f;

    float totalDistance() const { return travel.totalDistance; }

  protected:
    void start() override;
    void pressed() override;
    void released() override;
    void dragged() override;

  private:
    DragTravel travel{kStartY};
    float pressY_ = 0.0f;
    bool sounding_ = false;
};

} // namespace fb
