// 2D physics on Box2D 2.4, in the objects' x-y plane.
//
// Every Rigidbody2D is a Box2D body; each collider is a fixture on the body of the nearest Rigidbody2D on its
// object or above it, or on a kinematic body of its own that follows its transform. Triggers are sensor
// fixtures that Box2D never pairs; their overlaps come from an AABB query and an exact shape test after the
// step, so a trigger meets kinematic and static colliders as well (Box2D pairs only if one side is dynamic).
// Nothing is created or destroyed while Box2D steps: the only contact listener is PreSolve, which sets each
// touching contact's friction and bounciness by the colliders' combine rules (Box2D 2.4 mixes them with one
// global rule, sqrt(a b) and max); collision contacts are read from the contact list after the step.
#include "platform/core/log.h"
#include "platform/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <unordered_map>

namespace fb {
namespace detail {

namespace {

inline b2Vec2 b2(Vec2 v) {
    return b2Vec2(v.x, v.y);
}
inline Vec2 toVec2(const b2Vec2& v) {
    return Vec2(v.x, v.y);
}

// Angle of a rotation about z, from where it takes the x axis.
inline float angleOf(Quat q) {
    const Vec3 x = q * Vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}
inline Quat aboutZ(float radians) {
    return glm::angleAxis(radians, Vec3(0, 0, 1));
}
inline float wrapPi(float a) {
    return std::remainder(a, 6.2831853f);
}

constexpr float kMinExtent2 = 1e-3f;
// Below this approach speed a contact does not bounce, as in 3D (Box2D's default is 1 m/s).
constexpr float kBounceThreshold2 = 0.2f;

// Moves a kinematic body to its object's pose: by velocity, so it pushes what it meets, unless the jump is
// beyond what Box2D lets a body travel in one step (then it is placed). Snapped in place once it stops.
void follow(b2Body& body, Vec2& target, float& targetAngle, Vec2 t, float a, float dt) {
    if (t != target || a != targetAngle) {
        const Vec2 d = t - toVec2(body.GetPosition());
        const float da = wrapPi(a - body.GetAngle());
        if (glm::dot(d, d) > 0.25f * b2_maxTranslationSquared || std::fabs(da) > 0.5f * b2_maxRotation) {
            body.SetTransform(b2(t), a);
            body.SetLinearVelocity(b2Vec2(0, 0));
            body.SetAngularVelocity(0.0f);
        } else {
            body.SetLinearVelocity(b2(d / dt));
            body.SetAngularVelocity(da / dt);
        }
        body.SetAwake(true);
        target = t;
        targetAngle = a;
    } else if (body.GetLinearVelocity() != b2Vec2(0, 0) || body.GetAngularVelocity() != 0.0f) {
        body.SetLinearVelocity(b2Vec2(0, 0));
        body.SetAngularVelocity(0.0f);
        body.SetTransform(b2(t), a);
    }
}

} // namespace

struct Shape2 {
    uint32_t id = 0;
    Collider2D* comp = nullptr; // valid while !dead
    Ref<Collider2D> ref;
    bool circle = false;
    Body2* body = nullptr; // the Rigidbody2D whose Box2D body holds the fixture
    b2Body* own = nullptr; // a kinematic body of its own, when it has no Rigidbody2D
    b2Fixture* fixture = nullptr;
    bool trigger = false;
    bool dead = false;
    size_t index = 0;
    PhysicsMaterial mat; // the collider's, as of the last sync (read inside Box2D's step)
    // What the fixture was built from; NaN forces the first build.
    Vec3 built{NAN}; // size.x, size.y (or radius) and density
    Vec2 builtOffset{NAN};
    Vec2 builtPos{NAN}; // pose in the holding body's frame
    float builtAngle = NAN;
    // The own body follows its object: the pose it was last sent to.
    Vec2 target{NAN};
    float targetAngle = 0.0f;
};

struct Body2 {
    uint32_t id = 0;
    Rigidbody2D* comp = nullptr; // valid while !dead
    Object* object = nullptr;
    b2Body* body = nullptr;
    std::vector<Shape2*> parts;
    bool kinematic = false;
    bool dead = false;
    bool massDirty = true;
    float mass = 1.0f;
    bool autoMass = false;
    bool fixedRotation = false;
    size_t index = 0;
    Vec3 lastPos{NAN}; // the object's pose as the body last saw it
    Quat lastRot{NAN, NAN, NAN, NAN};
    Vec2 lastBodyPos{NAN};
    float lastBodyAngle = NAN;
    Vec2 target{NAN}; // kinematic: the pose it is moving to
    float targetAngle = 0.0f;
    Vec2 preVel{0.0f};
};

namespace {

// The colliders' combine rules, for every touching contact before it is solved.
struct Materials final : b2ContactListener {
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        const auto* a = reinterpret_cast<const Shape2*>(c->GetFixtureA()->GetUserData().pointer);
        const auto* b = reinterpret_cast<const Shape2*>(c->GetFixtureB()->GetUserData().pointer);
        if (!a || !b) return;
        c->SetFriction(combinedFriction(a->mat, b->mat));
        c->SetRestitution(combinedBounciness(a->mat, b->mat));
    }
};

} // namespace

namespace {

// Fixtures whose fat boxes touch a trigger's box.
struct Candidates final : b2QueryCallback {
    std::vector<b2Fixture*>* out;
    bool ReportFixture(b2Fixture* f) override {
        out->push_back(f);
        return true;
    }
};

} // namespace

struct World2 {
    World2(World& w, Physics2D& p);
    ~World2();

