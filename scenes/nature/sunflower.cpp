// "Sunflower" and "SunflowerPot": golden petals round a seed-textured head, plucked one by one; the head
// nods at each pluck and a fresh ring of petals grows once a set is gone.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/tween/animation.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/nature/nature_parts.h"
#include "toys/nature/plants.h"

#include <cmath>
#include <string>

namespace fb {

namespace {

using namespace nature;

// Drawn on the first call only; later calls return the same stored name, and the reference stays
// good because the string is static.
const std::string& seedHead() {
    static const std::string name = picture("nature/seeds", 512, 512, [](Painter& p) {
        p.fill(Path().circle({256, 256}, 254),
               Paint::radial({240, 230}, 300, {0.55f, 0.33f, 0.12f, 1}, {0.3f, 0.16f, 0.06f, 1}));
        // Seeds in the golden-angle spiral, smaller towards the middle, as a real head packs them.
        for (int i = 1; i < 520; ++i) {
            // Growing with the square root gives every seed the same share of area, so the spiral
            // is evenly filled. The last seed, i = 519, lies at about 241.5, so the break below
            // only matters if the spacing or the count goes up.
            const float r = 10.6f * std::sqrt(static_cast<float>(i));
            if (r > 244.0f) break;
            // The golden angle in radians, about 137.5 degrees; seeds placed by it never line up
            // in spokes.
            const float a = static_cast<float>(i) * 2.39996323f;
            const Vec2 c{256.0f + r * std::cos(a), 256.0f + r * std::sin(a)};
            // From about 3.7 for the first seed to nearly 8 at the edge.
            const float size = 3.5f + 4.5f * r / 244.0f;
            p.fill(Path().ellipse(c, {size, size * 0.8f}), Color(0.2f, 0.1f, 0.04f, 1));
            p.fill(Path().circle(c - Vec2(size * 0.3f), size * 0.35f), Color(0.7f, 0.48f, 0.2f, 0.8f));
        }
        // Painted last, over the seeds: a green tint that fades to nothing at radius 60, so the
        // centre has no hard edge.
        p.fill(Path().circle({256, 256}, 60),
               Paint::radial({256, 256}, 60, {0.45f, 0.5f, 0.12f, 0.6f}, {0.3f, 0.16f, 0.06f, 0.0f}));
    });
    return name;
}

// Radius is the distance from the flower's middle to the petals' centres, not to their tips.
struct PetalSet {
    int count;
    float radius;
    Vec3 petalScale;
    Color gold;
};

// A ring of petals tagged "leaf", each a kinematic body until plucked; the ring scales in as it appears.
Prefab petalSet(PetalSet def) {
    // The count is part of both material names, which keeps the 29 and 11 petal flowers apart. Two
    // sets with the same count but different golds would share names.
    auto look = leafy("Petal " + std::to_string(def.count), def.gold);
    // Darkens green and blue but puts red and alpha back: gold (1.0, 0.78, 0.12, 1) becomes about
    // (1.0, 0.66, 0.10, 1).
    auto deep =
        leafy("Petal deep " + std::to_string(def.count), def.gold * 0.85f + Color(0.15f, 0.0f, 0.0f, 0.15f));
    MeshRef mesh = shapes::sphere(0.5f, 20, 12);
    return [=](Object& root) {
        World& w = root.world();
        root.name = "PetalSet";
        root.setLocalScale(Vec3(0.3f));
        // OutBack carries the ring slightly past full size before it settles at 1, starting from
        // the 0.3 set above.
        root.add<TweenAnimation>(TweenAnimationDef{.id = "grow",
                                                   .kind = TweenAnimKind::Scale,
                                                   .end = Vec3(1.0f),
                                                   .duration = 0.6f,
                                                   .ease = Ease::OutBack});
        for (int i = 0; i < def.count; ++i) {
            const float a = 360.0f * static_cast<float>(i) / static_cast<float>(def.count);
            const float rad = a * 0.017453293f;
            // A crowded ring is split into two layers: even petals in front at -0.02, odd ones
            // behind at 0.1, which also take the deeper colour. The ring of 11 has room to stay
            // flat.
            const float depth = def.count > 20 ? (i % 2 == 0 ? -0.02f : 0.1f) : 0.0f;
            // The same angle places and turns the petal, so its long y side points outwards.
            // Petal1 is at the top, where the angle is 0.
            Object* petal = meshPart(w, "Petal" + std::to_string(i + 1), &root, mesh, i % 2 ? deep : look,
                                     {-std::sin(rad) * def.radius, std::cos(rad) * def.radius, depth},
                                     {0, 0, a}, def.petalScale);
            petal->tag = "leaf";
            box(petal, Vec3(1.0f));
            auto* body = petal->add<Rigidbody>();
            body->mass = 0.05f;
            body->isKinematic = true;
            // As long as the petal is kinematic the ring's scaling carries it along; it needs this
            // flag turned on as well as the other turned off before it can fall.
            body->useGravity = false;
            body->drag = 1.5f;
            body->angularDrag = 1.0f;
        }
    };
}

// The head: a dark seed face on a green back, nodding when a petal goes.
Object* head(World& w, Object* parent, Vec3 at, float radius) {
    Object* h = w.create("Head", parent);
    h->setPosition(at);
    meshPart(w, "Back", h, shapes::cylinder(radius * 1.02f, 0.3f, 48),
             leafy("Head back", {0.4f, 0.55f, 0.22f, 1}), {0, 0, 0.2f}, {-90, 0, 0});
    meshPart(w, "Dome", h, shapes::sphere(radius, 40, 16), glossy("Seed dome", {0.36f, 0.2f, 0.08f, 1}, 0.3f),
             {0, 0, 0.05f}, Vec3(0.0f), {1.0f, 1.0f, 0.25f});
    // The seed picture must stay in front of the flattened dome, whose front is at 0.05 - 0.25 *
    // radius. For radius 1.05 that is about -0.21, just behind -0.22; a head larger than 1.08
    // would poke through.
    sprite(w, "Seeds", h, seedHead(), Vec2(radius * 2.0f), {0, 0, -0.22f}, 1);
    // Two yoyo loops go out and back in 0.24 s and end where they began. It does not play by
    // itself; it waits to be started.
    h->add<TweenAnimation>(TweenAnimationDef{.id = "nod",
                                             .kind = TweenAnimKind::Rotate,
                                             .end = {7.0f, 0.0f, -3.0f},
                                             .duration = 0.12f,
                                             .ease = Ease::OutQuad,
                                             .loops = 2,
                                             .loopType = LoopType::Yoyo,
                                             .autoplay = false});
    return h;
}

Object* stem(World& w, Vec3 top, Vec3 bottom, float radius) {
    Object* s = w.create("Stem");
    std::vector<Vec3> path;
    for (int i = 0; i <= 10; ++i) {
        const float t = static_cast<float>(i) / 10.0f;
        // The sine bows the stem sideways, by up to 0.18 near the middle, and leaves its top in
        // place. The constant 0.3 in z keeps it behind the head.
        path.push_back(top + (bottom - top) * t + Vec3(0.18f * std::sin(t * 3.0f), 0, 0.3f));
    }
    const float radii[] = {radius};
    auto* r = s->add<MeshRenderer>();
    r->mesh = shapes::tube(path, radii, 14);
    r->material = leafy("Stem", {0.32f, 0.6f, 0.24f, 1});
    auto leafLook = leafy("Sunflower leaf", {0.3f, 0.62f, 0.26f, 1});
    const MeshRef leaf = shapes::sphere(0.5f, 18, 10);
    // Leaves are placed from a point 55% of the way down. For the pot, whose stem runs from 1.1 to
    // -3.1, that is -1.21.
    const Vec3 mid = top + (bottom - top) * 0.55f;
    meshPart(w, "Leaf", s, leaf, leafLook, mid + Vec3(0.75f, 0.1f, 0.3f), {0, 0, -55}, {0.8f, 1.6f, 0.08f});
    meshPart(w, "Leaf", s, leaf, leafLook, mid + Vec3(-0.7f, -0.7f, 0.3f), {0, 0, 60}, {0.7f, 1.4f, 0.08f});
    return s;
}

void backdrop(World& w) {
    sprite(w, "Sky", nullptr, wash("nature/sky", {0.55f, 0.8f, 1.0f, 1}, {0.92f, 0.97f, 1.0f, 1}),
           {30.0f, 40.0f}, {0, 0, 12}, -10);
    // A unit sphere squashed into a wide mound; its crest is at -16.5 + 10 = -6.5.
    meshPart(w, "Hill", nullptr, shapes::sphere(1.0f, 48, 24), leafy("Hill", {0.55f, 0.8f, 0.45f, 1}),
             {0, -16.5f, 9}, Vec3(0.0f), {22.0f, 10.0f, 4.0f})
        ->get<MeshRenderer>()
        ->castShadows = false;
}

// Works for any script type with the members set below. The petal prefab has to be stored before
// the first ring is made from it, and it stays with the script so that later rings can match.
template <class Flower>
Flower* flower(World& w, const std::string& name, const PetalSet& set, Vec3 at, float headRadius) {
    Object* root = w.create(name);
    auto* toy = root->add<Flower>();
    toy->leaves = petalSet(set);
    Object* h = head(w, root, at, headRadius);
    toy->base1 = h;
    // The petals hang beside the head, not under it, so the nod does not swing the ring.
    Object* petals = w.create("Petals", root);
    toy->Prnt = petals;
    w.instantiate(toy->leaves, at, identityQuat(), petals);
    toy->leafS = soundChild(w, root, "Pluck", "leaf/pluck", 0.9f);
    toy->mytext = counter(w, "Total", "Petals plucked", palette::ink);
    return toy;
}

} // namespace

void buildSunflower(World& w) {
    stage(w, {.camera = {0.0f, 0.9f, -11.0f}, .fov = 50.0f, .background = palette::skyWash});
    backdrop(w);
    stem(w, {0, -0.3f, 0}, {0.3f, -12.0f, 0}, 0.16f);
    // Petals 1.2 long, centred at 1.62, start at 1.02, just inside the head's radius of 1.05, so
    // no gap shows between them.
    flower<sunFlower>(w, "Sunflower", {29, 1.62f, {0.36f, 1.2f, 0.07f}, {1.0f, 0.78f, 0.12f, 1}}, Vec3(0.0f),
                      1.05f);
    addToyBar(w);
}

void buildSunflowerPot(World& w) {
    stage(w, {.camera = {0.0f, -0.1f, -12.6f}, .fov = 50.0f, .background = palette::peachWash});
    sprite(w, "Wall", nullptr, wash("nature/wall", {1.0f, 0.93f, 0.84f, 1}, {0.98f, 0.86f, 0.76f, 1}),
           {30.0f, 40.0f}, {0, 0, 12}, -10);
    // The shelf's top is at -5.4, which is where the pot's foot is placed. Neither gets a
    // collider, so falling petals pass them by.
    Object* shelf = meshPart(w, "Shelf", nullptr, shapes::roundedBox({9.0f, 0.4f, 3.0f}, 0.08f, 3),
                             glossy("Shelf", {0.75f, 0.55f, 0.38f, 1}, 0.3f), {0, -5.6f, 1.0f});
    shelf->get<MeshRenderer>()->castShadows = false;
    // The pot: a terracotta lathe with a rim, soil on top.
    const Vec2 profile[] = {{1.05f, 0.0f}, {1.35f, 2.0f}, {1.6f, 2.05f},
                            {1.6f, 2.5f},  {1.4f, 2.5f},  {1.38f, 2.2f}};
    meshPart(w, "Pot", nullptr, shapes::lathe(profile, 48, false),
             glossy("Terracotta", {0.88f, 0.46f, 0.3f, 1}, 0.2f), {0, -5.4f, 1.0f});
    // The soil's top is at -3.05, a little below the pot's rim at -2.9, and its radius matches the
    // inner wall there.
    meshPart(w, "Soil", nullptr, shapes::cylinder(1.38f, 0.1f, 40),
             glossy("Soil", {0.32f, 0.2f, 0.14f, 1}, 0.05f), {0, -3.1f, 1.0f});
    const Vec3 at{0.0f, 1.4f, 0.0f};
    // stem() adds 0.3 to z, so an end at 0.7 comes out at 1.0, the centre of the pot, at the
    // height of the soil.
    stem(w, at + Vec3(0, -0.3f, 0), {0.0f, -3.1f, 0.7f}, 0.14f);
    auto* toy = flower<sunFlower2>(w, "SunflowerPot",
                                   {11, 1.55f, {0.62f, 1.35f, 0.08f}, {1.0f, 0.72f, 0.1f, 1}}, at, 0.95f);
    // Sits at the same point as the head, but apart from it, so it does not turn with the nod.
    Object* marker = w.create("leave", toy->object());
    marker->setPosition(at);
    toy->leave = marker;
    toy->part1 = puff({1.0f, 0.85f, 0.25f, 1}, 16, 2.2f, 0.12f, "soft", 0.3f);
    // Plucked petals stay; they fall away out of sight and are gone below the shelf.
    w.system<Physics>().killFloorY = -12.0f;
    addToyBar(w);
}

} // namespace fb
