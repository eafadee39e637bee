// Pop-it boards: silicone bubbles pushed in by a finger. Most boards turn over once the side facing the
// player is done and the other side becomes pressable; some let each bubble pop back up by itself; one is a
// spinner.
//
// [SECTION] the family's tables: how each member presses (PressRule) and turns over (TurnRule)
// [SECTION] PopPress: the one press mechanism every press handler runs with its own row
// [SECTION] BoardTurn: the half turn of a board, arming the side that comes up
// [SECTION] members: popIt; popScene + hitPop; butterFlyScene + hitButterfly; pop_it; simpleDimple;
//           popScirpt; hitFidget; fidgetPopIt
//
// A press answers in the frame of the touch: the collider goes off (so a resting finger presses once and a
// sliding one presses each bubble it crosses), the first weight of the series is set, the pop sounds and the
// haptic pulse fires, all before the frame ends. Weights are never clamped: every series ends past 100.
//
// Choosing a design or colour while a turn is still running: the choice wins. The running turn (and a
// previous choice's own tween) is dropped without its completion, and a turning sound not yet started is
// cancelled, so nothing armed by the old board's turn ever lands on the board just chosen.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace fb {

class AudioSource;
class SkinnedMeshRenderer;

// [SECTION] the family's tables

enum class PressInput : uint8_t {
    Pointer, // one pick ray through the primary pointer while it is held
    Touches, // one pick ray per active touch, in touch order, while the primary pointer is held
};

enum class PressMotion : uint8_t {
    Weights, // blend shape 0 driven through a weight series
    Dimple,  // the dimple's animation: its "playIt" parameter
};

enum class PopSoundRule : uint8_t {
    UnlessPlaying, // a press during the sound does not restart it
    Restart,       // every press plays its sound from the start
};

enum class PressPulse : uint8_t { Soft, Light, Medium };

// A press series: a counter from 0 adds `step` before each value is set and `after` after it, for as long as
// it has not passed `until`. So step 10 gives 10, 21, ... 98, 109; step 20 gives 20, 41, 62, 83, 104; and
// step 0, after 5, until 95 gives 0, 5, ... 95.
struct WeightSeries {
    int step = 10;
    float pace = 0.0f; // seconds between values; 0 is one value per frame
    int after = 1;
    int until = 100;
};

// The rise of an auto-releasing bubble: after `wait`, a counter from `from` adds `step` before each value
// and `after` after it, one value per frame, for as long as it is at least `until`; the frame after the last
// value its collider is back. The bubbles' own rise is 99, 97, ... -1.
struct ReleaseSeries {
    float wait = 0.2f;
    int from = 100;
    int step = -1;
    int after = -1;
    int until = 0;
};

struct PressRule {
    const char* sequence = "pressIt"; // the name the press series runs under
    PressInput input = PressInput::Pointer;
    float maxDistance = 100.0f;
    bool popitOnly = true;    // only objects tagged "popit" are pressed; otherwise any collider hit
    bool boxCollider = false; // switches the bubble's box collider rather than the collider the ray hit
    PressMotion motion = PressMotion::Weights;
    WeightSeries series = {};
    bool pressedLook = false; // changemat's mat1 while pressed
    PopSoundRule sound = PopSoundRule::UnlessPlaying;
    PressPulse pulse = PressPulse::Soft;
    bool autoRelease = false; // rises again by itself along `release`, then the collider is back
    bool restoreLook = false; // changemat's mat once it has risen
    ReleaseSeries release = {};
};