    World& world;
    Physics2D& facade;
    b2World bw{b2Vec2(0.0f, -9.81f)};
    Materials materials;
    std::vector<std::unique_ptr<Shape2>> shapes_;
    std::vector<std::unique_ptr<Body2>> bodies_;
    std::vector<std::unique_ptr<Shape2>> deadShapes_;
    std::vector<std::unique_ptr<Body2>> deadBodies_;
    std::unordered_map<const Object*, Body2*> bodyByObject_;
    uint32_t nextId_ = 1;
    float dt_ = 0.02f;

    struct Pair {
        uint64_t key;
        Shape2* a;
        Shape2* b;
        bool trigger;
        Vec2 point, normal; // normal from b towards a
    };
    struct Known {
        uint64_t key;
        Ref<Collider2D> a, b;
        Ref<Object> bodyA, bodyB;
        bool trigger;
    };
    struct Event {
        bool enter;
        Known k;
        Vec2 point, normal, relVel; // relVel: velocity of b relative to a
    };
    std::vector<Pair> cur_;
    std::vector<Known> prev_, next_;
    std::vector<Event> events_;
    std::vector<b2Fixture*> candidates_;

    void addCollider(Collider2D& c);
    void removeCollider(Collider2D& c);
    void addBody(Rigidbody2D& r);
    void removeBody(Rigidbody2D& r);

    Body2* findBody(const Object* o) const;
    void sync();
    void placeShape(Shape2& s);
    void destroyFixture(Shape2& s);
    void refreshShape(Shape2& s);
    void applyMass(Body2& b);
    void syncBody(Body2& b);
    void freeDead();

