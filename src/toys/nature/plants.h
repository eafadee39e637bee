// Plants and flowers: a bed of plants that fall apart under the finger and start afresh once all nine are
// picked, two sunflowers whose petals are plucked one by one and grow back in sets, and a tree at night whose
// four switches change its lights.
//
// [SECTION] plantScripts: the plant bed
// [SECTION] sunFlower, sunFlower2: the sunflowers
// [SECTION] treeScript: the tree and its switches
//
// Every lookup into a list the scene gives (the tree's sprites and lights) is checked: a short list leaves
// that step undone instead of reading past its end.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <string>
#include <vector>

namespace fb {

class AudioSource;
class Text;

// [SECTION] plantScripts
// Picks whatever plant the held finger is over: its parts drop, it rustles, and the ninth plant ends the
// cycle (the bed reloads 3 s later and "myObjVal" moves on: 1 .. 8, then 2 .. 8 again).
class plantScripts : public Behaviour {
  public:
    static constexpr int kPlants = 9;
    static constexpr float kReloadDelay = 3.0f;

    int countObj = 0;

  protected:
    void update() override;

  private:
    void pick(Object& plant, Component* collider);
    Seq loadScene();
};

// [SECTION] sunFlower, sunFlower2

// How a sunflower differs from its potted cousin.
struct PetalRule {
    bool everyTouch = true;    // one ray per touch (else one through the pointer)
    bool removePetal = true;   // removed 2.3 s after the pluck (else its spin is paused after 2.1 s)
    bool restartSound = true;  // the pluck sound every time (else only when it is not playing)
    bool softPulse = true;     // a soft haptic pulse per pluck
    int setSize = 29;          // petals plucked before a fresh set grows
    bool growAtMarker = false; // the fresh set grows at `leave` (else at the world origin)
    bool burst = false;        // `part1` at the hit point
};

namespace petalRules {
inline constexpr PetalRule sunFlower{};
inline constexpr PetalRule sunFlower2{.everyTouch = false,
                                      .removePetal = false,
                                      .restartSound = false,
                                      .softPulse = false,
                                      .setSize = 11,
                                      .growAtMarker = true,
                                      .burst = true};
} // namespace petalRules

class PetalPlucker : public Behaviour {
  public:
    static constexpr float kMaxDistance = 100.0f;

    Prefab leaves;     // a full set of petals
    Ref<Object> base1; // the flower head: its designer tween animation is its nod
    std::string nodId = "nod";
    Ref<Object> Prnt; // where fresh sets go
    int count = 0;    // since the last regrowth
    int total = 0;    // in this scene
    Ref<Text> mytext;
    Ref<AudioSource> leafS;

    const PetalRule& rule() const { return *rule_; }

  protected:
    explicit PetalPlucker(const PetalRule& rule) : rule_(&rule) {}
    void start() override;
    void update() override;
    // Where a fresh set grows.
    virtual Vec3 growAt() const { return Vec3(0.0f); }
    // What a pluck adds at the petal's hit point.
    virtual void pluckEffect(Vec3 /*point*/) {}

  private:
    void tryPluck(Vec2 screen);
    void pluck(Object& petal, Vec3 point);
    Seq destIt(Ref<Object> petal);
    const PetalRule* rule_;
};

// The tall sunflower: every finger plucks, and a fresh ring grows after 29.
class sunFlower : public PetalPlucker {
  public:
    sunFlower() : PetalPlucker(petalRules::sunFlower) {}
};

// The potted sunflower: pollen at each pluck, a fresh ring at the marker after 11.
class sunFlower2 : public PetalPlucker {
  public:
    sunFlower2() : PetalPlucker(petalRules::sunFlower2) {}

    Ref<Object> leave; // where fresh sets appear
    Prefab part1;      // the pollen burst

  protected:
    Vec3 growAt() const override;
    void pluckEffect(Vec3 point) override;
};

// [SECTION] treeScript
// Four switches, each toggling its part of the tree's lights; a press on anything solid clicks.
class treeScript : public Behaviour {
  public:
    static constexpr float kMaxDistance = 100.0f;

    // Each switch's two pictures: [0] shown when it turns on, [1] when it turns off.
    std::vector<std::string> sp1, sp2, sp3, sp4;
    std::vector<std::string> lightSpr; // six pictures of the lights
    std::vector<Ref<Object>> lights;   // five light objects
    bool spr1 = true, spr2 = true, spr3 = true, spr4 = true;
    Ref<AudioSource> hitS;

  protected:
    void start() override;
    void update() override;

  private:
    void press(Object& hit);
    // The switch picture, a light shown or hidden, a light's picture: each only if the scene has it.
    void showSwitch(Object& sw, const std::vector<std::string>& pictures, int picture);
    void setLight(int light, bool on);
    void showLight(int light, int picture);
};

} // namespace fb
