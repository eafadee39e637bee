// Physics for toys: rigid bodies, colliders, contact callbacks and pick rays, in 3D (Bullet) and 2D (Box2D).
//
// [SECTION] materials: friction and bounciness per collider, with combine rules (3D and 2D)
// [SECTION] 3D: Rigidbody, Collider (Box, Sphere, Capsule, Mesh), joints (Hinge, Ball), Physics (the
// subsystem
//           and pick rays)
// [SECTION] 2D: Rigidbody2D, Collider2D (Circle, Box), Physics2D
//
// How it behaves, in short:
// - Components join their world in onEnable and leave it in onDisable (at once: a collider switched off in a
//   callback is missed by the next ray of the same frame); the subsystem is made on first use.
// - A collider belongs to the nearest Rigidbody on its own object or above it, looked up again before every
//   step, so re-parenting moves it. All solid colliders of one body form one compound shape (children
//   included: a child's contacts carry the body and count in its inertia); the centre of mass is the body's
//   origin. In 3D a trigger is always a sensor of its own that follows its object; in 2D it is a sensor
//   fixture on its body.
// - A collider with no Rigidbody above it is static or moved by its transform (tweens, drag handles): its
//   pose and lossy scale are read from the object before every step and every ray, and a moved one pushes
//   bodies with the velocity of its motion, as a kinematic body does.
// - Dynamic bodies write their world pose back to their object after every step; moving such an object by
//   hand teleports the body at the next step and keeps its velocity (rays see it there from then on).
// - Callbacks run inside the physics step, after the simulation, from the difference of this step's
//   overlapping collider pairs to the last step's: enter on the first step of a pair, stay on every later
//   step (triggers), exit on the first step without it. They reach every active, enabled Behaviour on the
//   collider's object and, if different, on the object of its Rigidbody; objects pending removal get nothing.
//   A pair whose collider is disabled or removed simply ends: no exit is sent for it, as in classic engines.
// - Trigger callbacks name the other collider's object; collision callbacks name the other's Rigidbody
//   object (else its collider's), with relativeVelocity = other's velocity - own, as they met (before the
//   step resolved the impact), and the normal pointing from the other towards the receiver.
// - Triggers fire against anything: dynamic, kinematic or static colliders and other triggers.
// - Two colliders that touch use their materials' friction and bounciness combined by the stronger of their
//   two rules (Average < Minimum < Multiply < Maximum). Bounces are resolved impact by impact, so a row of
//   touching balls passes a blow along it (a click-ball cradle) instead of pushing the row as one.
// - A joint holds its body to another body or to the world; it ends with either body (disabled, removed or
//   gone with its scene) and does not come back by itself (isBroken).
// - continuousCollision (3D: Bullet's swept sphere; 2D: a Box2D bullet) stops a fast body at what it would
//   pass through in one step. In 2D any dynamic body is already swept against static and moved colliders;
//   the flag adds other dynamic bodies.
#pragma once
#include "platform/core/world.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace fb {

namespace detail {
struct Body3;
struct Shape3;
struct Joint3;
struct World3;
struct Body2;
struct Shape2;
struct World2;
} // namespace detail

// ---------------------------------------------------------------------------------------------------
// [SECTION] materials

// How the values of two touching colliders combine. When their rules differ, the later one in this list wins.
enum class PhysicsCombine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
    float friction =
        0.6f; // Coulomb's coefficient, sticking and sliding alike: a box on a slope slides past atan
    float bounciness = 0.0f; // restitution: the share of the impact speed kept (1: no loss; drop height e² h)
    PhysicsCombine frictionCombine = PhysicsCombine::Average;
    PhysicsCombine bounceCombine = PhysicsCombine::Average;

    // A few of the toys' materials.
    static PhysicsMaterial steel() { return {0.4f, 0.95f, PhysicsCombine::Average, PhysicsCombine::Maximum}; }
    static PhysicsMaterial wood() { return {0.45f, 0.3f}; }
    static PhysicsMaterial rubber() { return {0.9f, 0.8f}; }
    static PhysicsMaterial ice() { return {0.02f, 0.05f, PhysicsCombine::Minimum}; }
};

