// "NutBolt": a zinc-plated bolt standing on its head, a hex nut screwed along it by swipes.
// "MoneyMachine": a money gun spitting tumbling green notes while its button is held.
#include "toys/cutting/workshop.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/cutting/workbench.h"

#include <cmath>
#include <string>

namespace fb {

using namespace bench;

// Sets the stage first, then the bolt with the nut as its child, and last the nutActivity that is
// given the nut and its sound. The heights belong together: thread, head and nut are all placed in
// the bolt's own frame.
void buildNutBolt(World& w) {
    stage(w, {.camera = {0.0f, 1.6f, -11.0f},
              .cameraEuler = {8.0f, 0.0f, 0.0f},
              .fov = 45.0f,
              .background = palette::greyWash,
              .keyEuler = {35.0f, -35.0f, 0.0f}});
    auto zinc = metal("Zinc", {0.82f, 0.86f, 0.9f, 1.0f}, 0.8f);
    zinc->texture = "brushed";
    piece(w, "Bench", nullptr, shapes::roundedBox({12.0f, 0.6f, 8.0f}, 0.2f, 3),
          [] {
              auto m = matte("Bench Wood", {0.78f, 0.6f, 0.42f, 1.0f});
              m->texture = "wood";
              return m;
          }(),
          {0.0f, -3.6f, 1.0f});

    Object* bolt = w.create("Bolt");
    bolt->setPosition({0.0f, 0.0f, 0.0f});
    // The shank: a thread of crests and roots turned along its length.
    std::vector<Vec2> thread{{0.0f, -2.9f}, {0.62f, -2.9f}};
    // Each step adds a crest of radius 0.62 and a root of 0.5 half a pitch higher, so crests are
    // 0.2 apart: -2.75, -2.55 and so on up to 2.25. These are closed rings, not a spiral, so the
    // shank looks the same however far it is turned.
    for (int k = 0; k < 26; ++k) {
        const float y = -2.75f + 0.2f * k;
        thread.push_back({0.62f, y});
        thread.push_back({0.5f, y + 0.1f});
    }
    thread.push_back({0.62f, 2.55f});
    thread.push_back({0.55f, 2.7f});
    // Back to radius 0, which closes the tip as the first point closes the bottom.
    thread.push_back({0.0f, 2.72f});
    // Flat shading keeps the crests sharp; smooth normals would blur them into a rod.
    piece(w, "Thread", bolt, lathe(thread, 32, false), zinc, Vec3(0.0f));
    // Centred at -3.25 and 0.7 high, so its top at -2.9 meets the start of the thread. The 30
    // degree turn brings a flat round to face the camera.
    piece(w, "Head", bolt, hexPrism(2.2f, 0.7f), zinc, {0.0f, -3.25f, 0.0f}, {0.0f, 30.0f, 0.0f});

    Object* nut = w.create("Nut", bolt);
    nut->setLocalPosition({0.0f, 0.2f, 0.0f});
    // The bore radius of 0.64 leaves 0.02 around the 0.62 crests. Change one and the other has to
    // follow, or the thread pokes through the nut.
    show(nut, hexNut(1.9f, 0.8f, 0.64f), metal("Nut Steel", {0.9f, 0.9f, 0.88f, 1.0f}, 0.9f));
    // As wide as the nut is across its corners, about 2.19, so a touch on a corner still hits.
    nut->add<BoxCollider>()->size = {2.2f, 0.8f, 2.2f};

    Object* game = w.create("NutBolt");
    auto* toy = game->add<nutActivity>();
    toy->nut = nut;
    toy->nutS = soundChild(w, game, "Ratchet", "ratchet", 0.8f);
    addToyBar(w);
}

namespace {

// Returns a recipe that runs for each new note. The mesh and both materials are captured by copy
// because the recipe outlives this call; notes share them, so changing a material changes every
// note made with it.
Prefab note(MeshRef sheet, MaterialRef paper, MaterialRef ink) {
    return [=](Object& root) {
        World& w = root.world();
        root.name = "Note";
        show(&root, sheet, paper);
        // The portrait oval and the corner numbers, printed in a deeper green.
        piece(w, "Oval", &root, shapes::sphere(0.5f, 16, 8), ink, {0.0f, 0.03f, 0.0f}, Vec3(0.0f),
              {1.2f, 0.05f, 1.2f});
        for (float x : {-1.55f, 1.55f})
            piece(w, "Corner", &root, shapes::box({0.4f, 0.05f, 0.4f}), ink, {x, 0.03f, 0.55f});
        auto* box = root.add<BoxCollider>();
        box->size = {4.0f, 0.05f, 1.9f};
        auto* rb = root.add<Rigidbody>();
        rb->mass = 1.0f;
        rb->drag = 1.4f;
        rb->angularDrag = 0.4f;
        // A new note hangs still, as neither forces nor gravity move it until these two settings
        // are changed.
        rb->isKinematic = true;
        rb->useGravity = false;
    };
}

} // namespace

// Builds the gun tilted by 20 degrees, the base that notes are laid out from, and the hold button.
// The script is added before the button because the button's handlers refer to it.
void buildMoneyMachine(World& w) {
    stage(w, {.camera = {0.0f, 2.5f, -14.0f},
              .cameraEuler = {6.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = palette::mintWash,
              .keyEuler = {40.0f, -30.0f, 0.0f}});
    w.system<Physics>().killFloorY = -10.0f; // notes fall out of view and leave

    Object* machine = w.create("MoneyMachine");
    machine->setPosition({-1.4f, 0.2f, 0.0f});
    const MaterialRef body = gloss("Gun Body", {0.13f, 0.6f, 0.3f, 1.0f}, 0.85f);
    const MaterialRef dark = gloss("Gun Grip", palette::charcoal, 0.6f);
    const MaterialRef gold = metal("Gun Gold", {1.0f, 0.8f, 0.3f, 1.0f}, 0.9f);
    piece(w, "Body", machine, shapes::roundedBox({3.2f, 1.8f, 1.6f}, 0.4f, 4), body, {0.0f, 0.0f, 0.0f},
          {0.0f, 0.0f, 20.0f});
    piece(w, "Grip", machine, shapes::roundedBox({0.9f, 2.2f, 1.1f}, 0.3f, 4), dark, {-0.9f, -1.5f, 0.0f},
          {0.0f, 0.0f, 12.0f});
    piece(w, "Slot", machine, shapes::roundedBox({0.3f, 1.2f, 1.7f}, 0.1f, 2), gold, {1.55f, 0.6f, 0.0f},
          {0.0f, 0.0f, 20.0f});
    piece(w, "Stack", machine, shapes::roundedBox({1.6f, 0.9f, 0.2f}, 0.08f, 2),
          gloss("Stack", {0.55f, 0.8f, 0.5f, 1.0f}, 0.3f), {0.0f, 0.3f, -0.85f}, {0.0f, 0.0f, 20.0f});

    // Notes come out of the slot: the base's up axis points out of it, its local z along the muzzle.
    Object* base = w.create("machineBase", machine);
    // Anything placed under the base shrinks with it: a sheet 4.0 long becomes 1.6, which fits the
    // slot's depth of 1.7.
    base->setLocalScale(Vec3(0.4f));
    // Must match the 20 degrees given to the body and the slot, or notes leave at an angle to the
    // gun.
    const float tilt = glm::radians(20.0f);
    const Vec3 along{std::cos(tilt), std::sin(tilt), 0.0f}, up{-std::sin(tilt), std::cos(tilt), 0.0f};
    // The columns are the base's x, y and z axes. The cross product makes them a right-handed set,
    // as a rotation needs, and points local x towards the camera, so the long side of a note lies
    // across the gun.
    base->setLocalRotation(glm::quat_cast(glm::mat3(glm::cross(up, along), up, along)));
    // Steps back from the slot along the muzzle by 6.74 * 0.4 = 2.696, so a point at local z 6.74
    // under the base lands exactly on (1.55, 0.75). The factor 0.4 is the base's scale and has to
    // change with it.
    base->setLocalPosition(Vec3(1.55f, 0.75f, 0.0f) - along * (6.74f * 0.4f));

    auto* toy = machine->add<machineScript>();
    toy->machineBase = base;
    auto paper = gloss("Note Paper", {0.62f, 0.86f, 0.55f, 1.0f}, 0.25f);
    paper->texture = "stripes";
    toy->money =
        note(shapes::box({4.0f, 0.04f, 1.9f}), paper, gloss("Note Ink", {0.2f, 0.5f, 0.25f, 1.0f}, 0.3f));
    toy->moneyS = sound(w.create("Whirr", machine), Clips::get("counter"), 1.0f, true);

    Object* ui = canvas(w, "MoneyUi");
    Object* btn =
        roundButton(w, ui, "moneyBtn", {0.0f, 260.0f}, 300.0f, palette::green, "coin", *toy, nullptr);
    // roundButton was given no function and so added no Button. This one separates press from
    // release, which a plain click handler could not do for a machine that runs while held.
    auto* b = btn->add<Button>();
    // The handler holds a Ref, not a bare pointer, and does nothing once the script is gone.
    b->onPointerDown.push_back([t = Ref<machineScript>(toy)] {
        if (machineScript* m = t.get()) m->pressBtn();
    });
    b->onPointerUp.push_back([t = Ref<machineScript>(toy)] {
        if (machineScript* m = t.get()) m->butnUp();
    });
    addToyBar(w);
}

} // namespace fb
