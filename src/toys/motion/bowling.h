// Bowling: press the ball, let go anywhere, and it is pushed down the lane; fallen pins are counted, and a
// few seconds after the ball drops off the lane or rests at its end a panel shows the round's count and the
// lane is set up again. The menu before the lane resets the stored total and chances.
//
// [SECTION] Ball: the shot, pin hits, the end of the round
// [SECTION] PinFall: one pin, counted once
// [SECTION] GameManager: the round's score, its panel, the next round
// [SECTION] PlayMenu: the reset when the menu opens
#pragma once
#include "platform/audio/clip.h"
#include "platform/core/behaviour.h"

#include <string_view>

namespace fb {

class AudioSource;
class GameManager;
class Rigidbody;
class Text;

// [SECTION] Ball
class Ball : public Behaviour {
  public:
    static constexpr float kPowerStep = 5000.0f; // added before every shot
    static constexpr float kPickDistance = 100.0f;
    static constexpr float kGroundDelay = 3.0f; // from touching "Ground" to the end of the round
    static constexpr float kFinishDelay = 5.0f; // from each step at rest in "Finish"

    Ref<Rigidbody> player;
    Ref<AudioSource> hitS;
    ClipRef mys;
    Ref<GameManager> manager;

    void SetPower();
    void Shoot();
    void Respawn();

    float force() const { return ballForce; }
    int roundEnds() const { return count; }

  protected:
    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override;
    void onTriggerStay(Object& other) override;

  private:
    bool hitIt = false;
    float ballForce = 0.0f;
    int count = 0;
};

// [SECTION] PinFall
// A pin counts as fallen once its world rotation (x, y, z, w) has x >= -0.1, z < -0.1 or y < -0.3: a pin
// standing turned -90 degrees about x has x near -0.71. Touching "Ground" counts it too, but a pin counts
// once whichever rule sees it first (a pin that hits the pit and then tips would otherwise score twice).
class PinFall : public Behaviour {
  public:
    Ref<GameManager> manager;
    Ref<Object> pin;

    static bool hasFallen(Quat q);
    bool counted() const { return counted_; }

  protected:
    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& c) override;

  private:
    void countOnce();
    bool counted_ = false;
};

// [SECTION] GameManager
class GameManager : public Behaviour {
  public:
    static constexpr float kNextRoundDelay = 2.0f;

    Ref<Object> roundOverCanvas;
    Ref<Text> roundOverText;
    Ref<Object> gameOverCanvas; // never shown: the chances are counted, not enforced

    void Score();
    void roundFinish();
    void loadLevel();
    int score() const { return currentScore; }

  protected:
    void start() override;

  private:
    int currentScore = 0;
};

// [SECTION] PlayMenu
class PlayMenu : public Behaviour {
  public:
    static constexpr int kChances = 3;

  protected:
    void start() override;
};

// Tags the lane relies on.
namespace bowlingTags {
inline constexpr std::string_view pins = "pins";
inline constexpr std::string_view hitPin = "hitPin";
inline constexpr std::string_view ground = "Ground";
inline constexpr std::string_view finish = "Finish";
} // namespace bowlingTags

} // namespace fb
