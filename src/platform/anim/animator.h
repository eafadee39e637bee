// Animation controllers: clips of keyframed transform, blend-shape, sprite and visibility tracks, played by
// an Animator through named states with transitions on bool parameters, and events at clip times.
//
// [SECTION] clips: tracks, keyframes, events
// [SECTION] controllers: states, transitions, parameters
// [SECTION] Animator: the component
// [SECTION] AnimationSystem: advances every enabled animator in the world's animate step
//
// Timing. Each frame an animator first takes the first transition whose conditions hold (a state's own, or
// one from any state), then advances its state by dt and poses the targets, then runs the events whose time
// it passed, in time order; an event at 0 runs in the first frame of the state. A looping clip wraps; a
// one-shot clip holds its last pose. Disabling the animator stops it where it is; enabling it starts the
// default state from the beginning with the controller's default parameters.
#pragma once
#include "platform/core/world.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fb {

// [SECTION] clips
enum class AnimProperty {
    PositionX,
    PositionY,
    PositionZ, // local position
    RotationX,
    RotationY,
    RotationZ, // local Euler angles, degrees
    ScaleX,
    ScaleY,
    ScaleZ,     // local scale
    BlendShape, // weight (percent) of blend shape `index` of a SkinnedMeshRenderer
    Alpha,      // colour alpha of an Image or SpriteRenderer
    Active,     // the object is active while the value is above 0.5 (keys hold, no blend)
};

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

// One animated value. `path` names the target below the animator's object ("" for itself, "Lid", "Arm/Hand").
struct AnimationCurve {
    std::string path;
    AnimProperty property = AnimProperty::PositionY;
    int index = 0;
    std::vector<Keyframe>
        keys; // in time order; linear between them, held before the first and after the last
    float evaluate(float time) const;
    float evaluateStepped(float time) const; // the last key at or before `time`
};

// Sprite swaps of an Image or SpriteRenderer; each key holds until the next.
struct SpriteTrack {
    std::string path;
    struct Key {
        float time = 0.0f;
        std::string sprite;
    };
    std::vector<Key> keys;
    const std::string* evaluate(float time) const;
};

// An event runs its own function, or else the animator's handler of that name (Animator::onEvent).
struct AnimationEvent {
    float time = 0.0f;
    std::string name;
    std::function<void()> fn;
};

struct AnimationClip {
    std::string name;
    float length = 0.0f; // 0: up to the last key or event
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<SpriteTrack> sprites;
    std::vector<AnimationEvent> events;

    float duration() const;
    // Builders: clip.curve("Lid", AnimProperty::RotationX, {{0, 0}, {0.2f, 60}}).event(0.5f, "done");
    AnimationClip& curve(std::string path, AnimProperty p, std::vector<Keyframe> keys, int index = 0);
    AnimationClip& sprite(std::string path, std::vector<SpriteTrack::Key> keys);
    AnimationClip& event(float time, std::string name, std::function<void()> fn = {});
};
using AnimClipRef = std::shared_ptr<AnimationClip>;

// [SECTION] controllers
struct AnimatorState {
    std::string name;
    AnimClipRef clip; // may be empty: a state that only waits
    float speed = 1.0f;
};

struct AnimatorCondition {
    std::string parameter;
    bool value = true;
};

struct AnimatorTransition {
    std::string from; // "" for any state (never into the state it is in)
    std::string to;
    std::vector<AnimatorCondition> conditions; // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f; // normalised time of `from` after which it may leave

    AnimatorTransition& when(std::string parameter, bool value = true);
    AnimatorTransition& afterExit(float normalizedTime = 1.0f);
};

struct AnimatorController {
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;                             // the first state when empty
    std::vector<std::pair<std::string, bool>> parameters; // names and default values

    AnimatorState& addState(std::string name, AnimClipRef clip = nullptr);
    AnimatorTransition& addTransition(std::string from, std::string to);
    void addParameter(std::string name, bool defaultValue = false);
    int stateIndex(std::string_view name) const;
    // One state playing one clip.
    static std::shared_ptr<AnimatorController> single(AnimClipRef clip);
};
using ControllerRef = std::shared_ptr<AnimatorController>;

// [SECTION] Animator
class Animator : public Component {
  public:
    ControllerRef controller;
    float speed = 1.0f;

    // Unknown names are added (with a log line on first use) so a typo is visible but harmless.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // Plays a state from `normalizedTime` of its clip (0: the start). False for an unknown state.
    bool play(std::string_view stateName, float normalizedTime = 0.0f);
    const std::string& currentState() const;
    const AnimationClip* currentClip() const; // null before it plays, or for a state with no clip
    // Every parameter with its current value, in the order they were declared (or first set).
    const std::vector<std::pair<std::string, bool>>& parameters() const { return params_; }
    bool isInState(std::string_view name) const { return currentState() == name; }
    float stateTime() const { return time_; } // seconds into the current state
    float normalizedTime() const;

    // Handler of events of that name that carry no function of their own.
    void onEvent(std::string name, std::function<void()> fn);

    // One frame (the AnimationSystem calls it).
    void advance(float dt);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    struct Binding {
        Ref<Object> target;
        Vec3 baseEuler{0.0f};
    };
    void ensureBound();
    void enter(int state, float time);
    void bind();
    void pose(float time);
    void fireEvents(float from, float to);
    bool conditionsHold(const AnimatorTransition& t) const;
    const AnimatorState* state() const;

    std::vector<std::pair<std::string, bool>> params_;
    std::unordered_map<std::string, std::function<void()>> handlers_;
    std::vector<Binding> bindings_;        // per curve
    std::vector<Ref<Object>> spriteBinds_; // per sprite track
    int state_ = -1;
    float time_ = 0.0f;
    bool fresh_ = true; // events at the state's time 0 are still due
    unsigned generation_ = 0;
    ControllerRef bound_;
};

// [SECTION] AnimationSystem
class AnimationSystem : public Subsystem {
  public:
    explicit AnimationSystem(World&) {}
    void animate(float dt) override;
    void add(Animator* a);
    void remove(Animator* a);

  private:
    std::vector<Ref<Animator>> animators_;
};

} // namespace fb
