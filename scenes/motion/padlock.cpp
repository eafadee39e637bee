// "Padlock": a brass padlock with a chrome shackle and a steel key sitting in its keyhole. Push the key in,
// turn it a quarter turn, and the shackle springs open; the button locks it again.
#include "toys/motion/padlock.h"

#include "interaction/drag.h"
#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/motion/mech_parts.h"
#include "sounds/sounds.h"

#include <vector>

namespace fb {

using namespace mech;

namespace {

// The key's rail runs along its parent's local z (held at x 0, y 8.93, z from -9.06 out to -7.3 in). The
// parent turns that axis to point up into the keyhole and halves it, so the key travels 0.88 units.
constexpr float kRailScale = 0.5f;
constexpr Vec3 kRailAt{0.0f, 2.65f, 0.5f * 8.93f};
constexpr float kKeyStart = -7.9f; // resting part-way in, its blade already in the keyhole

MeshRef shackleMesh() {
    // A U of round bar about its long leg's axis: offsets from the pivot in the lock's frame, then into the
    // shackle's own frame (turned a quarter turn about z, so its local x is the lock's up).
    std::vector<Vec3> path;
    auto add = [&](float x, float y) { path.push_back({y, -x, 0.0f}); };
    for (float y = -0.5f; y < 1.0f; y += 0.25f)
        add(0.0f, y);
    for (int i = 0; i <= 16; ++i) {
        const float a = 3.1415927f * (1.0f - static_cast<float>(i) / 16.0f);
        add(0.7f + 0.7f * std::cos(a), 1.0f + 0.7f * std::sin(a));
    }
    for (float y = 0.75f; y > 0.0f; y -= 0.25f)
        add(1.4f, y);
    add(1.4f, 0.02f);
    const float radius = 0.17f;
    return shapes::tube(path, std::span<const float>(&radius, 1), 20, true);
}

} // namespace

void buildPadlock(World& w) {
    stage(w, {.camera = {0.0f, -1.6f, -10.0f},
              .cameraEuler = {-8.0f, 0.0f, 0.0f},
              .fov = 42.0f,
              .background = palette::greyWash,
              .keyEuler = {35.0f, -35.0f, 0.0f},
              .fillOffset = {-4.0f, -2.0f, 4.0f}});

    const MaterialRef brass = metal("Brass", {0.93f, 0.72f, 0.32f, 1.0f}, 0.8f);
    const MaterialRef chrome = metal("Chrome", {0.9f, 0.92f, 0.96f, 1.0f}, 0.95f);
    const MaterialRef steel = metal("Steel", {0.72f, 0.75f, 0.8f, 1.0f}, 0.7f);
    const MaterialRef dark = makeMaterial("Keyhole", palette::charcoal, 0.3f);

    Object* lock = w.create("Lock");
    part(w, "Body", lock, shapes::roundedBox({2.8f, 2.0f, 1.0f}, 0.3f, 6), brass, {0.0f, 0.0f, 0.0f});
    part(w, "Plate", lock, shapes::roundedBox({1.6f, 0.9f, 0.06f}, 0.12f),
         makeMaterial("Plate", {0.78f, 0.55f, 0.22f, 1.0f}, 0.6f), {0.0f, 0.1f, -0.5f});
    part(w, "Keyhole", lock, shapes::disc(0.14f, 24), dark, {0.0f, -1.005f, 0.0f}, {180.0f, 0.0f, 0.0f});
    part(w, "ShackleHole", lock, shapes::disc(0.2f, 24), dark, {0.7f, 1.005f, 0.0f});

    Object* pivot = w.create("ShacklePivot", lock);
    pivot->setLocalPosition({-0.7f, 1.0f, 0.0f});
    pivot->setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    Object* shackle = part(w, "Shackle", pivot, shackleMesh(), chrome, Vec3(0.0f));

    // The key: its rail frame, the key object the handle and the dial drive, and the model in the lock's
    // axes.
    Object* rail = w.create("KeyRail");
    rail->setPosition(kRailAt);
    rail->setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    rail->setLocalScale(Vec3(kRailScale));
    Object* key = w.create("key", rail);
    key->setLocalPosition({0.0f, 8.93f, kKeyStart});
    auto* grip = key->add<BoxCollider>();
    grip->size = {1.9f, 0.5f, 2.4f};
    grip->center = {0.0f, 0.0f, -0.9f};
    key->add<drag_key>();
    auto* dial = key->add<SelectableDial>();
    dial->axis = {0.0f, 0.0f, 1.0f};
    dial->limited = true;
    dial->minAngle = 0.0f;
    dial->maxAngle = lockScene::kOpenAt;
    dial->setEnabled(false);
    Object* model = w.create("KeyModel", key);
    model->setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    model->setLocalScale(Vec3(1.0f / kRailScale));
    part(w, "Blade", model, shapes::roundedBox({0.16f, 0.95f, 0.07f}, 0.03f), steel, {0.0f, 0.47f, 0.0f});
    for (int i = 0; i < 3; ++i)
        part(w, "Bit" + std::to_string(i), model, shapes::roundedBox({0.12f, 0.1f, 0.07f}, 0.03f), steel,
             {0.12f, 0.3f + 0.22f * static_cast<float>(i), 0.0f});
    part(w, "Shoulder", model, shapes::roundedBox({0.36f, 0.14f, 0.1f}, 0.04f), steel, {0.0f, -0.05f, 0.0f});
    Object* bow = part(w, "Bow", model, shapes::torus(0.3f, 0.1f, 32, 12), steel, {0.0f, -0.48f, 0.0f},
                       {90.0f, 0.0f, 0.0f});
    part(w, "Tag", bow, shapes::cylinder(0.2f, 0.06f, 24), plastic("Key Tag", palette::coral), Vec3(0.0f));

    // The button shown while the lock is open.
    Object* canvas = w.create("LockCanvas");
    canvas->add<Canvas>()->sortingOrder = 4;
    Object* button =
        shellui::element(w, "buttonlock", canvas, {0.5f, 0.0f}, {0.0f, 230.0f}, {420.0f, 150.0f});
    shellui::image(button, palette::ink, "rounded", true);
    shellui::label(w, button, "Label", "Lock it", 60.0f, palette::paper);

    auto* toy = w.create("Padlock")->add<lockScene>();
    toy->key = key;
    toy->uperPart = shackle;
    toy->buttonlock = button;
    toy->lockS = sound(lock, sounds::padlockClunk(), 0.9f);
    toy->keyS = soundChild(w, lock, "KeyClick", sounds::padlockClick());
    shellui::button(button, *toy, &lockScene::resetLock);
    button->setActive(false);
    addToyBar(w);
}

} // namespace fb