namespace pressRules {
inline constexpr PressRule popIt{.pressedLook = true};
inline constexpr PressRule hitPop{.input = PressInput::Touches, .popitOnly = false, .series = {20}};
inline constexpr PressRule hitButterfly{.input = PressInput::Touches,
                                        .popitOnly = false,
                                        .series = {20},
                                        .sound = PopSoundRule::Restart,
                                        .pulse = PressPulse::Medium};
inline constexpr PressRule pop_it{.sequence = "playIt",
                                  .input = PressInput::Touches,
                                  .maxDistance = 1000.0f,
                                  .popitOnly = false,
                                  .series = {10, 0.03f},
                                  .sound = PopSoundRule::Restart,
                                  .pulse = PressPulse::Light};
inline constexpr PressRule simpleDimple{.input = PressInput::Touches,
                                        .maxDistance = 1000.0f,
                                        .popitOnly = false,
                                        .motion = PressMotion::Dimple,
                                        .sound = PopSoundRule::Restart};
inline constexpr PressRule popScirpt{.pressedLook = true, .autoRelease = true, .restoreLook = true};
inline constexpr PressRule hitFidget{.boxCollider = true, .autoRelease = true};
// Squishy buttons: every finger squeezes, 0 to 95 in 20 frames, a 0.3 s hold, 100 back to 5 in 20 frames.
inline constexpr PressRule softBtnScript{
    .sequence = "startBlend",
    .input = PressInput::Touches,
    .popitOnly = false,
    .series = {.step = 0, .after = 5, .until = 95},
    .sound = PopSoundRule::Restart,
    .autoRelease = true,
    .release = {.wait = 0.3f, .from = 100, .step = 0, .after = -5, .until = 5}};
} // namespace pressRules

enum class SideReset : uint8_t {
    Weight, // blend shape 0 back to 0
    Dimple, // the dimple's "playIt" back to false
};

enum class Side : uint8_t { Front, Back };

struct TurnRule {
    Vec3 toBack{0.0f};  // Euler target of the turn that shows the back
    Vec3 toFront{0.0f}; // and of the one that shows the front again
    bool worldRotation = false;
    float delay = 0.0f; // before the turn starts moving
    SideReset reset = SideReset::Weight;
    // Whose child count bounds the arming of the back and of the front (the sides carry as many bubbles).
    Side armBackBy = Side::Back;
    Side armFrontBy = Side::Front;
};

// A turn and a selection both take half a second.
inline constexpr float kTurnTime = 0.5f;

namespace turnRules {
inline constexpr TurnRule popIt{.toBack = {0, 180, 0}, .armFrontBy = Side::Back};
inline constexpr TurnRule popScene{.toBack = {0, 0, 180}, .worldRotation = true, .delay = 0.5f};
inline constexpr TurnRule butterFlyScene{.toBack = {0, 180, 180},
                                         .toFront = {0, 180, 0},
                                         .worldRotation = true,
                                         .delay = 0.5f,
                                         .armBackBy = Side::Front};
inline constexpr TurnRule pop_it{.toBack = {90, 0, 0}, .toFront = {90, 0, -180}, .delay = 0.5f};
inline constexpr TurnRule simpleDimple{
    .toBack = {90, 0, 0}, .toFront = {90, 0, -180}, .delay = 0.5f, .reset = SideReset::Dimple};
} // namespace turnRules

// [SECTION] PopPress

// Base of every press handler of the family: finds presses each frame and handles them by its row. What a
// member adds is only what its row cannot say: which sound a bubble plays, what it counts, its effect.
class PopPress : public Behaviour {
  public:
    explicit PopPress(const PressRule& rule) : rule_(&rule) {}
    const PressRule& rule() const { return *rule_; }

    // On, it casts no rays of its own: a controller that finds the touches itself hands it each press.
    bool handed = false;

    // Handles one press of `bubble`, as a pick ray hitting `hitCollider` at `point` does.
    void press(Object& bubble, Component* hitCollider, Vec3 point);

  protected:
    void update() override;
    // Runs after the presses of the frame (the turning boards test their counter here).
    virtual void afterPresses() {}
    virtual AudioSource* popSound(Object& bubble) = 0;
    virtual void countPress() {}
    virtual const Prefab* effect() const { return nullptr; }

    // The press series of one bubble; auto-releasing members then start its release.
    Seq pressIt(Ref<Object> myObj);
    Seq changeIt(Ref<Object> hitObj1);

