// Kinetic sand: a block of sand sliced by pulling a spatula down through it. Each full stroke cuts one of
// eleven slices, which leans open as deep as the blade goes; after the eleventh the scene starts again, and
// every visit shows the sand in the next colour.
//
// [SECTION] sandCutting: the colour of the visit, and the flag that lets a cut complete
// [SECTION] sandKnife2: the spatula's drag, slot and depth, the slice it opens, the reload
#pragma once
#include "interaction/drag.h"
#include "platform/render/components.h"

#include <array>
#include <vector>

namespace fb {

class SkinnedMeshRenderer;

// [SECTION] sandCutting
// Shared by the block and the knife for the scene: 1 = a cut may complete; 0 = one just did and the knife is
// on its way back.
struct sandCuttingShared {
    int playIt = 1;
};

class sandCutting : public Behaviour {
  public:
    std::vector<MaterialRef> myMat; // the sand colours, one a visit

    static int& playIt(World& w) { return w.sceneState<sandCuttingShared>().playIt; }

  protected:
    void start() override;
};

// [SECTION] sandKnife2
class sandKnife2 : public DragCycle {
  public:
    static constexpr float kSlotX = 3.69f;
    static constexpr float kBottom = 2.1f;
    static constexpr float kTop = 11.9f;
    static constexpr float kSandTop = 11.1f; // the blade is in the sand below this height
    static constexpr float kWeightPerUnit = 5.0f;
    static constexpr float kCutAt = 45.0f;
    static constexpr int kFirstSlice = 12;
    static constexpr int kCuts = 11;

    std::vector<Vec3> knifePos; // rest position (local) of each cut, 0..10

    int cutsDone() const { return cutVal; }
    int sliceBeingCut() const { return count; }
    float distance() const { return travel.totalDistance; }

    // The timed steps, by their names.
    void changeBol();

  protected:
    void start() override;
    void update() override;
    void released() override;
    void dragged() override;

  private:
    Seq doTrue();
    Seq loadScene();
    SkinnedMeshRenderer* slice(int number) const;
    AudioSource* cutSound() const;

    DragTravel travel{kSandTop};
    int count = kFirstSlice;
    int cutVal = 0;
    // The slices by number ("ani_2" .. "ani_12"), found once.
    std::array<Ref<SkinnedMeshRenderer>, kFirstSlice + 1> slices_{};
};

} // namespace fb
