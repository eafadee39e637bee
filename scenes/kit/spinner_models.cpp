/*
 * Builds four spinner models as trees of primitive meshes under one root each. A builder creates
 * the root, lays out its pieces in polar form with `around` and `yawTowards`, and hangs them there
 * through `part`. Box colliders go only on the large pieces; bearings, caps and trim are just for
 * looks. `makeBody` then puts the Rigidbody on the root and `addControl` the SpinnerControl, so
 * the tree turns as one. The dual model does this once per layer, with the control on the front
 * layer alone.
 */
#include "scenes/kit/spinner_models.h"

#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "toys/kit/spinner.h"

#include <cmath>

namespace fb::spinner {

namespace {

// [SECTION] materials: glossy silicone bodies, polished steel bearings, brass weights
MaterialRef silicone(const char* name, Color c) {
    auto m = makeMaterial(name, c, 0.82f);
    return m;
}
// Full metallic is what sets this apart from `silicone`; smoothness alone tells polished races
// from the duller plates.
MaterialRef metal(const char* name, Color c, float smoothness = 0.92f) {
    auto m = makeMaterial(name, c, smoothness);
    m->metallic = 1.0f;
    return m;
}

const Color kSteel{0.78f, 0.8f, 0.84f, 1.0f};
const Color kDarkSteel{0.32f, 0.34f, 0.38f, 1.0f};
const Color kBrass{0.95f, 0.72f, 0.28f, 1.0f};

// Creates one visible piece. The position and yaw are local to `parent`, so a piece hung on a lobe
// or weight needs only its offset from that piece. No collider is added; solid pieces get theirs
// from `boxCollider` afterwards.
Object* part(World& w, Object* parent, const char* name, MeshRef mesh, MaterialRef mat, Vec3 pos,
             float yawDegrees = 0.0f) {
    Object* o = w.create(name, parent);
    o->setLocalPosition(pos);
    if (yawDegrees != 0.0f) o->setLocalEulerAngles({0.0f, yawDegrees, 0.0f});
    auto* r = o->add<MeshRenderer>();
    // Mesh and material come in by value, so moving from them here leaves the caller's own
    // reference good for the next piece.
    r->mesh = std::move(mesh);
    r->material = std::move(mat);
    return o;
}

// The size is in the object's local frame, so the box follows any yaw given to `part`.
void boxCollider(Object* o, Vec3 size) {
    o->add<BoxCollider>()->size = size;
}

// A point on the spinner's plane at a radius and an angle (degrees) about the axle.
Vec3 around(float radius, float degrees, float y = 0.0f) {
    const float a = degrees * kDeg2Rad;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}
// The yaw that points an object's +Z along `around(.., degrees)`.
float yawTowards(float degrees) {
    // A yaw of y turns +Z to (sin y, 0, cos y), and sin(90 - d) = cos d, which matches `around`.
    // At 90 degrees the yaw is 0 and the piece points along +Z; at 210 it is -120.
    return 90.0f - degrees;
}

Rigidbody* makeBody(Object* o, const ModelTuning& t) {
    auto* rb = o->add<Rigidbody>();
    rb->mass = t.mass;
    // With the position frozen below, the body has no fall for gravity to drive.
    rb->useGravity = false;
    rb->angularDrag = t.angularDrag;
    rb->maxAngularVelocity = t.maxAngularVelocity;
    // Free to turn about the up axis only, held on its axle.
    rb->freezePosition = glm::bvec3(true);
    rb->freezeRotation = glm::bvec3(true, false, true);
    return rb;
}

// Passes on only `speedCoef`; the other tuning values go to the Rigidbody in `makeBody`.
void addControl(Object* o, const ModelTuning& t) {
    o->add<SpinnerControl>()->speedCoef = t.speedCoef;
}

// The centre bearing: a steel race between two silicone caps the finger holds.
void centreBearing(World& w, Object* root, MaterialRef cap, MaterialRef capDot, float bodyHeight) {
    // Heights are measured from the body's mid-plane. For a 0.28 body, top is 0.14, the inner
    // cylinder ends at 0.16 and the cap, 0.1 thick and centred at 0.21, starts right there.
    // Changing one offset alone opens a gap or makes them overlap.
    const float top = bodyHeight * 0.5f;
    part(w, root, "BearingRace", shapes::torus(0.36f, 0.07f, 40, 14), metal("Race", kSteel), {0, 0, 0});
    part(w, root, "BearingInner", shapes::cylinder(0.3f, bodyHeight + 0.04f, 32),
         metal("Inner", kDarkSteel, 0.8f), {0, 0, 0});
    part(w, root, "CapTop", shapes::cylinder(0.4f, 0.1f, 40), cap, {0, top + 0.07f, 0});
    part(w, root, "CapTopDot", shapes::cylinder(0.22f, 0.03f, 32), capDot, {0, top + 0.13f, 0});
    part(w, root, "CapBottom", shapes::cylinder(0.4f, 0.1f, 40), cap, {0, -top - 0.07f, 0});
}

// A steel bearing pressed into a lobe, the classic spinner's weight: outer race, a ring of balls, inner race.
void lobeBearing(World& w, Object* root, const char* name, Vec3 at, float height) {
    const float top = height * 0.5f;
    // The plate is 0.01 taller than the lobe, so its faces stand 0.005 proud instead of lying in
    // the same plane and flickering.
    Object* b = part(w, root, name, shapes::cylinder(0.31f, height + 0.01f, 40),
                     metal("LobePlate", kSteel, 0.8f), at);
    part(w, b, "OuterRace", shapes::torus(0.33f, 0.045f, 40, 12), metal("LobeRace", kSteel), {0, top, 0});
    part(w, b, "InnerRace", shapes::cylinder(0.12f, height + 0.04f, 24),
         metal("LobeInner", kDarkSteel, 0.85f), {0, 0, 0});
    const auto ball = metal("LobeBall", {0.9f, 0.91f, 0.94f, 1.0f}, 0.97f);
    // Seven balls about 51.4 degrees apart. At radius 0.215 and size 0.055 they span 0.16 to 0.27,
    // inside the gap between the inner race at 0.12 and the outer race's inner edge at 0.285. They
    // are centred on the top face, so only the upper side shows them.
    for (int i = 0; i < 7; ++i)
        part(w, b, "Ball", shapes::sphere(0.055f, 12, 6), ball, around(0.215f, i * (360.0f / 7), top));
}

} // namespace

// [SECTION] three-lobed classic
Object* buildClassicSpinner(World& w, const ModelTuning& t) {
    Object* root = w.create("ClassicSpinner");
    const auto body = silicone("ClassicBody", {1.0f, 0.16f, 0.52f, 1.0f});
    const float h = 0.28f, lobeR = 0.58f, reach = 1.05f;
    Object* hub = part(w, root, "Hub", shapes::cylinder(0.62f, h, 48), body, {0, 0, 0});
    // The 1.1 square has an area of 1.21, close to the round hub's 1.208; its corners stick out
    // past the circle and its sides fall short.
    boxCollider(hub, {1.1f, h, 1.1f});
    for (int k = 0; k < 3; ++k) {
        // The lobes stand at 90, 210 and 330 degrees, the first along +Z.
        const float deg = 90.0f + 120.0f * k;
        const std::string name = "Lobe" + std::to_string(k);
        Object* lobe = part(w, root, name.c_str(), shapes::cylinder(lobeR, h, 48), body, around(reach, deg),
                            yawTowards(deg));
        // This square encloses the whole lobe, and the lobe's yaw turns it to face outward along
        // its spoke.
        boxCollider(lobe, {2 * lobeR, h, 2 * lobeR});
        // The bearing hangs on the root, not the lobe, so it needs the same `around` position;
        // move both together.
        lobeBearing(w, root, ("Bearing" + std::to_string(k)).c_str(), around(reach, deg), h);
    }
    centreBearing(w, root, silicone("ClassicCap", {1.0f, 0.93f, 0.97f, 1.0f}),
                  silicone("ClassicCapDot", {1.0f, 0.16f, 0.52f, 1.0f}), h);
    makeBody(root, t);
    addControl(root, t);
    return root;
}

// [SECTION] tri-bar with brass weights
Object* buildTriBarSpinner(World& w, const ModelTuning& t) {
    Object* root = w.create("TriBarSpinner");
    const auto bar = silicone("TriBarBody", {0.12f, 0.45f, 1.0f, 1.0f});
    const auto brass = metal("Weight", kBrass, 0.88f);
    const float h = 0.22f;
    Object* hub = part(w, root, "Hub", shapes::cylinder(0.52f, h, 48), bar, {0, 0, 0});
    boxCollider(hub, {1.0f, h, 1.0f});
    for (int k = 0; k < 3; ++k) {
        const float deg = 90.0f + 120.0f * k;
        const std::string n = std::to_string(k);
        // The bar's long side is Z, hence the yaw. Centred at 0.75 and 1.15 long, it runs from
        // 0.175 to 1.325, starting inside the hub and ending inside the weight, which begins at
        // 1.08.
        Object* arm = part(w, root, ("Bar" + n).c_str(), shapes::roundedBox({0.32f, h, 1.15f}, 0.08f), bar,
                           around(0.75f, deg), yawTowards(deg));
        boxCollider(arm, {0.32f, h, 1.15f});
        Object* weight = part(w, root, ("Weight" + n).c_str(), shapes::cylinder(0.3f, 0.34f, 40), brass,
                              around(1.38f, deg));
        boxCollider(weight, {0.6f, 0.34f, 0.6f});
        part(w, weight, "Trim", shapes::torus(0.3f, 0.05f, 36, 12),
             silicone("WeightTrim", {0.1f, 0.3f, 0.85f, 1}), {0, 0, 0});
        part(w, weight, "Face", shapes::cylinder(0.16f, 0.36f, 24), metal("WeightFace", kSteel), {0, 0, 0});
    }
    centreBearing(w, root, silicone("TriBarCap", {1.0f, 0.8f, 0.1f, 1.0f}),
                  silicone("TriBarCapDot", {0.12f, 0.45f, 1.0f, 1.0f}), h);
    makeBody(root, t);
    addControl(root, t);
    return root;
}

// [SECTION] round disc
Object* buildDiscSpinner(World& w, const ModelTuning& t) {
    Object* root = w.create("DiscSpinner");
    const auto face = silicone("DiscBody", {0.18f, 0.86f, 0.56f, 1.0f});
    const float h = 0.2f, r = 1.42f;
    Object* disc = part(w, root, "Disc", shapes::cylinder(r, h, 64), face, {0, 0, 0});
    // The side is about 2.53, giving 6.39 against the circle's 6.33. The corners reach about 1.79
    // from the axle, past the visible rim.
    boxCollider(disc, {2 * r * 0.89f, h, 2 * r * 0.89f}); // a square of the disc's area
    part(w, root, "Rim", shapes::torus(r, 0.08f, 64, 14), silicone("DiscRim", {0.05f, 0.55f, 0.42f, 1.0f}),
         {0, 0, 0});
    const auto window = silicone("DiscWindow", {0.03f, 0.3f, 0.24f, 1.0f});
    const auto stud = metal("DiscStud", kSteel);
    for (int k = 0; k < 6; ++k) {
        const float deg = 60.0f * k;
        part(w, root, ("Window" + std::to_string(k)).c_str(), shapes::cylinder(0.27f, h + 0.01f, 32), window,
             around(0.92f, deg));
        // Studs sit 30 degrees off the windows, so at 30, 90 and so on, between neighbours.
        // Centred on the top face, each shows as a half dome.
        part(w, root, ("Stud" + std::to_string(k)).c_str(), shapes::sphere(0.08f, 16, 8), stud,
             around(1.2f, deg + 30.0f, h * 0.5f));
    }
    centreBearing(w, root, silicone("DiscCap", {1.0f, 0.42f, 0.2f, 1.0f}),
                  silicone("DiscCapDot", {1.0f, 0.95f, 0.85f, 1.0f}), h);
    makeBody(root, t);
    addControl(root, t);
    return root;
}

// [SECTION] two layers
Object* buildDualSpinner(World& w, const ModelTuning& front, const ModelTuning& back) {
    // The group gets no Rigidbody: each layer has its own, which lets them turn at different
    // speeds.
    Object* group = w.create("DualSpinner");

    Object* f = w.create("DualFront", group);
    f->setLocalPosition({0, 0.1f, 0});
    const auto orange = silicone("DualFrontBody", {1.0f, 0.52f, 0.08f, 1.0f});
    const float h = 0.16f;
    Object* hub = part(w, f, "Hub", shapes::cylinder(0.45f, h, 40), orange, {0, 0, 0});
    boxCollider(hub, {0.9f, h, 0.9f});
    for (int k = 0; k < 4; ++k) {
        const float deg = 45.0f + 90.0f * k;
        const std::string n = std::to_string(k);
        // Four arms at 45, 135, 225 and 315 degrees form a cross. Each ends at radius 1.12,
        // exactly where its ball is centred.
        Object* arm = part(w, f, ("Arm" + n).c_str(), shapes::roundedBox({0.3f, h, 1.0f}, 0.07f), orange,
                           around(0.62f, deg), yawTowards(deg));
        boxCollider(arm, {0.3f, h, 1.0f});
        part(w, f, ("Ball" + n).c_str(), shapes::sphere(0.2f, 24, 12), metal("DualBall", kSteel),
             around(1.12f, deg));
    }
    centreBearing(w, f, silicone("DualCap", {0.2f, 0.2f, 0.24f, 1.0f}),
                  silicone("DualCapDot", {1.0f, 0.52f, 0.08f, 1.0f}), h);
    makeBody(f, front);
    addControl(f, front);

    // The back layer sits below the front so the two never touch.
    Object* b = w.create("backFidget", group);
    // The front's colliders span 0.02 to 0.18 in height and the back's -0.23 to -0.09, leaving
    // 0.11 between them. Check this gap when changing either offset or thickness.
    b->setLocalPosition({0, -0.16f, 0});
    const auto purple = silicone("DualBackBody", {0.56f, 0.24f, 0.96f, 1.0f});
    const float hb = 0.14f;
    Object* bhub = part(w, b, "Hub", shapes::cylinder(0.6f, hb, 48), purple, {0, 0, 0});
    boxCollider(bhub, {1.1f, hb, 1.1f});
    for (int k = 0; k < 3; ++k) {
        const float deg = 90.0f + 120.0f * k;
        Object* lobe = part(w, b, ("Lobe" + std::to_string(k)).c_str(), shapes::cylinder(0.55f, hb, 48),
                            purple, around(1.12f, deg));
        boxCollider(lobe, {1.1f, hb, 1.1f});
        part(w, lobe, "Ring", shapes::torus(0.4f, 0.05f, 36, 12), metal("BackRing", kBrass), {0, 0, 0});
    }
    // With no control on this layer, only the mass, angular drag and velocity limit of `back` are
    // used here.
    makeBody(b, back);
    return group;
}

} // namespace fb::spinner
