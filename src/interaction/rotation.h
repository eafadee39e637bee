// Rotation and dial controls: objects turned under the finger, and the sounds that follow the turning.
//
// [SECTION] the movement proxy and its sound
// [SECTION] drag-to-turn: ringRotate, ringRotate2, pipeRotate, cubeRing1, ballRotate, ballRotate2,
//           dragRotation
// [SECTION] dial followers: playRotateSound
// [SECTION] torque rings: TorqueRing, the base of the ring and roller toys (toys/kit/rings.h)
// [SECTION] sound hooks: rotateScript
// [SECTION] swipe detectors: dragrotaion, SwipeScript
//
// The drag-to-turn behaviours read the pointer-movement axes "Mouse X" and "Mouse Y" on each drag frame of
// their own collider; angles are degrees about the object's own axes unless said otherwise.
#pragma once
#include "platform/core/behaviour.h"

#include <vector>

namespace fb {

class AudioSource;
class Camera;
class Rigidbody;

// [SECTION] the movement proxy and its sound
// A sound that plays while it is not already playing; a stop that tolerates no source.
void playUnlessPlaying(AudioSource* s);
void stop(AudioSource* s);
// The proxy's changed mark gates the sound: set, the sound plays unless it is playing and the mark is
// cleared; not set, the sound stops. Returns whether the mark was set. Either may be missing.
bool proxySound(Object* proxy, AudioSource* sound);

// [SECTION] drag-to-turn
// The four rings share the drag frame and the stop rules; each turns its own way and feeds its proxy.
class RingTurn : public Behaviour {
  public:
    float rotationSpeed = 10.0f;
    Ref<Object> moveObj;      // movement proxy
    Ref<AudioSource> rotateS; // the turning sound
    void stopS();

  protected:
    void onPointerDrag() override;
    void update() override;
    // Turns the object by the axes' X and Y (already times rotationSpeed); returns the proxy's position.
    virtual Vec3 turn(float X, float Y) = 0;
};

class ringRotate : public RingTurn {
  protected:
    Vec3 turn(float X, float Y) override;
};

class ringRotate2 : public RingTurn {
  protected:
    Vec3 turn(float X, float Y) override;
};

class pipeRotate : public RingTurn {
  protected:
    Vec3 turn(float X, float Y) override;
};

class cubeRing1 : public RingTurn {
  protected:
    Vec3 turn(float X, float Y) override;
};

class ballRotate : public Behaviour {
  public:
    float rotationSpeed = 10.0f;
    Ref<Object> moveObj2;     // optional proxy
    Ref<AudioSource> rotateS; // optional
    float value() const { return objPos; }

  protected:
    void onPointerDrag() override;
    void onPointerUp() override;

  private:
    float objPos = 0.0f;
};

class ballRotate2 : public Behaviour {
  public:
    float rotationSpeed = 0.2f;

  protected:
    void onPointerDrag() override;
};

class dragRotation : public Behaviour {
  public:
    float rotationSpeed = 0.05f;

  protected:
    void onPointerDrag() override;

  private:
    float XaxisRotation = 0.0f; // radians
};

// [SECTION] dial followers: the selectable dial on rotateObj drives the proxy and the sound.
// The angle of the selectable dial on `o`; 0 when there is none.
float dialAngle(const Ref<Object>& o);

class playRotateSound : public Behaviour {
  public:
    Ref<Object> rotateObj;
    Ref<Object> moveObj1;
    Ref<AudioSource> rotateS;
    void stopS();

  protected:
    void onPointerDrag() override;

  private:
    float objPos = 0.0f;
};

// [SECTION] torque rings
// A press on one of `ring` selects it; the arrow buttons (AddRotation, SubractRotation) spin the selected
// ring by torque, and its sound follows the spin.
class TorqueRing : public Behaviour {
  public:
    std::vector<Ref<Object>> ring;
    Ref<Object> obj;        // the selected ring
    Ref<Object> directions; // shown once a ring has been picked
    float speed = 1.0f;     // torque per press

    virtual void AddRotation();
    virtual void SubractRotation();

  protected:
    void update() override;
    // The sound follows the spin the frame's physics step gave.
    void lateUpdate() override;
    // The sound rule for a spin of omega radians per second.
    virtual void sound(float omega) = 0;
    void torque(Object* o, Vec3 t);
    Rigidbody* body() const;
};

// [SECTION] sound hooks, bound to UI controls or animation events
class rotateScript : public Behaviour {
  public:
    void playS();
    void stopS();
};

// [SECTION] swipe detectors
class dragrotaion : public Behaviour {
  public:
    float threshold() const { return dragDistance; }

  protected:
    void start() override;
    void update() override;

  private:
    Vec3 fp{0.0f}, lp{0.0f};
    float dragDistance = 0.0f;
};

// Throws its body by an upward swipe: a quicker swipe throws harder along z.
class SwipeScript : public Behaviour {
  public:
    float throwForceInXandY = 1.0f;
    float throwForceInZ = 50.0f;

  protected:
    void start() override;
    void update() override;

  private:
    Vec2 startPos{0.0f}, endPos{0.0f}, direction{0.0f};
    float touchTimeStart = 0.0f, touchTimeFinish = 0.0f, timeInterval = 0.0f;
    Ref<Rigidbody> rb;
};

} // namespace fb
