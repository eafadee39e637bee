// "BottleOpener": green and brown glass bottles with crimped caps ride a moving belt under a steel opener;
// each tap flicks it down, and a cap it meets flies off spinning with a pop, leaving the neck open. The caps
// knocked off are counted.
#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/pictures.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/impact/smash_kit.h"
#include "toys/impact/smash.h"

#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace fb {

using namespace smashkit;

namespace {

constexpr float kBottleHeight = 2.3f;
constexpr float kCapY = bottleScene::kBottleStart.y + kBottleHeight + 0.06f; // the caps' height on the belt
constexpr float kFlickX = -9.4f;                                             // where the opener strikes
constexpr float kArm = 2.4f;                                                 // pivot to the opener's head

// A beer bottle's outline, bottom to top up the outside.
std::vector<Vec2> bottleProfile() {
    return {{0.0f, 0.0f},   {0.36f, 0.0f},  {0.40f, 0.04f}, {0.40f, 1.15f}, {0.36f, 1.40f}, {0.22f, 1.68f},
            {0.15f, 1.90f}, {0.15f, 2.16f}, {0.18f, 2.20f}, {0.18f, 2.26f}, {0.14f, 2.28f}};
}

// A crown cap: a shallow drum whose skirt is pleated (the profile zig-zags as it turns, so the crimps catch
// the light), flat on top.
MeshRef crownCap() {
    auto m = std::make_shared<Mesh>();
    m->name = "crown cap";
    constexpr int kPleats = 21, kSteps = kPleats * 4;
    const float h = 0.12f;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSteps;
        const float r = 0.2f + 0.018f * std::cos(static_cast<float>(kPleats) * a);
        m->positions.push_back({r * std::cos(a), 0.0f, r * std::sin(a)});
        m->positions.push_back({0.185f * std::cos(a), h, 0.185f * std::sin(a)});
        m->uvs.push_back({0.0f, 0.0f});
        m->uvs.push_back({0.0f, 1.0f});
    }
    for (int i = 0; i < kSteps; ++i) {
        const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        m->indices.insert(m->indices.end(), {a, b, c, c, b, d});
    }
    const uint32_t centre = static_cast<uint32_t>(m->positions.size());
    m->positions.push_back({0.0f, h + 0.01f, 0.0f});
    m->uvs.push_back({0.5f, 0.5f});
    for (int i = 0; i < kSteps; ++i)
        m->indices.insert(m->indices.end(),
                          {centre, static_cast<uint32_t>(2 * i + 3), static_cast<uint32_t>(2 * i + 1)});
    // Outward, whatever way the rings came round.
    for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
        Vec3 p0 = m->positions[m->indices[t]], p1 = m->positions[m->indices[t + 1]],
             p2 = m->positions[m->indices[t + 2]];
        Vec3 mid = (p0 + p1 + p2) / 3.0f;
        Vec3 out = mid - Vec3(0.0f, h * 0.5f, 0.0f);
        if (glm::dot(triangleNormal(p0, p1, p2), out) < 0.0f) std::swap(m->indices[t + 1], m->indices[t + 2]);
    }
    m->markModified(true);
    return m;
}

struct BottleKind {
    const char* name;
    Color glassTint;
    Color drink;
    Color cap;
    Color label;
};
constexpr BottleKind kBottles[] = {
    {"Green",
     {0.16f, 0.55f, 0.24f, 0.78f},
     {0.85f, 0.62f, 0.18f, 1.0f},
     {0.86f, 0.15f, 0.16f, 1.0f},
     palette::cream},
    {"Brown",
     {0.42f, 0.22f, 0.08f, 0.82f},
     {0.55f, 0.30f, 0.08f, 1.0f},
     {0.95f, 0.78f, 0.20f, 1.0f},
     palette::lemon},
    {"Clear",
     {0.80f, 0.92f, 0.95f, 0.45f},
     {0.32f, 0.13f, 0.06f, 1.0f},
     {0.20f, 0.40f, 0.85f, 1.0f},
     palette::coral},
};

struct Looks {
    MeshRef body, drink, cap, lip, label;
    MaterialRef lipLook, foam;
};

