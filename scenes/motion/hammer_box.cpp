// "HammerBox": a wooden box with four glossy buttons under a toy mallet; each blow pops out a bouncing ball.
#include "toys/motion/hammer_box.h"

#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/motion/mech_parts.h"
#include "sounds/sounds.h"

#include <string>

namespace fb {

using namespace mech;

namespace {

// The buttons sit in a deck scaled down, so their travel (local y 2.48 down to -0.99) is half a unit.
constexpr float kDeckScale = 0.15f;
constexpr float kDeckY = 2.0f;
constexpr float kBoxTop = 2.2f;
// The mallet's head hangs this far in front of its pivot (towards the player) and below its handle.
constexpr float kReach = 1.1f;
constexpr float kHeadDrop = 0.26f;

Object* solid(World& w, const std::string& name, Object* parent, MeshRef mesh, MaterialRef m, Vec3 pos,
              Vec3 size) {
    Object* o = part(w, name, parent, std::move(mesh), std::move(m), pos);
    auto* box = o->add<BoxCollider>();
    box->size = size;
    box->material = PhysicsMaterial::wood();
    return o;
}

} // namespace

void buildHammerBox(World& w) {
    stage(w, {.camera = {-0.8f, 9.0f, -7.0f},
              .cameraEuler = {41.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = palette::skyWash,
              .keyEuler = {55.0f, -25.0f, 0.0f},
              .fillOffset = {-3.0f, 1.0f, 3.0f}});

    // The table and a shallow tray in front of the box where the balls land.
    const MaterialRef table = wood("Table", {0.93f, 0.86f, 0.74f, 1.0f});
    solid(w, "Table", nullptr, shapes::box({14.0f, 0.4f, 16.0f}), table, {-0.8f, -0.2f, 1.0f},
          {14.0f, 0.4f, 16.0f});
    const MaterialRef trayWood = wood("Tray", {0.78f, 0.55f, 0.33f, 1.0f});
    Object* tray = w.create("Tray");
    tray->setPosition({-0.8f, 0.0f, -1.2f});
    solid(w, "TrayFront", tray, shapes::roundedBox({3.6f, 0.5f, 0.16f}, 0.06f), trayWood,
          {0.0f, 0.25f, -1.6f}, {3.6f, 0.5f, 0.16f});
    solid(w, "TrayLeft", tray, shapes::roundedBox({0.16f, 0.5f, 3.4f}, 0.06f), trayWood, {-1.8f, 0.25f, 0.0f},
          {0.16f, 0.5f, 3.4f});
    solid(w, "TrayRight", tray, shapes::roundedBox({0.16f, 0.5f, 3.4f}, 0.06f), trayWood, {1.8f, 0.25f, 0.0f},
          {0.16f, 0.5f, 3.4f});

    // The box: varnished pine with a darker lid and a slot the balls come out of.
    const MaterialRef pine = wood("Pine", {0.96f, 0.74f, 0.46f, 1.0f});
    const MaterialRef lid = wood("Lid", {0.82f, 0.55f, 0.3f, 1.0f});
    Object* box = w.create("Box");
    solid(w, "Body", box, shapes::roundedBox({3.3f, 2.0f, 2.9f}, 0.12f), pine, {-0.8f, 1.0f, 2.75f},
          {3.3f, 2.0f, 2.9f});
    part(w, "LidPlate", box, shapes::roundedBox({3.4f, 0.2f, 3.0f}, 0.08f), lid,
         {-0.8f, kBoxTop - 0.1f, 2.75f});
    part(w, "Slot", box, shapes::roundedBox({0.8f, 0.55f, 0.05f}, 0.1f),
         makeMaterial("Slot", palette::charcoal, 0.2f), {-0.98f, 1.28f, 1.29f});

    // The buttons, red, blue, yellow and green, each under the mallet's head when it stands over it.
    auto* toy = w.create("HammerBox")->add<Boxmanager>();
    const Color colours[] = {palette::red,    palette::blue,   palette::yellow, palette::green,
                             palette::orange, palette::purple, palette::rose,   palette::teal};
    const char* colourNames[] = {"Red", "Blue", "Yellow", "Green", "Orange", "Purple", "Pink", "Teal"};
    for (int i = 0; i < 8; ++i)
        toy->matColors.push_back(plastic(std::string(colourNames[i]) + " Plastic", colours[i]));
    Object* deck = w.create("ButtonDeck");
    deck->setPosition({0.0f, kDeckY, 0.0f});
    deck->setLocalScale(Vec3(kDeckScale));
    const char* names[] = {"redButton", "blueButton", "yellowButton", "greenButton"};
    const Vec3 over[] = {Boxmanager::kOverRed, Boxmanager::kOverBlue, Boxmanager::kOverYellow,
                         Boxmanager::kOverGreen};
    const MeshRef cap = shapes::cylinder(2.8f, 4.0f, 40);
    const MeshRef collar = shapes::torus(3.1f, 0.45f, 40, 12);
    const MaterialRef collarLook = plastic("Collar", palette::ink);
    for (int i = 0; i < 4; ++i) {
        const Vec3 at = over[i] - Vec3(0.0f, 0.0f, kReach);
        Object* b = part(w, names[i], deck, cap, toy->matColors[static_cast<size_t>(i)],
                         {at.x / kDeckScale, Boxmanager::kButtonUp, at.z / kDeckScale});
        b->tag = "balls";
        b->add<BoxCollider>()->size = {5.6f, 4.0f, 5.6f};
        toy->btns.emplace_back(b);
        part(w, std::string(names[i]) + "Collar", deck, collar, collarLook,
             {at.x / kDeckScale, (kBoxTop - kDeckY) / kDeckScale + 0.2f, at.z / kDeckScale});
    }

    // The mallet: a beech handle and a barrel head with red rubber faces, turning about its pivot.
    Object* hammer = w.create("Hammer");
    hammer->setPosition(Boxmanager::kOverRed);
    hammer->setLocalEulerAngles(Boxmanager::kRaised);
    const MaterialRef beech = wood("Beech", {0.98f, 0.84f, 0.6f, 1.0f});
    part(w, "Handle", hammer, shapes::capsule(0.09f, 2.0f, 16, 6), beech, {-0.25f, -kHeadDrop, 0.0f},
         {0.0f, 0.0f, 90.0f});
    Object* head = part(w, "Head", hammer, shapes::cylinder(0.3f, 0.62f, 32), beech,
                        {-kReach, -kHeadDrop, 0.0f}, {90.0f, 0.0f, 0.0f});
    const MaterialRef rubber = plastic("Mallet Rubber", palette::red);
    part(w, "FaceFront", head, shapes::cylinder(0.31f, 0.12f, 32), rubber, {0.0f, 0.34f, 0.0f});
    part(w, "FaceBack", head, shapes::cylinder(0.31f, 0.12f, 32), rubber, {0.0f, -0.34f, 0.0f});
    toy->hammer = hammer;

    // Balls: glossy, rubbery and light; each shrinks away a few seconds after it lands.
    const MeshRef ballMesh = shapes::sphere(0.22f, 24, 12);
    toy->ballTemplateLook = toy->matColors[0];
    toy->ballTemplate = [ballMesh](Object& root) {
        root.name = "Ball";
        look(&root, ballMesh, nullptr);
        auto* col = root.add<SphereCollider>();
        col->radius = 0.22f;
        col->material = PhysicsMaterial::rubber();
        auto* body = root.add<Rigidbody>();
        body->mass = 0.08f;
        body->angularDrag = 0.4f;
        body->setVelocity({0.0f, 2.6f, -2.4f});
        root.add<scaledown>();
    };
    toy->part1 = burst("Sparks", {.count = 8,
                                  .color = {1.0f, 0.95f, 0.7f, 0.9f},
                                  .speed = {1.2f, 2.4f},
                                  .size = {0.05f, 0.1f},
                                  .life = {0.2f, 0.35f},
                                  .sprite = "sparkle",
                                  .additive = true});
    sound(toy->object(), sounds::hammerHit(2), 0.9f);
    toy->countTxt = counter(w, "Taps", palette::orange);
    addToyBar(w);
}

} // namespace fb
