// Struck music toys: a xylophone whose mallet swings to each bar it rings, a handbell that rocks and rings
// when tapped, and balls that click as they knock together, louder the harder they meet.
#pragma once
#include "platform/audio/clip.h"
#include "platform/core/behaviour.h"
#include "platform/tween/tween.h"

#include <vector>

namespace fb {

class AudioSource;
class ParticleSystem;
class Rigidbody;

// The xylophone: bars tagged "piano" ring once per press as a finger slides over them (the piano's tags).
class xylophone : public Behaviour {
  public:
    static constexpr float kMaxDistance = 100.0f;
    static constexpr float kBarStruck = 0.82f;   // local height a struck bar dips to...
    static constexpr float kBarRest = 0.903f;    // ...and springs back to
    static constexpr float kMalletUp = 0.15f;    // the mallet's local x away from the bars...
    static constexpr float kMalletDown = -0.06f; // ...and on them

    Ref<Object> base1;           // the mallet
    Ref<Object> myPart;          // moved to the struck point
    Ref<ParticleSystem> myPart1; // the sparkle played there

  protected:
    void update() override;
};

// The xylophone's mallet carriage: slides along the bars to where the last one was struck, so the mallet's
// swing lands on the bar that rings.
class malletFollow : public Behaviour {
  public:
    Ref<Object> target;              // the struck point (the xylophone's myPart)
    float minX = -1.0f, maxX = 1.0f; // the carriage's local x range
    float speed = 18.0f;             // how fast it closes on the target, per second

  protected:
    void update() override;
};

// The handbell: a tap on the "Bell" collider rocks `Belll` and rings the "BellManager" source.
class BellScript : public Behaviour {
  public:
    static constexpr float kMaxDistance = 1000.0f;
    static constexpr float kShakeTime = 2.0f;
    static constexpr float kShakeDegrees = 8.0f; // about z
    static constexpr int kVibrato = 20;
    static constexpr float kRandomness = 90.0f;

    Ref<Object> Belll;

  protected:
    void update() override;

  private:
    Tween shake_;
};

// A marble in a bowl: a click through the object's own source at |relative velocity| / 200, no pulse.
class ballSound : public Behaviour {
  public:
    static constexpr float kDivisor = 200.0f;

  protected:
    void start() override;
    void onCollisionEnter(const Collision& c) override;

  private:
    ClipRef click_;
    Ref<AudioSource> source_;
};

// A hanging steel ball: a click through a source of its own at |relative velocity| / 10, and a soft pulse on
// every contact.
class Sphere : public Behaviour {
  public:
    static constexpr float kDivisor = 10.0f;
    AudioSource* source() const { return source_.get(); }

  protected:
    void start() override;
    void onCollisionEnter(const Collision& c) override;

  private:
    ClipRef click_;
    Ref<AudioSource> source_;
};

// The end balls of the click-ball cradle are pulled aside by a finger along their swing and let go; taking
// one gives a light pulse.
class cradlePull : public Behaviour {
  public:
    std::vector<Ref<Rigidbody>> ends; // the balls a finger may take (the two ends)
    std::vector<Vec3> pivots;         // where each one's strings meet the frame (world)
    float length = 3.0f;              // from the pivot to a ball's centre
    float maxAngle = 55.0f;           // degrees from hanging straight down
    Rigidbody* held() const { return held_.get(); }

  protected:
    void update() override;

  private:
    Ref<Rigidbody> held_;
    Vec3 pivot_{0.0f};
    float side_ = 0.0f; // -1: the left end, 1: the right, pulled only outwards
};

// The marble bowl's stirring stick: a collider with no body that follows the finger over the bowl (and so
// pushes the marbles with its speed), kept inside the rim. It never jumps: a finger put down far away draws
// it there at its top speed, so no marble is struck harder than a hand could.
class marbleStirrer : public Behaviour {
  public:
    float height = 0.0f; // the plane the finger moves it in (world y)
    Vec3 centre{0.0f};   // the bowl's middle
    float radius = 10.0f;
    float maxSpeed = 200.0f; // units per second

  protected:
    void update() override;
};

} // namespace fb