// A bottle: glass with a drink in it and a paper label; its cap (tagged "cap", a small trigger) has the open
// neck as its first child, hidden until the cap is knocked off.
Prefab bottleTemplate(const BottleKind& k, const Looks& l) {
    const MaterialRef glassLook = glass(std::string(k.name) + " Glass", k.glassTint);
    const MaterialRef drinkLook = gloss(std::string(k.name) + " Drink", k.drink, 0.9f);
    const MaterialRef capLook = metal(std::string(k.name) + " Cap", k.cap, 0.8f);
    const MaterialRef labelLook = gloss(std::string(k.name) + " Label", k.label, 0.4f);
    return [=](Object& root) {
        World& w = root.world();
        root.name = std::string(k.name) + "Bottle";
        meshPart(w, "Drink", &root, l.drink, drinkLook, Vec3(0.0f));
        meshPart(w, "Glass", &root, l.body, glassLook, Vec3(0.0f));
        meshPart(w, "Label", &root, l.label, labelLook, {0.0f, 0.5f, 0.0f});
        Object* cap = meshPart(w, "Cap", &root, l.cap, capLook, {0.0f, kBottleHeight - 0.02f, 0.0f});
        cap->tag = "cap";
        auto* zone = cap->add<SphereCollider>();
        zone->radius = 0.25f;
        zone->isTrigger = true;
        Object* open = w.create("Open", cap);
        meshPart(w, "Lip", open, l.lip, l.lipLook, {0.0f, 0.02f, 0.0f});
        meshPart(w, "Foam", open, shapes::sphere(0.13f, 14, 7), l.foam, {0.0f, 0.06f, 0.0f}, Vec3(0.0f),
                 {1.0f, 0.5f, 1.0f});
        open->setActive(false);
        root.add<moveBottle>();
    };
}

// A loose cap: the same crown on a light, fast-spinning body.
Prefab looseCap(MeshRef mesh, MaterialRef look) {
    return [=](Object& root) {
        root.name = "LooseCap";
        root.tag = "looseCap";
        auto* r = root.add<MeshRenderer>();
        r->mesh = mesh;
        r->material = look;
        auto* c = root.add<SphereCollider>();
        c->radius = 0.2f;
        c->material = PhysicsMaterial::steel();
        auto* rb = root.add<Rigidbody>();
        rb->mass = 0.2f;
        rb->isKinematic = true;
        rb->useGravity = false;
        rb->maxAngularVelocity = 40.0f;
    };
}

// Turns the opener's frame so that its swing is in the screen's plane, its head pointing down at the caps
// when flicked and lifted clear of them at rest.
Quat mountFor(Vec3 head) {
    const Vec3 flicked = quatFromEuler(bottleScene::kFlicked) * head;
    const Vec3 rest = quatFromEuler(bottleScene::kRest) * head;
    const Vec3 axis = glm::normalize(glm::cross(flicked, rest));
    Quat best = identityQuat();
    float bestY = -1e9f;
    for (float side : {-1.0f, 1.0f})
        for (float lean : {-1.0f, 1.0f}) {
            const Quat toPlane = glm::rotation(axis, Vec3(0.0f, 0.0f, side));
            const Vec3 f = toPlane * flicked;
            const Vec3 want = glm::normalize(Vec3(lean * 0.45f, -1.0f, 0.0f));
            const Quat roll = glm::rotation(glm::normalize(Vec3(f.x, f.y, 0.0f)), want);
            const Quat m = roll * toPlane;
            const float y = (m * rest).y;
            if (y > bestY) bestY = y, best = m;
        }
    return best;
}

} // namespace

