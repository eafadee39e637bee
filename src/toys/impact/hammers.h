// Striking toys: a board of nails driven in level by level, a soft mallet bonking critters that pop out of
// holes, and a punching bag hanging on its chain.
//
// [SECTION] hammerScript + stopHammer: the nail board and its animated hammer
// [SECTION] activity6 + hamerHit: the mallet and each critter it can bonk (reset by hammeranimComplete)
// [SECTION] punchingBag: a push from the punched point
//
// Lists are scene data and may be short or empty: an index outside one does nothing.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <vector>

namespace fb {

class Animator;
class AudioSource;
class Rigidbody;

// [SECTION] hammerScript + stopHammer

class hammerScript : public Behaviour {
  public:
    static constexpr float kRayLength = 100.0f;
    static constexpr float kHammerZ = -7.954f; // the hammer's depth, just in front of the nail heads
    static constexpr float kDrivenZ = -6.1f;   // a nail's local z once it is in, flush with the board

    Ref<Object> hammer1;
    Ref<Object> hammer;
    std::vector<Ref<Object>> levels;
    int countNail = 0;
    int totalVal = 0;
    int LevelVal = 0;
    Prefab part2; // sparks on a nail
    Prefab part3; // chips off the board
    Ref<AudioSource> hammerS, hammerS2;

    // Active objects tagged "nail" now.
    int activeNails() const;

  protected:
    void start() override;
    void update() override;

  private:
    void strike(Object& hit, Vec3 point);
    Seq callnext();
};

// The end event of the strike clip calls stopIt.
class stopHammer : public Behaviour {
  public:
    void stopIt();
};

// [SECTION] activity6 + hamerHit

class activity6 : public Behaviour {
  public:
    static constexpr float kRayLength = 1000.0f;

    Ref<Object> hammer;
    Ref<Animator> hamerAnim;
    Vec3 worldPosition{0.0f};

  protected:
    void update() override;
};

// On a critter: the mallet's touch starts its parent's reaction and bounces the mallet off.
class hamerHit : public Behaviour {
  public:
    Vec3 objPos{0.0f}; // where the mallet bounces to
    Vec3 oldPos{0.0f}; // and where it comes back to rest
    Ref<AudioSource> hammerS;

  protected:
    void onTriggerEnter(Object& other) override;
};

// [SECTION] punchingBag

class punchingBag : public Behaviour {
  public:
    static constexpr float kRayLength = 100.0f;

    Vec3 punchDirection{0.0f, 0.0f, 1.0f};
    float power = 1.0f;
    std::vector<Ref<AudioSource>> punchS;
    Ref<Rigidbody> bag;
    Prefab part1;

    void punchBag();

  protected:
    void start() override;
    void update() override;
};

} // namespace fb