    void step(float dt);
    void writeBack(Body2& b);
    Vec2 velocityOf(const Shape2& s) const;
    void collectPairs();
    void buildEvents();
    void dispatch(const Event& e);
    template <class Fn> void deliver(Object* receiver, Fn&& fn);
    void purgeForeign();
};

World2::World2(World& w, Physics2D& p) : world(w), facade(p) {
    bw.SetContactListener(&materials);
}

World2::~World2() {
    for (auto& b : bodies_)
        if (Rigidbody2D* r = b->dead ? nullptr : b->comp) r->state_ = nullptr;
    for (auto& s : shapes_)
        if (!s->dead)
            if (Collider2D* c = s->ref.get()) c->state_ = nullptr;
    // b2World frees its bodies and fixtures with it.
}

// --- registration ------------------------------------------------------------------------------------

void World2::addCollider(Collider2D& c) {
    if (c.state_) return;
    auto s = std::make_unique<Shape2>();
    s->id = nextId_++;
    s->comp = &c;
    s->ref = &c;
    s->mat = c.material;
    s->circle = dynamic_cast<CircleCollider2D*>(&c) != nullptr;
    s->index = shapes_.size();
    c.state_ = s.get();
    shapes_.push_back(std::move(s));
}

void World2::destroyFixture(Shape2& s) {
    if (s.fixture) {
        b2Body* holder = s.fixture->GetBody();
        holder->DestroyFixture(s.fixture);
        s.fixture = nullptr;
        if (s.body) s.body->massDirty = true;
    }
    s.built = Vec3(NAN);
}

void World2::removeCollider(Collider2D& c) {
    Shape2* s = c.state_;
    if (!s) return;
    c.state_ = nullptr;
    destroyFixture(*s);
    if (s->own) bw.DestroyBody(s->own);
    s->own = nullptr;
    if (s->body) {
        auto& parts = s->body->parts;
        parts.erase(std::remove(parts.begin(), parts.end(), s), parts.end());
        s->body = nullptr;
    }
    s->dead = true;
    s->comp = nullptr;
    const size_t i = s->index;
    deadShapes_.push_back(std::move(shapes_[i]));
    if (i != shapes_.size() - 1) {
        shapes_[i] = std::move(shapes_.back());
        shapes_[i]->index = i;
    }
    shapes_.pop_back();
}

void World2::addBody(Rigidbody2D& r) {
    if (r.state_) return;
    Object* o = r.object();
    if (bodyByObject_.count(o)) {
        Log::write("Object '" + o->name + "' has more than one Rigidbody2D; only the first simulates");
        return;
    }
    auto b = std::make_unique<Body2>();
    b->id = nextId_++;
    b->comp = &r;
    b->object = o;
    b2BodyDef def;
    b->kinematic = r.isKinematic;
    def.type = b->kinematic ? b2_kinematicBody : b2_dynamicBody;
    const Vec3 p = o->position();
    const Quat q = o->rotation();
    def.position = b2Vec2(p.x, p.y);
    def.angle = angleOf(q);
    def.linearVelocity = b2(r.velocity_);
    def.angularVelocity = r.angularVelocity_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(b.get());
    b->body = bw.CreateBody(&def);
    b->lastPos = p;
    b->lastRot = q;
    b->target = Vec2(p.x, p.y);
    b->targetAngle = def.angle;
    b->index = bodies_.size();
    r.state_ = b.get();
    bodyByObject_[o] = b.get();
    bodies_.push_back(std::move(b)); // colliders placed elsewhere move onto it at the next sync
}

void World2::removeBody(Rigidbody2D& r) {
    Body2* b = r.state_;
    if (!b) return;
    r.state_ = nullptr;
    r.velocity_ = toVec2(b->body->GetLinearVelocity());
    r.angularVelocity_ = b->body->GetAngularVelocity();
    // Its fixtures go with it; the colliders find a new holder at the next sync.
    for (Shape2* s : b->parts) {
        s->fixture = nullptr;
        s->body = nullptr;
        s->built = Vec3(NAN);
    }
    b->parts.clear();
    bw.DestroyBody(b->body);
    b->body = nullptr;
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
}

// --- sync ----------------------------------------------------------------------------------------------

Body2* World2::findBody(const Object* o) const {
    if (bodyByObject_.empty()) return nullptr;
    for (; o; o = o->parent()) {
        auto it = bodyByObject_.find(o);
        if (it != bodyByObject_.end()) return it->second;
    }
    return nullptr;
}

// Run before every step: which body holds each collider (re-parenting shows here), sizes and poses.
void World2::sync() {
    for (size_t i = 0; i < bodies_.size(); ++i)
        syncBody(*bodies_[i]);
    for (size_t i = 0; i < shapes_.size(); ++i) {
        placeShape(*shapes_[i]);
        refreshShape(*shapes_[i]);
    }
    for (size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i]->massDirty) applyMass(*bodies_[i]);
    freeDead();
}

