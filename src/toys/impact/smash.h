// Three smash toys: china plates thrown at a wall that burst into their shards, a phone whose screen cracks
// wherever it is tapped, and bottles riding a belt past an opener that flicks their caps off.
//
// [SECTION] plates: plateScene (throws) + oncollison (the wall's zone, which breaks them)
// [SECTION] cracked screen: glassCrack
// [SECTION] bottle opener: bottleScene (the belt and the flick) + moveBottle (each bottle) + hitCap (the
//           opener's head, which knocks caps off and counts them)
#pragma once
#include "platform/audio/clip.h"
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <vector>

namespace fb {

class AudioSource;
class Text;

// [SECTION] plates
// A tap on anything throws a random plate from the player's side at the tapped spot, at most one each 0.3 s.
// Each plate is tagged "plate", flies on a Rigidbody, and its children are its fragments (each held still
// by a kinematic body with its MeshCollider off) until the wall frees them.
class plateScene : public Behaviour {
  public:
    static constexpr float kThrowZ = -6.08f;
    static constexpr float kPause = 0.3f;

    std::vector<Prefab> plates;
    bool create1 = true; // a plate may be thrown

  protected:
    void start() override;
    void update() override;

  private:
    Seq doTrue();
};

// The wall's trigger zone: a plate entering it falls apart, with a random breaking clip.
class oncollison : public Behaviour {
  public:
    static constexpr float kVolume = 0.3f;
    static constexpr float kBurst = 3.0f; // shards part at this many units a second per unit from the middle
    static constexpr float kSpin = 12.0f; // and tumble at up to this many radians a second

    Ref<AudioSource> breakS;
    std::vector<ClipRef> breakS2;

  protected:
    void onTriggerEnter(Object& other) override;
};

// [SECTION] cracked screen
// A tap on the phone named "mobile" leaves a crack, turned at random, and a spray of sparks; the crack and
// the current sound together, unless the crack is still sounding. Cracks stay for the life of the scene, up
// to kMaxCracks: past that the oldest goes as a new one comes (by then the screen is all cracks anyway), so
// an endless tapper cannot grow the scene without end.
class glassCrack : public Behaviour {
  public:
    static constexpr int kMaxCracks = 48;

    Prefab crack;
    Prefab part1;
    Ref<AudioSource> crackS;
    Ref<AudioSource> currentS;

    int crackCount() const;

  protected:
    void start() override;
    void update() override;

  private:
    std::vector<Ref<Object>> cracks_; // a ring of kMaxCracks
    int next_ = 0;
};

// [SECTION] bottle opener
class bottleScene : public Behaviour {
  public:
    static constexpr Vec3 kBottleStart{-6.4f, 1.09f, -12.71f};
    static constexpr Vec3 kFlicked{7.71f, 23.28f, -90.0f};
    static constexpr Vec3 kRest{7.71f, 23.28f, -67.6f};
    static constexpr float kPause = 0.2f;

    Ref<Object> opener;
    std::vector<Prefab> bottles; // each carries moveBottle; its cap is tagged "cap"
    Ref<Object> bottle;          // the last one made
    bool openIt = true;          // the opener may be flicked

    void createOne();

  protected:
    void start() override;
    void update() override;

  private:
    Seq doTrue();
};

// Rides the belt along its own -x at 2 units a second, and is gone after 10 s.
class moveBottle : public Behaviour {
  public:
    static constexpr float kSpeed = 2.0f;
    static constexpr float kLife = 10.0f;

  protected:
    void start() override;
    void update() override;
};

// On the opener: a cap it meets comes off spinning, the bottle shows its open neck, and the count goes up.
class hitCap : public Behaviour {
  public:
    static constexpr int kKeptCaps = 5; // loose caps left after each hit

    Prefab cap;            // a loose cap with a Rigidbody
    Ref<Object> capParent; // at the origin, unturned, unscaled: loose caps are placed by world position
    Ref<Text> countTxt;
    int count = 0;

  protected:
    void start() override;
    void onTriggerEnter(Object& other) override;
};

} // namespace fb
