// Tap-and-count toys: flat pictures to tap, each tap counted on a label, answered with a sound and a burst,
// and the tapped picture sent away while new ones keep coming.
//
// [SECTION] cars: CarScript places a heap of 15 cars; a tapped car shakes and its moveCar drives it off
// [SECTION] insects: insectScript sends bugs across from alternating sides; a tapped one is squashed flat
// [SECTION] bites: eatScript bites a mark into the food at every tap and serves the next food after 15
//
// All three pick with a ray from the main camera through the pointer (at most 100 units) when it goes down,
// and act only on a collider with their tag. A list the scene left empty, or an index outside it, does
// nothing (no car set, no insect, no food swap) instead of reading past the list.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <string>
#include <vector>

namespace fb {

class AudioSource;
class Text;

// [SECTION] cars

// Cars of the current set that have finished driving off, shared by CarScript and every moveCar.
struct CarScriptShared {
    int countCars = 0;
};

class CarScript : public Behaviour {
  public:
    static constexpr int kSetSize = 15;
    static constexpr int kFirstOrder = 2; // sorting orders 2..16: later cars are drawn on top

    std::vector<Prefab> cars; // each: a sprite, a collider tagged "car", a sound, a disabled moveCar
    Ref<Object> pos;          // where a set is placed
    int count = 0;            // cars tapped this visit
    Ref<Text> countTxt;
    Prefab myPart; // the burst at the tap point

    static int& countCars(World& w) { return w.sceneState<CarScriptShared>().countCars; }

    void countHit();
    void creatCars();

  protected:
    void start() override;
    void update() override;
};

// Drives its car off along the car's own up axis once the tap enables it.
class moveCar : public Behaviour {
  public:
    static constexpr float kSpeed = 6.0f;
    static constexpr float kCountAfter = 5.0f;
    static constexpr float kRemoveAfter = 8.0f;

    void countIt();
    float currentSpeed() const { return speed; }

  protected:
    void start() override;
    void update() override;

  private:
    float speed = 0.0f;
};

// [SECTION] insects

class insectScript : public Behaviour {
  public:
    std::vector<Prefab> insects; // each: a collider tagged "insects", an animator, a sprite, a first child
                                 // with a sprite, and a moveObj
    int count = 0;               // insects tapped this visit
    int countIns = 0;            // the next template, cycling
    Ref<Text> countTxt;
    Prefab part1;
    std::vector<Ref<AudioSource>> hitS;

    void countHit();
    void createInsects();
    // The stream's timing drawn at the start: first call, then the period.
    float firstDelay() const { return firstDelay_; }
    float period() const { return period_; }

  protected:
    void start() override;
    void update() override;

  private:
    bool first = true; // the next insect enters from the right
    float firstDelay_ = 0.0f;
    float period_ = 0.0f;
};

// [SECTION] bites

class eatScript : public Behaviour {
  public:
    static constexpr int kBitesPerFood = 15;

    Ref<Object> eat;                // the food, a sprite
    std::vector<std::string> eatSp; // the foods in order (index 0 stands for the scene's own)
    int countObj = 0;               // the food shown
    Prefab eatMask;                 // a bite mark
    Ref<Object> eatP;               // parent of the bite marks of the current food
    int count = 0;                  // bites on the current food
    Ref<Text> countTxt;
    Prefab eatPart;
    std::vector<Ref<AudioSource>> eatS;

    void countHit();

  protected:
    void update() override;
};

} // namespace fb