void World2::placeShape(Shape2& s) {
    Body2* want = findBody(s.comp->object());
    if (want == s.body && (s.body || s.own)) return;
    destroyFixture(s);
    if (s.body) {
        auto& parts = s.body->parts;
        parts.erase(std::remove(parts.begin(), parts.end(), &s), parts.end());
        s.body->massDirty = true;
    }
    s.body = want;
    if (want) {
        want->parts.push_back(&s);
        want->massDirty = true;
        if (s.own) bw.DestroyBody(s.own);
        s.own = nullptr;
    } else if (!s.own) {
        Object* o = s.comp->object();
        b2BodyDef def;
        def.type = b2_kinematicBody;
        const Vec3 p = o->position();
        def.position = b2Vec2(p.x, p.y);
        def.angle = angleOf(o->rotation());
        s.own = bw.CreateBody(&def);
        s.target = Vec2(p.x, p.y);
        s.targetAngle = def.angle;
    }
}

// The fixture is rebuilt whenever its size, offset, scale, trigger flag or pose in its body changes.
void World2::refreshShape(Shape2& s) {
    Collider2D& c = *s.comp;
    Object* o = c.object();
    s.mat = c.material;
    const Vec3 ls = o->lossyScale();
    const Vec2 scale(std::max(std::fabs(ls.x), kMinExtent2), std::max(std::fabs(ls.y), kMinExtent2));
    Vec3 dims;
    if (s.circle)
        dims = Vec3(std::fabs(static_cast<CircleCollider2D&>(c).radius) * std::max(scale.x, scale.y), 0, 0);
    else
        dims = Vec3(glm::abs(static_cast<BoxCollider2D&>(c).size) * scale, 0);
    dims.z = c.density;
    const Vec2 offset = c.offset * scale;

    b2Body* holder = s.body ? s.body->body : s.own;
    Vec2 rp(0.0f);
    float ra = 0.0f;
    if (s.body) {
        if (o != s.body->object) {
            const Vec3 d = o->position() - s.body->object->position();
            const float ba = angleOf(s.body->object->rotation());
            const float cs = std::cos(-ba), sn = std::sin(-ba);
            rp = Vec2(cs * d.x - sn * d.y, sn * d.x + cs * d.y);
            ra = wrapPi(angleOf(o->rotation()) - ba);
        }
    } else {
        const Vec3 p = o->position();
        follow(*s.own, s.target, s.targetAngle, Vec2(p.x, p.y), angleOf(o->rotation()), dt_);
    }
    const bool trig = c.isTrigger;
    if (s.fixture && dims == s.built && offset == s.builtOffset && rp == s.builtPos && ra == s.builtAngle &&
        trig == s.trigger)
        return;
    destroyFixture(s);
    s.built = dims;
    s.builtOffset = offset;
    s.builtPos = rp;
    s.builtAngle = ra;
    s.trigger = trig;
    const float cs = std::cos(ra), sn = std::sin(ra);
    const Vec2 center = rp + Vec2(cs * offset.x - sn * offset.y, sn * offset.x + cs * offset.y);
    b2FixtureDef fd;
    b2CircleShape circle;
    b2PolygonShape box;
    if (s.circle) {
        circle.m_p = b2(center);
        circle.m_radius = std::max(dims.x, kMinExtent2);
        fd.shape = &circle;
    } else {
        box.SetAsBox(std::max(dims.x * 0.5f, kMinExtent2), std::max(dims.y * 0.5f, kMinExtent2), b2(center),
                     ra);
        fd.shape = &box;
    }
    fd.isSensor = trig;
    fd.friction = s.mat.friction;
    fd.restitution = s.mat.bounciness;
    fd.restitutionThreshold = kBounceThreshold2;
    fd.density = trig ? 0.0f : std::max(c.density, 0.0f);
    // Sensors never pair inside Box2D; their overlaps are tested after the step.
    if (trig) fd.filter.maskBits = 0;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&s);
    s.fixture = holder->CreateFixture(&fd);
    if (s.body) s.body->massDirty = true;
}

void World2::applyMass(Body2& b) {
    b.massDirty = false;
    if (b.kinematic) return;
    b2Body& body = *b.body;
    body.SetFixedRotation(b.fixedRotation);
    body.ResetMassData();
    if (b.autoMass) return;
    b2MassData md;
    body.GetMassData(&md);
    const float m = std::max(b.mass, 1e-6f);
    if (md.mass > 0.0f) {
        md.I *= m / md.mass;
        md.mass = m;
    } else {
        md.mass = m;
        md.center = b2Vec2(0, 0);
        md.I = m / 6.0f; // no collider: a unit square's
    }
    if (b.fixedRotation) md.I = 0.0f;
    body.SetMassData(&md);
}

