// "PlateSmash": white china plates with painted rims, thrown at a tiled kitchen wall; they burst into their
// shards, which strike the tiles, spin and scatter over the worktop.
#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/fracture.h"
#include "platform/physics/physics.h"
#include "platform/render/pictures.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/impact/smash_kit.h"
#include "toys/impact/smash.h"

#include <cmath>
#include <string>

namespace fb {

using namespace smashkit;

namespace {

constexpr float kPlateRadius = 0.85f;
constexpr float kPlateThickness = 0.09f;
constexpr int kShards = 24;

// Four by four cream tiles in white grout (the wall repeats them), and a row of blue ones for the band.
void paintTiles(Painter& p, Color face) {
    const int tile = 64;
    p.fill(Path().rect({0, 0}, {256, 256}), Color(0.66f, 0.64f, 0.62f, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const float shade = 0.97f + 0.03f * static_cast<float>((x * 7 + y * 3) % 4) / 3.0f;
            const Color c = withAlpha(face * shade, 1.0f);
            const Vec2 at(static_cast<float>(x * tile) + 2.5f, static_cast<float>(y * tile) + 2.5f);
            const Vec2 size(tile - 5.0f, tile - 5.0f);
            p.fill(Path().roundedRect(at, size, 4.0f),
                   Paint::linear(at, at + size, withAlpha(c * 1.03f, 1.0f), withAlpha(c * 0.92f, 1.0f)));
            // The glaze's highlight.
            p.fill(Path().roundedRect(at + Vec2(6.0f, 6.0f), {size.x * 0.45f, 4.0f}, 2.0f),
                   Color(1, 1, 1, 0.4f));
        }
}

// A china plate seen from the front: a glossy white well, a painted rim with a pattern, and a gold line.
void paintPlate(Painter& p, Color rim, int pattern) {
    const Vec2 c(128, 128);
    p.fill(Path().circle(c, 128),
           Paint::radial(c, 128, Color(0.99f, 0.99f, 0.98f, 1), Color(0.93f, 0.93f, 0.95f, 1)));
    p.fill(Path().circle(c, 124).circle(c, 92), rim, FillRule::EvenOdd);
    p.stroke(Path().circle(c, 89), Color(0.86f, 0.70f, 0.30f, 1), {.width = 3});
    p.stroke(Path().circle(c, 84), Color(0.85f, 0.85f, 0.88f, 1), {.width = 4});
    // The well's edge catches the light.
    p.stroke(Path().arc(c, 78, 200, 290), Color(1, 1, 1, 0.8f), {.width = 5});
    const Color ink(1, 1, 1, 0.9f);
    for (int i = 0; i < 16; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 16.0f;
        const Vec2 d(std::cos(a), std::sin(a));
        if (pattern == 0) {
            p.fill(Path().circle(c + d * 108.0f, 7.0f), ink);
        } else if (pattern == 1) {
            for (int k = 0; k < 5; ++k) {
                const float b = a + 6.2831853f * static_cast<float>(k) / 5.0f;
                p.fill(Path().circle(c + d * 108.0f + Vec2(std::cos(b), std::sin(b)) * 5.0f, 3.5f), ink);
            }
            p.fill(Path().circle(c + d * 108.0f, 2.5f), Color(1.0f, 0.85f, 0.3f, 1));
        } else {
            const Vec2 t(-d.y, d.x);
            p.fill(Path()
                       .moveTo(c + d * 96.0f)
                       .lineTo(c + d * 108.0f + t * 8.0f)
                       .lineTo(c + d * 120.0f)
                       .lineTo(c + d * 108.0f - t * 8.0f)
                       .close(),
                   ink);
        }
    }
    // A small motif in the middle.
    if (pattern == 1)
        for (int k = 0; k < 6; ++k) {
            const float b = 6.2831853f * static_cast<float>(k) / 6.0f;
            p.fill(Path().ellipse(c + Vec2(std::cos(b), std::sin(b)) * 16.0f, {10, 10}),
                   withAlpha(rim, 0.8f));
        }
}

struct PlateKind {
    const char* picture;
    Color rim;
    int pattern;
    uint32_t seed;
};
constexpr PlateKind kPlates[] = {
    {"plate/cobalt", {0.16f, 0.32f, 0.78f, 1.0f}, 0, 11},
    {"plate/sage", {0.36f, 0.62f, 0.42f, 1.0f}, 1, 23},
    {"plate/rose", {0.86f, 0.36f, 0.50f, 1.0f}, 2, 37},
    {"plate/cobalt", {0.16f, 0.32f, 0.78f, 1.0f}, 1, 41},
};

// A plate: tagged "plate", a trigger of its own (its freed shards never strike it), flying straight on a
// body until the wall's zone breaks it; removed 2.5 s after it is thrown, shards and all.
Prefab plateTemplate(std::shared_ptr<std::vector<fracture::Fragment>> shards, MeshRef whole,
                     MaterialRef look) {
    return [shards, whole, look](Object& root) {
        World& w = root.world();
        root.name = "Plate";
        root.tag = "plate";
        auto* rb = root.add<Rigidbody>();
        rb->useGravity = false;
        rb->mass = 1.0f;
        rb->angularDrag = 0.5f;
        auto* zone = root.add<SphereCollider>();
        zone->radius = kPlateRadius;
        zone->isTrigger = true;
        const PhysicsMaterial china{0.35f, 0.35f};
        for (Object* s : fracture::addFragments(w, root, *shards, look, 0.05f)) {
            auto* c = s->get<MeshCollider>();
            c->material = china;
            s->get<Rigidbody>()->angularDrag = 0.2f;
            s->get<Rigidbody>()->maxAngularVelocity = 30.0f;
        }
        // Whole, it is one mesh; its shards are drawn from the moment it breaks.
        auto* r = root.add<MeshRenderer>();
        r->mesh = whole;
        r->material = look;
        for (Object* s : root.children())
            s->get<MeshRenderer>()->setEnabled(false);
        root.add<destroyPlates>();
    };
}

} // namespace

void buildPlateSmash(World& w) {
    stage(w, {.camera = {0.0f, -0.6f, -16.0f},
              .fov = 50.0f,
              .background = palette::sandWash,
              .keyEuler = {35.0f, -25.0f, 0.0f},
              .fillOffset = {3.0f, 2.0f, 4.0f}});

    Pictures::paint("kitchen/tiles", 256, 256, [](Painter& p) {
        paintTiles(p, {0.93f, 0.90f, 0.84f, 1.0f});
    });
    Pictures::paint("kitchen/band", 256, 256, [](Painter& p) { paintTiles(p, {0.30f, 0.52f, 0.84f, 1.0f}); });
    auto tiles = pictureLook("Tiles", "kitchen/tiles", Color(0.80f, 0.80f, 0.82f, 1.0f), 0.35f);
    tiles->textureScale = {6.0f, 9.0f};
    Object* wall = meshPart(w, "Wall", nullptr, shapes::quad({12.0f, 18.0f}), tiles, {0.0f, 1.0f, 0.0f});
    auto band = pictureLook("Band", "kitchen/band", Color(0.92f, 0.92f, 0.92f, 1.0f), 0.55f);
    band->textureScale = {6.0f, 0.25f};
    meshPart(w, "Band", nullptr, shapes::quad({12.0f, 0.5f}), band, {0.0f, -3.5f, -0.01f});
    auto* solid = wall->add<BoxCollider>();
    solid->size = {12.0f, 18.0f, 2.0f};
    solid->center = {0.0f, 0.0f, 1.0f};
    solid->material = {0.4f, 0.3f};

    // The breaking zone: a metre deep in front of the tiles, so a fast plate cannot pass it in one step.
    Object* zone = w.create("Zone");
    zone->setPosition({0.0f, 1.0f, -0.6f});
    auto* trigger = zone->add<BoxCollider>();
    trigger->size = {12.0f, 18.0f, 1.0f};
    trigger->isTrigger = true;
    auto* smash = zone->add<oncollison>();
    smash->breakS = sound(zone, nullptr, 1.0f);
    for (const char* clip : {"shatter/1", "shatter/2"})
        smash->breakS2.push_back(Clips::get(clip));

    // A worktop the shards land on, and its front edge.
    auto top = gloss("Worktop", {0.30f, 0.28f, 0.30f, 1.0f}, 0.7f);
    Object* worktop = meshPart(w, "Worktop", nullptr, shapes::roundedBox({12.0f, 0.5f, 6.0f}, 0.08f, 3), top,
                               {0.0f, -6.25f, -3.0f});
    worktop->add<BoxCollider>()->size = {12.0f, 0.5f, 6.0f};
    auto wood = matte("Cupboard", {0.80f, 0.66f, 0.50f, 1.0f});
    wood->texture = "wood";
    meshPart(w, "Cupboard", nullptr, shapes::box({12.0f, 4.0f, 0.4f}), wood, {0.0f, -8.5f, -5.8f});
    w.system<Physics>().killFloorY = -20.0f;

    Object* game = w.create("PlateSmash");
    auto* toy = game->add<plateScene>();
    const std::vector<Vec2> outline = fracture::circleOutline(kPlateRadius, 40);
    for (const PlateKind& k : kPlates) {
        Pictures::paint(std::string(k.picture) + "/" + std::to_string(k.pattern), 256, 256,
                        [&k](Painter& p) { paintPlate(p, k.rim, k.pattern); });
        auto look = pictureLook(std::string("China ") + k.picture,
                                std::string(k.picture) + "/" + std::to_string(k.pattern), Color(1.0f), 0.92f);
        auto shards = std::make_shared<std::vector<fracture::Fragment>>(
            fracture::shatterSlab(outline, kPlateThickness, kShards, k.seed));
        MeshRef whole = fracture::shatterSlab(outline, kPlateThickness, 1, k.seed).front().mesh;
        toy->plates.push_back(plateTemplate(shards, whole, look));
    }
    addToyBar(w);
}

} // namespace fb
