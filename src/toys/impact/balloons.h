// Balloon toys: a hand pump that inflates a balloon stroke by stroke, a pegboard wall of balloons to burst,
// and balloons rising through the sky to burst on the way up.
//
// [SECTION] airPump: three strokes fill a balloon, which floats away and is replaced
// [SECTION] ballonScript: the wall; a new set once as many have burst as there are places
// [SECTION] baloonBrust: the rising stream, a blast in the burst balloon's colour
//
// Lists are scene data and may be short or empty: an index outside one does nothing.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"
#include "platform/render/components.h"

#include <string_view>
#include <vector>

namespace fb {

class AudioSource;
class ParticleSystem;
class Text;

// [SECTION] airPump

class airPump : public Behaviour {
  public:
    static constexpr int kPumpsPerBalloon = 3;
    static constexpr Vec3 kFitAt{135.0f, -78.89998f, -373.1328f}; // where a new balloon is fitted
    static constexpr float kFitScale = 0.4f;
    static constexpr float kReleaseY = 2100.0f;

    Ref<Object> handle;
    Ref<Object> balonFill;
    Ref<Object> canvas;
    std::vector<Prefab> balon;
    bool fill_It = true;
    int count = 0;
    Ref<AudioSource> airS, clickS, balonS;

    void doTrue();

  protected:
    void start() override;
    void update() override;
    void onDisable() override;

  private:
    void pumpOnce();
    void release();
    Seq playS();
    Seq doIt();
};

// [SECTION] ballonScript

class ballonScript : public Behaviour {
  public:
    static constexpr float kRayLength = 100.0f;

    std::vector<Prefab> bulbs;
    std::vector<Ref<Object>> balonPos;
    int count = 0;
    int countClicks = 0;
    Ref<Text> countTxt;
    std::vector<Prefab> myPart; // one per balloon colour, by tag: "ballon", "ballon1" ... "ballon6"
    Prefab myPart2;             // the common burst
    Ref<AudioSource> brustS;

    void createBallon();
    void countHit();
    // The index into myPart of a balloon tag, -1 for any other tag.
    static int colourOf(std::string_view tag);

  protected:
    void start() override;
    void update() override;
};

// [SECTION] baloonBrust

class baloonBrust : public Behaviour {
  public:
    static constexpr float kRayLength = 1000.0f;

    std::vector<Prefab> balon;
    Ref<ParticleSystem> blastPart;
    Ref<ParticleSystem> part; // the blast's look: its material is set per burst
    std::vector<MaterialRef> myMat;
    int count = 0;
    Ref<Text> myCount;
    std::vector<Ref<AudioSource>> brustS;
    Ref<Object> part1;
    std::vector<Prefab> part2;

    void createBalon();
    // The burst colour of a balloon sprite named by its number ("1" is myMat[0]); null for a name that is
    // not a number or a number with no colour.
    MaterialRef colourOf(std::string_view spriteName) const;

  protected:
    void start() override;
    void update() override;

  private:
    void burst(Object& balloon, Component* collider);
};

} // namespace fb