void World2::syncBody(Body2& b) {
    Rigidbody2D& r = *b.comp;
    b2Body& body = *b.body;
    if (r.isKinematic != b.kinematic) {
        b.kinematic = r.isKinematic;
        body.SetType(b.kinematic ? b2_kinematicBody : b2_dynamicBody);
        if (!b.kinematic) {
            body.SetLinearVelocity(b2Vec2(0, 0));
            body.SetAngularVelocity(0.0f);
        }
        b.massDirty = true;
    }
    if (r.mass != b.mass || r.useAutoMass != b.autoMass || r.freezeRotation != b.fixedRotation) {
        b.mass = r.mass;
        b.autoMass = r.useAutoMass;
        b.fixedRotation = r.freezeRotation;
        b.massDirty = true;
    }
    if (body.IsBullet() != r.continuousCollision) body.SetBullet(r.continuousCollision);
    body.SetGravityScale(r.gravityScale);
    body.SetLinearDamping(std::max(r.drag, 0.0f));
    body.SetAngularDamping(std::max(r.angularDrag, 0.0f));

    const Vec3 p = b.object->position();
    const Quat q = b.object->rotation();
    const Vec2 t(p.x, p.y);
    const float a = angleOf(q);
    if (b.kinematic) {
        follow(body, b.target, b.targetAngle, t, a, dt_);
    } else if (p != b.lastPos || q != b.lastRot) {
        // Moved by hand: a teleport that keeps the velocity.
        body.SetTransform(b2(t), a);
        body.SetAwake(true);
    }
    b.lastPos = p;
    b.lastRot = q;
}

void World2::freeDead() {
    deadShapes_.clear();
    deadBodies_.clear();
}

// --- step ---------------------------------------------------------------------------------------------

void World2::writeBack(Body2& b) {
    if (b.kinematic || !b.body->IsAwake()) return;
    const Vec2 p = toVec2(b.body->GetPosition());
    const float a = b.body->GetAngle();
    if (p == b.lastBodyPos && a == b.lastBodyAngle) return;
    b.lastBodyPos = p;
    b.lastBodyAngle = a;
    Object& o = *b.object;
    const Vec3 was = o.position();
    const Quat rot = o.rotation();
    // Keep any tilt out of the plane; replace the turn about z.
    const Quat tilt = aboutZ(-angleOf(rot)) * rot;
    o.setPosition(Vec3(p.x, p.y, was.z));
    o.setRotation(aboutZ(a) * tilt);
    b.lastPos = o.position();
    b.lastRot = o.rotation();
}

void World2::step(float dt) {
    dt_ = dt > 0.0f ? dt : 0.02f;
    bw.SetGravity(b2(facade.gravity));
    sync();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Body2& b = *bodies_[i];
        Rigidbody2D& r = *b.comp;
        if (!b.kinematic) {
            if (r.force_ != Vec2(0.0f)) b.body->ApplyForceToCenter(b2(r.force_), true);
            if (r.impulse_ != Vec2(0.0f)) b.body->ApplyLinearImpulseToCenter(b2(r.impulse_), true);
            if (r.torque_ != 0.0f) b.body->ApplyTorque(r.torque_, true);
            if (r.angularImpulse_ != 0.0f) b.body->ApplyAngularImpulse(r.angularImpulse_, true);
        }
        r.force_ = r.impulse_ = Vec2(0.0f);
        r.torque_ = r.angularImpulse_ = 0.0f;
        b.preVel = toVec2(b.body->GetLinearVelocity());
    }
    bw.Step(dt, 8, 3);
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Body2& b = *bodies_[i];
        writeBack(b);
        if (!b.kinematic && b.body->GetPosition().y < facade.killFloorY && !b.object->pendingRemoval())
            world.destroy(b.object);
    }
    collectPairs();
    buildEvents();
    for (size_t i = 0; i < events_.size(); ++i)
        dispatch(events_[i]);
    events_.clear();
}

Vec2 World2::velocityOf(const Shape2& s) const {
    if (s.body) return s.body->kinematic ? toVec2(s.body->body->GetLinearVelocity()) : s.body->preVel;
    return s.own ? toVec2(s.own->GetLinearVelocity()) : Vec2(0.0f);
}

