// 3D physics on Bullet: the component side, the sync of objects into Bullet, the step, contacts and rays.
//
// [SECTION] conversions and shapes
// [SECTION] states: one Shape3 per enabled collider, one Body3 per enabled Rigidbody, one Joint3 per joint
// [SECTION] materials and impacts: per-point combine rules, bounces resolved impact by impact
// [SECTION] World3: registration, sync, joints, step, contacts, rays
// [SECTION] components and the Physics facade
#include "platform/core/log.h"
#include "platform/physics/physics.h"

// Bullet's headers are not clean under -Wextra at -O2 (btBoxShape::getPlane).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <unordered_map>

namespace fb {
namespace detail {

// ---------------------------------------------------------------------------------------------------
// [SECTION] conversions and shapes

namespace {

inline btVector3 bt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion bt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 toVec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btVector3 factor(glm::bvec3 frozen) {
    return btVector3(frozen.x ? 0.0f : 1.0f, frozen.y ? 0.0f : 1.0f, frozen.z ? 0.0f : 1.0f);
}

// Broadphase groups. Static and kinematic things ("driven": moved by their transform) never meet each
// other as solids; triggers meet everything; rays carry their own bit.
enum : int { kDynamic = 1, kDriven = 2, kTrigger = 4, kRay = 8 };
constexpr int kDynamicMask = kDynamic | kDriven | kTrigger | kRay;
constexpr int kDrivenMask = kDynamic | kTrigger | kRay;
constexpr int kTriggerMask = kDynamic | kDriven | kTrigger | kRay;

// User index of a Bullet object says what its user pointer is.
enum : int { kTagShape = 1, kTagBody = 2 };

// A zero scale (a pop-in tween starts there) must not collapse a shape: Bullet divides by it.
constexpr float kMinExtent = 1e-4f;
// Below this approach speed a contact does not bounce (Bullet's own restitution threshold).
constexpr float kBounceThreshold = 0.2f;
// Contact points this close count as touching for the impact pass.
constexpr float kImpactSlop = 1e-3f;
// Classic sleeping is far gentler than Bullet's 0.8 m/s and 1 rad/s: a coasting spinner must not stop at 1
// rad/s.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

inline Vec3 absScale(Vec3 s) {
    return Vec3(std::max(std::fabs(s.x), kMinExtent), std::max(std::fabs(s.y), kMinExtent),
                std::max(std::fabs(s.z), kMinExtent));
}

// Box and capsule whose dimensions are set in place, so a scale tween allocates nothing.
struct BoxShape final : btBoxShape {
    BoxShape() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) {}
    void setHalfExtents(const btVector3& h) {
        // The margin lies inside a box; keep it inside small ones too.
        const btScalar m = std::min(btScalar(0.04), btScalar(0.2) * std::min(h.x(), std::min(h.y(), h.z())));
        m_collisionMargin = m;
        m_implicitShapeDimensions = h - btVector3(m, m, m);
    }
};

struct CapsuleShape final : btCapsuleShape {
    explicit CapsuleShape(int axis) {
        m_upAxis = axis;
        set(0.5f, 0.5f);
    }
    void set(btScalar radius, btScalar halfHeight) {
        btVector3 d(radius, radius, radius);
        d[m_upAxis] = halfHeight;
        m_implicitShapeDimensions = d;
        m_collisionMargin = radius;
    }
};

enum class Kind { Box, Sphere, Capsule, Hull };

float shapeVolume(Kind k, const btCollisionShape* s) {
    switch (k) {
    case Kind::Box: {
        const btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
        return 8.0f * h.x() * h.y() * h.z();
    }
    case Kind::Sphere: {
        const float r = static_cast<const btSphereShape*>(s)->getRadius();
        return 4.18879f * r * r * r;
    }
    case Kind::Capsule: {
        const auto* c = static_cast<const btCapsuleShape*>(s);
        const float r = c->getRadius();
        return 3.14159f * r * r * 2.0f * c->getHalfHeight() + 4.18879f * r * r * r;
    }
    case Kind::Hull: {
        btVector3 lo, hi;
        btTransform id;
        id.setIdentity();
        s->getAabb(id, lo, hi);
        const btVector3 d = hi - lo;
        return d.x() * d.y() * d.z();
    }
    }
    return 0.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// [SECTION] states

struct Shape3 {
    uint32_t id = 0;
    Collider* comp = nullptr; // valid while !dead
    Ref<Collider> ref;
    Kind kind = Kind::Box;
    std::unique_ptr<btConvexShape> shape;
    int capsuleAxis = 1;
    uint32_t hullRevision = ~0u;

    Body3* body = nullptr;      // the body whose compound holds this shape (solid colliders only)
    Body3* ownerBody = nullptr; // nearest body up the hierarchy (triggers too)
    int childIndex = -1;
    btTransform local; // pose in the body's frame, when part of a body

    // Own Bullet object when not part of a body: a sensor for triggers, a kinematic body otherwise.
    std::unique_ptr<btCollisionObject> solo;
    bool soloInWorld = false;

    bool trigger = false;
    bool placed = false;
    bool dead = false;
    size_t index = 0;    // in World3::shapes_
    PhysicsMaterial mat; // the collider's, as of the last sync (read inside Bullet's step)

    // What the Bullet side was built from; NaN forces the first sync.
    Vec3 dims{NAN};
    Vec3 center{NAN};
    Vec3 pos{NAN};
    Quat rot{NAN, NAN, NAN, NAN};
};

struct Body3 {
    uint32_t id = 0;
    Rigidbody* comp = nullptr; // valid while !dead
    Object* object = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<Shape3*> parts;
    bool useCompound = false;
    bool inWorld = false;
    bool dirty = true;     // parts or kind changed: rebuild the Bullet body
    bool massDirty = true; // a shape's size changed: recompute the inertia
    bool kinematic = false;
    bool dead = false;
    bool fresh = true; // not yet placed at its object
    float mass = 1.0f;
    glm::bvec3 freezeP{false}, freezeR{false};
    size_t index = 0;
    Vec3 lastPos{NAN}; // the object's pose as the body last saw it
    Quat lastRot{NAN, NAN, NAN, NAN};
    Vec3 lastBulletPos{NAN};             // the Bullet pose last written to the object
    Quat lastBulletRot = identityQuat(); // also keeps the sign of written rotations continuous
    Vec3 preVel{0.0f};                   // linear velocity going into this step's solver
    Vec3 inertia{0.0f};
    bool ccd = false;
    float ccdRadius = 0.0f;
    btVector3 v0{0, 0, 0}, w0{0, 0, 0}; // velocities before this step's forces and gravity
};

struct Joint3 {
    Joint* comp = nullptr; // valid while in World3::joints_
    Ref<Joint> ref;
    std::unique_ptr<btTypedConstraint> constraint;
    Body3* a = nullptr; // while made
    Body3* b = nullptr; // null: the world
    size_t index = 0;
};

// ---------------------------------------------------------------------------------------------------
// [SECTION] materials and impacts

namespace {

// The collider whose material a contact uses: a part of a compound by its child index.
const Shape3* materialOf(const btCollisionObject* o, int child) {
    if (o->getUserIndex() == kTagShape) return static_cast<const Shape3*>(o->getUserPointer());
    if (o->getUserIndex() != kTagBody) return nullptr;
    const auto* b = static_cast<const Body3*>(o->getUserPointer());
    if (b->dead || b->parts.empty()) return nullptr;
    if (b->useCompound && child >= 0 && child < b->compound->getNumChildShapes())
        return static_cast<const Shape3*>(b->compound->getChildShape(child)->getUserPointer());
    return b->parts[0];
}

// Bullet multiplies both values by default. Whole objects (swept contacts of fast bodies)...
btScalar frictionOf(const btCollisionObject* a, const btCollisionObject* b) {
    const Shape3* sa = materialOf(a, -1);
    const Shape3* sb = materialOf(b, -1);
    if (!sa || !sb) return std::min(a->getFriction() * b->getFriction(), btScalar(10));
    return combinedFriction(sa->mat, sb->mat);
}

btScalar restitutionOf(const btCollisionObject* a, const btCollisionObject* b) {
    const Shape3* sa = materialOf(a, -1);
    const Shape3* sb = materialOf(b, -1);
    if (!sa || !sb) return a->getRestitution() * b->getRestitution();
    return combinedBounciness(sa->mat, sb->mat);
}

// ... and each contact point by the colliders that touch (every object of ours asks for this callback).
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                  const btCollisionObjectWrapper* w1, int, int index1) {
    const Shape3* sa = materialOf(w0->getCollisionObject(), index0);
    const Shape3* sb = materialOf(w1->getCollisionObject(), index1);
    if (sa && sb) {
        cp.m_combinedFriction = combinedFriction(sa->mat, sb->mat);
        cp.m_combinedRestitution = combinedBounciness(sa->mat, sb->mat);
    }
    return false;
}

// Bullet's solver sets every contact's bounce from the approach speed before it solves, so a row of
// touching balls struck at one end moves off as one (each at 2/5 of the speed for five). Before Bullet
// solves, bouncy touching contacts are resolved here one impact at a time, as a real cradle does: each
// impact is one impulse that leaves its pair separating at bounciness x its approach speed, and a contact
// that starts to approach because of another impact becomes an impact of its own. Each impulse loses energy
// (bounciness <= 1), so the pass ends; what is left (resting, sliding, friction) is Bullet's.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    struct Impact {
        btRigidBody* a;
        btRigidBody* b;
        btVector3 ra, rb, n; // contact offsets from the centres of mass; normal from b towards a
        btScalar e, denom;
        btScalar pushed; // approach speed this step's forces and gravity added: not bounced back
    };
    std::vector<Impact> impacts;