  private:
    void tryPress(Vec2 screen);
    const PressRule* rule_;
};

// [SECTION] BoardTurn

// The half turn of a board. Holds the running tween so a selection can drop it.
class BoardTurn {
  public:
    // Turns `board` to the rule's back (or front) Euler target in kTurnTime, linear, the short way; `done`
    // runs on `owner`'s behalf when it has turned.
    void start(Object* board, const TurnRule& rule, bool toBack, const Behaviour& owner,
               std::function<void()> done);
    // A selection's own return to (0, 0, 0) over the same time; it drops whatever was running first.
    void select(Object* board, bool worldRotation, const Behaviour& owner, std::function<void()> done);
    // Drops what is running, without its completion.
    void cancel() { tween_.kill(); }
    bool running() const { return tween_.playing(); }

  private:
    Tween tween_;
};

// The side that came up: its colliders on; the side now facing away springs back while hidden.
void armSide(const TurnRule& rule, Side up, Object* front, Object* back);
// A selection: the front armed and at rest, the back off and at rest.
void resetToFront(Object* front, Object* back);
// A bubble's blend shape 0, and the "playIt" of a dimple's animation controller.
void setBubbleWeight(Object* bubble, float weight);
void setDimple(Object* dimple, bool pushed);

// [SECTION] members

// A board with several designs, each turning over when its side is fully pressed.
class popIt : public PopPress {
  public:
    popIt() : PopPress(pressRules::popIt) {}

    int popVal = 1;   // the design shown, 1-based
    int hitCount = 0; // presses on the current side since the last turn or selection
    std::vector<Ref<Object>> pop;
    std::vector<Ref<Object>> front;
    std::vector<Ref<Object>> back;
    std::vector<Ref<AudioSource>> pops;
    bool rotate = true; // the next turn shows the back
    Prefab part1;       // effect at each press point; none when empty

    void selectVal(int val);
    void activeBack();
    void activeFront();
    bool turning() const { return turn_.running(); }

  protected:
    void afterPresses() override;
    AudioSource* popSound(Object& bubble) override;
    void countPress() override { ++hitCount; }
    const Prefab* effect() const override { return &part1; }

  private:
    BoardTurn turn_;
};

// A press counter one board's detector shares with its controller, for the scene (World::sceneState).
template <class Detector> struct PressCount { int countHit = 0; };

// Detects the presses of the colours board; popScene turns it.
class hitPop : public PopPress {
  public:
    hitPop() : PopPress(pressRules::hitPop) {}

    // Presses since the last turn or colour choice, shared with popScene for the scene.
    static int& countHit(World& w) { return w.sceneState<PressCount<hitPop>>().countHit; }
    Ref<AudioSource> pops;
    Prefab part1;

  protected:
    AudioSource* popSound(Object&) override { return pops.get(); }
    void countPress() override { ++countHit(world()); }
    const Prefab* effect() const override { return &part1; }
};

// The colours board: one board per colour, turning after 14 presses with its turning sound.
class popScene : public Behaviour {
  public:
    static constexpr int kTurnAt = 14;

    std::vector<Ref<Object>> Parents;
    std::vector<Ref<Object>> popFront;
    std::vector<Ref<Object>> popBack;
    bool rotateIt = true;
    int popVal = 0; // the colour shown, 0-based
    Ref<AudioSource> moveS;

    void select_color(int val);
    void activeBack();
    void activeFront();
    bool turning() const { return turn_.running(); }

  protected:
    void start() override;
    void update() override;
    Seq playS();

  private:
    BoardTurn turn_;
};

// Detects the presses of the butterfly board; each bubble's tag picks its sound.
class hitButterfly : public PopPress {
  public:
    hitButterfly() : PopPress(pressRules::hitButterfly) {}

    // Presses since the last turn, shared with butterFlyScene for the scene.
    static int& countHit(World& w) { return w.sceneState<PressCount<hitButterfly>>().countHit; }
    Ref<AudioSource> s1, s2, s3;
    Prefab part1;