void World2::collectPairs() {
    cur_.clear();
    auto add = [&](Shape2* a, Shape2* b, bool trigger, Vec2 point, Vec2 normal) {
        if (a->id > b->id) {
            std::swap(a, b);
            normal = -normal;
        }
        cur_.push_back({(static_cast<uint64_t>(a->id) << 32) | b->id, a, b, trigger, point, normal});
    };
    // Solid contacts, as Box2D found them in this step.
    for (b2Contact* c = bw.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        auto* a = reinterpret_cast<Shape2*>(c->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<Shape2*>(c->GetFixtureB()->GetUserData().pointer);
        if (!a || !b || a->trigger || b->trigger) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        // Box2D's normal points from A to B.
        add(a, b, false, toVec2(wm.points[0]), -toVec2(wm.normal));
    }
    // Trigger overlaps, against everything.
    for (auto& sp : shapes_) {
        Shape2& s = *sp;
        if (!s.trigger || !s.fixture) continue;
        candidates_.clear();
        Candidates q;
        q.out = &candidates_;
        bw.QueryAABB(&q, s.fixture->GetAABB(0));
        for (b2Fixture* f : candidates_) {
            if (f == s.fixture || f->GetBody() == s.fixture->GetBody()) continue;
            auto* other = reinterpret_cast<Shape2*>(f->GetUserData().pointer);
            if (!other || other->dead) continue;
            if (b2TestOverlap(s.fixture->GetShape(), 0, f->GetShape(), 0,
                              s.fixture->GetBody()->GetTransform(), f->GetBody()->GetTransform()))
                add(&s, other, true, Vec2(0.0f), Vec2(0.0f));
        }
    }
    std::sort(cur_.begin(), cur_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    cur_.erase(
        std::unique(cur_.begin(), cur_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
        cur_.end());
}

void World2::buildEvents() {
    events_.clear();
    next_.clear();
    auto bodyObject = [](const Shape2* s) -> Object* {
        return s->body && !s->body->dead ? s->body->object : nullptr;
    };
    size_t i = 0, j = 0;
    while (i < cur_.size() || j < prev_.size()) {
        if (j == prev_.size() || (i < cur_.size() && cur_[i].key < prev_[j].key)) {
            const Pair& p = cur_[i++];
            Known k{p.key, p.a->ref, p.b->ref, bodyObject(p.a), bodyObject(p.b), p.trigger};
            events_.push_back({true, k, p.point, p.normal, velocityOf(*p.b) - velocityOf(*p.a)});
            next_.push_back(std::move(k));
        } else if (i == cur_.size() || prev_[j].key < cur_[i].key) {
            // Only triggers report an exit in 2D.
            if (prev_[j].trigger) events_.push_back({false, prev_[j], Vec2(0.0f), Vec2(0.0f), Vec2(0.0f)});
            ++j;
        } else {
            const Pair& p = cur_[i++];
            Known k{p.key, p.a->ref, p.b->ref, bodyObject(p.a), bodyObject(p.b), p.trigger};
            if (p.trigger != prev_[j].trigger) {
                if (prev_[j].trigger)
                    events_.push_back({false, prev_[j], Vec2(0.0f), Vec2(0.0f), Vec2(0.0f)});
                events_.push_back({true, k, p.point, p.normal, velocityOf(*p.b) - velocityOf(*p.a)});
            }
            ++j;
            next_.push_back(std::move(k));
        }
    }
    prev_.swap(next_);
}

template <class Fn> void World2::deliver(Object* receiver, Fn&& fn) {
    if (receiver) world.deliver(*receiver, fn);
}

void World2::dispatch(const Event& e) {
    Collider2D* ca = e.k.a.get();
    Collider2D* cb = e.k.b.get();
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
                if (e.enter)
                    b.onTriggerEnter2D(other);
                else
                    b.onTriggerExit2D(other);
            });
        };
        send(oa, *ob);
        send(ba, *ob);
        send(ob, *oa);
        send(bb, *oa);
        return;
    }
    if (!e.enter) return;
    Collision forA{bb ? bb : ob, Vec3(e.relVel, 0.0f), Vec3(e.point, 0.0f), Vec3(e.normal, 0.0f)};
    Collision forB{ba ? ba : oa, Vec3(-e.relVel, 0.0f), Vec3(e.point, 0.0f), Vec3(-e.normal, 0.0f)};
    auto send = [&](Object* recv, const Collision& c) {
        deliver(recv, [&](Behaviour& b) { b.onCollisionEnter2D(c); });
    };
    send(oa, forA);
    send(ba, forA);
    send(ob, forB);
    send(bb, forB);
}

