// Ball dispensers: a glass poured full of flat balls while a button is held (it slides away when full and
// the scene starts again), a gun spraying random balls upward while its button is held, a run where each tap
// sends one more ball along a track in the next colour, and the catch plane under the ball-and-canes shelf.
//
// [SECTION] ball2D: the ball glass
// [SECTION] ball2D1: the ball gun
// [SECTION] ballScript: the ball run
// [SECTION] hitColPlane: the catch plane of ball and canes
//
// A colour index outside the templates, or a pick from an empty list, does nothing: the scene buttons pass
// valid values, but nothing past a list's end is ever read.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"
#include "platform/render/components.h"

#include <vector>

namespace fb {

class AudioSource;

// [SECTION] ball2D
class ball2D : public Behaviour {
  public:
    static constexpr int kFull = 150;
    static constexpr float kPourPeriod = 0.1f;
    static constexpr float kPushDown = 100.0f;
    static constexpr float kSlideIn = 0.5f;
    static constexpr float kSlideOutX = -19.79f;
    static constexpr float kSlideOut = 2.0f;
    static constexpr float kReloadWait = 0.5f;

    std::vector<Prefab> balls; // one per colour, each with a Rigidbody2D
    Ref<Object> startPos;
    std::vector<Ref<AudioSource>> objS;
    Ref<Object> glass;

    void selectColor(int val);
    void pressDown();
    void stopIt();
    void createBalls();

    int colour() const { return colorVal; }
    int poured() const { return countBalls; }

  protected:
    void start() override;
    void update() override;

  private:
    Seq laodScene();
    int colorVal = 1;
    int countBalls = 0;
};

// [SECTION] ball2D1
class ball2D1 : public Behaviour {
  public:
    static constexpr float kFirePeriod = 0.1f;
    static constexpr float kPushUp = 800.0f;

    std::vector<Prefab> balls;
    Vec3 startPos{0.0f}; // the muzzle, in the gun's frame
    Ref<Object> gun;
    std::vector<Ref<AudioSource>> objS;

    void clickIt();
    void stopIt();
    void createBalls();
};

// [SECTION] ballScript
class ballScript : public Behaviour {
  public:
    static constexpr float kRunTime = 3.0f;
    static constexpr Vec3 kTurn{-3.42f, 0.0f, -36.7f};

    Prefab ball; // carries a SkinnedMeshRenderer
    std::vector<MaterialRef> myMat;
    Vec3 startPos{0.0f}; // the start, in the world and in the run's frame alike
    Vec3 pos{0.0f};      // the end, in the run's frame
    Ref<Object> myobj;   // the newest ball

    int nextMaterial() const { return matVal; }

  protected:
    void update() override;

  private:
    int matVal = 0;
};

// [SECTION] hitColPlane
class hitColPlane : public Behaviour {
  public:
    static constexpr int kCanes = 10;
    static constexpr Vec3 kBallAt{0.0f, -1.54f, -1.61f};

    Prefab ball;
    Ref<Object> ballParent;
    Ref<AudioSource> caneS;

    int canes() const { return countCane; }

  protected:
    void onTriggerEnter(Object& other) override;

  private:
    int countCane = 0;
};

} // namespace fb
