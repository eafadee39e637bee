// [SECTION] World: owns the objects of the running scene (and those kept across loads), runs the frame.
// [SECTION] Scenes: the build list, loads by name or index, taking effect at the end of the frame.
// [SECTION] Subsystems: physics, tweens, audio, UI... plug into fixed points of the frame.
//
// One frame, in this order (World::step). Game code runs before the physics steps, so a touch that pushes a
// body is seen moving in the frame of the touch; what shows the result of a step comes after them.
//   1. clock: frame time (capped at maximumDeltaTime), time since start
//   2. input: the source's raw state is sampled (down/up edges of this frame)
//   3. input events: subsystems' inputEvents (UI buttons, sliders), then pointer callbacks on colliders
//   4. update of every started, enabled behaviour on an active object
//   5. timed sequences whose wait is over
//   6. delayed and repeating calls that are due
//   6b. subsystems' pose (tweens, each from its first frame): a tool tweened into a trigger meets it now
//   7. physics steps of fixedDeltaTime, as many as the clock asks for; each step runs every behaviour's
//      fixedUpdate, then the subsystems' fixedStep (physics simulates and delivers contact callbacks). A
//      frame with no step due takes the next step now when the pointer went down, moved or came up in it (a
//      tool dragged into a trigger) or a subsystem wants one (a body was pushed), as long as the physics
//      clock is not already ahead of the frame's; the frames after it catch up.
//   8. lateUpdate of every started, enabled behaviour: what follows the step (a hum on a spin's speed)
//   9. subsystems' animate (tweens made since the pose, animation controllers, particles, sound clocks)
//  10. deferred removals that are due
//  11. a pending scene load
//  12. subsystems' endFrame
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/input.h"
#include "platform/core/random.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace fb {

class Camera;

struct Time {
    float deltaTime = 0.0f;       // of this frame (fixedDeltaTime inside a physics step)
    float smoothDeltaTime = 0.0f; // a running average of frame times
    float time = 0.0f;            // seconds since the game started
    double timeExact = 0.0;       // the same clock in double, for timers
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    long frameCount = 0;
    bool inFixedStep = false;
};

using Prefab = std::function<void(Object& root)>;
using SceneBuilder = std::function<void(World&)>;

struct SceneDef {
    std::string name;
    SceneBuilder build;
};

// The build list: a scene's index is its position here. Filled once at start-up by the game.
class SceneList {
  public:
    static void add(std::string name, SceneBuilder build);
    static const std::vector<SceneDef>& all() { return scenes_; }
    static int indexOf(std::string_view name);
    static void clear() { scenes_.clear(); }

  private:
    static inline std::vector<SceneDef> scenes_;
};

// Named resources that scenes load by name ("CanvasLoading").
class Resources {
  public:
    static void addPrefab(std::string name, Prefab p) { prefabs_[std::move(name)] = std::move(p); }
    static const Prefab* prefab(std::string_view name);

  private:
    static inline std::unordered_map<std::string, Prefab> prefabs_;
};

struct RayHit {
    Object* object = nullptr;
    Component* collider = nullptr;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

// What physics offers the rest of the engine for pick rays.
class Raycaster {
  public:
    virtual ~Raycaster() = default;
    // Nearest enabled collider along the ray within maxDistance (infinity for none).
    virtual std::optional<RayHit> raycast(const Ray& ray, float maxDistance) = 0;
};

class Subsystem {
  public:
    virtual ~Subsystem() = default;
    virtual void fixedStep(float /*dt*/) {}
    // True when something waits for a step that this frame would otherwise not have (a push).
    virtual bool wantsStep() const { return false; }
    virtual void inputEvents() {}
    // Before the physics steps: what moves objects on the frame's clock (tweens), so colliders stand where
    // they are drawn when the steps look for contacts.
    virtual void pose(float /*dt*/) {}
    virtual void animate(float /*dt*/) {}
    virtual void endFrame() {}
    // Called after the old scene's objects are gone and before the new scene is built.
    virtual void sceneChanged() {}
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    // The world running now (the one most recently constructed and not destroyed).
    static World* current() { return current_; }

