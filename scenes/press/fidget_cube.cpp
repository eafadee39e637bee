// The fidget cube's scene: a soft-touch cube with a joystick and three tops in front, a pop face on the
// right, three sliders on top, a click switch and a rocker on the left, a push button and a spinner at the
// back.
//
// The behaviour moves each part to fixed local places (the numbers of the cube the toy was first made for).
// Each mechanism therefore hangs from a mount whose place, turn and scale carry those numbers onto this
// cube's faces; the part itself is turned and scaled back so it keeps its own shape and lies on the face.
#include "toys/press/fidget_cube.h"
#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/tween/animation.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/press/press_parts.h"
#include "scenes/press/silicone.h"
#include "sounds/sounds.h"
#include "toys/press/popit.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace fb {

using namespace pressparts;

namespace {

constexpr float kHalf = 1.5f; // the cube is 3 units across

BoxCollider* box(Object* o, Vec3 size, Vec3 center = Vec3(0.0f)) {
    auto* b = o->add<BoxCollider>();
    b->size = size;
    b->center = center;
    return b;
}

// A top: a cone under a collar, with its spin and its bob as designer animations.
Object* spinningTop(World& w, Object* cube, const std::string& name, Vec3 at, MaterialRef body,
                    MaterialRef tip) {
    Object* top = w.create(name, cube);
    top->setLocalPosition(at);
    top->setLocalEulerAngles({-90.0f, 0.0f, 0.0f}); // standing out of the front face
    meshPart(w, "Body", top, shapes::cone(0.3f, 0.36f, 24), body, {0.0f, 0.06f, 0.0f}, {180.0f, 0.0f, 0.0f});
    meshPart(w, "Collar", top, shapes::cylinder(0.3f, 0.1f, 24), body, {0.0f, 0.29f, 0.0f});
    meshPart(w, "Stem", top, shapes::cylinder(0.06f, 0.22f, 12), tip, {0.0f, 0.44f, 0.0f});
    box(top, {0.62f, 0.6f, 0.62f}, {0.0f, 0.25f, 0.0f});
    top->add<TweenAnimation>(TweenAnimationDef{.id = "rotate1",
                                               .kind = TweenAnimKind::Rotate,
                                               .end = {0.0f, 1440.0f, 0.0f},
                                               .duration = 1.6f,
                                               .ease = Ease::OutQuad,
                                               .rotateMode = RotateMode::LocalAxisAdd,
                                               .autoplay = false});
    top->add<TweenAnimation>(TweenAnimationDef{.id = "scale1",
                                               .kind = TweenAnimKind::Scale,
                                               .end = {1.12f, 0.86f, 1.12f},
                                               .duration = 0.09f,
                                               .loops = 2,
                                               .loopType = LoopType::Yoyo,
                                               .autoplay = false});
    return top;
}

} // namespace