    static btScalar approach(const Impact& i) {
        return -i.n.dot(i.a->getVelocityInLocalPoint(i.ra) - i.b->getVelocityInLocalPoint(i.rb));
    }
    // A point's velocity as the step began, before the forces (a ball landing bounces with the speed it
    // arrived with, not with the gravity of the step that stops it).
    static btVector3 before(const btRigidBody* rb, const btVector3& r) {
        if (rb->getUserIndex() == kTagBody && rb->getInvMass() > 0) {
            const auto* b = static_cast<const Body3*>(rb->getUserPointer());
            return b->v0 + b->w0.cross(r);
        }
        return rb->getVelocityInLocalPoint(r);
    }

    void solveConstraints(btContactSolverInfo& info) override {
        resolveImpacts();
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

    // Bullet sweeps only bodies of one convex shape. A body of several colliders (a pin's foot and belly)
    // is swept here the same way: its inner sphere from where the step began to where it ended, against what
    // does not move by itself, and the step is cut short at the first face it meets head-on.
    struct Sweep {
        btRigidBody* body;
        btVector3 from;
    };
    std::vector<Sweep> sweeps;

    struct WallSweep final : btCollisionWorld::ClosestConvexResultCallback {
        WallSweep(btRigidBody* me, const btVector3& motion, btScalar allowed)
            : ClosestConvexResultCallback(btVector3(0, 0, 0), motion), me(me), motion(motion),
              allowed(allowed) {
            m_collisionFilterGroup = me->getBroadphaseHandle()->m_collisionFilterGroup;
            m_collisionFilterMask = me->getBroadphaseHandle()->m_collisionFilterMask;
        }
        bool needsCollision(btBroadphaseProxy* p) const override {
            if (!ClosestConvexResultCallback::needsCollision(p)) return false;
            const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            return o != me && o->hasContactResponse() && o->isStaticOrKinematicObject() &&
                   me->checkCollideWith(o);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            const btVector3 n =
                normalInWorld ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // Leaving a face or sliding along it is not meeting it.
            if (n.dot(motion) >= -allowed) return 1;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
        }
        btRigidBody* me;
        btVector3 motion;
        btScalar allowed;
    };

    void integrateTransforms(btScalar timeStep) override {
        sweeps.clear();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (b->getCcdSquareMotionThreshold() > 0 && !b->getCollisionShape()->isConvex() &&
                b->isActive() && !b->isStaticOrKinematicObject())
                sweeps.push_back({b, b->getWorldTransform().getOrigin()});
        }
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        for (const Sweep& s : sweeps) {
            btTransform to = s.body->getWorldTransform();
            const btVector3 motion = to.getOrigin() - s.from;
            if (motion.length2() <= s.body->getCcdSquareMotionThreshold()) continue;
            const btScalar allowed = getDispatchInfo().m_allowedCcdPenetration;
            btSphereShape sphere(s.body->getCcdSweptSphereRadius());
            WallSweep hit(s.body, motion, allowed);
            convexSweepTest(&sphere, btTransform(to.getBasis(), s.from), to, hit, allowed);
            if (!hit.hasHit() || hit.m_closestHitFraction >= 1) continue;
            to.setOrigin(s.from + motion * hit.m_closestHitFraction);
            s.body->proceedToTransform(to);
        }
    }

    void resolveImpacts() {
        impacts.clear();
        const int n = m_dispatcher1->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            auto* a = btRigidBody::upcast(const_cast<btCollisionObject*>(m->getBody0()));
            auto* b = btRigidBody::upcast(const_cast<btCollisionObject*>(m->getBody1()));
            if (!a || !b || !a->hasContactResponse() || !b->hasContactResponse()) continue;
            if (a->getInvMass() == 0 && b->getInvMass() == 0) continue;
            if (!a->isActive() && !b->isActive()) continue;
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kImpactSlop || pt.m_combinedRestitution <= 0) continue;
                Impact im{a,
                          b,
                          pt.getPositionWorldOnA() - a->getCenterOfMassPosition(),
                          pt.getPositionWorldOnB() - b->getCenterOfMassPosition(),
                          pt.m_normalWorldOnB,
                          std::min(pt.m_combinedRestitution, btScalar(1)),
                          0,
                          0};
                im.pushed = approach(im) + im.n.dot(before(a, im.ra) - before(b, im.rb));
                im.denom = a->computeImpulseDenominator(pt.getPositionWorldOnA(), im.n) +
                           b->computeImpulseDenominator(pt.getPositionWorldOnB(), im.n);
                if (im.denom > 0) impacts.push_back(im);
            }
        }
        if (impacts.empty()) return;
        const int rounds = std::min(64, 4 * static_cast<int>(impacts.size()));
        for (int r = 0; r < rounds; ++r) {
            bool any = false;
            for (Impact& im : impacts) {
                const btScalar u = approach(im);
                if (u <= kBounceThreshold) continue;
                const btScalar j = (u + im.e * std::clamp(u - im.pushed, btScalar(0), u)) / im.denom;
                if (im.a->getInvMass() > 0) im.a->activate(true);
                if (im.b->getInvMass() > 0) im.b->activate(true);
                im.a->applyImpulse(im.n * j, im.ra);
                im.b->applyImpulse(-im.n * j, im.rb);
                any = true;
            }
            if (!any) break;
        }
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------------
// [SECTION] World3

namespace {

// Triggers never report their own body, and a body's parts never meet it.
struct SelfFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        return owner(p0) == nullptr || owner(p0) != owner(p1);
    }
    static const void* owner(btBroadphaseProxy* p) {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == kTagBody) return o->getUserPointer();
        if (o->getUserIndex() == kTagShape) return static_cast<const Shape3*>(o->getUserPointer())->ownerBody;
        return nullptr;
    }
};