  protected:
    void start() override { countHit(world()) = 0; }
    AudioSource* popSound(Object& bubble) override;
    void countPress() override { ++countHit(world()); }
    const Prefab* effect() const override { return &part1; }
};

// The butterfly board: turns after 5 presses with its turning sound.
class butterFlyScene : public Behaviour {
  public:
    static constexpr int kTurnAt = 5;

    Ref<Object> popFront;
    Ref<Object> popBack;
    Ref<Object> parentObj;
    bool rotateIt = true;
    Ref<AudioSource> moveS;

    void activeBack();
    void activeFront();

  protected:
    void start() override;
    void update() override;
    Seq playS();

  private:
    BoardTurn turn_;
};

// A multi-touch board turned over by a press counter; pop_it and simpleDimple differ only in their rows.
class CountedBoard : public PopPress {
  public:
    int count = 0;
    bool rotate1 = true;
    Ref<Object> baseObj;
    Ref<Object> front;
    Ref<Object> back;
    std::vector<Ref<AudioSource>> popIt;

    void enableBack();
    void enableFront();

  protected:
    CountedBoard(const PressRule& press, const TurnRule& turn, int turnAt)
        : PopPress(press), turnRule_(&turn), turnAt_(turnAt) {}
    void start() override;
    void afterPresses() override;
    AudioSource* popSound(Object&) override;
    void countPress() override { ++count; }

  private:
    const TurnRule* turnRule_;
    int turnAt_;
    BoardTurn turn_;
};

// Every finger presses, a random pop restarts each time, turns after 15 presses.
class pop_it : public CountedBoard {
  public:
    static constexpr int kTurnAt = 15;
    pop_it() : CountedBoard(pressRules::pop_it, turnRules::pop_it, kTurnAt) {}
};

// An animation pushes each dimple; turns after 2 presses.
class simpleDimple : public CountedBoard {
  public:
    static constexpr int kTurnAt = 2;
    simpleDimple() : CountedBoard(pressRules::simpleDimple, turnRules::simpleDimple, kTurnAt) {}
};

// The endless board: every bubble pops back up by itself 0.2 s after its press; never turns.
class popScirpt : public PopPress {
  public:
    popScirpt() : PopPress(pressRules::popScirpt) {}

    Ref<AudioSource> pops;
    Prefab part1;

    // Starts the press series of `obj` alone.
    void call(Object* obj);

  protected:
    AudioSource* popSound(Object&) override { return pops.get(); }
    const Prefab* effect() const override { return &part1; }
};

// The same auto-releasing press for the bubbles of a fidget toy, without a pressed look.
class hitFidget : public PopPress {
  public:
    hitFidget() : PopPress(pressRules::hitFidget) {}

    Ref<AudioSource> popS;
    Prefab part1;

  protected:
    AudioSource* popSound(Object&) override { return popS.get(); }
    const Prefab* effect() const override { return &part1; }
};

// The pop-it spinner: model choice, a torque kick per horizontal swipe, and the whirr while it spins.
class fidgetPopIt : public Behaviour {
  public:
    static constexpr float kSoundSpeed = 0.9f; // radians per second above which it whirrs

    std::vector<Ref<Object>> obj;     // spinner bodies; the first child of each holds its bubbles
    std::vector<Ref<Object>> spinner; // display roots, parallel to obj
    float speed = 0.0f;               // torque of one kick
    Ref<AudioSource> ringS;
    int val = 4; // the model shown, 1-based
    bool playOnce = true;
    Vec2 initialPos{0.0f};

    void select_one(int one);
    void AddRotation();
    void SubractRotation();
    void Calculate(Vec2 finalPos);

  protected:
    void update() override;
    // The ring sound follows the spin the frame's physics step gave.
    void lateUpdate() override;

  private:
    void kick(float z);
};

} // namespace fb
