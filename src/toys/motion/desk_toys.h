// Four small physical desk toys, one behaviour each:
//
// [SECTION] fanScript: a desk fan switched on and off by its button, running down slowly when switched off
// [SECTION] tilt: a cube pushed about by tilting the phone
// [SECTION] testTorque: a top spun faster by every tap, its whirr following the spin
// [SECTION] hitCol1: gift boxes that make the jelly figures passing through them pop up
// [SECTION] the scenes' own pieces: the cube's knocks, the blades' blur, the line of jelly figures
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

namespace fb {

class AudioSource;
class Rigidbody;

// [SECTION] fanScript
class fanScript : public Behaviour {
  public:
    static constexpr Vec3 kPressedIn{-0.58f, -2.12f, -0.58f};
    static constexpr Vec3 kPoppedOut{-1.47f, -2.12f, -1.56f};
    static constexpr Vec3 kHeadTurned{0.0f, 42.369f, 0.0f};
    static constexpr float kFullSpeedTurn = 0.3f; // seconds per turn of the blades when on

    Ref<Object> fan;   // the head, which swings
    Ref<Object> wings; // the blades
    Ref<AudioSource> startS;
    Ref<AudioSource> stopS;

    bool switchedOn() const { return !on; }
    // Seconds per turn of the spin now driving the blades; 0 once they have stopped.
    float turnTime() const { return turnTime_; }

  protected:
    void start() override;
    void update() override;
    Seq changeSpeed();

  private:
    void spin(float secondsPerTurn);
    bool on = true; // the next press switches the fan on
    float turnTime_ = 0.0f;
};

// [SECTION] tilt
class tilt : public Behaviour {
  public:
    static constexpr float kThreshold = 0.05f; // squared length of the tilt below which nothing is pushed

    static constexpr float kPush = 20.0f;

    // The push of the next physics step for a device acceleration (in g, device axes, gravity included):
    // none up to the threshold, else `size` whatever the tilt.
    static Vec3 forceFor(Vec3 acceleration, float size = kPush);

  protected:
    void start() override;
    void fixedUpdate() override;

  private:
    float speed = kPush;
    Ref<Rigidbody> Cube;
};

// [SECTION] testTorque
class testTorque : public Behaviour {
  public:
    float torque = 100.0f;
    Ref<AudioSource> objS;

  protected:
    void start() override;
    void update() override;
    // The pitch follows the spin the frame's physics step gave.
    void lateUpdate() override;

  private:
    Ref<Rigidbody> rb;
};

// [SECTION] hitCol1
class hitCol1 : public Behaviour {
  public:
    Ref<AudioSource> popUp;
    Ref<AudioSource> popUp2;

  protected:
    void onTriggerEnter(Object& other) override;
    void onTriggerExit(Object& other) override;
    Seq playS();
};

// [SECTION] the scenes' own pieces

// The wooden cube knocks on the tray's walls as hard as it hits them, and a finger on it gives it a nudge
// away from the finger.
class CubeKnock : public Behaviour {
  public:
    Ref<AudioSource> knock;
    float nudge = 1.5f; // speed of a nudge, units per second

  protected:
    void onCollisionEnter(const Collision& c) override;
    void onPointerDown() override;
};

// A see-through disc over the blades that shows as they spin fast, as spinning blades blur.
class BladeBlur : public Behaviour {
  public:
    Ref<Object> blades;
    float fullAt = 1200.0f; // degrees per second at which the blur is fullest
    float maxAlpha = 0.55f;
    float spinSpeed() const { return speed_; } // degrees per second, smoothed

  protected:
    void update() override;

  private:
    float lastAngle_ = 0.0f;
    bool haveAngle_ = false;
    float speed_ = 0.0f;
};

// Keeps one jelly figure "Jelly" waiting at the start of the rail: once the figure on the rail has dropped
// through the second box, it is renamed (its handle lets go of the finger) and a new one comes.
class JellyFeeder : public Behaviour {
  public:
    Prefab figure;
    Ref<Object> rail;   // the figures' parent
    Vec3 startAt{0.0f}; // local position of a new figure
    float nextAfter = 0.8f;
    int figuresMade() const { return made_; }

  protected:
    void start() override;
    void update() override;

  private:
    void feed();
    Ref<Object> current_;
    int made_ = 0;
};

} // namespace fb