// Nearest hit, keeping which child of a compound it was.
struct NearestRay final : btCollisionWorld::RayResultCallback {
    btVector3 normal{0, 0, 0};
    int child = -1;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Pools of 1024 contact manifolds and pair algorithms, not Bullet's 4096 of each: the busiest toy keeps about
// 150 manifolds, and the full pools are 4.4 MB written through up front. Past them Bullet allocates each
// further one on the heap.
btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

} // namespace

struct World3 {
    explicit World3(World& w, Physics& p);
    ~World3();

    World& world;
    Physics& facade;
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld dw{&dispatcher, &broadphase, &solver, &config};
    SelfFilter filter;

    std::vector<std::unique_ptr<Shape3>> shapes_;
    std::vector<std::unique_ptr<Body3>> bodies_;
    std::vector<std::unique_ptr<Shape3>> deadShapes_;
    std::vector<std::unique_ptr<Body3>> deadBodies_;
    std::vector<std::unique_ptr<Joint3>> joints_;
    std::unordered_map<const Object*, Body3*> bodyByObject_;
    // Shapes replaced by a new one (new hull points, another capsule axis), kept until their holder is
    // rebuilt.
    std::vector<std::unique_ptr<btConvexShape>> retired_;
    uint32_t nextId_ = 1;
    bool resolveAll_ = false; // a body came or went: every collider looks for its body again

    // Contacts: this step's overlapping collider pairs, the last step's, and the callbacks to make.
    struct Pair {
        uint64_t key;
        Shape3* a;
        Shape3* b;
        bool trigger;
        float depth;
        Vec3 point, normal; // normal from b towards a
    };
    struct Known {
        uint64_t key;
        Ref<Collider> a, b;
        Ref<Object> bodyA, bodyB;
        bool trigger;
    };
    enum class Ev { Enter, Stay, Exit };
    struct Event {
        Ev type;
        Known k;
        Vec3 point, normal, relVel; // relVel: velocity of b relative to a
    };
    std::vector<Pair> cur_;
    std::vector<Known> prev_, next_;
    std::vector<Event> events_;

    // registration
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& r);
    void removeBody(Rigidbody& r);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void makeJoints();
    void makeJoint(Joint3& j);
    void unmakeJoint(Joint3& j);
    void breakJointsOf(const Body3* b);

    // sync
    Body3* findBody(const Object* o) const;
    void sync(bool full);
    void placeShape(Shape3& s, bool full);
    void refreshShape(Shape3& s);
    bool applyDims(Shape3& s, Vec3 scale);
    void createSolo(Shape3& s);
    void destroySolo(Shape3& s);
    void detach(Shape3& s);
    void rebuild(Body3& b);
    void computeMass(Body3& b);
    void syncBody(Body3& b);
    void applyCcd(Body3& b);
    void freeDead();

    // step
    void step(float dt);
    void integrate(Body3& b, float dt);
    void writeBack(Body3& b);
    Shape3* shapeOf(const btCollisionObject* o, int child) const;
    Vec3 velocityOf(const Shape3& s) const;
    void collectPairs();
    void buildEvents();
    void dispatch(const Event& e);
    template <class Fn> void deliver(Object* receiver, Fn&& fn);

    std::optional<RayHit> raycast(const Ray& ray, float maxDistance);
    void purgeForeign();
};

World3::World3(World& w, Physics& p) : world(w), facade(p) {
    dw.setGravity(btVector3(0, 0, 0)); // gravity is applied with the forces, per body
    dw.setForceUpdateAllAabbs(false);  // moved static things update their own box
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dw.getSolverInfo().m_numIterations = 10;
    dw.getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
    // Every overlap is pushed out by position, not by velocity: a bounce or a struck ball in a row keeps the
    // speed its impact gave it (Bullet uses velocity for overlaps under 4 cm, which adds energy).
    dw.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    // Materials: Bullet keeps one of each callback for the whole process; these leave foreign objects to
    // Bullet's products.
    gContactAddedCallback = contactAdded;
    gCalculateCombinedFrictionCallback = frictionOf;
    gCalculateCombinedRestitutionCallback = restitutionOf;
}

World3::~World3() {
    for (auto& j : joints_) {
        unmakeJoint(*j);
        if (Joint* c = j->ref.get()) c->state_ = nullptr;
    }
    joints_.clear();
    for (auto& b : bodies_)
        if (b->inWorld) dw.removeRigidBody(b->rb.get());
    for (auto& s : shapes_)
        destroySolo(*s);
    for (auto& b : bodies_)
        if (Rigidbody* r = b->dead ? nullptr : b->comp) r->state_ = nullptr;
    for (auto& s : shapes_)
        if (!s->dead)
            if (Collider* c = s->ref.get()) c->state_ = nullptr;
    // Anything left is not ours; leave the world empty before it goes.
    while (dw.getNumCollisionObjects() > 0)
        dw.removeCollisionObject(dw.getCollisionObjectArray()[0]);
}

// --- registration ------------------------------------------------------------------------------------

void World3::addCollider(Collider& c) {
    if (c.state_) return;
    auto s = std::make_unique<Shape3>();
    s->id = nextId_++;
    s->comp = &c;
    s->ref = &c;
    s->mat = c.material;
    if (auto* mc = dynamic_cast<MeshCollider*>(&c)) {
        s->kind = Kind::Hull;
        (void)mc;
    } else if (dynamic_cast<SphereCollider*>(&c)) {
        s->kind = Kind::Sphere;
        s->shape = std::make_unique<btSphereShape>(0.5f);
    } else if (auto* cc = dynamic_cast<CapsuleCollider*>(&c)) {
        s->kind = Kind::Capsule;
        s->capsuleAxis = std::clamp(cc->direction, 0, 2);
        s->shape = std::make_unique<CapsuleShape>(s->capsuleAxis);
    } else {
        s->kind = Kind::Box; // BoxCollider, and any other collider type reads as a unit box
        s->shape = std::make_unique<BoxShape>();
    }
    s->index = shapes_.size();
    c.state_ = s.get();
    shapes_.push_back(std::move(s));
}

void World3::removeCollider(Collider& c) {
    Shape3* s = c.state_;
    if (!s) return;
    c.state_ = nullptr;
    // Out of Bullet at once: a ray later in this frame, or the next callback, must not meet it.
    destroySolo(*s);
    if (s->body) detach(*s);
    s->dead = true;
    s->comp = nullptr;
    // Swap-remove; the state lives on until the bodies that held its shape are rebuilt.
    const size_t i = s->index;
    deadShapes_.push_back(std::move(shapes_[i]));
    if (i != shapes_.size() - 1) {
        shapes_[i] = std::move(shapes_.back());
        shapes_[i]->index = i;
    }
    shapes_.pop_back();
}

void World3::addBody(Rigidbody& r) {
    if (r.state_) return;
    Object* o = r.object();
    if (bodyByObject_.count(o)) {
        Log::write("Object '" + o->name + "' has more than one Rigidbody; only the first simulates");
        return;
    }
    auto b = std::make_unique<Body3>();
    b->id = nextId_++;
    b->comp = &r;
    b->object = o;
    b->compound = std::make_unique<btCompoundShape>(true, 2);
    btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, &b->empty, btVector3(1, 1, 1));
    ci.m_friction = 0.6f;
    ci.m_restitution = 0.0f;
    ci.m_linearSleepingThreshold = kSleepLinear;
    ci.m_angularSleepingThreshold = kSleepAngular;
    b->rb = std::make_unique<btRigidBody>(ci);
    b->rb->setUserIndex(kTagBody);
    b->rb->setUserPointer(b.get());
    // Classic bodies have no gyroscopic term: a spinner keeps its axis.
    b->rb->setFlags(BT_DISABLE_WORLD_GRAVITY);
    b->rb->setCollisionFlags(b->rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    b->rb->setLinearVelocity(bt(r.velocity_));
    b->rb->setAngularVelocity(bt(r.angularVelocity_));
    b->index = bodies_.size();
    r.state_ = b.get();
    bodyByObject_[o] = b.get();
    bodies_.push_back(std::move(b));
    resolveAll_ = true;
}

