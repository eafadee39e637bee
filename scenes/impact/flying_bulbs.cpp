// "FlyingBulbs": glass light bulbs with glowing filaments lobbed on high arcs across an evening room; a tap
// smashes one with a tinkle and a burst of glass, and the smashed ones are counted. A few spares stand on the
// shelf to start with.
#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/pictures.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/impact/smash_kit.h"
#include "toys/impact/surprise.h"

#include <cmath>
#include <string>

namespace fb {

using namespace smashkit;

namespace {

// A pear-shaped bulb from its screw base (y 0) up to the top of the glass.
std::vector<Vec2> globeProfile() {
    // Each point is a radius and a height. The outline starts on the axis and its neck, at 0.28,
    // begins just below the top of the screw base at 0.31, so the two overlap without a gap.
    std::vector<Vec2> p = {{0.0f, 0.28f}, {0.17f, 0.28f}, {0.19f, 0.42f}};
    for (int i = 0; i <= 12; ++i) {
        // The angle runs from -1.2 to 1.55 radians, just short of the quarter turn at 1.571. The
        // first arc point is therefore about (0.17, 0.47), a little above the neck, and the last
        // lies about 0.01 off the axis.
        const float a = -1.2f + 2.75f * static_cast<float>(i) / 12.0f; // round the globe and over its top
        p.push_back({0.46f * std::cos(a) + 0.0f * std::sin(a), 0.9f + 0.46f * std::sin(a)});
        if (p.back().x < 0.0f) p.back().x = 0.0f;
    }
    // Replaces that last arc point with one exactly on the axis, so the turned surface closes at
    // the top instead of leaving a pinhole.
    p.back() = {0.0f, 1.36f};
    return p;
}

// One look of bulb. The name is a bare pointer that copies of the struct share, so it must point
// to text that outlives them, as the string literals in the table do.
struct BulbKind {
    const char* name;
    Color glass;
    Color glow;
};
// The alpha of the glass sets the kinds apart: 0.35 lets the filament show clearly, 0.75 veils it.
// The shelf loop takes the first three entries by index, so the table must not get shorter than
// that.
constexpr BulbKind kBulbs[] = {
    {"Clear", {0.95f, 0.97f, 1.0f, 0.35f}, {1.0f, 0.72f, 0.30f, 1.0f}},
    {"Frosted", {1.0f, 0.98f, 0.92f, 0.75f}, {1.0f, 0.85f, 0.55f, 1.0f}},
    {"Party", {1.0f, 0.45f, 0.60f, 0.55f}, {1.0f, 0.55f, 0.65f, 1.0f}},
};

// The meshes and looks that do not depend on the kind, built once and handed to every bulb, thrown
// or spare.
struct BulbParts {
    MeshRef globe, base, filament, stem;
    MaterialRef metal, stemLook;
};

// A bulb: tagged "bulb", with the one collider a tap can find; it tumbles as it flies and stays where it
// lands for 10 s.
Object* makeBulb(Object& root, const BulbKind& k, const BulbParts& p, const MaterialRef& glassLook,
                 const MaterialRef& glowLook) {
    World& w = root.world();
    root.tag = "bulb";
    Object* body = w.create("Body", &root);
    // The bulb is modelled from 0 at its base to 1.36 at its top. Lowering it by 0.7 brings the
    // middle of an upright bulb close to the root's origin, where the tap sphere is centred.
    body->setLocalPosition({0.0f, -0.7f, 0.0f});
    meshPart(w, "Base", body, p.base, p.metal, Vec3(0.0f));
    // The stem is 0.45 long and starts at 0.3, the top of the screw base, so it ends at 0.75, just
    // under the filament at 0.82.
    meshPart(w, "Stem", body, p.stem, p.stemLook, {0.0f, 0.3f, 0.0f});
    meshPart(w, "Filament", body, p.filament, glowLook, {0.0f, 0.82f, 0.0f});
    meshPart(w, "Glass", body, p.globe, glassLook, Vec3(0.0f));
    auto* hit = root.add<SphereCollider>();
    hit->radius = 0.55f;
    (void)k;
    return body;
}

Prefab bulbTemplate(const BulbKind& k, const BulbParts& p) {
    // Both materials are made once per kind, outside the lambda, so the bulbs spawned from this
    // prefab share them instead of making new ones for each throw.
    const MaterialRef glassLook = glass(std::string(k.name) + " Bulb", k.glass);
    const MaterialRef glowLook = glow(std::string(k.name) + " Filament", k.glow, 1.6f);
    // Capturing by value copies the kind and the parts even though they came in as references.
    // That matters because the parts are a local of buildFlyingBulbs() and are gone by the time
    // later bulbs are spawned.
    return [=](Object& root) {
        root.name = std::string(k.name) + "Bulb";
        Object* body = makeBulb(root, k, p, glassLook, glowLook);
        root.add<destroyBalon>();
        // Drawn inside the lambda, so each spawned bulb gets its own even chance of turning one
        // way or the other.
        const float spin = root.world().random().range(0.0f, 1.0f) < 0.5f ? -360.0f : 360.0f;
        // A full turn takes 1.6 s, or 225 degrees a second. Linear easing keeps the speed steady
        // where one loop meets the next, and the incremental endless loop carries on from the
        // angle reached.
        tweens(root.world())
            .rotateLocal(body, {0.0f, 0.0f, spin}, 1.6f, RotateMode::LocalAxisAdd)
            .ease(Ease::Linear)
            .loops(-1, LoopType::Incremental);
    };
}

// Glass bursting: bright slivers that fall and glint, with a flash of the filament.
Prefab glassBurst() {
    return [](Object& root) {
        World& w = root.world();
        root.name = "GlassBurst";
        root.add<destroyPart>();
        auto* ps = burst(root, 46, {2.0f, 6.0f}, {0.5f, 1.0f}, {0.06f, 0.13f}, Color(1.0f), "sparkle", true);
        ps->startColors = {{0.85f, 0.95f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.9f, 0.6f, 1.0f}};
        ps->gravityModifier = 1.2f;
        ps->drag = 0.8f;
        // Switched off here and on the flash below, so neither system removes the object when it
        // finishes. The root carries destroyPart instead.
        ps->destroyWhenDone = false;
        Object* flash = w.create("Flash", &root);
        // A single still particle lasting 0.15 s, against at least 0.5 s for the slivers. Its warm
        // colour is fixed, so all kinds of bulb share the same flash.
        auto* f = burst(*flash, 1, {0.0f, 0.0f}, {0.15f, 0.15f}, {2.6f, 2.6f}, {1.0f, 0.85f, 0.5f, 0.9f});
        f->fadeIn = 0.0f;
        f->fadeOut = 0.9f;
        f->sizeAtEnd = 1.4f;
        f->destroyWhenDone = false;
    };
}

Prefab puff() {
    return [](Object& root) {
        root.name = "Puff";
        root.add<destroyPart>();
        // Fewer, slower and larger particles than the glass burst. They grow to 1.8 times their
        // size while the drag holds them back, so the cloud swells in place instead of flying
        // apart.
        auto* ps = burst(root, 14, {0.6f, 1.4f}, {0.4f, 0.7f}, {0.25f, 0.45f}, {0.85f, 0.85f, 0.9f, 0.7f},
                         "soft", false);
        ps->drag = 2.0f;
        ps->sizeAtEnd = 1.8f;
        ps->destroyWhenDone = false;
    };
}

void paintRoom(Painter& p) {
    p.fill(Path().rect({0, 0}, {256, 512}),
           Paint::linear({0, 0}, {0, 512}, Color(0.16f, 0.14f, 0.32f, 1), Color(0.34f, 0.26f, 0.46f, 1)));
    // A window with the evening outside, and the glow of a lamp.
    p.fill(Path().roundedRect({150, 70}, {80, 120}, 6),
           Paint::linear({0, 70}, {0, 190}, Color(0.98f, 0.62f, 0.45f, 1), Color(0.45f, 0.32f, 0.65f, 1)));
    // Frame and bars form one path and are stroked together. The bars cross at (190, 130), the
    // middle of the 80 by 120 window, so moving or resizing the window means changing these points
    // too.
    p.stroke(Path()
                 .roundedRect({150, 70}, {80, 120}, 6)
                 .moveTo({190, 70})
                 .lineTo({190, 190})
                 .moveTo({150, 130})
                 .lineTo({230, 130}),
             Color(0.9f, 0.88f, 0.95f, 1), {.width = 5});
    // The gradient reaches zero alpha at 140, the circle's own radius, so the glow has no visible
    // rim. The circle runs off the left edge of the picture, as if the lamp stood partly out of
    // view.
    p.fill(Path().circle({50, 300}, 140),
           Paint::radial({50, 300}, 140, Color(1.0f, 0.8f, 0.45f, 0.35f), Color(1.0f, 0.8f, 0.45f, 0.0f)));
}

} // namespace

void buildFlyingBulbs(World& w) {
    stage(w, {.camera = {0.0f, 1.8f, -16.0f},
              .fov = 50.0f,
              .background = {0.20f, 0.17f, 0.34f, 1.0f},
              .keyIntensity = 0.9f,
              .keyEuler = {40.0f, -25.0f, 0.0f},
              .fillIntensity = 0.6f});
    Pictures::paint("room/evening", 256, 512, paintRoom);
    // The quad is twice as high as it is wide, like the 256 by 512 picture, so the room is not
    // stretched.
    meshPart(w, "Room", nullptr, shapes::quad({22.0f, 44.0f}),
             pictureLook("Room", "room/evening", Color(1.0f), 0.1f), {0.0f, 2.0f, 6.0f},
             {0.0f, 0.0f, 180.0f});
    auto shelfLook = matte("Shelf", {0.72f, 0.52f, 0.36f, 1.0f});
    shelfLook->texture = "wood";
    meshPart(w, "Shelf", nullptr, shapes::roundedBox({9.0f, 0.3f, 1.6f}, 0.06f, 3), shelfLook,
             {0.0f, -3.85f, 0.0f});

    BulbParts parts;
    parts.globe = shapes::lathe(globeProfile(), 32, false);
    {
        std::vector<Vec2> base = {{0.0f, 0.0f}, {0.07f, 0.0f}, {0.12f, 0.04f}};
        // Five ridges, each a radius of 0.16 followed by a groove of 0.145, one every 0.045. The
        // last groove is at 0.27, below the collar at 0.3. A sixth pair would end at 0.315 and
        // fold the outline back on itself.
        for (int i = 0; i < 5; ++i) {
            base.push_back({0.16f, 0.07f + i * 0.045f});
            base.push_back({0.145f, 0.09f + i * 0.045f});
        }
        base.push_back({0.18f, 0.3f});
        base.push_back({0.16f, 0.31f});
        parts.base = shapes::lathe(base, 28, true);
        std::vector<Vec3> coil;
        // The filament coils four times round the x axis while running from -0.16 to 0.16. With 24
        // steps each turn gets six, or 60 degrees apiece; more turns need more steps to stay
        // round.
        for (int i = 0; i <= 24; ++i) {
            const float t = static_cast<float>(i) / 24.0f;
            coil.push_back({-0.16f + 0.32f * t, 0.03f * std::sin(t * 6.2831853f * 4.0f),
                            0.03f * std::cos(t * 6.2831853f * 4.0f)});
        }
        const float r[] = {0.012f};
        parts.filament = shapes::tube(coil, r, 6, true);
        std::vector<Vec3> stem = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.45f, 0.0f}};
        const float sr[] = {0.05f};
        parts.stem = shapes::tube(stem, sr, 10, true);
    }
    parts.metal = metal("Screw", {0.86f, 0.84f, 0.78f, 1.0f}, 0.85f);
    parts.stemLook = glass("Stem", {0.9f, 0.95f, 1.0f, 0.5f});

    Object* game = w.create("FlyingBulbs");
    auto* toy = game->add<bulbScript>();
    Object* p1 = w.create("pos1");
    // The two marks mirror each other, 4 units either side of the centre and 1.5 above the top of
    // the shelf.
    p1->setPosition({-4.0f, -2.2f, 0.0f});
    Object* p2 = w.create("pos2");
    p2->setPosition({4.0f, -2.2f, 0.0f});
    toy->pos1 = p1;
    toy->pos2 = p2;
    // The toy's list follows the order of the table, so a new entry there joins the thrown bulbs
    // with no change here.
    for (const BulbKind& k : kBulbs)
        toy->bulbs.push_back(bulbTemplate(k, parts));
    toy->part1 = glassBurst();
    toy->part2 = puff();
    for (int i = 1; i <= 3; ++i)
        toy->hitS.emplace_back(soundChild(w, game, "Smash" + std::to_string(i),
                                          ("smash/bulb/" + std::to_string(i)).c_str(), 0.9f));
    toy->countTxt = counter(w, "Count", palette::purple);

    // Spare bulbs standing on the shelf.
    for (int i = 0; i < 3; ++i) {
        const BulbKind& k = kBulbs[static_cast<size_t>(i)];
        Object* spare = w.create("SpareBulb" + std::to_string(i + 1));
        // The shelf is 0.3 thick and centred at -3.85, so its top is at -3.7. A root at -3.0 with
        // its body 0.7 lower stands exactly on it; change one of these heights and the others must
        // follow. The bulbs are at x -2.6, 0 and 2.6.
        spare->setPosition({(static_cast<float>(i) - 1.0f) * 2.6f, -3.0f, 0.0f});
        // Calls makeBulb() directly instead of going through the prefab, so a spare has the tag
        // and the tap sphere but neither the spin nor destroyBalon. Its filament glows at 1.2,
        // dimmer than the 1.6 of a thrown bulb.
        makeBulb(*spare, k, parts, glass(std::string(k.name) + " Spare", k.glass),
                 glow(std::string(k.name) + " Spare Glow", k.glow, 1.2f));
    }
    addToyBar(w, {.dark = true});
}

} // namespace fb
