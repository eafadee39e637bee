// The pencil sharpener: the player pushes a pencil up into the sharpener, turning as it goes; once it is in
// as far as it goes it is sharp, and a fresh pencil takes its place. The pencils are counted.
//
// [SECTION] sharpnerScript: makes the next pencil and counts them
// [SECTION] pencilGrind: the pencil's own turn and rasp while it goes in
#pragma once
#include "platform/core/world.h"

namespace fb {

class AudioSource;
class Text;

// [SECTION] sharpnerScript
// The pencil's limiter raises sharpnerScriptFlags::create (the scene's shared flag) when it is done; this
// answers it. It reads the scene's flag rather than carrying one of its own, which the pencil could not see.
class sharpnerScript : public Behaviour {
  public:
    Prefab pencil;
    Vec3 penPos{0.0f}; // where a new pencil is made, in the world
    int countPencil = 0;
    Ref<Text> countTxt;
    Ref<Object> countFace; // the counter's pill, folded while the number changes

  protected:
    void start() override;
    void update() override;

  private:
    void show();
};

// [SECTION] pencilGrind
// On the pencil template: the body turns with the height gained, and the blade rasps while the pencil rises.
class pencilGrind : public Behaviour {
  public:
    static constexpr float kTurnPerUnit = 240.0f; // degrees of the body's turn per unit risen
    static constexpr float kQuiet = 0.12f;        // seconds without rising before the rasp stops

    Ref<Object> body;
    Ref<AudioSource> rasp; // played while rising
    Ref<AudioSource> seat; // the point meeting the blade, on the press

  protected:
    void start() override;
    void update() override;
    void onPointerDown() override;

  private:
    float startY_ = 0.0f;
    float lastY_ = 0.0f;
    float still_ = 0.0f;
};

} // namespace fb