void World3::removeBody(Rigidbody& r) {
    Body3* b = r.state_;
    if (!b) return;
    r.state_ = nullptr;
    r.velocity_ = toVec(b->rb->getLinearVelocity());
    r.angularVelocity_ = toVec(b->rb->getAngularVelocity());
    breakJointsOf(b);
    if (b->inWorld) dw.removeRigidBody(b->rb.get());
    b->inWorld = false;
    for (Shape3* s : b->parts) {
        s->body = nullptr;
        s->placed = false;
    }
    b->parts.clear();
    b->dead = true;
    b->comp = nullptr;
    bodyByObject_.erase(b->object);
    const size_t i = b->index;
    deadBodies_.push_back(std::move(bodies_[i]));
    if (i != bodies_.size() - 1) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
    resolveAll_ = true;
}

// --- sync ----------------------------------------------------------------------------------------------

Body3* World3::findBody(const Object* o) const {
    if (bodyByObject_.empty()) return nullptr;
    for (; o; o = o->parent()) {
        auto it = bodyByObject_.find(o);
        if (it != bodyByObject_.end()) return it->second;
    }
    return nullptr;
}

// Before a step everything is compared with its object. Before a ray (full = false) only what can move
// between steps without physics: static and kinematic things, triggers, and colliders that came or went;
// a dynamic body moved by hand is seen by rays from the next step on.
void World3::sync(bool full) {
    const bool resolve = full || resolveAll_;
    resolveAll_ = false;
    for (size_t i = 0; i < shapes_.size(); ++i) {
        Shape3& s = *shapes_[i];
        placeShape(s, resolve);
        if (full || !s.body || s.body->kinematic || s.body->dirty || std::isnan(s.pos.x)) refreshShape(s);
    }
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Body3& b = *bodies_[i];
        if (full || b.kinematic || b.dirty || b.comp->isKinematic) syncBody(b);
    }
    freeDead();
}

// Which body a collider belongs to; re-parenting is noticed here on every step.
void World3::placeShape(Shape3& s, bool full) {
    const bool trig = s.comp->isTrigger;
    if (!full && s.placed && trig == s.trigger) return;
    Body3* owner = findBody(s.comp->object());
    Body3* want = trig ? nullptr : owner;
    if (trig != s.trigger || owner != s.ownerBody) destroySolo(s); // its kind or filter changes
    s.trigger = trig;
    s.ownerBody = owner;
    if (want != s.body) {
        if (s.body) detach(s);
        if (want) {
            destroySolo(s);
            s.body = want;
            want->parts.push_back(&s);
            want->dirty = true;
            s.pos = Vec3(NAN); // recompute its pose in the body
        }
    }
    if (!s.body && !s.solo) {
        s.pos = Vec3(NAN);
        createSolo(s);
    }
    s.placed = true;
}

void World3::detach(Shape3& s) {
    Body3* b = s.body;
    b->parts.erase(std::remove(b->parts.begin(), b->parts.end(), &s), b->parts.end());
    b->dirty = true;
    s.body = nullptr;
    s.childIndex = -1;
}

// Sets the Bullet shape's size from the collider and scale; true if it changed.
bool World3::applyDims(Shape3& s, Vec3 scale) {
    Collider& c = *s.comp;
    Vec3 dims(0.0f);
    switch (s.kind) {
    case Kind::Box:
        dims = glm::max(glm::abs(static_cast<BoxCollider&>(c).size) * scale, Vec3(kMinExtent));
        break;
    case Kind::Sphere: {
        const float m = std::max(scale.x, std::max(scale.y, scale.z));
        dims = Vec3(std::max(std::fabs(static_cast<SphereCollider&>(c).radius) * m, kMinExtent), 0, 0);
        break;
    }
    case Kind::Capsule: {
        auto& cc = static_cast<CapsuleCollider&>(c);
        const int axis = std::clamp(cc.direction, 0, 2);
        const float along = scale[axis];
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = std::max(std::fabs(cc.radius) * across, kMinExtent);
        const float half = std::max(std::fabs(cc.height) * along * 0.5f - r, 0.0f);
        dims = Vec3(r, half, static_cast<float>(axis));
        break;
    }
    case Kind::Hull: {
        auto& mc = static_cast<MeshCollider&>(c);
        dims = scale;
        if (mc.pointsRevision() != s.hullRevision) s.dims = Vec3(NAN);
        break;
    }
    }
    if (dims == s.dims) return false;
    s.dims = dims;
    switch (s.kind) {
    case Kind::Box:
        static_cast<BoxShape&>(*s.shape).setHalfExtents(bt(dims * 0.5f));
        break;
    case Kind::Sphere:
        static_cast<btSphereShape&>(*s.shape).setUnscaledRadius(dims.x);
        break;
    case Kind::Capsule:
        if (static_cast<int>(dims.z) != s.capsuleAxis || !s.shape) {
            s.capsuleAxis = static_cast<int>(dims.z);
            if (s.shape) retired_.push_back(std::move(s.shape));
            s.shape = std::make_unique<CapsuleShape>(s.capsuleAxis);
        }
        static_cast<CapsuleShape&>(*s.shape).set(dims.x, dims.y);
        break;
    case Kind::Hull: {
        auto& mc = static_cast<MeshCollider&>(c);
        if (mc.pointsRevision() != s.hullRevision || !s.shape) {
            s.hullRevision = mc.pointsRevision();
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& p : mc.points())
                hull->addPoint(bt(p), false);
            if (mc.points().empty()) hull->addPoint(btVector3(0, 0, 0), false);
            hull->setMargin(0.01f); // a hull's margin grows it; keep pick rays close to the surface
            hull->recalcLocalAabb();
            if (s.shape) retired_.push_back(std::move(s.shape));
            s.shape = std::move(hull);
        }
        s.shape->setLocalScaling(bt(dims));
        break;
    }
    }
    return true;
}

// Shape size and pose: from the object, compared with what Bullet holds.
void World3::refreshShape(Shape3& s) {
    Collider& c = *s.comp;
    Object* o = c.object();
    s.mat = c.material;
    const Vec3 scale = absScale(o->lossyScale());
    btCollisionShape* before = s.shape.get();
    const bool sized = applyDims(s, scale);
    const bool replaced = s.shape.get() != before;
    const Vec3 offset = c.center * scale;

    if (s.body) {
        Body3& b = *s.body;
        Vec3 rp = offset;
        Quat rq = identityQuat();
        if (o != b.object) {
            const Quat inv = glm::inverse(b.object->rotation());
            rq = inv * o->rotation();
            rp = inv * (o->position() - b.object->position()) + rq * offset;
        }
        const bool moved = rp != s.pos || rq != s.rot || c.center != s.center;
        if (moved) {
            s.pos = rp;
            s.rot = rq;
            s.center = c.center;
            s.local = btTransform(bt(rq), bt(rp));
        }
        if (replaced) {
            b.dirty = true;
        } else if ((moved || sized) && !b.dirty) {
            // A direct shape has its centre at the origin; an offset now needs the compound.
            if (!b.useCompound && (rp != Vec3(0.0f) || rq != identityQuat()))
                b.dirty = true;
            else if (b.useCompound && s.childIndex >= 0)
                b.compound->updateChildTransform(s.childIndex, s.local, true);
            if (sized) b.massDirty = true;
            if (b.inWorld) dw.updateSingleAabb(b.rb.get());
        }
        return;
    }
    if (!s.solo) return;
    if (replaced) {
        destroySolo(s);
        createSolo(s);
    }
    const Vec3 p = o->position();
    const Quat q = o->rotation();
    if (p == s.pos && q == s.rot && c.center == s.center && !sized && !replaced) return;
    const bool first = std::isnan(s.pos.x);
    s.pos = p;
    s.rot = q;
    s.center = c.center;
    const btTransform t(bt(q), bt(p + q * offset));
    s.solo->setWorldTransform(t);
    if (auto* rb = btRigidBody::upcast(s.solo.get())) {
        // The kinematic velocity Bullet derives from the last step's pose pushes what it meets.
        if (first) rb->setInterpolationWorldTransform(t);
        rb->activate(true);
    }
    if (s.soloInWorld) dw.updateSingleAabb(s.solo.get());
}