void World2::purgeForeign() {
    freeDead();
    prev_.erase(std::remove_if(prev_.begin(), prev_.end(), [](const Known& k) { return !k.a || !k.b; }),
                prev_.end());
    int expected = static_cast<int>(bodies_.size());
    for (auto& s : shapes_)
        expected += s->own ? 1 : 0;
    if (bw.GetBodyCount() == expected) return;
    Log::write("Physics2D: removing " + std::to_string(bw.GetBodyCount() - expected) +
               " bodies left from the old scene");
    for (b2Body* b = bw.GetBodyList(); b;) {
        b2Body* next = b->GetNext();
        bool ours = false;
        for (auto& x : bodies_)
            ours = ours || x->body == b;
        for (auto& s : shapes_)
            ours = ours || s->own == b;
        if (!ours) bw.DestroyBody(b);
        b = next;
    }
}

} // namespace detail

// ---------------------------------------------------------------------------------------------------
// components and the Physics2D facade

using detail::World2;

void Rigidbody2D::onEnable() {
    world().system<Physics2D>().impl_->addBody(*this);
}

void Rigidbody2D::onDisable() {
    if (Physics2D* p = world().findSystem<Physics2D>()) p->impl_->removeBody(*this);
    force_ = impulse_ = Vec2(0.0f);
    torque_ = angularImpulse_ = 0.0f;
}

Vec2 Rigidbody2D::velocity() const {
    return state_ ? detail::toVec2(state_->body->GetLinearVelocity()) : velocity_;
}

// As in 3D: a push asks for a step in this frame.
void Rigidbody2D::pushed() {
    if (Physics2D* p = world().findSystem<Physics2D>()) p->pushed_ = true;
}

void Rigidbody2D::setVelocity(Vec2 v) {
    velocity_ = v;
    pushed();
    if (state_) state_->body->SetLinearVelocity(detail::b2(v));
    if (state_) state_->body->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
    return (state_ ? state_->body->GetAngularVelocity() : angularVelocity_) * kRad2Deg;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond * kDeg2Rad;
    pushed();
    if (state_) state_->body->SetAngularVelocity(angularVelocity_);
    if (state_) state_->body->SetAwake(true);
}

void Rigidbody2D::addForce(Vec2 force, ForceMode2D mode) {
    pushed();
    if (mode == ForceMode2D::Force)
        force_ += force;
    else
        impulse_ += force;
}

void Rigidbody2D::addTorque(float torque, ForceMode2D mode) {
    pushed();
    if (mode == ForceMode2D::Force)
        torque_ += torque;
    else
        angularImpulse_ += torque;
}

void Collider2D::onEnable() {
    world().system<Physics2D>().impl_->addCollider(*this);
}

void Collider2D::onDisable() {
    if (Physics2D* p = world().findSystem<Physics2D>()) p->impl_->removeCollider(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    return state_ && state_->body && !state_->body->dead ? state_->body->comp : nullptr;
}

Physics2D::Physics2D(World& world) : impl_(std::make_unique<World2>(world, *this)) {}

Physics2D::~Physics2D() = default;

void Physics2D::fixedStep(float dt) {
    pushed_ = false;
    impl_->step(dt);
}

void Physics2D::sceneChanged() {
    impl_->purgeForeign();
    gravity = Vec2(0.0f, -9.81f);
    killFloorY = -1000.0f;
}

int Physics2D::bodyCount() const {
    return impl_->bw.GetBodyCount();
}

int Physics2D::colliderCount() const {
    int n = 0;
    for (const b2Body* b = impl_->bw.GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            ++n;
    return n;
}

} // namespace fb