    // [SECTION] objects
    Object* create(std::string name, Object* parent = nullptr);
    // Builds a copy of a template at a point; its behaviours start at once.
    Object* instantiate(const Prefab& prefab, Vec3 position, Quat rotation = identityQuat(),
                        Object* parent = nullptr, std::string name = "");
    Object* instantiateResource(std::string_view name, Vec3 position = Vec3(0.0f),
                                Quat rotation = identityQuat());
    // Removal at the end of this frame, or once `delay` seconds have passed. Cannot be cancelled.
    void destroy(Object* o, float delay = 0.0f);
    void keepAcrossLoads(Object* o);
    // First active object with that name, roots in creation order, each searched depth-first.
    Object* find(std::string_view name) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    template <class T> T* findComponent() const;
    const std::vector<Object*>& roots() const { return roots_; }
    // Visits every object (active or not) depth-first in hierarchy order.
    void forEachObject(const std::function<void(Object&)>& fn) const;
    size_t objectCount() const { return objects_.size(); }

    // [SECTION] scenes
    // Requests a load; it happens at the end of the frame (code after the call still runs).
    // An unknown name writes a log line and changes nothing.
    void loadScene(std::string_view name);
    void loadScene(int index);
    void reloadScene() { loadScene(activeSceneIndex_); }
    int activeSceneIndex() const { return activeSceneIndex_; }
    const std::string& activeSceneName() const { return activeSceneName_; }
    // Loads at once (start-up and tests); not from inside a frame.
    bool loadSceneNow(std::string_view name);
    bool loadSceneNow(int index);
    bool sceneLoadPending() const { return pendingScene_ >= 0; }

    // [SECTION] frame
    void step();
    // Fixed frame time for deterministic runs; 0 reads the real clock.
    void setFixedFrameTime(float dt) { fixedFrameTime_ = dt; }
    void step(float dt);
    // The next real-clock step() takes one nominal frame, not the time since the last one: after a pause
    // (a hidden window) the world goes on where it stopped.
    void resumeClock() { lastRealTime_ = -1.0; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }

    // [SECTION] camera and pick rays
    Camera* mainCamera() const;
    void registerCamera(Camera* c);
    void unregisterCamera(Camera* c);
    void setRaycaster(Raycaster* r) { raycaster_ = r; }
    std::optional<RayHit> raycast(const Ray& ray, float maxDistance = INFINITY) const;
    // A ray from the main camera through a screen point.
    std::optional<RayHit> pick(Vec2 screen, float maxDistance = INFINITY) const;

    // [SECTION] shared state: what behaviours share, with a lifetime that is stated, never a static.
    // sceneState<T>() is made on first use and dropped when the next scene loads (a reload included):
    // counters and flags two behaviours of one toy share. lasting<T>() is made on first use and kept for the
    // world's whole life (the run of the game): values meant to outlive a scene.
    template <class T> T& sceneState() { return stateIn<T>(sceneStates_); }
    template <class T> T& lasting() { return stateIn<T>(lastingStates_); }

    // [SECTION] subsystems: made on first use, in a fixed order of creation.
    template <class T> T& system();
    template <class T> T* findSystem() const;
    template <class T> void setSystem(std::unique_ptr<T> s);

    // [SECTION] the behaviour whose code runs now (null outside behaviour code). Callbacks that other
    // systems keep for later (tween completions) bind to it, so they are skipped once it is removed.
    Behaviour* runningBehaviour() const { return running_.get(); }
    class RunningScope {
      public:
        RunningScope(World& w, Behaviour* b) : w_(w), prev_(w.running_) { w.running_ = b; }
        ~RunningScope() { w_.running_ = prev_; }
        RunningScope(const RunningScope&) = delete;
        RunningScope& operator=(const RunningScope&) = delete;

      private:
        World& w_;
        Ref<Behaviour> prev_;
    };

    // Calls fn(Behaviour&) on each active, enabled behaviour of the object, as the running behaviour (contact
    // and pointer callbacks). It works on a snapshot, so callbacks may add, remove or disable anything; an
    // object pending removal gets nothing.
    template <class Fn> void deliver(Object& receiver, Fn&& fn);

