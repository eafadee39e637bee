// "PopcornOven": a red countertop oven with a glass window and a glowing element; holding its button drops
// kernels in, and each pops into a fluffy corn that jumps and settles.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/nature/nature_parts.h"
#include "toys/nature/popcorn.h"

#include <cmath>
#include <string>

namespace fb {

namespace {

using namespace nature;

// Top face of the oven's floor: the slab is 0.1 thick and centred 0.05 lower. The rack is placed
// from it too, so both move together.
constexpr float kFloorY = 0.45f;

// A popped corn: a lumpy cloud of cream puffs with a few golden bits where the hull was.
MeshRef fluffy() {
    auto mesh = std::make_shared<Mesh>();
    // A radius of 1 lets each entry in the sizes below act directly as a puff's radius.
    const MeshRef puffBall = shapes::sphere(1.0f, 12, 8);
    const Vec3 lumps[] = {{0, 0, 0},
                          {0.06f, 0.05f, 0.02f},
                          {-0.05f, 0.04f, -0.03f},
                          {0.02f, -0.04f, 0.05f},
                          {-0.03f, -0.02f, 0.06f},
                          {0.05f, -0.03f, -0.05f}};
    const float sizes[] = {0.075f, 0.06f, 0.058f, 0.055f, 0.05f, 0.05f};
    // Lumps and sizes are read in step, so a new puff needs an entry in both arrays and a higher
    // count here.
    for (int i = 0; i < 6; ++i)
        mesh->append(*puffBall, glm::scale(glm::translate(Mat4(1.0f), lumps[i]), Vec3(sizes[i])));
    mesh->markModified();
    return mesh;
}

// Looks and meshes are made once, here, and shared by the kernels; the returned function then runs
// on the root of each new one. It captures by value because it outlives this call.
Prefab kernelTemplate() {
    auto hull = glossy("Kernel", {0.95f, 0.62f, 0.15f, 1}, 0.75f);
    auto corn = plush("Popcorn", {1.0f, 0.97f, 0.86f, 1});
    const MeshRef kernelMesh = shapes::capsule(0.035f, 0.11f, 10, 4);
    const MeshRef cornMesh = fluffy();
    return [=](Object& root) {
        World& w = root.world();
        root.name = "Kernel";
        auto* r = root.add<MeshRenderer>();
        r->mesh = kernelMesh;
        r->material = hull;
        auto* capsule = root.add<CapsuleCollider>();
        // Radius and height repeat those of the kernel's mesh, so change them together.
        capsule->radius = 0.035f;
        capsule->height = 0.11f;
        capsule->material = PhysicsMaterial{0.5f, 0.3f};
        auto* body = root.add<Rigidbody>();
        body->mass = 0.1f;
        body->angularDrag = 0.5f;
        // The popped corn, hidden and held still until the kernel pops.
        Object* popped = w.create("Popcorn", &root);
        auto* pr = popped->add<MeshRenderer>();
        pr->mesh = cornMesh;
        pr->material = corn;
        // Hidden alone would not be enough: the corn sits inside the kernel, so its collider is
        // disabled as well, or the two would push each other apart. Showing a corn that moves
        // means switching renderer, collider, kinematic flag and gravity.
        pr->setEnabled(false);
        auto* sphere = popped->add<SphereCollider>();
        // Smaller than the lumps, which reach about 0.14 from the centre, so settled corns sink
        // into each other a little and look like a heap.
        sphere->radius = 0.1f;
        sphere->material = PhysicsMaterial{0.6f, 0.55f, PhysicsCombine::Average, PhysicsCombine::Maximum};
        sphere->setEnabled(false);
        // A body of its own lets the corn move apart from the kernel although it is the kernel's
        // child. At 2.6 it weighs 26 times as much.
        auto* pb = popped->add<Rigidbody>();
        pb->mass = 2.6f;
        pb->isKinematic = true;
        pb->useGravity = false;
        pb->angularDrag = 0.3f;
        // Added last, when both bodies and the popped child are already in place.
        root.add<makeCorn>();
    };
}

Object* wall(World& w, const std::string& name, Object* parent, Vec3 at, Vec3 size, MaterialRef look) {
    // Mesh and collider are both unit boxes stretched by the same scale, so what is seen is what
    // the corn hits.
    Object* o = meshPart(w, name, parent, shapes::box(), std::move(look), at, Vec3(0.0f), size);
    box(o, Vec3(1.0f))->material = PhysicsMaterial{0.6f, 0.45f};
    return o;
}

} // namespace

void buildPopcornOven(World& w) {
    stage(w, {.camera = {0.3f, 1.25f, -8.6f},
              .cameraEuler = {6.0f, 0.0f, 0.0f},
              .fov = 46.0f,
              .background = palette::peachWash});
    sprite(w, "Kitchen", nullptr, wash("nature/kitchen", {1.0f, 0.95f, 0.88f, 1}, {0.98f, 0.86f, 0.78f, 1}),
           {20.0f, 24.0f}, {0, 1, 6}, -10);
    meshPart(w, "Counter", nullptr, shapes::roundedBox({9.0f, 0.3f, 4.0f}, 0.05f, 3),
             glossy("Counter", {0.92f, 0.92f, 0.95f, 1}, 0.5f), {0, -0.3f, 0.6f});

    // The oven: red enamel shell, a dark warm inside with a glowing element, a window of glass.
    Object* oven = w.create("Oven");
    auto red = glossy("Oven red", {0.88f, 0.16f, 0.18f, 1}, 0.75f);
    auto inside = glossy("Oven inside", {0.35f, 0.22f, 0.18f, 1}, 0.3f);
    const MeshRef shell = shapes::roundedBox(Vec3(1.0f), 0.06f, 3);
    // These enamel pieces are only for show and get no collider here; the corn is held in by the
    // wall() pieces further down.
    meshPart(w, "Top", oven, shell, red, {0.25f, 2.2f, -0.2f}, Vec3(0.0f), {2.9f, 0.28f, 1.6f});
    meshPart(w, "Bottom", oven, shell, red, {0.25f, 0.17f, -0.2f}, Vec3(0.0f), {2.9f, 0.36f, 1.6f});
    meshPart(w, "Panel", oven, shell, red, {1.35f, 1.18f, -0.2f}, Vec3(0.0f), {0.7f, 1.9f, 1.6f});
    for (int i = 0; i < 2; ++i) {
        // The cylinder stands along y, so it is tipped by 90 degrees to face the camera. The dials
        // sit at heights 1.55 and 1.0, and each mark lies just in front of its dial's face at z =
        // -1.07.
        meshPart(w, "Dial", oven, shapes::cylinder(0.17f, 0.1f, 24),
                 glossy("Dial", {0.95f, 0.93f, 0.9f, 1}, 0.6f), {1.35f, 1.55f - 0.55f * i, -1.02f},
                 {-90, 0, 0});
        meshPart(w, "Dial mark", oven, shapes::box(), glossy("Dial mark", palette::ink, 0.4f),
                 {1.35f, 1.62f - 0.55f * i, -1.08f}, Vec3(0.0f), {0.03f, 0.1f, 0.02f});
    }
    for (float x : {-1.05f, 1.35f})
        meshPart(w, "Foot", oven, shapes::cylinder(0.08f, 0.1f, 12), glossy("Foot", palette::charcoal, 0.3f),
                 {x, -0.1f, -0.85f});
    // Six walls close the chamber on every side, the window being the front one. Inside, it runs
    // from 0.45 to 2.0 in height and from -1.04 to 0.96 in width; moving one wall alone can open a
    // gap for the corn.
    wall(w, "Floor", oven, {0.0f, kFloorY - 0.05f, -0.2f}, {2.1f, 0.1f, 1.5f}, inside);
    wall(w, "Ceiling", oven, {0.0f, 2.05f, -0.2f}, {2.1f, 0.1f, 1.5f}, inside);
    wall(w, "Left", oven, {-1.1f, 1.25f, -0.2f}, {0.12f, 1.8f, 1.6f}, red);
    wall(w, "Right", oven, {1.0f, 1.25f, -0.2f}, {0.08f, 1.8f, 1.6f}, inside);
    wall(w, "Back", oven, {0.0f, 1.25f, 0.5f}, {2.1f, 1.8f, 0.1f}, inside);
    Object* window = wall(w, "Window", oven, {0.0f, 1.25f, -0.96f}, {2.1f, 1.7f, 0.04f},
                          glass("Window", {0.95f, 0.8f, 0.6f, 0.16f}));
    // A shadow from the pane would darken the inside it is meant to show.
    window->get<MeshRenderer>()->castShadows = false;
    // Without a collider: kernels rest on the floor at 0.45 and lie through the rack, which is
    // only 0.02 thick.
    meshPart(w, "Rack", oven, shapes::roundedBox({1.9f, 0.02f, 1.3f}, 0.01f, 1),
             glossy("Rack", palette::steel, 0.9f), {0.0f, kFloorY + 0.02f, -0.2f});
    // The ring's top is at 1.99, just under the ceiling at 2.0. Stretching x by 1.6 makes an oval
    // that still fits between the side walls.
    Object* element = meshPart(w, "Element", oven, shapes::torus(0.5f, 0.03f, 32, 8),
                               glow("Element", {1.0f, 0.45f, 0.15f, 1}, 1.6f), {0.0f, 1.96f, -0.2f},
                               Vec3(0.0f), {1.6f, 1.0f, 1.0f});
    // The light belongs to the element, so it moves with it and shines from the middle of the
    // ring.
    auto* lamp = element->add<Light>();
    lamp->type = Light::Type::Point;
    lamp->color = {1.0f, 0.7f, 0.4f, 1};
    lamp->intensity = 1.2f;
    lamp->range = 2.5f;
    lamp->shadows = false;

    Object* ctl = w.create("ovenScript");
    auto* toy = ctl->add<ovenScript>();
    toy->corn = kernelTemplate();
    toy->cornP = w.create("Kernels", ctl);
    // Clip names count from 1. The joined strings are temporaries that last until the whole
    // statement ends, so their pointers hold during the soundChild call but not after it.
    for (int i = 1; i <= 8; ++i)
        toy->cornS.emplace_back(
            soundChild(w, ctl, "Pop" + std::to_string(i), ("popcorn/" + std::to_string(i)).c_str()));

    // The button under the oven: pressing it starts the kernels; lifting the finger stops them.
    Object* canvas = w.create("OvenCanvas");
    canvas->add<Canvas>()->sortingOrder = 3;
    Object* btn = shellui::element(w, "OvenButton", canvas, {0.5f, 0.0f}, {0.0f, 260.0f}, {330.0f, 330.0f});
    shellui::image(btn, {0.95f, 0.75f, 0.2f, 1}, "circle", true);
    Object* cap = shellui::element(w, "Cap", btn, {0.5f, 0.5f}, {0.0f, 8.0f}, {260.0f, 260.0f});
    // The cap covers the middle of the button and would take the touch itself; without it as a
    // target, the press reaches the button's own image.
    shellui::image(cap, {1.0f, 0.86f, 0.35f, 1}, "circle")->raycastTarget = false;
    shellui::label(w, cap, "Label", "HOLD", 64.0f, palette::ink);
    auto* button = btn->add<Button>();
    // The handler keeps a Ref, not the raw pointer, and asks it again at each press, so a press
    // after the script is gone does nothing.
    Ref<ovenScript> oven2(toy);
    button->onPointerDown.push_back([oven2] {
        if (ovenScript* o = oven2.get()) o->create();
    });
    addToyBar(w);
}

} // namespace fb
