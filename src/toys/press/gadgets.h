// Fidget gadgets: small hand-held toys answering a tap in the frame of the touch. Each behaviour sits on its
// scene's controller, casts one pick ray from the main camera in the frame the primary pointer goes down
// and knows the tapped part by its name or tag.
//
// [SECTION] fidgetBtn: a clicky toggle button that stays down until tapped again
// [SECTION] fidgetBtns: a pad with a round toggle button, a rocker and a plus-shaped direction pad
// [SECTION] fidgetRemote: keys that stay in while the finger is down, and a rocker
// [SECTION] fidget1: a tap button that dips, springs back and bursts
// [SECTION] fidget3Script: a ball that wobbles
// [SECTION] fToy: a spinning top launched by its push cap and held still by a touch
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"

#include <optional>
#include <string>

namespace fb {

class AudioSource;
class Rigidbody;
class Text;

// The hit of the pick ray cast in the frame the primary pointer went down; none on other frames.
std::optional<RayHit> tapHit(World& w, float maxDistance);

// [SECTION] fidgetBtn
class fidgetBtn : public Behaviour {
  public:
    static constexpr float kDown = 1.251f;
    static constexpr float kUp = 1.321f;

    bool press = true; // the next tap pushes the button down
    Ref<AudioSource> btnS;

  protected:
    void update() override;
};

// [SECTION] fidgetBtns
class fidgetBtns : public Behaviour {
  public:
    Ref<Object> btn1; // the rocker
    Ref<Object> plus; // the direction pad
    bool btn2 = true; // round button: the next tap sinks it to local height 0
    Ref<AudioSource> s1, s2, s3;

  protected:
    void update() override;
};

// [SECTION] fidgetRemote
class fidgetRemote : public Behaviour {
  public:
    static constexpr float kKeyIn = 0.187f;
    static constexpr float kKeyOut = 0.3450136f;
    static constexpr float kRockerTilt = 11.25f;

    Ref<Object> myObj;  // the key or rocker last tapped
    bool click1 = true; // the next rocker tap tilts it to +11.25
    Ref<AudioSource> clickS;
    Ref<AudioSource> btn6S;

  protected:
    void update() override;
};

// [SECTION] fidget1
class fidget1 : public Behaviour {
  public:
    float pos1 = 0.0f; // local height pushed
    float pos2 = 0.0f; // and at rest
    Prefab part1;      // burst at the tap point; none when empty
    Ref<AudioSource> hitS;
    Ref<AudioSource> upS; // optional

    void playS();

  protected:
    void update() override;
};

// [SECTION] fidget3Script
class fidget3Script : public Behaviour {
  public:
    Ref<AudioSource> hitS;

  protected:
    void update() override;
};

// [SECTION] fToy
class fToy : public Behaviour {
  public:
    static constexpr float kCapDown = 12.4f;
    static constexpr float kCapUp = 12.78353f;
    // Angular acceleration of one cap push, world axes, radians per second squared (one physics step).
    static constexpr float kPush = 300.0f;

    Ref<Rigidbody> rotator; // the top; its object carries the hum
    Ref<Text> speed;        // "Speed is = " and the spin
    Ref<Object> cap;
    Ref<AudioSource> downS;

    // "Speed is = " and the spin truncated to a whole number.
    static std::string readOut(float spin);

  protected:
    void start() override;
    void update() override;
    // The read-out and the hum follow the spin the frame's physics step gave.
    void lateUpdate() override;
};

} // namespace fb
