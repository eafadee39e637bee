// "SoapCutting": a translucent pastel bar of soap on a slanted dish, shaved slice by slice by a knife that
// slides up and down its side; the shavings slide off into the basin and a fresh bar takes the old one's
// place when it is gone.
#include "interaction/drag.h"
#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/cutting/slicing_parts.h"
#include "sounds/sounds.h"
#include "toys/cutting/blade_cutting.h"

#include <string>

namespace fb {

using namespace slicing;

namespace {

// The bar's 80 slices lie in a stack tilted down to the -x side, so a freed slice slides off.
constexpr float kTilt = 40.0f;
constexpr float kSliceThickness = 0.045f;
constexpr Vec3 kSliceSize{2.2f, kSliceThickness - 0.004f, 2.4f};
constexpr Vec3 kBarAt{0.18f, 0.0f, 8.45f};
constexpr Vec3 kStackOffset{-0.3f, -1.75f, 0.0f};
// The knife's edge: a flat blade reaching left from its handle across the whole stack.
constexpr Vec3 kEdgeSize{4.2f, 0.3f, 2.8f};
constexpr Vec3 kEdgeAt{-2.65f, -0.45f, 0.0f};

Prefab soapBar(MaterialRef look, MeshRef mesh) {
    return [look, mesh](Object& root) {
        World& w = root.world();
        root.name = "SoapBar";
        Object* stack = w.create("Stack", &root);
        stack->setLocalPosition(kStackOffset);
        stack->setLocalEulerAngles({0.0f, 0.0f, kTilt});
        for (int i = 0; i < soapScene::kSlices; ++i) {
            Object* s = piece(w, "Slice" + std::to_string(i + 1), stack, mesh, look,
                              {0.0f, (static_cast<float>(i) + 0.5f) * kSliceThickness, 0.0f});
            s->tag = "soap";
            s->add<BoxCollider>()->size = kSliceSize;
            auto* rb = s->add<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            rb->mass = 0.2f;
        }
    };
}

} // namespace

void buildSoapCutting(World& w) {
    const Vec3 focus{-1.3f, -0.6f, 8.45f};
    const Vec3 eye{2.6f, 4.4f, -1.6f};
    stage(w, {.camera = eye,
              .cameraEuler = lookEuler(eye, focus),
              .fov = 50.0f,
              .background = palette::skyWash,
              .keyEuler = {50.0f, -20.0f, 0.0f}});
    w.system<Physics>().killFloorY = -12.0f;

    // The slanted dish the bar rests on, and the basin below where the shavings land.
    const Vec3 stackAt = kBarAt + kStackOffset;
    Object* dish =
        piece(w, "Dish", nullptr, shapes::roundedBox({2.6f, 0.2f, 2.9f}, 0.08f, 3),
              glossy("Dish", palette::white, 0.9f),
              stackAt + quatFromEuler({0.0f, 0.0f, kTilt}) * Vec3(0.0f, -0.1f, 0.0f), {0.0f, 0.0f, kTilt});
    dish->add<BoxCollider>()->size = {2.6f, 0.2f, 2.9f};
    Object* basin = piece(w, "Basin", nullptr, shapes::roundedBox({7.0f, 0.3f, 5.0f}, 0.12f, 3),
                          glossy("Basin", palette::lilac, 0.7f), kBarAt + Vec3(-1.2f, -3.6f, 0.0f));
    basin->add<BoxCollider>()->size = {7.0f, 0.3f, 5.0f};
    // Shavings are cleared away from the basin's far end.
    Object* drain = w.create("Drain");
    drain->setPosition(kBarAt + Vec3(-4.6f, -3.2f, 0.0f));
    auto* zone = drain->add<BoxCollider>();
    zone->isTrigger = true;
    zone->size = {1.8f, 1.5f, 6.0f};
    drain->add<destroySoap>();

    // The bar: see-through pastel soap.
    const MaterialRef soapLook = jelly("Soap", glm::mix(palette::pink, palette::white, 0.15f), 0.93f, 0.9f);
    const MeshRef sliceMesh = shapes::roundedBox(kSliceSize, 0.018f, 1);
    Object* game = w.create("SoapScene");
    auto* scene = game->add<soapScene>();
    scene->soap = soapBar(soapLook, sliceMesh);
    scene->obj = w.instantiate(scene->soap, kBarAt);

    // The knife: a thin flat steel blade held from the right by a handle and a neck.
    Object* knife = w.create("knife");
    knife->setLocalPosition({1.34f, 2.39f, 8.24f});
    piece(w, "Blade", knife, shapes::roundedBox({kEdgeSize.x, 0.035f, kEdgeSize.z}, 0.015f, 2),
          steel("Knife blade"), kEdgeAt + Vec3(0.0f, 0.15f, 0.0f));
    piece(w, "Neck", knife, shapes::cylinder(0.07f, 0.75f, 12), steel("Knife neck", false),
          {-0.4f, -0.02f, 0.0f}, {0.0f, 0.0f, 90.0f});
    piece(w, "Handle", knife, shapes::capsule(0.2f, 1.3f, 16, 4),
          glossy("Knife handle", palette::coral, 0.7f), {0.4f, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f});
    // Where the finger takes it, and the edge that cuts (both only sense: the blade pushes nothing).
    auto* hold = knife->add<BoxCollider>();
    hold->isTrigger = true;
    hold->size = {1.9f, 0.6f, 0.6f};
    hold->center = {0.2f, 0.0f, 0.0f};
    auto* edge = knife->add<BoxCollider>();
    edge->isTrigger = true;
    edge->size = kEdgeSize;
    edge->center = kEdgeAt;
    clinkOnTouch(w, knife);
    knife->add<drag_knife>();
    auto* cut = knife->add<hitSoap>();
    cut->soap = sound(knife, sounds::cut(sounds::CutKind::Soap, 1), 0.9f);
    scene->knife = knife;

    addToyBar(w);
}

} // namespace fb
