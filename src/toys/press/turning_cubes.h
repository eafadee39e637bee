// Turning cubes.
//
// [SECTION] cubScript: a cube turned a quarter at a time by four arrow buttons on the screen, whose face
//           buttons flip over elastically when tapped
// [SECTION] cubeScript: a cube turned by dragging, held still while a finger is on the cube or one of its
//           parts (so the part answers instead)
// [SECTION] PushButton: a key on the cube that sinks while pressed
#pragma once
#include "platform/core/behaviour.h"

namespace fb {

class AudioSource;

// [SECTION] cubScript
class cubScript : public Behaviour {
  public:
    static constexpr float kTurnTime = 0.2f;
    static constexpr float kFlip = 31.0f;

    Ref<Object> cube;
    bool up = true;       // an up turn may start
    bool down = true;     // a down, left or right turn may start
    bool rotateIt = true; // face buttons, all of them: the next tap flips the tapped one to 31
    Ref<AudioSource> btnS;

    // The four arrow buttons.
    void clickUp();
    void clickDown();
    void clickLeft();
    void clickRight();
    // Completions of the turns.
    void trueUp() { up = true; }
    void trueDown() { down = true; }

  protected:
    void update() override;
};

// [SECTION] cubeScript
// Its object carries the DragToTurn that turns the cube.
class cubeScript : public Behaviour {
  protected:
    void update() override;

  private:
    void turning(bool on);
};

// [SECTION] PushButton
class PushButton : public Behaviour {
  public:
    float travel = 0.12f; // how far it sinks along its local -y
    Ref<AudioSource> downS;
    Ref<AudioSource> upS; // optional

  protected:
    void start() override;
    void onPointerDown() override;
    void onPointerUp() override;

  private:
    float rest_ = 0.0f;
};

} // namespace fb
