// Three workshop toys: a machine whose blades swing through a block of 36 foam pieces at a button, brittle
// pipes that shatter at a tap, and three copper pipes bent by sliders.
//
// [SECTION] blade machine: activity4 + hitBlade
// [SECTION] pipe crushing: pipeCrushing
// [SECTION] pipe bending: pipeScript
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <vector>

namespace fb {

class AudioSource;
class SkinnedMeshRenderer;
class Slider;
class Text;

// [SECTION] blade machine
struct activity4Shared {
    int countPiece = 0; // pieces cut from the current block
};

class activity4 : public Behaviour {
  public:
    static constexpr int kPieces = 36;
    static int& countPiece(World& w) { return w.sceneState<activity4Shared>().countPiece; }

    Ref<Object> bladeP; // each child is a blade
    Prefab pieceP;      // a block of 36 pieces tagged "piece", each with a kinematic body
    bool clickOnce = false;
    Ref<AudioSource> machineS;
    Ref<AudioSource> moveS;

    // The machine's button.
    void moveBlade();

  protected:
    void start() override;
    void update() override;

  private:
    Seq doTrue();
    Seq moveAll();
    Seq moveAllReverse();
};

class hitBlade : public Behaviour {
  protected:
    void onTriggerEnter(Object& other) override;
};

// [SECTION] pipe crushing
class pipeCrushing : public Behaviour {
  public:
    std::vector<Prefab> pipes; // a root tagged "pipe" with a collider; pieces with off sphere colliders
    int countHit = 0;
    Ref<Text> countText;
    Ref<Object> objP; // collects crushed pipes
    std::vector<Ref<AudioSource>> hitSound;

    void createOne();

  protected:
    void start() override;
    void update() override;

  private:
    void crush(Object& pipe, Component* hitCollider);
};

// [SECTION] pipe bending
class pipeScript : public Behaviour {
  public:
    Ref<SkinnedMeshRenderer> pipe1, pipe2, pipe3;
    Ref<Slider> s1, s2, s3;
    Ref<AudioSource> pipeS; // the creak

    void changeVal1();
    void changeVal2();
    void changeVal3();

  protected:
    void update() override;

  private:
    void bend(SkinnedMeshRenderer* pipe, Slider* slider);
};

} // namespace fb
