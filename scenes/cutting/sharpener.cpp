// "PencilSharpener": a metal pocket sharpener on a desk, seen from above. The player pushes a yellow
// hexagonal pencil up into it; the pencil turns as it goes, curly shavings fly from the blade, and once it is
// in as far as it goes a fresh pencil lies ready and the count goes up.
#include "toys/cutting/sharpener.h"

#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/cutting/workbench.h"

namespace fb {

using namespace bench;

namespace {

constexpr Vec3 kPenPos{0.0f, -1.9f, 0.45f};
constexpr float kTravel = 1.9f; // how far the pencil goes in before it is sharp

struct PencilLooks {
    MaterialRef paint, wood, lead, ferrule, eraser;
};

Prefab pencil(PencilLooks looks) {
    return [=](Object& root) {
        World& w = root.world();
        root.name = "Pencil";
        // The body turns inside the root, which the finger moves and the limiter holds.
        Object* body = w.create("Body", &root);
        piece(w, "Paint", body, hexPrism(0.58f, 3.6f), looks.paint, {0.0f, -0.4f, 0.0f});
        piece(w, "Wood", body, shapes::cone(0.3f, 0.75f, 24), looks.wood, {0.0f, 1.77f, 0.0f});
        piece(w, "Lead", body, shapes::cone(0.09f, 0.24f, 16), looks.lead, {0.0f, 2.1f, 0.0f});
        piece(w, "Ferrule", body, shapes::cylinder(0.31f, 0.34f, 24), looks.ferrule, {0.0f, -2.37f, 0.0f});
        for (float y : {-2.27f, -2.47f})
            piece(w, "Crimp", body, shapes::torus(0.31f, 0.025f, 24, 6), looks.ferrule, {0.0f, y, 0.0f});
        piece(w, "Eraser", body, shapes::capsule(0.29f, 0.7f, 20, 6), looks.eraser, {0.0f, -2.65f, 0.0f});

        auto* box = root.add<BoxCollider>();
        box->center = {0.0f, -0.4f, 0.0f};
        box->size = {1.0f, 5.2f, 1.0f};
        auto* move = root.add<OneFingerTranslate>();
        move->lockX = true;
        move->lockZ = true;
        auto* limit = root.add<ObjectLimitRoller2>();
        limit->minX = limit->maxX = kPenPos.x;
        limit->minZ = limit->maxZ = kPenPos.z;
        limit->minY = kPenPos.y;
        limit->maxY = kPenPos.y + kTravel;
        auto* grind = root.add<pencilGrind>();
        grind->body = body;
        grind->rasp = soundChild(w, &root, "Rasp", "cut/sand/2");
        grind->seat = soundChild(w, &root, "Seat", "click/soft/2");
    };
}

} // namespace

void buildPencilSharpener(World& w) {
    stage(w, {.camera = {0.0f, 0.3f, -12.0f},
              .fov = 45.0f,
              .background = palette::sandWash,
              .keyEuler = {28.0f, -22.0f, 0.0f},
              .fillOffset = {3.0f, 2.0f, 2.0f}});

    // The desk the sharpener lies on, seen from above.
    auto desk = matte("Desk", {0.95f, 0.86f, 0.74f, 1.0f});
    desk->texture = "wood";
    desk->textureScale = {0.8f, 1.2f};
    piece(w, "Desk", nullptr, shapes::box({14.0f, 16.0f, 0.4f}), desk, {0.0f, 0.0f, 1.0f});

    // [SECTION] the sharpener: a ridged aluminium block with its blade screwed on
    Object* sharpener = w.create("Sharpener Block");
    sharpener->setPosition({0.0f, 1.6f, 0.3f});
    auto alu = metal("Aluminium", {0.8f, 0.82f, 0.86f, 1.0f}, 0.75f);
    alu->texture = "brushed";
    auto steel = metal("Blade Steel", {0.9f, 0.92f, 0.95f, 1.0f}, 0.95f);
    const MaterialRef dark = matte("Slit", palette::charcoal);
    piece(w, "Block", sharpener, shapes::roundedBox({2.1f, 2.0f, 1.0f}, 0.14f, 3), alu, Vec3(0.0f));
    for (float x : {-1.08f, 1.08f})
        for (int k = 0; k < 5; ++k)
            piece(w, "Ridge", sharpener, shapes::box({0.08f, 0.1f, 0.9f}), alu,
                  {x, -0.6f + 0.3f * static_cast<float>(k), 0.0f});
    piece(w, "Blade", sharpener, shapes::box({1.55f, 0.85f, 0.05f}), steel, {0.08f, -0.2f, -0.53f},
          {0.0f, 0.0f, -6.0f});
    piece(w, "Edge", sharpener, shapes::box({1.5f, 0.05f, 0.03f}), dark, {0.06f, -0.64f, -0.55f},
          {0.0f, 0.0f, -6.0f});
    piece(w, "Screw", sharpener, shapes::cylinder(0.17f, 0.08f, 20), steel, {0.1f, -0.15f, -0.58f},
          {90.0f, 0.0f, 0.0f});
    piece(w, "Screw Slot", sharpener, shapes::box({0.26f, 0.04f, 0.02f}), dark, {0.1f, -0.15f, -0.63f},
          {0.0f, 0.0f, 35.0f});

    // Curly shavings thrown from the blade's edge while the pencil goes in.
    Object* shavings = w.create("part1", sharpener);
    shavings->setLocalPosition({0.06f, -0.66f, -0.6f});
    shavings->setLocalEulerAngles({-20.0f, 0.0f, -110.0f}); // out of the edge, to the right
    auto* ps = shavings->add<ParticleSystem>();
    ps->playOnAwake = false;
    ps->looping = false;
    ps->duration = 0.3f;
    ps->bursts = {{0.0f, 3}};
    ps->rateOverTime = 40.0f;
    ps->shape = ParticleSystem::Shape::Cone;
    ps->coneAngle = 35.0f;
    ps->radius = 0.3f;
    ps->startSpeed = {2.5f, 4.5f};
    ps->startLifetime = {0.9f, 1.4f};
    ps->startSize = {0.32f, 0.55f};
    ps->drag = 1.6f;
    ps->sizeAtEnd = 0.8f;
    ps->fadeOut = 0.35f;
    ps->sprite = "ring";
    ps->startColor = {0.9f, 0.66f, 0.36f, 1.0f};

    // [SECTION] the toy: the first pencil lies ready; the script makes the rest
    auto paint = gloss("Pencil Paint", {1.0f, 0.8f, 0.12f, 1.0f}, 0.75f);
    const PencilLooks looks{paint, matte("Pencil Wood", {0.93f, 0.78f, 0.56f, 1.0f}),
                            gloss("Pencil Lead", {0.16f, 0.16f, 0.18f, 1.0f}, 0.6f),
                            metal("Ferrule", {0.86f, 0.82f, 0.7f, 1.0f}, 0.85f),
                            matte("Eraser", {1.0f, 0.55f, 0.6f, 1.0f})};
    Object* game = w.create("PencilSharpener");
    auto* toy = game->add<sharpnerScript>();
    toy->pencil = pencil(looks);
    toy->penPos = kPenPos;
    Object* first = w.create("Pencil");
    toy->pencil(*first);
    first->setPosition(kPenPos);

    Object* ui = canvas(w, "SharpenerUi");
    Object* flip = nullptr;
    toy->countTxt = counter(w, ui, "countTxt", palette::ink, &flip);
    toy->countFace = flip;
    addToyBar(w);
}

} // namespace fb
