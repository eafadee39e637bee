// Behaviour: a component with game logic. The engine calls, in this order over an object's life:
//   awake -> onEnable -> start (before its first update) -> update / fixedUpdate / lateUpdate / callbacks
//   -> onDisable -> onDestroy.
// start runs: at scene start (after every object of the scene has had awake and onEnable); for a template
// copy at the moment it is made; for an object that starts inactive at its first activation; for a behaviour
// attached at run time at once; for a disabled behaviour at its first enable.
#pragma once
#include "platform/core/object.h"
#include "platform/core/sequence.h"

#include <functional>
#include <string>

namespace fb {

struct Collision {
    Object* other = nullptr;
    Vec3 relativeVelocity{0.0f};
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

class Behaviour : public Component {
  public:
    // [SECTION] timed sequences
    // Starts a sequence; its first step runs now. A name lets it be stopped by name.
    void startSequence(Seq seq, std::string name = {});
    void stopSequence(std::string_view name);
    void stopAllSequences();
    int runningSequences(std::string_view name = {}) const;

    // [SECTION] delayed and repeating calls
    void invoke(std::string name, float delay, std::function<void()> fn);
    void invokeRepeating(std::string name, float firstDelay, float period, std::function<void()> fn);
    void cancelInvoke();
    void cancelInvoke(std::string_view name);
    bool isInvoking(std::string_view name = {}) const;

    // [SECTION] per-frame and physics-step hooks
    virtual void update() {}
    virtual void fixedUpdate() {}
    // After the frame's physics steps: for what shows their result (a sound that follows a body's speed).
    virtual void lateUpdate() {}

    // [SECTION] contacts (3D and 2D), delivered to the behaviours of both objects
    virtual void onTriggerEnter(Object& /*other*/) {}
    virtual void onTriggerStay(Object& /*other*/) {}
    virtual void onTriggerExit(Object& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*c*/) {}
    virtual void onCollisionExit(const Collision& /*c*/) {}
    virtual void onTriggerEnter2D(Object& /*other*/) {}
    virtual void onTriggerExit2D(Object& /*other*/) {}
    virtual void onCollisionEnter2D(const Collision& /*c*/) {}

    // [SECTION] pointer on this object's collider: down, drag every frame while that press is held (from the
    // frame of the down itself, right after it; even off the collider), up when it is released.
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}

  protected:
    friend class World;
};

} // namespace fb