void buildBottleOpener(World& w) {
    const float z = bottleScene::kBottleStart.z;
    stage(w, {.camera = {kFlickX + 0.2f, 2.4f, z - 15.0f},
              .cameraEuler = {2.0f, 0.0f, 0.0f},
              .fov = 44.0f,
              .background = palette::skyWash,
              .keyEuler = {45.0f, -35.0f, 0.0f}});
    w.system<Physics>().killFloorY = -10.0f;

    // The belt: dark ribbed rubber over a steel frame, scrolling towards the left.
    Pictures::paint("belt/ribs", 64, 64, [](Painter& p) {
        p.fill(Path().rect({0, 0}, {64, 64}), Color(0.16f, 0.16f, 0.18f, 1));
        p.fill(Path().rect({0, 26}, {64, 12}), Color(0.26f, 0.26f, 0.29f, 1));
        p.fill(Path().rect({0, 26}, {64, 3}), Color(0.36f, 0.36f, 0.40f, 1));
    });
    auto ribs = pictureLook("Belt", "belt/ribs", Color(1.0f), 0.35f);
    ribs->textureScale = {1.0f, 12.0f};
    Object* belt = meshPart(w, "Belt", nullptr, shapes::plane({2.0f, 24.0f}), ribs, {kFlickX, 1.07f, z},
                            {0.0f, 90.0f, 0.0f});
    belt->add<offsetmovwr>();
    Object* frame = meshPart(w, "Frame", nullptr, shapes::roundedBox({24.0f, 0.5f, 2.3f}, 0.1f, 3),
                             metal("Frame", palette::steel, 0.7f), {kFlickX, 0.8f, z});
    frame->add<BoxCollider>()->size = {24.0f, 0.5f, 2.3f};
    for (float x : {-6.0f, 0.0f, 6.0f})
        meshPart(w, "Leg", nullptr, shapes::box({0.3f, 3.0f, 0.3f}), metal("Leg", palette::steel, 0.6f),
                 {kFlickX + x, -0.9f, z + 0.8f});
    meshPart(w, "Floor", nullptr, shapes::plane({40.0f, 30.0f}), matte("Floor", {0.82f, 0.86f, 0.92f, 1.0f}),
             {kFlickX, -2.4f, z + 4.0f});
    meshPart(w, "BackWall", nullptr, shapes::quad({40.0f, 20.0f}), matte("Wall", {0.93f, 0.95f, 1.0f, 1.0f}),
             {kFlickX, 6.0f, z + 8.0f});

    // The opener: a steel handle with a ring for a head, on a pivot over the belt.
    const Vec3 head(0.0f, -kArm, 0.0f);
    const Quat mount = mountFor(head);
    const Vec3 flickedHead = mount * (quatFromEuler(bottleScene::kFlicked) * head);
    Object* pivot = w.create("OpenerMount");
    pivot->setPosition(Vec3(kFlickX, kCapY + 0.12f, z) - flickedHead);
    pivot->setRotation(mount);
    meshPart(w, "Bracket", nullptr, shapes::cylinder(0.22f, 0.5f, 24),
             metal("Bracket", palette::charcoal, 0.6f), pivot->position() + Vec3(0.0f, 0.0f, 0.25f),
             {90.0f, 0.0f, 0.0f});
    Object* opener = w.create("opener", pivot);
    opener->setLocalEulerAngles(bottleScene::kRest);
    const MaterialRef steel = metal("Opener", {0.86f, 0.88f, 0.92f, 1.0f}, 0.95f);
    meshPart(w, "Handle", opener, shapes::roundedBox({0.34f, kArm - 0.3f, 0.12f}, 0.06f, 3), steel,
             {0.0f, -(kArm - 0.3f) * 0.5f, 0.0f});
    meshPart(w, "Ring", opener, shapes::torus(0.26f, 0.07f, 32, 10), steel, head, {90.0f, 0.0f, 0.0f});
    auto* reach = opener->add<SphereCollider>();
    reach->center = head;
    reach->radius = 0.28f;
    reach->isTrigger = true;
    sound(opener, Clips::get("cap/2"), 0.9f);

    Object* capParent = w.create("Caps");
    auto* knock = opener->add<hitCap>();
    knock->capParent = capParent;
    Text* count = counter(w, "Count", palette::orange);
    knock->countTxt = count;

    Looks looks;
    looks.body = shapes::lathe(bottleProfile(), 32, false);
    {
        std::vector<Vec2> drink = {
            {0.0f, 0.05f}, {0.36f, 0.05f}, {0.36f, 1.25f}, {0.30f, 1.45f}, {0.0f, 1.45f}};
        looks.drink = shapes::lathe(drink, 28, true);
        std::vector<Vec2> label = {{0.405f, 0.0f}, {0.405f, 0.55f}};
        looks.label = shapes::lathe(label, 32, false);
        looks.lip = shapes::torus(0.15f, 0.035f, 24, 8);
    }
    looks.cap = crownCap();
    looks.lipLook = glass("Lip", {0.85f, 0.95f, 0.9f, 0.8f});
    looks.foam = gloss("Foam", {1.0f, 0.98f, 0.92f, 1.0f}, 0.3f);
    knock->cap = looseCap(looks.cap, metal("Loose Cap", {0.86f, 0.15f, 0.16f, 1.0f}, 0.8f));

    Object* game = w.create("BottleOpener");
    auto* toy = game->add<bottleScene>();
    toy->opener = opener;
    for (const BottleKind& k : kBottles)
        toy->bottles.push_back(bottleTemplate(k, looks));
    // The belt is already carrying bottles when the toy opens, spaced as the new ones come (one a second at
    // two units a second): the nearest reaches the opener half a second in.
    for (int k = 0; k < 4; ++k) {
        Object* b = w.instantiate(toy->bottles[static_cast<size_t>(k) % toy->bottles.size()],
                                  bottleScene::kBottleStart - Vec3(2.0f * static_cast<float>(k), 0.0f, 0.0f));
        b->name += "OnBelt";
    }
    addToyBar(w);
}

} // namespace fb
