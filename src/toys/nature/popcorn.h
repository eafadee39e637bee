// The popcorn oven: holding its button drops kernels in at a quick random rhythm; each pops a few seconds
// later into a fluffy corn that jumps and falls back with a pop, and is gone a few seconds after that.
//
// [SECTION] ovenScript: the oven (one a scene, on the object named "ovenScript")
// [SECTION] makeCorn: on the kernel template
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <vector>

namespace fb {

class AudioSource;

// [SECTION] ovenScript
class ovenScript : public Behaviour {
  public:
    static constexpr int kPopSounds = 7; // a kernel pops with one of the first seven

    Prefab corn;       // the kernel template
    Ref<Object> cornP; // collects the kernels
    std::vector<Ref<AudioSource>> cornS;

    // Bound to pressing the oven's button: kernels keep coming until the finger lifts.
    void create();
    void createPopcorn();
    // One of the first seven pop sounds; nothing when the scene gave fewer than `k + 1`.
    void playPop(int k);

  protected:
    void update() override;

  private:
    Seq playS();
};

// [SECTION] makeCorn
class makeCorn : public Behaviour {
  public:
    void changeCorn();

  protected:
    void start() override;
};

} // namespace fb