void buildFidgetCube(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -10.0f}, .fov = 42.0f, .background = palette::lavenderWash});

    const auto body = matte("Soft-touch body", {0.40f, 0.44f, 0.58f, 1.0f});
    const auto rim = matte("Soft-touch rim", {0.30f, 0.33f, 0.45f, 1.0f});
    const auto coral = gloss("Coral plastic", palette::coral);
    const auto lemon = gloss("Lemon plastic", palette::lemon);
    const auto mint = gloss("Mint plastic", palette::mint);
    const auto sky = gloss("Sky plastic", palette::sky);
    const auto white = gloss("White plastic", palette::paper);
    const auto metal = chrome("Bearing steel");

    Object* cube = w.create("FidgetCube");
    cube->tag = "cube";
    cube->setLocalEulerAngles({-24.0f, 32.0f, 0.0f});
    auto* mesh = cube->add<MeshRenderer>();
    mesh->mesh = shapes::roundedBox(Vec3(2.0f * kHalf), 0.42f, 5);
    mesh->material = body;
    box(cube, Vec3(2.0f * kHalf));

    auto* toy = cube->add<fidgetScript>();
    auto* turn = cube->add<DragToTurn>();
    turn->degreesPerPixel = 0.3f;
    turn->spinKeptPerSecond = 0.05f;
    auto* pops = cube->add<hitFidget>();
    pops->handed = true;
    toy->popFace = pops;

    Object* sounds = w.create("Sounds", cube);
    toy->popS = soundChild(w, sounds, "Pop", "pop/soft/3");
    pops->popS = toy->popS;
    toy->topS = soundChild(w, sounds, "Top", sounds::whirrLoop());
    toy->btnS = soundChild(w, sounds, "Click switch", "click/hard/2");
    toy->btnS2 = soundChild(w, sounds, "Button click", "click/hard/1");
    toy->btnS3 = soundChild(w, sounds, "Rocker", "clack/rocker/1");
    toy->moveS = soundChild(w, sounds, "Slide", "slide/1", 0.8f);

    // Front (-z): the joystick and the three tops.
    {
        const float face = -kHalf;
        // The stick's rest turn is a number of its own: its mount turns that back, so at rest it stands
        // straight out of the face.
        Object* mount = w.create("Joystick mount", cube);
        mount->setLocalPosition({0.0f, 0.45f, face - 0.02f});
        const Quat standOut = quatFromEuler({-90.0f, 0.0f, 0.0f});
        mount->setLocalRotation(standOut * glm::inverse(quatFromEuler(fidgetScript::kJoystickRest)));
        meshPart(w, "Joystick well", cube, shapes::cylinder(0.62f, 0.06f, 40), rim,
                 {0.0f, 0.45f, face - 0.01f}, {-90.0f, 0.0f, 0.0f});
        Object* stick = w.create("base1", mount);
        stick->setLocalEulerAngles(fidgetScript::kJoystickRest);
        meshPart(w, "Boot", stick, shapes::sphere(0.26f, 20, 10), rim, {0.0f, 0.0f, 0.0f});
        meshPart(w, "Shaft", stick, shapes::cylinder(0.07f, 0.42f, 12), metal, {0.0f, 0.22f, 0.0f});
        meshPart(w, "Knob", stick, shapes::sphere(0.2f, 20, 10), coral, {0.0f, 0.46f, 0.0f});
        toy->base1 = stick;
        // Each zone lies where the stick leans when the finger is on it.
        const Vec3 zones[4] = {
            {-5.0f, 155.0f, 60.0f}, {-5.0f, 110.0f, 60.0f}, {-5.0f, 135.0f, 45.0f}, {-15.0f, 130.0f, 85.0f}};
        const Quat mountTurn = mount->localRotation();
        for (int i = 0; i < 4; ++i) {
            Vec3 lean = mountTurn * (quatFromEuler(zones[i]) * Vec3(0.0f, 1.0f, 0.0f));
            lean.z = 0.0f;
            const Vec2 dir = glm::length(lean) > 1e-4f ? glm::normalize(Vec2(lean)) : Vec2(0.0f);
            Object* zone = w.create("btn" + std::to_string(i + 1), cube);
            zone->setLocalPosition({dir.x * 0.42f, 0.45f + dir.y * 0.42f, face - 0.08f});
            box(zone, {0.42f, 0.42f, 0.06f});
        }
        const MaterialRef tops[3] = {lemon, mint, sky};
        for (int i = 0; i < 3; ++i) {
            const std::string name = "top" + std::to_string(i + 1);
            meshPart(w, name + " well", cube, shapes::cylinder(0.36f, 0.05f, 32), rim,
                     {(static_cast<float>(i) - 1.0f) * 0.86f, -0.78f, face - 0.01f}, {-90.0f, 0.0f, 0.0f});
            Object* t =
                spinningTop(w, cube, name, {(static_cast<float>(i) - 1.0f) * 0.86f, -0.78f, face - 0.04f},
                            tops[i], white);
            (i == 0 ? toy->top1 : i == 1 ? toy->top2 : toy->top3) = t;
        }
    }

    // Right (+x): the pop face, bubbles that pop back up by themselves.
    {
        Object* side = w.create("Pop face", cube);
        side->setLocalPosition({kHalf, 0.0f, 0.0f});
        side->setLocalEulerAngles({0.0f, 0.0f, -90.0f});
        meshPart(w, "Pop pad", side, shapes::roundedBox({2.5f, 0.04f, 2.5f}, 0.02f, 2),
                 gloss("Pad", palette::teal));
        silicone::BubbleLook look;
        look.radius = 0.33f;
        look.height = 0.24f;
        look.look = silicone::material("Pop bubble", palette::teal);
        int n = 0;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                silicone::bubble(
                    w, side, {(static_cast<float>(c) - 1.0f) * 0.78f, (static_cast<float>(r) - 1.0f) * 0.78f},
                    look, "Pop" + std::to_string(++n));
    }

    // Top (+y): three slide buttons, running front to back.
    {
        const Vec3 down{0.0f, -1.1f, 1.32f}, up{0.056f, -0.317f, 1.672f};
        const Mount m =
            mountFor(w, cube, "Slider mount", down, up, {1.0f, 0.0f, 0.0f}, {0.0f, kHalf + 0.06f, -0.55f},
                     {0.0f, kHalf + 0.06f, 0.45f}, {1.0f, 0.0f, 0.0f});
        struct Slide {
            const char* name;
            Vec3 start, other;
            MaterialRef look;
        };
        // "bttn 1 (2)" starts at the far end, the other two at the near one.
        const Slide slides[3] = {{"bttn 1 (2)", {0.47f, -0.39f, 1.65f}, {0.415f, -1.043f, 1.35f}, coral},
                                 {"bttn 1 (1)", down, up, lemon},
                                 {"bttn 1", {-0.398f, -1.11f, 1.316f}, {-0.363f, -0.377f, 1.642f}, mint}};
        for (const Slide& s : slides) {
            const Vec3 a = onMount(m, s.start), b = onMount(m, s.other);
            const Vec3 mid = 0.5f * (a + b);
            const float len = glm::length(b - a) + 0.5f;
            meshPart(w, std::string(s.name) + " track", cube,
                     shapes::roundedBox({0.34f, 0.05f, len}, 0.02f, 2), rim, {mid.x, kHalf, mid.z});
            Object* knob = mountedPart(w, m, s.name, shapes::roundedBox({0.3f, 0.18f, 0.44f}, 0.07f, 3),
                                       s.look, s.start, Vec3(0.0f));
            box(knob, {0.3f, 0.18f, 0.44f});
        }
    }

    // Left (-x): the click switch above, the rocker below.
    {
        const Vec3 first{24.1f, 102.3f, -26.0f}, second{27.5f, 95.6f, -27.2f};
        const Mount m =
            mountFor(w, cube, "Switch mount", first, second, {0.0f, 0.0f, 1.0f},
                     {-kHalf - 0.07f, 0.62f, 0.28f}, {-kHalf - 0.07f, 0.62f, -0.28f}, {0.0f, 1.0f, 0.0f});
        meshPart(w, "Switch slot", cube, shapes::roundedBox({0.05f, 0.5f, 1.1f}, 0.02f, 2), rim,
                 {-kHalf, 0.62f, 0.0f});
        Object* sw = mountedPart(w, m, "object_9", shapes::roundedBox({0.2f, 0.42f, 0.36f}, 0.08f, 3), sky,
                                 second, Vec3(0.0f));
        box(sw, {0.2f, 0.42f, 0.36f});

        Object* pivot = w.create("Rocker mount", cube);
        pivot->setLocalPosition({-kHalf - 0.2f, -0.6f, 0.0f});
        // Its x is the pivot (along the cube's z), its y points out of the face.
        pivot->setLocalRotation(
            frameTurn({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}));
        meshPart(w, "Rocker bed", cube, shapes::roundedBox({0.06f, 1.25f, 0.8f}, 0.02f, 2), rim,
                 {-kHalf, -0.6f, 0.0f});
        Object* rocker = w.create("pCylinder10", pivot);
        rocker->setLocalEulerAngles({-25.0f, 0.0f, 0.0f});
        meshPart(w, "Paddle", rocker, shapes::roundedBox({0.62f, 0.16f, 1.1f}, 0.07f, 3), coral);
        box(rocker, {0.62f, 0.2f, 1.1f});
    }

    // Back (+z): the push button and the spinner.
    {
        const Vec3 in{0.64f, 0.52f, 0.9f}, out{0.7701186f, 0.6584687f, 1.05545f};
        const Mount m =
            mountFor(w, cube, "Button mount", in, out, {1.0f, 0.0f, 0.0f}, {-0.55f, 0.55f, kHalf + 0.02f},
                     {-0.55f, 0.55f, kHalf + 0.16f}, {1.0f, 0.0f, 0.0f});
        meshPart(w, "Button bezel", cube, shapes::torus(0.4f, 0.07f, 32, 10), metal,
                 {-0.55f, 0.55f, kHalf + 0.02f}, {90.0f, 0.0f, 0.0f});
        Object* cap = mountedPart(w, m, "Push button", shapes::cylinder(0.34f, 0.24f, 32), lemon, out,
                                  {90.0f, 0.0f, 0.0f});
        cap->tag = "btn1";
        box(cap, {0.68f, 0.24f, 0.68f});

        Object* hub = w.create("Spinner mount", cube);
        hub->setLocalPosition(Vec3(0.45f, -0.5f, kHalf + 0.12f) - fidgetScript::kSpinnerPlace);
        Object* spin = w.create("spinner", hub);
        spin->setLocalPosition(fidgetScript::kSpinnerPlace);
        const silicone::Outline lobes = silicone::lobes(3, 0.38f, 0.24f, 0.22f, 72);
        Object* blade = meshPart(w, "Blades", spin, silicone::slab(lobes, 0.1f, 0.03f), mint, Vec3(0.0f),
                                 {-90.0f, 0.0f, 0.0f});
        blade->name = "Blades";
        meshPart(w, "Bearing", spin, shapes::cylinder(0.13f, 0.14f, 24), metal, Vec3(0.0f),
                 {90.0f, 0.0f, 0.0f});
        auto* rb = spin->add<Rigidbody>();
        rb->useGravity = false;
        rb->freezePosition = glm::bvec3(true);
        rb->angularDrag = 0.45f;
        rb->maxAngularVelocity = 45.0f;
        auto* sc = box(spin, {1.2f, 1.2f, 0.14f});
        sc->isTrigger = true; // it turns inside the cube's own collider without being pushed out
        toy->spinner = spin;
        toy->speed = 9.0f;
    }

    addToyBar(w);
}

} // namespace fb
