// "RollerCutter": a wooden drum studded with star, heart or circle cutters full of dough spins on its stand.
// Holding the blade button pushes a steel blade against it: each cutter it meets is cut empty and its dough
// piece pops out over the blade and tumbles away. Passing the far side of the stand refills the cutters.
#include "toys/cutting/roller.h"

#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/cutting/workbench.h"

#include <cmath>
#include <string>
#include <vector>

namespace fb {

using namespace bench;

namespace {

constexpr float kDrumRadius = 1.2f;
constexpr float kDrumLength = 4.8f;
constexpr float kCutterRadius = 1.33f; // where a cutter's dough sits, from the axis
constexpr float kDoughDepth = 0.22f;
constexpr int kRings = 5, kAround = 8;
constexpr float kBladeMountX =
    -2.5f; // the blade's edge meets the cutters at local x 1.15, clears them at 0.866

struct DrumKind {
    const char* name;
    const char* icon;
    Color dough;
    std::vector<Vec2> outline;
};

// A turn that lays a flat shape (its depth along z) on the drum's surface at `angle` around its axis (y).
Quat onSurface(float angle) {
    const Vec3 radial{std::cos(angle), 0.0f, std::sin(angle)};
    const Vec3 axis{0.0f, 1.0f, 0.0f};
    return glm::quat_cast(glm::mat3(glm::cross(axis, radial), axis, radial));
}

Object* drum(World& w, const DrumKind& kind, const MaterialRef& wood, const MaterialRef& steel) {
    Object* d = w.create(std::string(kind.name) + " Drum");
    d->setLocalEulerAngles({90.0f, 0.0f, 0.0f}); // its own y along the world's z, the axis it spins about
    // The first child holds the cutters, as the script expects.
    Object* cutters = w.create("Cutters", d);
    show(d, shapes::cylinder(kDrumRadius, kDrumLength, 48), wood);
    for (float y : {-kDrumLength * 0.5f, kDrumLength * 0.5f})
        piece(w, "Rim", d, shapes::torus(kDrumRadius, 0.06f, 48, 8), steel, {0.0f, y, 0.0f});

    const MeshRef dough = extrude(kind.outline, kDoughDepth);
    std::vector<Vec2> bigger;
    for (Vec2 p : kind.outline)
        bigger.push_back(p * 1.14f);
    const MeshRef mould = extrude(bigger, 0.08f);
    const MaterialRef doughLook = gloss(std::string(kind.name) + " Dough", kind.dough, 0.35f);
    for (int r = 0; r < kRings; ++r) {
        const float y = (static_cast<float>(r) - (kRings - 1) * 0.5f) * 0.95f;
        for (int k = 0; k < kAround; ++k) {
            // Every other ring is set half a step round, so one of each ring is always under the blade.
            const float a = 6.2831853f * (static_cast<float>(k) + 0.5f * static_cast<float>(r % 2)) / kAround;
            Object* shape = w.create("Cutter", cutters);
            shape->tag = "cutter";
            shape->setLocalPosition(Vec3(std::cos(a), 0.0f, std::sin(a)) * kCutterRadius +
                                    Vec3(0.0f, y, 0.0f));
            shape->setLocalRotation(onSurface(a));
            show(shape, dough, doughLook);
            auto* box = shape->add<BoxCollider>();
            box->isTrigger = true;
            box->size = {0.84f, 0.84f, 0.3f};
            // The steel cutter stays on the drum when its dough is gone.
            piece(w, "Mould", shape, mould, steel, {0.0f, 0.0f, -kDoughDepth * 0.5f});
        }
    }
    return d;
}

Prefab doughPiece(MeshRef mesh, MaterialRef look) {
    return [=](Object& root) {
        root.name = "Piece";
        show(&root, mesh, look);
        auto* box = root.add<BoxCollider>();
        box->size = {0.8f, 0.8f, kDoughDepth};
        box->material = {0.25f, 0.2f};
        auto* rb = root.add<Rigidbody>();
        rb->mass = 1.0f;
        rb->angularDrag = 0.2f;
        rb->isKinematic = true;
    };
}

} // namespace

void buildRollerCutter(World& w) {
    stage(w, {.camera = {-2.0f, 7.4f, -10.6f},
              .cameraEuler = {34.0f, 8.0f, 0.0f},
              .fov = 50.0f,
              .background = palette::peachWash,
              .keyEuler = {50.0f, -25.0f, 0.0f}});
    w.system<Physics>().killFloorY = -14.0f;

    auto wood = matte("Drum Wood", {0.9f, 0.74f, 0.52f, 1.0f});
    wood->texture = "wood";
    wood->textureScale = {2.0f, 1.0f};
    auto steel = metal("Cutter Steel", {0.86f, 0.88f, 0.92f, 1.0f}, 0.92f);
    const MaterialRef stand = gloss("Stand", palette::coral, 0.7f);

    // [SECTION] the stand: two cheeks holding the axle, on a base under the drum
    for (float z : {-kDrumLength * 0.5f - 0.35f, kDrumLength * 0.5f + 0.35f}) {
        piece(w, "Cheek", nullptr, shapes::roundedBox({1.0f, 3.2f, 0.3f}, 0.12f, 3), stand, {0.0f, -1.3f, z});
        piece(w, "Axle", nullptr, shapes::cylinder(0.22f, 0.4f, 20), steel, {0.0f, 0.0f, z},
              {90.0f, 0.0f, 0.0f});
    }
    piece(w, "Base", nullptr, shapes::roundedBox({2.6f, 0.4f, kDrumLength + 1.6f}, 0.15f, 3), stand,
          {0.4f, -2.9f, 0.0f});

    // [SECTION] the drums
    const std::vector<DrumKind> kinds = {
        {"Star", "star", {1.0f, 0.62f, 0.78f, 1.0f}, starOutline(0.44f, 0.2f)},
        {"Heart", "heart", {0.96f, 0.32f, 0.36f, 1.0f}, heartOutline(0.82f)},
        {"Circle", "circle", {1.0f, 0.84f, 0.4f, 1.0f}, circleOutline(0.38f)},
    };
    Object* game = w.create("RollerCutter");
    auto* toy = game->add<rollerScript>();
    Object* pieces = w.create("Pieces");

    // [SECTION] the blade: its edge at its origin
    Object* mount = w.create("Blade Mount");
    mount->setPosition({kBladeMountX, 0.0f, 0.0f});
    Object* blade = w.create("Blade", mount);
    blade->setLocalPosition({rollerScript::kAway, 0.0f, 0.0f});
    auto* edge = blade->add<BoxCollider>();
    edge->isTrigger = true;
    edge->size = {0.1f, 0.4f, kDrumLength};
    // The knife falls away steeply behind its edge, so the pieces it cuts out fly clear of it.
    const float slope = glm::radians(38.0f);
    Object* knife = piece(w, "Knife", blade, shapes::box({0.9f, 0.05f, kDrumLength + 0.2f}), steel,
                          {-0.45f * std::cos(slope), -0.45f * std::sin(slope), 0.0f}, {0.0f, 0.0f, 38.0f});
    piece(w, "Spine", knife, shapes::roundedBox({0.2f, 0.24f, kDrumLength + 0.3f}, 0.06f, 2),
          gloss("Blade Grip", palette::charcoal, 0.5f), {-0.47f, 0.05f, 0.0f});
    sound(blade, Clips::get("cut/soap/1"), 0.8f);
    auto* cut = blade->add<hitRollerPin>();
    cut->objP = pieces;
    toy->blade = blade;

    for (size_t i = 0; i < kinds.size(); ++i) {
        Object* d = drum(w, kinds[i], wood, steel);
        d->setActive(i == 0);
        toy->roller.push_back(d);
        cut->pin.push_back(doughPiece(extrude(kinds[i].outline, kDoughDepth),
                                      gloss(std::string(kinds[i].name) + " Piece", kinds[i].dough, 0.35f)));
    }

    // The cutters come round through this on the far side and are filled again.
    Object* refill = w.create("Refill Zone");
    refill->setPosition({kCutterRadius, 0.0f, 0.0f});
    auto* zone = refill->add<BoxCollider>();
    zone->isTrigger = true;
    zone->size = {0.5f, 0.6f, kDrumLength};
    refill->add<activeObj>();

    // Pieces fall out of view and leave here.
    Object* sink = w.create("Piece Sink");
    sink->setPosition({-3.0f, -10.0f, 0.0f});
    auto* sinkBox = sink->add<BoxCollider>();
    sinkBox->isTrigger = true;
    sinkBox->size = {14.0f, 1.0f, 14.0f};
    sink->add<destroyPin>();

    // [SECTION] buttons: a drum each, and the blade held down
    Object* ui = canvas(w, "RollerUi");
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int val = static_cast<int>(i) + 1;
        roundButton(w, ui, std::string(kinds[i].name) + " Button",
                    {-330.0f + 170.0f * static_cast<float>(i), 170.0f}, 150.0f, kinds[i].dough, kinds[i].icon,
                    *toy, [t = Ref<rollerScript>(toy), val] {
                        if (rollerScript* r = t.get()) r->selectVal(val);
                    });
    }
    Object* hold = roundButton(w, ui, "Blade Button", {330.0f, 200.0f}, 250.0f, palette::steel, "sparkle",
                               *toy, nullptr);
    auto* b = hold->add<Button>();
    b->onPointerDown.push_back([t = Ref<rollerScript>(toy)] {
        if (rollerScript* r = t.get()) r->clickDown();
    });
    b->onPointerUp.push_back([t = Ref<rollerScript>(toy)] {
        if (rollerScript* r = t.get()) r->pointerUp();
    });
    addToyBar(w);
}

} // namespace fb