inline float combineMaterial(PhysicsCombine ra, float a, PhysicsCombine rb, float b) {
    switch (ra > rb ? ra : rb) {
    case PhysicsCombine::Average:
        return 0.5f * (a + b);
    case PhysicsCombine::Minimum:
        return a < b ? a : b;
    case PhysicsCombine::Multiply:
        return a * b;
    case PhysicsCombine::Maximum:
        return a > b ? a : b;
    }
    return 0.5f * (a + b);
}
inline float combinedFriction(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    return combineMaterial(a.frictionCombine, a.friction, b.frictionCombine, b.friction);
}
inline float combinedBounciness(const PhysicsMaterial& a, const PhysicsMaterial& b) {
    return combineMaterial(a.bounceCombine, a.bounciness, b.bounceCombine, b.bounciness);
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] 3D

enum class ForceMode {
    Force,          // continuous, over the next step: dv = F / m * dt
    Impulse,        // dv = J / m
    VelocityChange, // dv = v, whatever the mass
    Acceleration,   // dv = a * dt, whatever the mass
};

class Rigidbody : public Component {
  public:
    float mass = 1.0f;
    // Each step v := v / (1 + dt * drag); the same for the angular velocity with angularDrag.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Follows its object's transform and pushes others; may be switched at run time.
    bool isKinematic = false;
    // Per world axis.
    glm::bvec3 freezePosition{false};
    glm::bvec3 freezeRotation{false};
    // Radians per second. Bullet also caps any body at pi/2 per step (78 rad/s at 0.02 s).
    float maxAngularVelocity = 7.0f;
    // Swept against what it could pass through in one step (a bowling ball among pins); may be switched at
    // run time. Costs a sweep per step while it moves more than its own inner radius.
    bool continuousCollision = false;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const; // radians per second, world axes
    void setAngularVelocity(Vec3 w);

    // World axes; the Relative forms take the body's own axes. Applied by the next physics step.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force plus the torque about the body's origin (its centre of mass).
    void addForceAtPosition(Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();
    // Diagonal of the inertia tensor in the body's axes (from its colliders and mass).
    Vec3 inertiaTensor() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend struct detail::World3;
    void pushed();
    detail::Body3* state_ = nullptr;
    Vec3 velocity_{0.0f}; // kept while the body is out of the world
    Vec3 angularVelocity_{0.0f};
    // What the next step applies, by mode.
    Vec3 force_{0.0f}, impulse_{0.0f}, velocityChange_{0.0f}, acceleration_{0.0f};
    Vec3 torque_{0.0f}, angularImpulse_{0.0f}, angularVelocityChange_{0.0f}, angularAcceleration_{0.0f};
};

// Common base of every 3D collider. Sizes are in the object's local units and follow its lossy scale.
class Collider : public Component {
  public:
    bool isTrigger = false;
    Vec3 center{0.0f};
    PhysicsMaterial material;
    // The Rigidbody this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend struct detail::World3;
    detail::Shape3* state_ = nullptr;
};

class BoxCollider : public Collider {
  public:
    Vec3 size{1.0f};
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f; // scaled by the largest axis of the lossy scale
};

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2.0f; // end to end, caps included
    int direction = 1;   // 0 x, 1 y, 2 z
};

// A convex hull around a point list.
class MeshCollider : public Collider {
  public:
    void setPoints(std::vector<Vec3> points);
    const std::vector<Vec3>& points() const { return points_; }
    uint32_t pointsRevision() const { return revision_; }

  private:
    std::vector<Vec3> points_;
    uint32_t revision_ = 0;
};