    // [SECTION] engine internals used by Object, Component and Behaviour
    void activationChanged(Object& o, bool nowActive);
    void componentAdded(Component& c);
    void componentEnabledChanged(Component& c, bool on);
    void removeComponent(Component& c);
    struct SeqEntry {
        Seq::Handle handle;
        Ref<Behaviour> owner;
        std::string name;
        bool stopped = false;
    };
    struct CallEntry {
        Ref<Behaviour> owner;
        std::string name;
        std::function<void()> fn;
        double due;
        float period; // < 0: once
        bool cancelled = false;
    };
    void startSequence(Behaviour& b, Seq seq, std::string name);
    void stopSequences(const Behaviour& b, std::string_view name, bool all);
    int countSequences(const Behaviour& b, std::string_view name) const;
    void addCall(Behaviour& b, std::string name, float delay, float period, std::function<void()> fn);
    void cancelCalls(const Behaviour& b, std::string_view name, bool all);
    bool hasCalls(const Behaviour& b, std::string_view name, bool all) const;

  private:
    friend class Object;
    Object* newObject(std::string name, Object* parent);
    void runLifecycle(Object& root);
    void collectStarting(Object& o, std::vector<Component*>& out);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void startComponent(Component& c);
    void deactivateTree(Object& o);
    void freeObject(Object* o);
    void performRemovals(bool all);
    void doLoadScene(int index);
    void runSequences();
    void runCalls();
    void dispatchPointer();
    void runFixedStep();
    void runUpdates(bool late);
    void compactBehaviours();

    static inline World* current_ = nullptr;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Ref<Object>> removals_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<SeqEntry> seqs_;
    std::vector<CallEntry> calls_;
    std::vector<Camera*> cameras_;
    std::vector<std::unique_ptr<Subsystem>> systems_;
    std::unordered_map<std::type_index, Subsystem*> systemIndex_;
    using StateMap = std::unordered_map<std::type_index, std::shared_ptr<void>>;
    StateMap sceneStates_, lastingStates_;
    template <class T> static T& stateIn(StateMap& m) {
        std::shared_ptr<void>& slot = m[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    Raycaster* raycaster_ = nullptr;
    Ref<Behaviour> running_;
    std::vector<Ref<Behaviour>> deliverScratch_;
    Ref<Object> pointerObject_;
    int buildDepth_ = 0;
    bool behavioursDirty_ = false;
    Time time_;
    double fixedClock_ = 0.0;
    float fixedFrameTime_ = 0.0f;
    double lastRealTime_ = -1.0;
    Input input_;
    Random random_;
    Vec2 screen_{1080.0f, 1920.0f};
    int activeSceneIndex_ = -1;
    std::string activeSceneName_;
    int pendingScene_ = -1;
};

// ---------------------------------------------------------------------------------------------------
template <class T> T& World::system() {
    if (T* s = findSystem<T>()) return *s;
    auto owned = std::make_unique<T>(*this);
    T* s = owned.get();
    systemIndex_[std::type_index(typeid(T))] = s;
    systems_.push_back(std::move(owned));
    return *s;
}

template <class T> T* World::findSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
}

template <class T> void World::setSystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    if (it != systemIndex_.end()) {
        for (auto& owned : systems_)
            if (owned.get() == it->second) owned = std::move(s);
    } else {
        systems_.push_back(std::move(s));
    }
    systemIndex_[std::type_index(typeid(T))] = raw;
}

template <class Fn> void World::deliver(Object& receiver, Fn&& fn) {
    if (receiver.pendingRemoval() || !receiver.activeInHierarchy()) return;
    const size_t start = deliverScratch_.size();
    for (const auto& c : receiver.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) deliverScratch_.emplace_back(b);
    for (size_t i = start; i < deliverScratch_.size(); ++i) {
        Behaviour* b = deliverScratch_[i].get();
        if (b && b->isActiveAndEnabled() && !receiver.pendingRemoval()) {
            RunningScope run(*this, b);
            fn(*b);
        }
    }
    deliverScratch_.resize(start);
}

template <class T> T* World::findComponent() const {
    T* found = nullptr;
    for (Object* r : roots_)
        if ((found = r->getInChildren<T>())) return found;
    return nullptr;
}

} // namespace fb
