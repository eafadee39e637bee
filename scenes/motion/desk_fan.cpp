// "DeskFan": a retro desk fan with a wire guard; the button on its base switches it on and off, and switched
// off it runs down slowly while the head turns back.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/motion/mech_parts.h"
#include "sounds/sounds.h"
#include "toys/motion/desk_toys.h"

#include <cmath>
#include <vector>

namespace fb {

using namespace mech;

namespace {

// The button's two places (pressed in, popped out) lie on a diagonal of its mount's frame; the mount turns
// that diagonal to point straight into the base and scales the travel down to 0.15 units.
constexpr float kMountTurn = -42.24f;
constexpr float kMountScale = 0.114f;

MeshRef guardSpoke(float angle) {
    std::vector<Vec3> path;
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i <= 14; ++i) {
        const float t = static_cast<float>(i) / 14.0f; // front middle, over the rim, back middle
        const float a = 3.1415927f * t;
        const float r = 1.72f * std::sin(a);
        const float z = -0.55f * std::cos(a) + (t > 0.5f ? 0.0f : 0.0f);
        path.push_back({r * c, r * s, t < 0.5f ? z : z * 0.8f});
    }
    const float radius = 0.022f;
    return shapes::tube(path, std::span<const float>(&radius, 1), 6, false);
}

} // namespace

void buildDeskFan(World& w) {
    stage(w, {.camera = {0.0f, 0.6f, -11.5f},
              .cameraEuler = {3.0f, 0.0f, 0.0f},
              .fov = 44.0f,
              .background = palette::skyWash,
              .keyEuler = {40.0f, -25.0f, 0.0f}});

    const MaterialRef enamel = plastic("Enamel", {0.55f, 0.85f, 0.78f, 1.0f});
    const MaterialRef chrome = metal("Chrome", {0.88f, 0.9f, 0.94f, 1.0f}, 0.92f);
    const MaterialRef cream = plastic("Cream", palette::cream);
    part(w, "Desk", nullptr, shapes::roundedBox({12.0f, 0.4f, 6.0f}, 0.1f),
         wood("Desk", {0.86f, 0.7f, 0.52f, 1.0f}), {0.0f, -3.75f, 1.0f});

    Object* base = part(w, "Base", nullptr, shapes::roundedBox({3.6f, 0.7f, 2.4f}, 0.3f, 5), enamel,
                        {0.0f, -3.2f, 0.6f});
    part(w, "Pole", base, shapes::cylinder(0.14f, 3.2f, 20), chrome, {0.0f, 1.8f, 0.3f});
    part(w, "Foot", base, shapes::cylinder(0.5f, 0.2f, 28), chrome, {0.0f, 0.42f, 0.3f});

    // The switch: a cream push button on the base's front.
    Object* mount = w.create("ButtonMount");
    mount->setLocalEulerAngles({0.0f, kMountTurn, 0.0f});
    mount->setLocalScale(Vec3(kMountScale));
    const Vec3 want{0.9f, -3.2f, 0.6f - 1.2f - 0.06f};
    mount->setPosition(want - (mount->transformPoint(fanScript::kPoppedOut) - mount->position()));
    Object* btn = w.create("btn", mount);
    btn->setLocalPosition(fanScript::kPoppedOut);
    auto* btnBox = btn->add<BoxCollider>();
    btnBox->size = Vec3(0.6f / kMountScale);
    Object* btnModel = w.create("Model", btn);
    btnModel->setRotation(quatFromEuler({90.0f, 0.0f, 0.0f}));
    btnModel->setLocalScale(Vec3(1.0f / kMountScale));
    look(btnModel, shapes::cylinder(0.26f, 0.3f, 28), plastic("Switch", palette::coral));
    part(w, "Bezel", base, shapes::torus(0.3f, 0.06f, 28, 10), chrome, {0.9f, 0.0f, -1.2f},
         {90.0f, 0.0f, 0.0f});

    // The head swings on top of the pole: motor, blades, blur disc and wire guard.
    Object* head = w.create("FanHead");
    head->setPosition({0.0f, 1.0f, 0.9f});
    head->setLocalEulerAngles(fanScript::kHeadTurned);
    part(w, "Motor", head, shapes::sphere(0.7f, 28, 14), enamel, {0.0f, 0.0f, 0.75f}, {},
         {1.0f, 1.0f, 1.25f});
    part(w, "Neck", head, shapes::cylinder(0.16f, 1.0f, 16), chrome, {0.0f, -0.7f, 0.8f});
    Object* wings = w.create("Wings", head);
    wings->setLocalPosition({0.0f, 0.0f, -0.1f});
    const MaterialRef blade = plastic("Blade", {0.7f, 0.9f, 1.0f, 1.0f});
    for (int i = 0; i < 3; ++i) {
        Object* arm = w.create("Arm" + std::to_string(i), wings);
        arm->setLocalEulerAngles({0.0f, 0.0f, 120.0f * static_cast<float>(i)});
        part(w, "Blade", arm, shapes::sphere(0.7f, 24, 12), blade, {0.0f, 0.85f, 0.0f}, {0.0f, 22.0f, 0.0f},
             {0.72f, 1.15f, 0.08f});
    }
    part(w, "Hub", wings, shapes::sphere(0.28f, 20, 10), cream, {0.0f, 0.0f, -0.08f});
    auto blurLook = makeMaterial("Blur", {0.75f, 0.9f, 1.0f, 0.0f}, 0.2f);
    blurLook->transparent = true;
    Object* blur =
        part(w, "Blur", head, shapes::disc(1.62f, 48), blurLook, {0.0f, 0.0f, -0.16f}, {-90.0f, 0.0f, 0.0f});
    blur->get<MeshRenderer>()->castShadows = false;
    auto* blurFx = blur->add<BladeBlur>();
    blurFx->blades = wings;
    Object* guard = w.create("Guard", head);
    guard->setLocalPosition({0.0f, 0.0f, -0.1f});
    part(w, "Rim", guard, shapes::torus(1.72f, 0.05f, 64, 8), chrome, Vec3(0.0f), {90.0f, 0.0f, 0.0f});
    part(w, "Ring", guard, shapes::torus(0.9f, 0.025f, 48, 6), chrome, {0.0f, 0.0f, -0.47f},
         {90.0f, 0.0f, 0.0f});
    for (int i = 0; i < 16; ++i)
        part(w, "Spoke" + std::to_string(i), guard, guardSpoke(static_cast<float>(i) * 0.3926991f), chrome,
             Vec3(0.0f));
    part(w, "Badge", guard, shapes::cylinder(0.3f, 0.06f, 24), plastic("Badge", palette::coral),
         {0.0f, 0.0f, -0.56f}, {90.0f, 0.0f, 0.0f});

    auto* fan = w.create("DeskFan")->add<fanScript>();
    fan->fan = head;
    fan->wings = wings;
    AudioSourceDef run;
    run.clip = sounds::fanRunLoop();
    run.loop = true;
    fan->startS = head->add<AudioSource>(run);
    fan->stopS = soundChild(w, head, "RunDown", sounds::fanRunDown());
    addToyBar(w);
}

} // namespace fb
