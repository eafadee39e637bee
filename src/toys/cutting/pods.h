// Two squeeze-and-pop toys: pea pods with faces that swell open under the fingers, and a melon whose seeds a
// sweeping finger flicks into the air, a fresh slice every 22.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"
#include "platform/render/components.h"

#include <vector>

namespace fb {

class AudioSource;

// [SECTION] peasScript
class peasScript : public Behaviour {
  public:
    std::vector<Ref<Object>> peas;  // "peas1", "peas2", "peas3"; blend shape 0 opens each
    std::vector<Ref<Object>> emoji; // the face of each pod
    std::vector<MaterialRef> emojiMat;
    std::vector<Ref<AudioSource>> peasS;
    int val1 = 0, val2 = 0, val3 = 0; // openings of pods 3, 2 and 1

  protected:
    void update() override;

  private:
    void pressPod(int pod);
    void setWeight(int pod, float w);
    Seq open(int pod, int& val);
    Seq changeMat();
};

// [SECTION] melonScript
class melonScript : public Behaviour {
  public:
    static constexpr int kSeedsPerSlice = 22;
    static constexpr int kMaxSlices = 3;

    Prefab seeds;     // a whole slice; its seeds are tagged "Beej"
    Ref<Object> objP; // the slices' parent
    int countVal = kSeedsPerSlice;

  protected:
    void start() override;
    void update() override;

  private:
    void flick(Object& seed);
    void newSlice();
};

} // namespace fb
