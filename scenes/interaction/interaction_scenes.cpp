/*
 * Assembles seven touch toys and registers a builder for each by name. A builder sets up camera
 * and lights, creates the toy's objects with meshes, colliders and sounds, then adds an
 * interaction component and points it at the objects it works on. The motion itself belongs to
 * those components; the code here supplies starting poses, sizes and links. The builders share
 * small helpers for parts, sounds, bodies and procedural meshes, and keep no state between scenes.
 * Within a builder order matters where a component is handed an object, which has to exist by
 * then.
 */
#include "scenes/interaction/interaction_scenes.h"

#include "interaction/drag.h"
#include "interaction/rotation.h"
#include "platform/audio/audio.h"
#include "platform/audio/sounds.h"
#include "platform/core/camera.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/ui/ui.h"
#include "scenes/shell/toy_bar.h"
#include "scenes/shell/ui_kit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>

namespace fb {

namespace {

// [SECTION] look: saturated, glossy silicone and plastic
namespace tint {
constexpr Color coral{1.0f, 0.42f, 0.40f, 1.0f};
constexpr Color lemon{1.0f, 0.84f, 0.22f, 1.0f};
constexpr Color mint{0.30f, 0.88f, 0.66f, 1.0f};
constexpr Color sky{0.30f, 0.66f, 1.0f, 1.0f};
constexpr Color lilac{0.66f, 0.48f, 1.0f, 1.0f};
constexpr Color pink{1.0f, 0.48f, 0.78f, 1.0f};
constexpr Color orange{1.0f, 0.58f, 0.16f, 1.0f};
constexpr Color steel{0.78f, 0.80f, 0.86f, 1.0f};
constexpr Color white{0.98f, 0.98f, 1.0f, 1.0f};
constexpr Color ink{0.20f, 0.18f, 0.34f, 1.0f};
} // namespace tint

constexpr float kSilicone = 0.82f;

// Takes the material's name from the object, so the object must have its name first. Metallic is
// set afterwards because makeMaterial is given only name, colour and gloss.
MeshRenderer* look(Object* o, MeshRef mesh, Color color, float gloss = kSilicone, float metallic = 0.0f) {
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = makeMaterial(o->name, color, gloss);
    r->material->metallic = metallic;
    return r;
}

// Position and angles are local to the parent; with a null parent, as for the stand and plates,
// they are scene coordinates. The returned object can carry further parts, as the bands do with
// their nubs.
Object* part(World& w, std::string name, Object* parent, MeshRef mesh, Color color, Vec3 pos,
             Vec3 euler = Vec3(0.0f), float gloss = kSilicone) {
    Object* o = w.create(std::move(name), parent);
    o->setLocalPosition(pos);
    o->setLocalEulerAngles(euler);
    look(o, std::move(mesh), color, gloss);
    return o;
}

AudioSource* sound(Object* o, ClipRef clip, float volume = 1.0f, bool loop = false) {
    AudioSourceDef def;
    def.clip = std::move(clip);
    def.volume = volume;
    def.loop = loop;
    return o->add<AudioSource>(def);
}

// Gives a body that can turn but not travel: no gravity pulls it and its position is frozen, so a
// push ends up as spin, which angularDrag wears down. Callers that want a single axle lock the
// other rotation axes on the returned body.
Rigidbody* spinningBody(Object* o, float mass, float angularDrag) {
    auto* rb = o->add<Rigidbody>();
    rb->mass = mass;
    rb->useGravity = false;
    rb->angularDrag = angularDrag;
    rb->freezePosition = glm::bvec3(true);
    return rb;
}

// Matrices apply from right to left: scale first, then rotation, then the move. In another order
// the offset would itself be turned or scaled.
Mat4 placed(Vec3 pos, Vec3 eulerDegrees = Vec3(0.0f), Vec3 scale = Vec3(1.0f)) {
    return glm::translate(Mat4(1.0f), pos) * glm::mat4_cast(quatFromEuler(eulerDegrees)) *
           glm::scale(Mat4(1.0f), scale);
}

// Camera looking along +z at the toy (its background is the pastel gradient), soft key and fill lights.
void stage(World& w, Vec3 camPos, Vec3 camEuler, float fov, Color background) {
    Object* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    cam->setPosition(camPos);
    cam->setEulerAngles(camEuler);
    auto* c = cam->add<Camera>();
    c->fieldOfView = fov;
    c->background = background;

    Object* sun = w.create("Directional Light");
    sun->setEulerAngles({40.0f, -30.0f, 0.0f});
    sun->add<Light>()->intensity = 1.05f;
    Object* fill = w.create("Fill Light");
    // Placed relative to the camera, so it follows each scene's viewpoint. For a camera at (0, 0,
    // -20) it sits at (-4, 3, -16), about 16.8 from the origin and well within its range of 30.
    fill->setPosition(camPos + Vec3(-4.0f, 3.0f, 4.0f));
    auto* fl = fill->add<Light>();
    fl->type = Light::Type::Point;
    fl->intensity = 0.55f;
    fl->range = 30.0f;
    fl->color = {1.0f, 0.93f, 0.98f, 1.0f};
}

// Two round arrow buttons at the bottom of the screen; the panel is the toy's `directions`.
Object* arrowButtons(World& w, const char* leftIcon, const char* rightIcon, std::function<void()> onLeft,
                     std::function<void()> onRight) {
    using namespace shellui;
    Object* root = w.create("Directions");
    root->add<Canvas>()->sortingOrder = 5;
    // Anchored to the bottom centre of the screen and lifted by 140. The buttons are 200 wide at x
    // = -200 and 200, so they span -300 to 300 inside the 700 wide row.
    Object* row = element(w, "Arrows", root, {0.5f, 0.0f}, {0.0f, 140.0f}, {700.0f, 220.0f}, {0.5f, 0.0f});
    auto arrow = [&](const char* name, float x, const char* icon, Color face, std::function<void()> fn) {
        Object* b = element(w, name, row, {0.5f, 0.5f}, {x, 0.0f}, {200.0f, 200.0f});
        image(b, face, "circle", true);
        button(b, std::move(fn));
        Object* glyph = element(w, "Icon", b, {0.5f, 0.5f}, {0.0f, 0.0f}, {120.0f, 120.0f});
        // The icon lies over the button face; with raycastTarget off, a tap on it goes to the
        // button beneath.
        image(glyph, tint::white, icon)->raycastTarget = false;
    };
    arrow("Left", -200.0f, leftIcon, tint::lilac, std::move(onLeft));
    arrow("Right", 200.0f, rightIcon, tint::coral, std::move(onRight));
    return root;
}

// The arrow panel of a torque-ring toy: hidden until a ring is picked, then it pushes the picked ring.
void torqueArrows(World& w, TorqueRing* rings, const char* leftIcon, const char* rightIcon) {
    // The button callbacks can outlive the controller, so they hold a Ref and do nothing once it
    // is empty.
    Ref<TorqueRing> ctl(rings);
    Object* arrows = arrowButtons(
        w, leftIcon, rightIcon,
        [ctl] {
            if (auto* c = ctl.get()) c->SubractRotation();
        },
        [ctl] {
            if (auto* c = ctl.get()) c->AddRotation();
        });
    // The panel is switched off before it is handed over; from then on the controller has the
    // pointer through which to show it.
    arrows->setActive(false);
    rings->directions = arrows;
}

// [SECTION] meshes made for these toys
// Bumps on a ring's top face, so a turn is seen.
void addNubs(World& w, Object* ring, float radius, int count, Color color, float y) {
    // Spaces the nubs evenly about the ring's local y axis: a count of 10 gives one each 36
    // degrees. A count of 0 adds none, and the division is never reached.
    for (int i = 0; i < count; ++i) {
        const float a = 2.0f * 3.14159265f * float(i) / float(count);
        part(w, "Nub", ring, shapes::sphere(0.2f, 16, 8), color,
             {radius * std::cos(a), y, radius * std::sin(a)});
    }
}

// A spur gear facing the camera: axis along z, teeth on its rim, a hub and a spoke pattern.
MeshRef gearMesh(float radius, int teeth, float thickness) {
    // Copies the cylinder out of its MeshRef, so the teeth are appended to this copy and not to
    // the mesh the shape function returned.
    Mesh body = *shapes::cylinder(radius, thickness, 64);
    const float toothH = 0.24f;
    for (int i = 0; i < teeth; ++i) {
        const float a = 360.0f * float(i) / float(teeth);
        const Mesh tooth = *shapes::roundedBox({toothH * 1.6f, thickness, 0.26f}, 0.05f, 1);
        // The tooth is first moved out to the rim, then swung round the axis. With radius 0.95 it
        // spans 0.866 to 1.25 from the centre, so its root is sunk into the disc and leaves no
        // gap.
        body.append(tooth, glm::rotate(Mat4(1.0f), glm::radians(a), Vec3(0, 1, 0)) *
                               glm::translate(Mat4(1.0f), {radius + toothH * 0.45f, 0.0f, 0.0f}));
    }
    body.append(*shapes::cylinder(radius * 0.28f, thickness * 1.5f, 32));
    auto m = std::make_shared<Mesh>();
    // Everything so far was built round y. The turn of -90 degrees about x brings local +y to -z,
    // towards the camera, and is baked into the vertices, so the gear object itself needs no
    // rotation.
    m->append(body, placed({}, {-90.0f, 0.0f, 0.0f}));
    m->markModified();
    return m;
}

// A dial knob facing the camera: a disc with grip ridges round its edge and a pointer dot.
MeshRef knobMesh(float radius, float depth, int ridges) {
    // Ridges are centred on the rim, so half of their 0.16 width, 0.08, stands out past the
    // radius. The pointer dot is added by the builders as a separate part, which lets it have its
    // own colour.
    Mesh body = *shapes::cylinder(radius, depth, 64);
    for (int i = 0; i < ridges; ++i) {
        const float a = 360.0f * float(i) / float(ridges);
        body.append(*shapes::roundedBox({0.16f, depth * 0.9f, 0.12f}, 0.04f, 1),
                    glm::rotate(Mat4(1.0f), glm::radians(a), Vec3(0, 1, 0)) *
                        glm::translate(Mat4(1.0f), {radius, 0.0f, 0.0f}));
    }
    auto m = std::make_shared<Mesh>();
    m->append(body, placed({}, {-90.0f, 0.0f, 0.0f}));
    m->markModified();
    return m;
}

// A coil spring standing on y = 0, `height` tall. Blend shape 0 squashes the coils towards the base while
// the wire stays round: at weight 100 the spring is `squash` of its height, and past 100 it keeps going.
MeshRef springMesh(float height, float squash, float coilRadius = 0.9f, float wire = 0.13f, int turns = 7) {
    constexpr int kPerTurn = 28, kSides = 10;
    // The extra ring closes the last turn: 7 turns make 7 * 28 + 1 = 197 rings of 10 vertices.
    // turns must be at least 1, or rings - 1 is 0 and t divides by zero.
    const int rings = turns * kPerTurn + 1;
    auto m = std::make_shared<Mesh>();
    m->name = "spring";
    std::vector<Vec3> squashed;
    for (int i = 0; i < rings; ++i) {
        const float t = float(i) / float(rings - 1);
        const float th = t * float(turns) * 2.0f * 3.14159265f;
        const Vec3 n(std::cos(th), 0.0f, std::sin(th));
        const Vec3 c = n * coilRadius;
        for (int j = 0; j < kSides; ++j) {
            const float ph = 2.0f * 3.14159265f * float(j) / float(kSides);
            // The wire's cross-section is a circle in the plane of the outward direction and up.
            // The same offset goes into both shapes, which is why the wire keeps its thickness
            // when the coil is pressed.
            const Vec3 off = wire * (std::cos(ph) * n + std::sin(ph) * kUp);
            m->positions.push_back(c + Vec3(0.0f, t * height, 0.0f) + off);
            m->normals.push_back(glm::normalize(off));
            m->uvs.push_back({t * float(turns), float(j) / float(kSides)});
            // Only the height of the wire's centre is multiplied by squash. Each push must stay
            // paired with the one into positions, since the blend shape matches vertices by index.
            squashed.push_back(c + Vec3(0.0f, t * height * squash, 0.0f) + off);
        }
    }
    for (int i = 0; i + 1 < rings; ++i)
        for (int j = 0; j < kSides; ++j) {
            // Joins ring i to ring i + 1 with two triangles per side. The modulo links the last
            // side back to the first: for i = 0, j = 9 the corners are 9, 19, 0 and 10.
            const uint32_t a = uint32_t(i * kSides + j), b = uint32_t((i + 1) * kSides + j);
            const uint32_t c = uint32_t(i * kSides + (j + 1) % kSides),
                           d = uint32_t((i + 1) * kSides + (j + 1) % kSides);
            m->indices.insert(m->indices.end(), {a, b, c, b, d, c});
        }
    m->markModified();
    m->addBlendShape("compress", squashed);
    return m;
}

// [SECTION] "FidgetRings": the drag-to-turn family
template <class Turn>
Object* turningToy(World& w, const char* name, Vec3 pos, Vec3 euler, float touchRadius, ClipRef hum) {
    // Turn can be any component that has moveObj and rotateS. The toy object holds the collider,
    // the component and the looping hum; the extra "Motion" object has no mesh and is there only
    // for moveObj.
    Object* toy = w.create(name);
    toy->setPosition(pos);
    toy->setEulerAngles(euler);
    toy->add<SphereCollider>()->radius = touchRadius;
    auto* turn = toy->add<Turn>();
    Object* proxy = w.create(std::string(name) + "Motion");
    turn->moveObj = proxy;
    turn->rotateS = sound(toy, std::move(hum), 0.7f, true);
    return toy;
}

void buildFidgetRings(World& w) {
    stage(w, {0, 0, -20}, {}, 42.0f, {0.95f, 0.92f, 1.0f, 1.0f});
    const ClipRef hum = sounds::humLoop(sounds::HumKind::Ring);

    // A chunky ring with a lemon inner race: spins sideways and tumbles up and down.
    Object* gyro = turningToy<ringRotate>(w, "GyroRing", {-1.9f, 2.7f, 0}, {90, 0, 0}, 1.5f, hum);
    look(gyro, shapes::torus(1.15f, 0.34f, 56, 20), tint::coral);
    part(w, "Race", gyro, shapes::torus(0.72f, 0.14f, 48, 12), tint::lemon, {});
    // The ring's turn of 90 degrees about x points its local +y away from the camera, hence the
    // negative height.
    addNubs(w, gyro, 1.15f, 10, tint::white, -0.3f); // on the face towards the player

    // Three stacked bands on one axle: any drag rolls them about the same axis.
    Object* stack = turningToy<ringRotate2>(w, "BandRing", {1.9f, 2.7f, 0}, {0, 50, 90}, 1.5f, hum);
    // The bands sit 0.42 apart and are 0.4 thick, which leaves a gap of 0.02. As children of the
    // toy they turn as one.
    const Color bands[3] = {tint::mint, tint::sky, tint::lilac};
    for (int i = 0; i < 3; ++i) {
        Object* band =
            part(w, "Band", stack, shapes::torus(1.0f, 0.2f, 48, 14), bands[i], {0, float(i - 1) * 0.42f, 0});
        addNubs(w, band, 1.0f, 8, tint::white, 0.17f);
    }

    // A ribbed pop tube lying across: an up-down drag rolls it along its length.
    Object* pipe = turningToy<pipeRotate>(w, "PopTube", {-1.9f, -2.3f, 0}, {0, 0, 90}, 1.4f, hum);
    look(pipe, shapes::cylinder(0.55f, 2.6f, 40), tint::orange);
    for (int i = 0; i < 6; ++i)
        part(w, "Rib", pipe, shapes::torus(0.58f, 0.09f, 40, 10), i % 2 ? tint::pink : tint::lemon,
             {0, -1.1f + float(i) * 0.44f, 0});
    // Set off the axis at x = 0.5, because a plain round tube and its ribs look the same at any
    // roll angle.
    part(w, "Stripe", pipe, shapes::roundedBox({0.2f, 2.5f, 0.2f}, 0.06f, 2), tint::white, {0.5f, 0, 0});

    // A cube in a ring: an up-down drag spins it about its vertical.
    Object* cube = turningToy<cubeRing1>(w, "CubeRing", {1.9f, -2.3f, 0}, {15, 0, 0}, 1.5f, hum);
    look(cube, shapes::roundedBox(Vec3(1.3f), 0.28f, 4), tint::sky);
    part(w, "Ring", cube, shapes::torus(1.12f, 0.16f, 56, 14), tint::pink, {});
    // The cube's face is at z = -0.65, so the dot is half sunk in the side that first faces the
    // camera.
    part(w, "Dot", cube, shapes::sphere(0.22f, 16, 8), tint::lemon, {0, 0, -0.66f});

    addToyBar(w);
}

// [SECTION] "TorqueRings": rotate_ring with arrow buttons
void buildTorqueRings(World& w) {
    stage(w, {0, 7.5f, -15}, {28, 0, 0}, 46.0f, {0.90f, 0.96f, 1.0f, 1.0f});
    Object* stand =
        part(w, "Stand", nullptr, shapes::cylinder(0.22f, 8.0f, 24), tint::steel, {0, -0.2f, 0}, {}, 0.9f);
    stand->get<MeshRenderer>()->material->metallic = 0.6f;

    Object* controller = w.create("TorqueRings");
    auto* rings = controller->add<rotate_ring>();
    rings->speed = 240.0f;
    rings->ringS = sound(controller, sounds::humLoop(sounds::HumKind::Ring), 0.8f, true);
    const Color colours[3] = {tint::coral, tint::mint, tint::lilac};
    const Color nubs[3] = {tint::lemon, tint::pink, tint::sky};
    for (int i = 0; i < 3; ++i) {
        Object* r = w.create("Ring" + std::to_string(i + 1));
        r->setPosition({0, 2.6f - float(i) * 2.6f, 0});
        look(r, shapes::torus(1.7f - float(i) * 0.15f, 0.34f, 64, 20), colours[i]);
        addNubs(w, r, 1.7f - float(i) * 0.15f, 9, nubs[i], 0.3f);
        // The box spans the ring's hole as well, so a touch in the middle still counts. The widest
        // ring is 2 * (1.7 + 0.34) = 4.08 across, just inside 4.2.
        r->add<BoxCollider>()->size = {4.2f, 0.8f, 4.2f};
        // Only y is left free, so a push turns the ring about the stand and cannot tip it.
        spinningBody(r, 1.0f, 0.35f)->freezeRotation = {true, false, true};
        rings->ring.push_back(r);
    }
    // Gives the controller a target before any ring is picked. It has to follow the loop, as the
    // list is empty until then.
    rings->obj = rings->ring[0];
    torqueArrows(w, rings, "arrow_left", "arrow_right");
    addToyBar(w);
}

// [SECTION] "ColorRings": ringColor, where spinning one ring drags the others along
void buildColorRings(World& w) {
    stage(w, {0, 0, -20}, {}, 44.0f, {1.0f, 0.94f, 0.90f, 1.0f});
    Object* controller = w.create("ColorRings");
    auto* rings = controller->add<ringColor>();
    rings->speed = 10.0f;
    rings->rotateS = sound(controller, sounds::humLoop(sounds::HumKind::Ring), 0.8f, true);
    const Color colours[3] = {tint::sky, tint::lemon, tint::pink};
    for (int i = 0; i < 3; ++i) {
        Object* r = w.create("ColorRing" + std::to_string(i + 1));
        r->setPosition({0, 3.3f - float(i) * 3.3f, 0});
        // The torus is turned on a child, so it faces the camera while the ring object, which
        // carries the body and collider, keeps unrotated axes.
        Object* body = part(w, "Body", r, shapes::torus(1.15f, 0.3f, 56, 18), colours[i], {}, {90, 0, 0});
        addNubs(w, body, 1.15f, 6, tint::white, 0.28f);
        part(w, "Spoke", r, shapes::roundedBox({2.2f, 0.22f, 0.22f}, 0.08f, 2), tint::ink, {});
        // Equals the torus's outer radius, 1.15 + 0.3. Centres are 3.3 apart, more than two radii
        // (2.9), so neighbouring touch areas don't overlap.
        r->add<SphereCollider>()->radius = 1.45f;
        spinningBody(r, 0.2f, 0.3f);
        rings->ring.push_back(r);
    }
    rings->obj = rings->ring[2];
    torqueArrows(w, rings, "arrow_left", "arrow_right");
    addToyBar(w);
}

// [SECTION] "RollerToy": rollerRotate, whose hum gets louder past a pitch of 0.8
void buildRollerToy(World& w) {
    stage(w, {0, 0, -20}, {}, 44.0f, {0.92f, 1.0f, 0.95f, 1.0f});
    Object* frame = w.create("Frame");
    for (float x : {-2.55f, 2.55f})
        part(w, "Cheek", frame, shapes::roundedBox({0.35f, 8.4f, 1.4f}, 0.15f, 3), tint::ink, {x, 0, 0}, {},
             0.6f);

    Object* controller = w.create("Rollers");
    auto* rollers = controller->add<rollerRotate>();
    rollers->speed = 30.0f;
    rollers->ringS = sound(controller, sounds::humLoop(sounds::HumKind::Roller), 0.5f, true);
    const Color colours[3] = {tint::orange, tint::sky, tint::mint};
    for (int i = 0; i < 3; ++i) {
        Object* r = w.create("Roller" + std::to_string(i + 1));
        r->setPosition({0, 2.6f - float(i) * 2.6f, 0});
        r->setEulerAngles({0, 0, 90}); // its own y runs across the screen
        look(r, shapes::cylinder(0.9f, 4.4f, 48), colours[i]);
        for (int k = 0; k < 14; ++k) {
            // Each nub is 0.9 radians further round and 0.29 further along, which winds them in a
            // spiral from -1.9 to 1.87, inside the roller's half length of 2.2.
            const float a = float(k) * 0.9f;
            part(w, "Nub", r, shapes::sphere(0.2f, 14, 8), tint::white,
                 {0.92f * std::cos(a), -1.9f + float(k) * 0.29f, 0.92f * std::sin(a)});
        }
        // Half its length is 2.5, past the cheeks' inner faces at 2.375, so the roller looks held
        // at both ends.
        part(w, "Axle", r, shapes::cylinder(0.16f, 5.0f, 16), tint::steel, {}, {}, 0.9f);
        auto* cap = r->add<CapsuleCollider>();
        cap->radius = 0.95f;
        cap->height = 4.4f;
        // Only x is left free, the direction across the screen in which the roller lies.
        spinningBody(r, 1.0f, 0.25f)->freezeRotation = {false, true, true};
        rollers->ring.push_back(r);
    }
    rollers->obj = rollers->ring[1];
    torqueArrows(w, rollers, "arrow_up", "arrow_down");
    addToyBar(w);
}

// [SECTION] "GearTrain": gearScript
void buildGearTrain(World& w) {
    stage(w, {0, 0, -20}, {}, 50.0f, {0.96f, 0.94f, 0.88f, 1.0f});
    const Color colours[4] = {tint::coral, tint::lemon, tint::sky, tint::mint};
    Object* gears[4];
    for (int i = 0; i < 4; ++i) {
        gears[i] = w.create(i == 0 ? "DriveGear" : "Gear" + std::to_string(i + 1));
        // Each gear is 1.62 right of and below the last, so centres are about 2.29 apart. That is
        // less than two tip radii (2.5), so teeth interlock, and more than tip plus disc (1.25 +
        // 0.95 = 2.2), so tips clear the next disc. Change spacing and gear size together.
        gears[i]->setPosition({-2.43f + float(i) * 1.62f, 3.2f - float(i) * 1.62f, 0});
        look(gears[i], gearMesh(0.95f, 12, 0.5f), colours[i], 0.7f);
        part(w, "Pin", gears[i], shapes::sphere(0.2f, 16, 8), tint::white, {0.55f, 0, -0.3f});
    }
    // The script sits on the first gear alone and gets the other three as links.
    auto* drive = gears[0]->add<gearScript>();
    drive->obj2 = gears[1];
    drive->obj3 = gears[2];
    drive->obj4 = gears[3];
    Object* tick = w.create("GearSound");
    sound(tick, sounds::click(sounds::ClickKind::Hard, 2), 0.6f);
    // Here moveObj is the object that carries the click sound, not an empty one as in the drag
    // toys; no other link to that sound is passed.
    drive->moveObj = tick;
    addToyBar(w);
}

// [SECTION] "ChakiDial": chakiScript on a ratchet dial, playRotateSound on a notched wheel
void buildChakiDial(World& w) {
    stage(w, {0, 0, -20}, {}, 44.0f, {0.93f, 0.93f, 1.0f, 1.0f});
    part(w, "Plate", nullptr, shapes::roundedBox({6.0f, 9.6f, 0.4f}, 0.5f, 4), tint::ink, {0, 0.4f, 0.6f}, {},
         0.5f);

    Object* dial = w.create("ChakiDial");
    dial->setPosition({0, 1.6f, 0});
    look(dial, knobMesh(1.8f, 0.7f, 28), tint::coral);
    part(w, "Marker", dial, shapes::sphere(0.24f, 16, 8), tint::white, {0, 1.35f, -0.36f});
    part(w, "Cap", dial, shapes::sphere(0.7f, 24, 12), tint::lemon, {0, 0, -0.2f}, {}, 0.9f);
    // Slightly larger than the knob with its ridges (1.88), so touches just off the edge still
    // count.
    dial->add<SphereCollider>()->radius = 2.0f;
    dial->add<SelectableDial>();
    auto* chaki = dial->add<chakiScript>();
    chaki->rotateObj = dial;
    chaki->moveObj = w.create("ChakiMotion");
    chaki->chakiS = sound(dial, sounds::click(sounds::ClickKind::Hard, 1), 0.8f);

    Object* wheel = w.create("ClickWheel");
    wheel->setPosition({0, -2.9f, 0});
    look(wheel, knobMesh(1.0f, 0.5f, 12), tint::mint);
    part(w, "Marker", wheel, shapes::sphere(0.16f, 12, 6), tint::white, {0, 0.72f, -0.26f});
    wheel->add<SphereCollider>()->radius = 1.15f;
    // 30 degrees is 360 / 12, one step for each of the wheel's 12 ridges. Change the ridge count
    // and the step together.
    wheel->add<SelectableDial>()->snapStep = 30.0f;
    auto* clicks = wheel->add<playRotateSound>();
    clicks->rotateObj = wheel;
    clicks->moveObj1 = w.create("WheelMotion");
    clicks->rotateS = sound(wheel, sounds::clack(sounds::ClackKind::Switch, 2), 0.7f);
    addToyBar(w);
}

// [SECTION] "SpringLever": springDistance and drag_f1
void buildSpringLever(World& w) {
    stage(w, {-1.3f, 8.0f, -20}, {}, 50.0f, {1.0f, 0.95f, 0.90f, 1.0f});

    // The spring stands on its base at height 3.5; blend weights from 37 (cube at the top stop) to 138
    // (bottom stop) keep its top under the cube.
    part(w, "SpringBase", nullptr, shapes::cylinder(1.4f, 0.5f, 48), tint::ink, {-4.23f, 3.25f, 0}, {}, 0.6f);
    Object* spring = w.create("spring new");
    spring->setPosition({-4.23f, 3.5f, 0});
    // The spring needs blend shape weights, so it gets a SkinnedMeshRenderer here and doesn't go
    // through look().
    auto* coil = spring->add<SkinnedMeshRenderer>();
    // At weight 100 the height is 10.13 * 0.3836 = 3.89. At 37 it is about 7.8, which added to the
    // base at 3.5 gives 11.3, the underside of the cube at its start.
    coil->mesh = springMesh(10.13f, 0.3836f);
    coil->material = makeMaterial("Spring", tint::steel, 0.95f);
    coil->material->metallic = 0.8f;
    coil->setBlendShapeWeight(0, (springDistance::kTop - 11.80519f) * 16.0f); // as the cube rests on top

    Object* cube = w.create("springCube");
    // The same height is used in the starting blend weight above; change both, or the spring and
    // cube no longer meet in the first frame.
    cube->setPosition({-4.23f, 11.80519f, 0});
    look(cube, shapes::roundedBox({2.0f, 1.0f, 2.0f}, 0.3f, 4), tint::coral);
    cube->add<BoxCollider>()->size = {2.0f, 1.0f, 2.0f};
    sound(cube, sounds::slide(2), 0.6f);
    auto* squash = cube->add<springDistance>();

    // A bead on a gauge, pushed along as the spring is squashed.
    Object* gauge = w.create("Gauge");
    gauge->setPosition({-5.6f, 1.9f, 0});
    // The scale applies to the parts' offsets too: the bead at local 2.33 is 0.93 from the gauge's
    // origin, at the left end of the track.
    gauge->setLocalScale(Vec3(0.4f));
    part(w, "Track", gauge, shapes::roundedBox({7.4f, 0.3f, 0.3f}, 0.12f, 2), tint::white, {5.5f, 0, 0.3f});
    Object* bead = part(w, "Bead", gauge, shapes::sphere(0.55f, 20, 10), tint::lemon, {2.33f, 0, 0});
    squash->moveObj = bead;

    // The lever: a knob on a stem, riding in a slot; it springs back up with a bounce.
    Object* slot = w.create("Slot");
    slot->setPosition({2.0f, 8.0f, 0});
    part(w, "SlotPlate", slot, shapes::roundedBox({1.4f, 6.6f, 0.3f}, 0.5f, 4), tint::ink, {0, 0, 0.5f}, {},
         0.5f);
    // A child of the slot, so its start and the limits below are in the slot's coordinates and
    // move with it.
    Object* lever = w.create("lever", slot);
    lever->setLocalPosition({0, 2.5f, 0});
    look(lever, shapes::sphere(0.75f, 32, 16), tint::mint);
    part(w, "Stem", lever, shapes::cylinder(0.16f, 1.2f, 16), tint::steel, {0, 0, 0.5f}, {90, 0, 0}, 0.9f);
    lever->add<SphereCollider>()->radius = 0.85f;
    auto* f1 = lever->add<drag_f1>();
    // Matches the lever's starting local position, so the two must be changed together.
    f1->old_pos = {0, 2.5f, 0};
    f1->Gx = -0.25f;
    f1->Lx = 0.25f;
    f1->Gy = -2.5f;
    f1->Ly = 2.5f;
    addToyBar(w);
}

void add(const char* name, SceneBuilder build) {
    // A name already in the list keeps its first builder, so registering twice adds no duplicates.
    if (SceneList::indexOf(name) < 0) SceneList::add(name, std::move(build));
}

} // namespace

void registerInteractionScenes() {
    add("FidgetRings", buildFidgetRings);
    add("TorqueRings", buildTorqueRings);
    add("ColorRings", buildColorRings);
    add("RollerToy", buildRollerToy);
    add("GearTrain", buildGearTrain);
    add("ChakiDial", buildChakiDial);
    add("SpringLever", buildSpringLever);
}

} // namespace fb
