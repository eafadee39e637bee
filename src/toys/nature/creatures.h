// Creatures: a reversible plush octopus that squishes and turns over, two plush pandas under a press that cry
// while squashed and laugh when let go, and a fish tank whose fish dart back when tapped.
//
// [SECTION] octopus
// [SECTION] pandaScript, hitPanda: the panda press (with the kit's animComplete hook on each squash clip)
// [SECTION] fishActivity, destroyFish: the fish tank
#pragma once
#include "interaction/lifecycle.h"
#include "platform/core/behaviour.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

#include <vector>

namespace fb {

class AudioSource;

// [SECTION] octopus
// The held finger squishes the face it is on; the octopus turns over and the other face becomes touchable.
class octopus : public Behaviour {
  public:
    static constexpr float kMaxDistance = 1000.0f;

    Ref<Object> octopus1; // "octopus": the face up at start
    Ref<Object> octopus2; // "octop2": the face under it, touchable once turned up
    Ref<AudioSource> squishS;

  protected:
    void update() override;

  private:
    Seq playBlend(Ref<Object> obj);
    Seq playBlend2(Ref<Object> obj);
};

// [SECTION] pandaScript, hitPanda

// The press's own flag besides the kit's shared ones (pandaScriptShared): a squashed panda cried, so letting
// go laughs.
struct pandaScriptVoice {
    bool playS = false;
};

// The press over the pandas: pressIt brings the handle down, stopIt lets it up again.
class pandaScript : public Behaviour {
  public:
    static constexpr Vec3 kHandleDown{1.192093e-7f, 10.6f, -6.816759f};
    static constexpr Vec3 kHandleUp{1.192093e-7f, 18.87625f, -6.816759f};
    static constexpr Vec3 kTrayWaiting{12.9f, 0.7374726f, -6.832795f};

    Ref<Object> panda;  // first panda: animator bool "pressIt"
    Ref<Object> panda2; // second panda: animator bool "play2"
    Ref<Object> handle;
    Ref<Object> moveObj; // slid into place at start
    Ref<AudioSource> laughS;

    // Bound to the press button's pointer-down and pointer-up.
    void pressIt();
    void stopIt();

  protected:
    void start() override;
    void update() override;

  private:
    void returnHandle();
    Seq loadScene();
};

// On each panda's trigger ("panda1", "panda2"): the handle coming down onto it makes it cry.
class hitPanda : public Behaviour {
  public:
    Ref<Object> panda; // that panda's animator object
    Ref<AudioSource> cryS;

  protected:
    void update() override;
    void onTriggerEnter(Object& other) override;
};

// [SECTION] fishActivity, destroyFish

// A new fish every second from a random side at a random height.
class fishActivity : public Behaviour {
  public:
    static constexpr int kKinds = 4; // only the first four templates swim
    static constexpr float kMinY = -2.21f, kMaxY = 4.91f, kZ = -0.62f;

    std::vector<Prefab> fish;
    std::vector<float> objPos; // spawn x; fish from index 1 face the other way
    Ref<Object> fishObj;       // the last fish made

    void createFish();

  protected:
    void start() override;
};

// On every fish: it swims across in 6 s; a tap turns it about and it darts back in 1 s.
class destroyFish : public Behaviour {
  public:
    static constexpr float kMaxDistance = 1000.0f;

    Prefab part1; // played where the fish was tapped; none when empty
    bool darting() const { return darting_; }

  protected:
    void start() override;
    void update() override;

  private:
    Seq swim();
    void dart(Vec3 point);
    bool darting_ = false;
};

} // namespace fb
