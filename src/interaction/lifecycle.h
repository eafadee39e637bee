// Object lifecycle helpers: one-purpose behaviours that scenes put on objects and templates. Each acts on its
// own: when its object starts, when it is enabled, on a contact, each frame, or when an animation calls it.
// Removal is always deferred (end of frame, or after the delay), and a delayed removal cannot be called off.
//
// [SECTION] shared flags of the toys these helpers talk to
// [SECTION] timed removal and motion: destroyObj, destroyPart, destroyPlates, destroyBalon, moveObj,
//           TemplateMover, scaledown
// [SECTION] removal zones: destroyObj2, delObj, destroyPin, destroySoap, destroyBalls, destroyFruits
// [SECTION] contact reactions: hitCol, activeObj, changeParent
// [SECTION] per-frame and on-enable: fixPos, offsetmovwr, ObjectLimitRoller, ObjectLimitRoller2
// [SECTION] animation-event hooks: fadeObj, completeScript, hammeranimComplete, animComplete
#pragma once
#include "platform/core/behaviour.h"

namespace fb {

class AudioSource;
class Renderer;

// [SECTION] shared flags of the toys these helpers talk to, for the scene: world().sceneState<...>().
struct sharpnerScriptFlags {
    // Raised when a pencil is finished; the sharpener makes a new one and clears it.
    bool create = false;
};

struct pandaScriptShared {
    int count = 0;
    bool playIt = false;
    bool playIt2 = false;
};

// [SECTION] timed removal and motion, counted from the moment the object starts
class destroyObj : public Behaviour {
  protected:
    void start() override; // removed after a random 2.3..3 s
};

class destroyPart : public Behaviour {
  protected:
    void start() override; // 2 s
};

class destroyPlates : public Behaviour {
  protected:
    void start() override; // 2.5 s
};

class destroyBalon : public Behaviour {
  protected:
    void start() override; // 10 s
};

// Rises along its own up axis and is gone after 8 s.
class moveObj : public Behaviour {
  public:
    float currentSpeed() const { return speed; }

  protected:
    void start() override;
    void update() override;

  private:
    float speed = 3.0f;
};

// Waits 0.4 s, slides to local z 4.49 over 2 s, and is removed at 2.5 s.
class TemplateMover : public Behaviour {
  protected:
    void start() override;

  private:
    Seq slide();
};

// Keeps its size for 4 s, shrinks to nothing over 4 s, and is removed the moment it gets there.
class scaledown : public Behaviour {
  protected:
    void start() override;
};

// [SECTION] removal zones: whatever begins a trigger contact with the zone is removed.
class RemovalZone : public Behaviour {
  protected:
    void onTriggerEnter(Object& other) override;
};

class destroyObj2 : public RemovalZone {};
class delObj : public RemovalZone {};
class destroyPin : public RemovalZone {};
class destroySoap : public RemovalZone {};

class destroyBalls : public Behaviour {
  protected:
    void onTriggerEnter2D(Object& other) override;
};

// Removes fruit only, and logs every contact.
class destroyFruits : public Behaviour {
  protected:
    void onTriggerEnter(Object& other) override;
};

// [SECTION] contact reactions
class hitCol : public Behaviour {
  public:
    Ref<AudioSource> hitSound;

  protected:
    void onTriggerEnter(Object& other) override;
};

// Shows a "cutter1" that enters and makes it a "cutter".
class activeObj : public Behaviour {
  protected:
    void onTriggerEnter(Object& other) override;
};

// Takes a "fruit" that enters as its child, keeping its pose.
class changeParent : public Behaviour {
  protected:
    void onTriggerEnter(Object& other) override;
};

// [SECTION] per-frame and on-enable
class fixPos : public Behaviour {
  public:
    Ref<Object> pos; // followed in world position

  protected:
    void onEnable() override;
    void update() override;
};

// Scrolls the main texture of its own material along v.
class offsetmovwr : public Behaviour {
  protected:
    void start() override;
    void update() override;

  private:
    float scrollSpeed = 0.5f;
    Ref<Renderer> rend;
};

struct AxisLimits {
    float minX = 0.0f, maxX = 1.0f;
    float minY = 0.0f, maxY = 1.0f;
    float minZ = 0.0f, maxZ = 1.0f;
};

// Holds the world rotation's Euler angles (each read in [0, 360)) inside the limits.
class ObjectLimitRoller : public Behaviour, public AxisLimits {
  protected:
    void update() override;
};

// The one-way limiter of the sharpener's pencil: it may only rise, and reaching maxY finishes it.
class ObjectLimitRoller2 : public Behaviour, public AxisLimits {
  protected:
    void update() override;
};

// [SECTION] animation-event hooks, called at the end of an animation
class fadeObj : public Behaviour {
  public:
    void destroyIt();
};

class completeScript : public Behaviour {
  public:
    void changeBlend();
};

class hammeranimComplete : public Behaviour {
  public:
    Vec3 pos{0.0f}; // rest position of the parent, in its parent's frame
    void reSetPostion();
    void enableBox();
};

// The panda hook: hands the press over from one panda to the next.
class animComplete : public Behaviour {
  public:
    Ref<Object> obj1;
    Ref<Object> handle;
    Ref<Object> moveObj;
    void completed();
    void doTrue();
};

} // namespace fb
