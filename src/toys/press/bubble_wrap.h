// Bubble toys: a sheet of bubble wrap whose cells snap flat one by one and come back fresh a second after the
// last; an endless bubble sheet popped by a sliding finger, a new sheet in the next colour every 28 pops; and
// soap bubbles rising through the sky that burst on a tap.
//
// [SECTION] bubleWrap: the wrap
// [SECTION] bubbles + bubbleScript: the endless sheets
// [SECTION] bubles + moveBubbles: the rising bubbles
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <string>
#include <vector>

namespace fb {

class AudioSource;
struct Material;
class Text;

// [SECTION] bubleWrap

// Cells are sprites tagged "wrap" with a collider; a popped cell shows wrap[0] and is tagged "wraphit".
// No haptic pulse: the snap under the finger is the feel of this toy.
class bubleWrap : public Behaviour {
  public:
    std::vector<std::string> wrap; // entry 0: the popped cell
    int count = 0;                 // cells popped in this visit
    Ref<Object> myObj;             // the sheet; each child is one cell
    std::vector<Ref<AudioSource>> hitS;
    Prefab part1, part2; // a puff and film flecks at each pop

  protected:
    void update() override;
    Seq reloadScene();
};

// [SECTION] bubbles + bubbleScript

// The two counters the sheet's presses and its controller share, for the scene.
struct BubbleSheetCounts {
    int bubbleCount = 0; // bubbles popped on the sheet in play
    int countVal = 0;    // bubbles popped in this visit, every sheet
};

// Pops every bubble a held finger passes over. Bubbles are tagged "bulb" (then "hitbulb"), each with a
// collider and a switched-off Animator that is its pop.
class bubbles : public Behaviour {
  public:
    static int& bubbleCount(World& w) { return w.sceneState<BubbleSheetCounts>().bubbleCount; }
    Prefab part1;       // optional effect at each pop point
    Ref<Text> countTxt; // the label of "countText", found at start

  protected:
    void start() override;
    void update() override;
};

// Every 28 pops: a fresh sheet in the next colour, the used one sliding away.
class bubbleScript : public Behaviour {
  public:
    static constexpr int kSheetBubbles = 28;
    static int& countVal(World& w) { return w.sceneState<BubbleSheetCounts>().countVal; }

    Prefab bubble;      // a fresh sheet; each child one bubble
    Ref<Object> bubleP; // the holder; its first child is the sheet in play
    std::vector<std::shared_ptr<Material>> bubbleMat;
    int count = 0; // the colour of the next new sheet

    void moveObj();

  protected:
    void start() override;
    void update() override;
};

// [SECTION] bubles + moveBubbles

// Spawns soap bubbles low down at random moments; a tap on one (tag "bubbles") bursts it and counts.
class bubles : public Behaviour {
  public:
    static constexpr float kSpawnY = -11.4f;
    static constexpr float kMinX = -2.69f, kMaxX = 2.68f;

    std::vector<Prefab> bubbles; // each carries a collider tagged "bubbles" and a moveBubbles
    int count = 0;
    Ref<Text> countTxt;
    Prefab part1;
    std::vector<Ref<AudioSource>> hitS;

    void createbubbles();
    void countHit();

  protected:
    void start() override;
    void update() override;
};

// Drifts its bubble straight up to a random height over 4, 5 or 6 s, and stays there.
class moveBubbles : public Behaviour {
  public:
    static constexpr float kMinHeight = 12.95f, kMaxHeight = 15.0f;

  protected:
    void start() override;
};

} // namespace fb