// A joint holds the nearest Rigidbody on its object (or above it) to connectedBody, or to the world when that
// is empty. The anchor and axis are in the joint object's local frame and are read when the joint is made (at
// the first step with both bodies in the world). It ends, and stays ended, when either body goes.
class Joint : public Component {
  public:
    Ref<Rigidbody> connectedBody; // none: the world
    Vec3 anchor{0.0f};
    bool enableCollision = false; // between the two joined bodies
    bool isBroken() const { return broken_; }
    // In the Bullet world now.
    bool isActive() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend struct detail::World3;
    friend class HingeJoint;
    detail::Joint3* state_ = nullptr;
    bool broken_ = false;
};

// Turns about one axis through the anchor (a bell, a pendulum, a door).
class HingeJoint : public Joint {
  public:
    Vec3 axis{1.0f, 0.0f, 0.0f};
    // Degrees from where it was made; limits are read when the joint is made.
    bool useLimits = false;
    float minAngle = -45.0f;
    float maxAngle = 45.0f;
    float angle() const; // degrees, 0 until made
};

// Turns freely about the anchor (a punching bag's chain, a hanging ball on a string).
class BallJoint : public Joint {};

// The 3D world. Steps once per fixed step, after every behaviour's fixedUpdate; answers the world's pick
// rays.
class Physics : public Subsystem, public Raycaster {
  public:
    explicit Physics(World& world);
    ~Physics() override;

    // Set by a scene; both go back to these defaults when the next scene loads.
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    // A dynamic body below this height is removed with its object.
    float killFloorY = -1000.0f;

    void fixedStep(float dt) override;
    // A body was pushed or given a velocity since the last step.
    bool wantsStep() const override { return pushed_; }
    void sceneChanged() override;
    // Nearest enabled collider (triggers included) along the ray; the direction need not be unit length.
    std::optional<RayHit> raycast(const Ray& ray, float maxDistance = INFINITY) override;

    // What is in the Bullet world now: bodies, colliders with a state, and Bullet collision objects.
    int bodyCount() const;
    int colliderCount() const;
    int collisionObjectCount() const;
    int jointCount() const; // Bullet constraints

  private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    std::unique_ptr<detail::World3> impl_;
    bool pushed_ = false;
};

// ---------------------------------------------------------------------------------------------------
// [SECTION] 2D: bodies and colliders in the objects' x-y plane.

enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
  public:
    float mass = 1.0f;
    // Mass from the colliders' area times their density instead of `mass`.
    bool useAutoMass = false;
    float gravityScale = 1.0f;
    float drag = 0.0f; // v := v / (1 + dt * drag), as in 3D
    float angularDrag = 0.05f;
    bool isKinematic = false;
    bool freezeRotation = false;
    // A Box2D bullet: swept against other dynamic bodies too, not only static and moved ones.
    bool continuousCollision = false;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const; // degrees per second about z
    void setAngularVelocity(float degreesPerSecond);
    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend struct detail::World2;
    void pushed();
    detail::Body2* state_ = nullptr;
    Vec2 velocity_{0.0f};
    float angularVelocity_ = 0.0f; // radians per second
    Vec2 force_{0.0f}, impulse_{0.0f};
    float torque_ = 0.0f, angularImpulse_ = 0.0f;
};

class Collider2D : public Component {
  public:
    bool isTrigger = false;
    Vec2 offset{0.0f};
    float density = 1.0f; // used with Rigidbody2D::useAutoMass
    PhysicsMaterial material{0.4f};
    Rigidbody2D* attachedRigidbody() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    friend struct detail::World2;
    detail::Shape2* state_ = nullptr;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1.0f};
};

class Physics2D : public Subsystem {
  public:
    explicit Physics2D(World& world);
    ~Physics2D() override;

    Vec2 gravity{0.0f, -9.81f}; // back to the defaults when a scene loads, as in 3D
    float killFloorY = -1000.0f;

    void fixedStep(float dt) override;
    bool wantsStep() const override { return pushed_; }
    void sceneChanged() override;

    int bodyCount() const;     // Box2D bodies, one per Rigidbody2D and per collider without one
    int colliderCount() const; // fixtures

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    std::unique_ptr<detail::World2> impl_;
    bool pushed_ = false;
};

} // namespace fb