void World3::createSolo(Shape3& s) {
    if (!s.shape) applyDims(s, absScale(s.comp->object()->lossyScale()));
    if (s.trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(s.shape.get());
        o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT);
        // Always awake, so it is tested against sleeping and static things too.
        o->setActivationState(DISABLE_DEACTIVATION);
        s.solo = std::move(o);
    } else {
        btRigidBody::btRigidBodyConstructionInfo ci(0.0f, nullptr, s.shape.get());
        ci.m_friction = s.mat.friction;
        ci.m_restitution = s.mat.bounciness;
        auto rb = std::make_unique<btRigidBody>(ci);
        rb->setCollisionFlags((rb->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT |
                              btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
        s.solo = std::move(rb);
    }
    s.solo->setUserIndex(kTagShape);
    s.solo->setUserPointer(&s);
    s.pos = Vec3(NAN);
    // Place it before it enters the broadphase.
    Object* o = s.comp->object();
    const Vec3 scale = absScale(o->lossyScale());
    const Quat q = o->rotation();
    const btTransform t(bt(q), bt(o->position() + q * (s.comp->center * scale)));
    s.solo->setWorldTransform(t);
    if (auto* rb = btRigidBody::upcast(s.solo.get())) {
        rb->setInterpolationWorldTransform(t);
        dw.addRigidBody(rb, kDriven, kDrivenMask);
    } else {
        dw.addCollisionObject(s.solo.get(), kTrigger, kTriggerMask);
    }
    s.soloInWorld = true;
}

void World3::destroySolo(Shape3& s) {
    if (!s.solo) return;
    if (s.soloInWorld) dw.removeCollisionObject(s.solo.get());
    s.soloInWorld = false;
    s.solo.reset();
}

void World3::computeMass(Body3& b) {
    btRigidBody& rb = *b.rb;
    b.massDirty = false;
    if (b.kinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        return;
    }
    const float m = std::max(b.mass, 1e-6f);
    btVector3 inertia(m / 6.0f, m / 6.0f, m / 6.0f); // no collider: a unit cube's
    if (b.parts.size() == 1 && !b.useCompound) {
        b.parts[0]->shape->calculateLocalInertia(m, inertia);
    } else if (!b.parts.empty()) {
        // Mass split by volume; each part's tensor moved to the body origin (parallel axes), diagonal kept.
        float total = 0.0f;
        for (Shape3* p : b.parts)
            total += shapeVolume(p->kind, p->shape.get());
        btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (Shape3* p : b.parts) {
            const float mi = total > 0.0f ? m * shapeVolume(p->kind, p->shape.get()) / total
                                          : m / static_cast<float>(b.parts.size());
            btVector3 li;
            p->shape->calculateLocalInertia(mi, li);
            const btMatrix3x3& r = p->local.getBasis();
            btMatrix3x3 d(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
            btMatrix3x3 t = r * d * r.transpose();
            const btVector3 o = p->local.getOrigin();
            const float o2 = o.length2();
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    t[i][j] += mi * ((i == j ? o2 : 0.0f) - o[i] * o[j]);
            sum = btMatrix3x3(sum[0] + t[0], sum[1] + t[1], sum[2] + t[2]);
        }
        inertia = btVector3(sum[0][0], sum[1][1], sum[2][2]);
    }
    const float floor = m * 1e-6f;
    inertia.setMax(btVector3(floor, floor, floor));
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(m, inertia);
    rb.updateInertiaTensor();
    b.inertia = toVec(inertia);
}

// New parts, other kind, or a shape replaced: the Bullet body is taken out and put back.
void World3::rebuild(Body3& b) {
    btRigidBody& rb = *b.rb;
    for (Shape3* p : b.parts)
        if (std::isnan(p->pos.x) || !p->shape) refreshShape(*p); // joined since the last sync
    if (b.inWorld) dw.removeRigidBody(&rb);
    b.inWorld = false;
    while (b.compound->getNumChildShapes() > 0)
        b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
    b.useCompound = false;
    if (b.parts.empty()) {
        rb.setCollisionShape(&b.empty);
    } else if (b.parts.size() == 1 && b.parts[0]->local.getOrigin().isZero() &&
               b.parts[0]->rot == identityQuat()) {
        b.parts[0]->childIndex = -1;
        rb.setCollisionShape(b.parts[0]->shape.get());
    } else {
        for (Shape3* p : b.parts) {
            p->childIndex = b.compound->getNumChildShapes();
            p->shape->setUserPointer(p);
            b.compound->addChildShape(p->local, p->shape.get());
        }
        b.useCompound = true;
        rb.setCollisionShape(b.compound.get());
    }
    const bool wasKinematic = b.kinematic;
    b.kinematic = b.comp->isKinematic;
    if (wasKinematic && !b.kinematic) {
        // Back to dynamic where it stands, at rest.
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    b.mass = b.comp->mass;
    computeMass(b);
    applyCcd(b);
    b.freezeP = b.comp->freezePosition;
    b.freezeR = b.comp->freezeRotation;
    rb.setLinearFactor(factor(b.freezeP));
    rb.setAngularFactor(factor(b.freezeR));

    const Vec3 p = b.object->position();
    const Quat q = b.object->rotation();
    if (b.fresh || p != b.lastPos || q != b.lastRot) {
        rb.setCenterOfMassTransform(btTransform(bt(q), bt(p)));
        // A kinematic body's velocity comes from its last pose: a new one has not moved (else it would sweep
        // from the origin in its first step, throwing what it touches or is joined to).
        if (b.fresh) rb.setInterpolationWorldTransform(rb.getWorldTransform());
        b.lastPos = p;
        b.lastRot = q;
        b.lastBulletPos = p;
        b.lastBulletRot = q;
        b.fresh = false;
    }
    rb.setActivationState(ACTIVE_TAG);
    rb.activate(true);
    if (b.kinematic)
        dw.addRigidBody(&rb, kDriven, kDrivenMask);
    else
        dw.addRigidBody(&rb, kDynamic, b.parts.empty() ? 0 : kDynamicMask);
    rb.setGravity(btVector3(0, 0, 0));
    b.inWorld = true;
    b.dirty = false;
}

void World3::syncBody(Body3& b) {
    Rigidbody& r = *b.comp;
    if (r.isKinematic != b.kinematic) b.dirty = true;
    if (b.dirty) {
        rebuild(b);
        return;
    }
    btRigidBody& rb = *b.rb;
    if (r.mass != b.mass) {
        b.mass = r.mass;
        b.massDirty = true;
    }
    if (b.massDirty || r.continuousCollision != b.ccd) applyCcd(b);
    if (b.massDirty) computeMass(b);
    if (r.freezePosition != b.freezeP) {
        b.freezeP = r.freezePosition;
        rb.setLinearFactor(factor(b.freezeP));
    }
    if (r.freezeRotation != b.freezeR) {
        b.freezeR = r.freezeRotation;
        rb.setAngularFactor(factor(b.freezeR));
    }
    const Vec3 p = b.object->position();
    const Quat q = b.object->rotation();
    if (p == b.lastPos && q == b.lastRot) return;
    b.lastPos = p;
    b.lastRot = q;
    b.lastBulletPos = p;
    b.lastBulletRot = q;
    const btTransform t(bt(q), bt(p));
    if (b.kinematic) {
        rb.setWorldTransform(t);
    } else {
        // Moved by hand: a teleport that keeps the velocity.
        rb.setCenterOfMassTransform(t);
    }
    rb.activate(true);
    dw.updateSingleAabb(&rb);
}

// Bullet sweeps a sphere inside the body from its pose to the next whenever it moves farther than that
// sphere's radius in a step; the sphere is the body's narrowest part's inner one.
void World3::applyCcd(Body3& b) {
    btRigidBody& rb = *b.rb;
    b.ccd = b.comp->continuousCollision;
    float r = INFINITY;
    for (const Shape3* p : b.parts) {
        if (!p->shape || std::isnan(p->dims.x)) continue;
        switch (p->kind) {
        case Kind::Sphere:
        case Kind::Capsule:
            r = std::min(r, p->dims.x);
            break;
        case Kind::Box:
            r = std::min(r, 0.5f * std::min(p->dims.x, std::min(p->dims.y, p->dims.z)));
            break;
        case Kind::Hull: {
            btVector3 lo, hi;
            btTransform id;
            id.setIdentity();
            p->shape->getAabb(id, lo, hi);
            const btVector3 d = hi - lo;
            r = std::min(r, 0.25f * std::min(d.x(), std::min(d.y(), d.z())));
            break;
        }
        }
    }
    if (!b.ccd || !std::isfinite(r)) {
        b.ccdRadius = 0.0f;
        rb.setCcdMotionThreshold(0.0f);
        rb.setCcdSweptSphereRadius(0.0f);
        return;
    }
    b.ccdRadius = r;
    rb.setCcdMotionThreshold(r);
    rb.setCcdSweptSphereRadius(0.9f * r);
}

// --- joints --------------------------------------------------------------------------------------------

void World3::addJoint(Joint& jc) {
    if (jc.state_) return;
    auto j = std::make_unique<Joint3>();
    j->comp = &jc;
    j->ref = &jc;
    j->index = joints_.size();
    jc.state_ = j.get();
    jc.broken_ = false;
    joints_.push_back(std::move(j));
}

void World3::removeJoint(Joint& jc) {
    Joint3* j = jc.state_;
    if (!j) return;
    jc.state_ = nullptr;
    unmakeJoint(*j);
    const size_t i = j->index;
    if (i != joints_.size() - 1) {
        joints_[i] = std::move(joints_.back());
        joints_[i]->index = i;
    }
    joints_.pop_back();
}

void World3::unmakeJoint(Joint3& j) {
    if (j.constraint) dw.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

void World3::breakJointsOf(const Body3* b) {
    for (auto& j : joints_)
        if (j->constraint && (j->a == b || j->b == b)) {
            unmakeJoint(*j);
            j->comp->broken_ = true;
        }
}

// A joint is made at the first step that finds both its bodies simulated.
void World3::makeJoints() {
    for (size_t i = 0; i < joints_.size(); ++i) {
        Joint3& j = *joints_[i];
        if (!j.constraint && !j.comp->broken_) makeJoint(j);
    }
}

void World3::makeJoint(Joint3& j) {
    Joint& jc = *j.comp;
    Body3* a = findBody(jc.object());
    if (!a || a->dead || !a->inWorld) return;
    Body3* b = nullptr;
    if (Rigidbody* other = jc.connectedBody.get()) {
        b = other->state_;
        if (!b || !b->inWorld) return; // not simulated (yet)
        if (b == a) {
            Log::write("Joint on '" + jc.object()->name + "' joins its body to itself; ignored");
            jc.broken_ = true;
            return;
        }
    }
    Object* o = jc.object();
    const Vec3 anchor = o->transformPoint(jc.anchor);
    // A frame at the anchor whose z is the hinge axis, seen from each body: the hinge angle starts at 0.
    btTransform w;
    w.setIdentity();
    w.setOrigin(bt(anchor));
    if (auto* h = dynamic_cast<HingeJoint*>(&jc)) {
        Vec3 axis = o->transformDirection(h->axis);
        axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
        btVector3 z(0, 0, 1), to = bt(axis);
        w.setRotation(shortestArcQuatNormalize2(z, to));
        const btTransform fa = a->rb->getCenterOfMassTransform().inverse() * w;
        std::unique_ptr<btHingeConstraint> c;
        if (b)
            c = std::make_unique<btHingeConstraint>(*a->rb, *b->rb, fa,
                                                    b->rb->getCenterOfMassTransform().inverse() * w);
        else
            c = std::make_unique<btHingeConstraint>(*a->rb, fa);
        if (h->useLimits) c->setLimit(h->minAngle * kDeg2Rad, h->maxAngle * kDeg2Rad);
        j.constraint = std::move(c);
    } else {
        const btVector3 pa = a->rb->getCenterOfMassTransform().inverse() * bt(anchor);
        if (b)
            j.constraint = std::make_unique<btPoint2PointConstraint>(
                *a->rb, *b->rb, pa, b->rb->getCenterOfMassTransform().inverse() * bt(anchor));
        else
            j.constraint = std::make_unique<btPoint2PointConstraint>(*a->rb, pa);
    }
    j.a = a;
    j.b = b;
    dw.addConstraint(j.constraint.get(), !jc.enableCollision);
    a->rb->activate(true);
    if (b) b->rb->activate(true);
}

void World3::freeDead() {
    if (!deadBodies_.empty()) deadBodies_.clear();
    if (!deadShapes_.empty() || !retired_.empty()) {
        // A dead or replaced shape may still sit in a body that has not been rebuilt yet.
        for (auto& b : bodies_)
            if (b->dirty) rebuild(*b);
        deadShapes_.clear();
        retired_.clear();
    }
}

// --- step ---------------------------------------------------------------------------------------------

void World3::integrate(Body3& b, float dt) {
    Rigidbody& r = *b.comp;
    btRigidBody& rb = *b.rb;
    b.v0 = rb.getLinearVelocity();
    b.w0 = rb.getAngularVelocity();
    const bool pushed = r.force_ != Vec3(0.0f) || r.impulse_ != Vec3(0.0f) ||
                        r.velocityChange_ != Vec3(0.0f) || r.acceleration_ != Vec3(0.0f) ||
                        r.torque_ != Vec3(0.0f) || r.angularImpulse_ != Vec3(0.0f) ||
                        r.angularVelocityChange_ != Vec3(0.0f) || r.angularAcceleration_ != Vec3(0.0f);
    if (pushed && !b.kinematic) rb.activate(true);
    if (!b.kinematic && rb.isActive()) {
        const float m = std::max(b.mass, 1e-6f);
        const btVector3 lf = rb.getLinearFactor();
        const btVector3 af = rb.getAngularFactor();
        Vec3 dv = (r.force_ / m + r.acceleration_) * dt + r.impulse_ / m + r.velocityChange_;
        if (r.useGravity) dv += facade.gravity * dt;
        btVector3 v = (rb.getLinearVelocity() + bt(dv) * lf) * (1.0f / (1.0f + dt * std::max(r.drag, 0.0f)));
        const btMatrix3x3& iinv = rb.getInvInertiaTensorWorld();
        const btVector3 ang = iinv * ((bt(r.torque_) * dt + bt(r.angularImpulse_)) * af) +
                              bt(r.angularAcceleration_ * dt + r.angularVelocityChange_);
        btVector3 w =
            (rb.getAngularVelocity() + ang * af) * (1.0f / (1.0f + dt * std::max(r.angularDrag, 0.0f)));
        const float wmax = std::max(r.maxAngularVelocity, 0.0f);
        if (w.length2() > wmax * wmax) w *= wmax / w.length();
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
    }
    b.preVel = toVec(rb.getLinearVelocity());
    r.force_ = r.impulse_ = r.velocityChange_ = r.acceleration_ = Vec3(0.0f);
    r.torque_ = r.angularImpulse_ = r.angularVelocityChange_ = r.angularAcceleration_ = Vec3(0.0f);
}

void World3::writeBack(Body3& b) {
    if (b.kinematic || !b.inWorld) return;
    const btTransform& t = b.rb->getWorldTransform();
    const Vec3 p = toVec(t.getOrigin());
    if (!b.rb->isActive() && p == b.lastBulletPos) return; // asleep and written already
    Quat q = toQuat(t.getRotation());
    if (glm::dot(q, b.lastBulletRot) < 0.0f) q = -q;
    if (p == b.lastBulletPos && q == b.lastBulletRot) return;
    b.lastBulletPos = p;
    b.lastBulletRot = q;
    Object& o = *b.object;
    o.setPosition(p);
    o.setRotation(q);
    // Read back what the object now reports, so the next sync sees no hand-made move.
    b.lastPos = o.position();
    b.lastRot = o.rotation();
}

void World3::step(float dt) {
    sync(true);
    if (!joints_.empty()) makeJoints();
    for (size_t i = 0; i < bodies_.size(); ++i)
        integrate(*bodies_[i], dt);
    dw.stepSimulation(dt, 0);
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Body3& b = *bodies_[i];
        writeBack(b);
        if (!b.kinematic && b.inWorld && b.rb->getWorldTransform().getOrigin().y() < facade.killFloorY &&
            !b.object->pendingRemoval())
            world.destroy(b.object);
    }
    collectPairs();
    buildEvents();
    for (size_t i = 0; i < events_.size(); ++i)
        dispatch(events_[i]);
    events_.clear();
}

Shape3* World3::shapeOf(const btCollisionObject* o, int child) const {
    if (o->getUserIndex() == kTagShape) return static_cast<Shape3*>(o->getUserPointer());
    if (o->getUserIndex() != kTagBody) return nullptr;
    const auto* b = static_cast<const Body3*>(o->getUserPointer());
    if (b->dead || b->parts.empty()) return nullptr;
    if (!b->useCompound) return b->parts[0];
    if (child < 0 || child >= b->compound->getNumChildShapes()) return nullptr;
    return static_cast<Shape3*>(b->compound->getChildShape(child)->getUserPointer());
}

Vec3 World3::velocityOf(const Shape3& s) const {
    if (s.body) return s.body->kinematic ? toVec(s.body->rb->getLinearVelocity()) : s.body->preVel;
    if (auto* rb = btRigidBody::upcast(s.solo.get())) return toVec(rb->getLinearVelocity());
    return Vec3(0.0f);
}

void World3::collectPairs() {
    cur_.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trig = !o0->hasContactResponse() || !o1->hasContactResponse();
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // A trigger needs a true overlap; a solid contact counts within Bullet's contact margin.
            if (trig && pt.getDistance() >= 0.0f) continue;
            Shape3* a = shapeOf(o0, pt.m_index0);
            Shape3* b = shapeOf(o1, pt.m_index1);
            if (!a || !b || a == b || a->dead || b->dead) continue;
            if (a->ownerBody && a->ownerBody == b->ownerBody) continue;
            Vec3 normal = toVec(pt.m_normalWorldOnB);
            const Vec3 point = toVec(pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            const uint64_t key = (static_cast<uint64_t>(a->id) << 32) | b->id;
            cur_.push_back({key, a, b, trig, pt.getDistance(), point, normal});
        }
    }
    // One record per collider pair: the deepest point.
    std::sort(cur_.begin(), cur_.end(), [](const Pair& x, const Pair& y) {
        return x.key != y.key ? x.key < y.key : x.depth < y.depth;
    });
    cur_.erase(
        std::unique(cur_.begin(), cur_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
        cur_.end());
}

void World3::buildEvents() {
    events_.clear();
    next_.clear();
    auto bodyObject = [](const Shape3* s) -> Object* {
        const Body3* b = s->body ? s->body : s->ownerBody;
        return b && !b->dead ? b->object : nullptr;
    };
    size_t i = 0, j = 0;
    while (i < cur_.size() || j < prev_.size()) {
        if (j == prev_.size() || (i < cur_.size() && cur_[i].key < prev_[j].key)) {
            const Pair& p = cur_[i++];
            Known k{p.key, p.a->ref, p.b->ref, bodyObject(p.a), bodyObject(p.b), p.trigger};
            events_.push_back({Ev::Enter, k, p.point, p.normal, velocityOf(*p.b) - velocityOf(*p.a)});
            next_.push_back(std::move(k));
        } else if (i == cur_.size() || prev_[j].key < cur_[i].key) {
            const Known& k = prev_[j++];
            if (k.a && k.b) events_.push_back({Ev::Exit, k, Vec3(0.0f), Vec3(0.0f), Vec3(0.0f)});
        } else {
            const Pair& p = cur_[i++];
            Known k{p.key, p.a->ref, p.b->ref, bodyObject(p.a), bodyObject(p.b), p.trigger};
            if (p.trigger != prev_[j].trigger) {
                events_.push_back({Ev::Exit, prev_[j], Vec3(0.0f), Vec3(0.0f), Vec3(0.0f)});
                events_.push_back({Ev::Enter, k, p.point, p.normal, velocityOf(*p.b) - velocityOf(*p.a)});
            } else if (p.trigger) {
                events_.push_back({Ev::Stay, k, p.point, p.normal, Vec3(0.0f)});
            }
            ++j;
            next_.push_back(std::move(k));
        }
    }
    prev_.swap(next_);
    // Exit velocities: as the bodies move now.
    for (Event& e : events_)
        if (e.type == Ev::Exit)
            if (Collider* a = e.k.a.get())
                if (Collider* b = e.k.b.get())
                    if (a->state_ && b->state_) e.relVel = velocityOf(*b->state_) - velocityOf(*a->state_);
}

template <class Fn> void World3::deliver(Object* receiver, Fn&& fn) {
    if (receiver) world.deliver(*receiver, fn);
}

void World3::dispatch(const Event& e) {
    Collider* ca = e.k.a.get();
    Collider* cb = e.k.b.get();
    // A collider switched off (or removed) by an earlier callback makes no more contacts.
    if (!ca || !cb || !ca->isActiveAndEnabled() || !cb->isActiveAndEnabled()) return;
    Object* oa = ca->object();
    Object* ob = cb->object();
    Object* ba = e.k.bodyA.get();
    Object* bb = e.k.bodyB.get();
    if (ba == oa) ba = nullptr;
    if (bb == ob) bb = nullptr;
    if (e.k.trigger) {
        auto send = [&](Object* recv, Object& other) {
            deliver(recv, [&](Behaviour& b) {
                if (e.type == Ev::Enter)
                    b.onTriggerEnter(other);
                else if (e.type == Ev::Stay)
                    b.onTriggerStay(other);
                else
                    b.onTriggerExit(other);
            });
        };
        send(oa, *ob);
        send(ba, *ob);
        send(ob, *oa);
        send(bb, *oa);
        return;
    }
    // The other side of a collision is its body's object, as classic engines report it.
    Collision forA{bb ? bb : ob, e.relVel, e.point, e.normal};
    Collision forB{ba ? ba : oa, -e.relVel, e.point, -e.normal};
    auto send = [&](Object* recv, const Collision& c) {
        deliver(recv, [&](Behaviour& b) {
            if (e.type == Ev::Enter)
                b.onCollisionEnter(c);
            else
                b.onCollisionExit(c);
        });
    };
    send(oa, forA);
    send(ba, forA);
    send(ob, forB);
    send(bb, forB);
}

// --- rays --------------------------------------------------------------------------------------------

std::optional<RayHit> World3::raycast(const Ray& ray, float maxDistance) {
    if (!(maxDistance > 0.0f)) return std::nullopt;
    const float len0 = glm::length(ray.direction);
    if (!(len0 > 0.0f) || !std::isfinite(len0)) return std::nullopt;
    const Vec3 dir = ray.direction / len0;
    sync(false);
    if (dw.getNumCollisionObjects() == 0) return std::nullopt;
    // No further than the far side of everything: keeps float precision along an unlimited ray.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const Vec3 mid = toVec((lo + hi) * 0.5f);
    const float len =
        std::min(maxDistance, glm::length(ray.origin - mid) + glm::length(toVec(hi - lo)) + 1.0f);
    const btVector3 from = bt(ray.origin);
    const btVector3 to = bt(ray.origin + dir * len);
    NearestRay cb;
    cb.m_collisionFilterGroup = kRay;
    cb.m_collisionFilterMask = kDynamic | kDriven | kTrigger;
    dw.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    Shape3* s = shapeOf(cb.m_collisionObject, cb.child);
    if (!s || s->dead || !s->comp) return std::nullopt;
    RayHit h;
    h.collider = s->comp;
    h.object = s->comp->object();
    h.distance = cb.m_closestHitFraction * len;
    h.point = ray.origin + dir * h.distance;
    const float nl = cb.normal.length();
    h.normal = nl > 0.0f ? toVec(cb.normal / nl) : -dir;
    return h;
}

// After a scene change only what was kept across the load may remain.
void World3::purgeForeign() {
    freeDead();
    prev_.erase(std::remove_if(prev_.begin(), prev_.end(), [](const Known& k) { return !k.a || !k.b; }),
                prev_.end());
    int expected = 0;
    for (auto& b : bodies_)
        expected += b->inWorld ? 1 : 0;
    for (auto& s : shapes_)
        expected += s->soloInWorld ? 1 : 0;
    if (dw.getNumCollisionObjects() == expected) return;
    Log::write("Physics: removing " + std::to_string(dw.getNumCollisionObjects() - expected) +
               " collision objects left from the old scene");
    btCollisionObjectArray& all = dw.getCollisionObjectArray();
    for (int i = all.size() - 1; i >= 0; --i) {
        btCollisionObject* o = all[i];
        bool ours = false;
        if (o->getUserIndex() == kTagBody)
            for (auto& b : bodies_)
                ours = ours || (b->rb.get() == o && b->inWorld);
        if (o->getUserIndex() == kTagShape)
            for (auto& s : shapes_)
                ours = ours || (s->solo.get() == o && s->soloInWorld);
        if (!ours) dw.removeCollisionObject(o);
    }
}

} // namespace detail

// ---------------------------------------------------------------------------------------------------
// [SECTION] components and the Physics facade

using detail::World3;

// --- Rigidbody -----------------------------------------------------------------------------------------

void Rigidbody::onEnable() {
    world().system<Physics>().impl_->addBody(*this);
}

void Rigidbody::onDisable() {
    if (Physics* p = world().findSystem<Physics>()) p->impl_->removeBody(*this);
    force_ = impulse_ = velocityChange_ = acceleration_ = Vec3(0.0f);
    torque_ = angularImpulse_ = angularVelocityChange_ = angularAcceleration_ = Vec3(0.0f);
}

Vec3 Rigidbody::velocity() const {
    return state_ ? detail::toVec(state_->rb->getLinearVelocity()) : velocity_;
}

// A body in the world that is pushed asks for a step in this very frame (World::step).
void Rigidbody::pushed() {
    if (Physics* p = world().findSystem<Physics>()) p->pushed_ = true;
}

void Rigidbody::setVelocity(Vec3 v) {
    velocity_ = v;
    pushed();
    if (!state_) return;
    state_->rb->setLinearVelocity(detail::bt(v));
    state_->rb->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return state_ ? detail::toVec(state_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    pushed();
    if (!state_) return;
    state_->rb->setAngularVelocity(detail::bt(w));
    state_->rb->activate(true);
}

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    pushed();
    switch (mode) {
    case ForceMode::Force:
        force_ += f;
        break;
    case ForceMode::Impulse:
        impulse_ += f;
        break;
    case ForceMode::VelocityChange:
        velocityChange_ += f;
        break;
    case ForceMode::Acceleration:
        acceleration_ += f;
        break;
    }
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    pushed();
    switch (mode) {
    case ForceMode::Force:
        torque_ += t;
        break;
    case ForceMode::Impulse:
        angularImpulse_ += t;
        break;
    case ForceMode::VelocityChange:
        angularVelocityChange_ += t;
        break;
    case ForceMode::Acceleration:
        angularAcceleration_ += t;
        break;
    }
}

void Rigidbody::addRelativeForce(Vec3 f, ForceMode mode) {
    addForce(object()->rotation() * f, mode);
}

void Rigidbody::addRelativeTorque(Vec3 t, ForceMode mode) {
    addTorque(object()->rotation() * t, mode);
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 point, ForceMode mode) {
    addForce(f, mode);
    addTorque(glm::cross(point - object()->position(), f), mode);
}

bool Rigidbody::isSleeping() const {
    return state_ && !state_->rb->isActive();
}

void Rigidbody::wakeUp() {
    if (state_) state_->rb->activate(true);
}

Vec3 Rigidbody::inertiaTensor() const {
    return state_ ? state_->inertia : Vec3(0.0f);
}

// --- colliders -----------------------------------------------------------------------------------------

void Collider::onEnable() {
    world().system<Physics>().impl_->addCollider(*this);
}

void Collider::onDisable() {
    if (Physics* p = world().findSystem<Physics>()) p->impl_->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!state_) return nullptr;
    const detail::Body3* b = state_->body ? state_->body : state_->ownerBody;
    return b && !b->dead ? b->comp : nullptr;
}

// --- joints ----------------------------------------------------------------------------------------------

void Joint::onEnable() {
    world().system<Physics>().impl_->addJoint(*this);
}

void Joint::onDisable() {
    if (Physics* p = world().findSystem<Physics>()) p->impl_->removeJoint(*this);
}

bool Joint::isActive() const {
    return state_ && state_->constraint;
}

float HingeJoint::angle() const {
    const detail::Joint3* j = state_;
    if (!j || !j->constraint) return 0.0f;
    return static_cast<btHingeConstraint*>(j->constraint.get())->getHingeAngle() * kRad2Deg;
}

void MeshCollider::setPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    ++revision_;
}

// --- Physics -------------------------------------------------------------------------------------------

Physics::Physics(World& world) : impl_(std::make_unique<World3>(world, *this)) {
    world.setRaycaster(this);
}

Physics::~Physics() = default;

void Physics::fixedStep(float dt) {
    pushed_ = false;
    impl_->step(dt);
}

// Gravity and the kill floor are the scene's to set: each scene starts from the defaults.
void Physics::sceneChanged() {
    impl_->purgeForeign();
    gravity = Vec3(0.0f, -9.81f, 0.0f);
    killFloorY = -1000.0f;
}

std::optional<RayHit> Physics::raycast(const Ray& ray, float maxDistance) {
    return impl_->raycast(ray, maxDistance);
}

int Physics::bodyCount() const {
    return static_cast<int>(impl_->bodies_.size());
}

int Physics::colliderCount() const {
    return static_cast<int>(impl_->shapes_.size());
}

int Physics::collisionObjectCount() const {
    return impl_->dw.getNumCollisionObjects();
}

int Physics::jointCount() const {
    return impl_->dw.getNumConstraints();
}

} // namespace fb
