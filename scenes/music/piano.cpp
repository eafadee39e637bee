// The piano (a glossy black case, two octaves of ivory and ebony keys, a strip of silicone pop bubbles) and
// the music-button panel (six domed toy buttons playing a playlist of little tunes).
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/music/music_kit.h"
#include "scenes/press/silicone.h"
#include "sounds/sounds.h"
#include "toys/music/keys.h"

#include <array>
#include <string>

namespace fb {

namespace {

constexpr Color kPianoBlack{0.035f, 0.035f, 0.045f, 1.0f};

// A key: the object the tweens move, its cap (a child, so the key's own height stays the key's travel) and
// its collider. The keys' frame is upside down (its local y points down), so the key's throw to 0.178 is a
// dip under the finger and its rest at -0.007 sits level with the bed.
Object* key(World& w, Object* frame, const std::string& name, Vec3 size, Vec3 at, float lift, MeshRef mesh,
            MaterialRef look) {
    Object* k = w.create(name, frame);
    k->tag = keyTags::piano;
    k->setLocalPosition({at.x, piano::kKeyRest, -at.z});
    // The cap's centre, in the flipped frame: above the key's origin by `lift`, half its height down.
    const Vec3 capAt{0.0f, -(lift - size.y * 0.5f), 0.0f};
    meshPart(w, "Cap", k, std::move(mesh), std::move(look), capAt);
    auto* box = k->add<BoxCollider>();
    box->size = size;
    box->center = capAt;
    return k;
}

} // namespace

void buildPiano(World& w) {
    stage(w, {.camera = {0.0f, 14.0f, -8.6f},
              .cameraEuler = {57.0f, 0.0f, 0.0f},
              .fov = 62.0f,
              .background = {0.95f, 0.92f, 0.88f, 1.0f},
              .keyEuler = {55.0f, -25.0f, 0.0f}});

    Object* game = w.create("Piano");
    auto* toy = game->add<piano>();

    const MaterialRef black = music::lacquer("Piano lacquer", kPianoBlack);
    Object* body = w.create("PianoBody");
    const float width = 15 * 0.55f + 0.7f;
    meshPart(w, "KeyBed", body, shapes::roundedBox({width, 0.5f, 3.2f}, 0.08f), black, {0.0f, -0.5f, -0.15f});
    meshPart(w, "CheekLeft", body, shapes::roundedBox({0.35f, 0.7f, 3.2f}, 0.1f), black,
             {-width * 0.5f + 0.175f, -0.05f, -0.15f});
    meshPart(w, "CheekRight", body, shapes::roundedBox({0.35f, 0.7f, 3.2f}, 0.1f), black,
             {width * 0.5f - 0.175f, -0.05f, -0.15f});
    meshPart(w, "Case", body, shapes::roundedBox({width, 1.7f, 1.6f}, 0.12f), black, {0.0f, 0.35f, 2.1f});
    meshPart(w, "Fallboard", body, shapes::roundedBox({width - 0.7f, 0.5f, 0.12f}, 0.04f), black,
             {0.0f, 0.2f, 1.28f}, {-15.0f, 0.0f, 0.0f});
    meshPart(w, "KeySlip", body, shapes::box({width - 0.7f, 0.06f, 0.05f}),
             music::felt("Key felt", palette::red), {0.0f, 0.03f, 1.2f});
    meshPart(w, "Floor", nullptr, shapes::plane({40.0f, 40.0f}),
             makeMaterial("Table", {0.86f, 0.80f, 0.74f, 1.0f}, 0.3f), {0.0f, -0.76f, 0.0f});

    // Two octaves from middle C: 15 ivory keys and 10 ebony ones between them.
    Object* keys = w.create("Keys");
    keys->setLocalEulerAngles({180.0f, 0.0f, 0.0f});
    const MeshRef white = shapes::roundedBox({0.52f, 0.24f, 2.7f}, 0.04f, 3);
    const MeshRef blackKey = shapes::roundedBox({0.3f, 0.22f, 1.65f}, 0.05f, 3);
    const MaterialRef ivory = music::ivory(), ebony = music::ebony();
    static constexpr std::array<const char*, 7> kWhite = {"C", "D", "E", "F", "G", "A", "B"};
    for (int i = 0; i < 15; ++i) {
        const float x = (static_cast<float>(i) - 7.0f) * 0.55f;
        const std::string name = std::string("Key") + kWhite[i % 7] + std::to_string(4 + i / 7);
        key(w, keys, name, {0.52f, 0.24f, 2.7f}, {x, 0.0f, -0.3f}, 0.0f, white, ivory);
        const int degree = i % 7;
        if (i < 14 && degree != 2 && degree != 6)
            key(w, keys, name.substr(0, 4) + "#" + name.substr(4), {0.3f, 0.22f, 1.65f},
                {x + 0.275f, 0.0f, 0.25f}, 0.2f, blackKey, ebony);
    }

    // Any random run of C major's pentatonic C4..C6 sounds sweet.
    Object* notes = w.create("Notes", game);
    for (int midi : {60, 62, 64, 67, 69, 72, 74, 76, 79, 81, 84})
        toy->pianoS.emplace_back(
            music::noteSource(w, notes, sounds::pianoNote(midi), "Note " + sounds::noteName(midi)));

    ParticleSystem* burst = music::sparkle(w, "KeySparkle", {1.0f, 0.93f, 0.7f, 0.9f}, 0.8f);
    toy->myPart = burst->object();
    toy->myPart1 = burst;

    // Bright silicone pop bubbles along the top of the case.
    Object* strip = meshPart(w, "PopStrip", nullptr, shapes::roundedBox({6.2f, 0.16f, 1.15f}, 0.08f),
                             silicone::material("Pop strip", palette::cream), {0.0f, 1.28f, 2.1f});
    Object* side = w.create("Bubbles", strip);
    side->setLocalPosition({0.0f, 0.08f, 0.0f});
    for (int i = 0; i < 5; ++i) {
        silicone::BubbleLook look;
        look.radius = 0.46f;
        look.height = 0.32f;
        look.tag = keyTags::pop;
        look.look = silicone::material("Pop " + std::to_string(i + 1), silicone::rainbow(i));
        Object* b = silicone::bubble(w, side, {(static_cast<float>(i) - 2.0f) * 1.18f, 0.0f}, look,
                                     "Pop" + std::to_string(i + 1));
        sound(b, sounds::pop(sounds::PopKind::Soft, 1 + i % sounds::kPopVariants), 0.9f);
    }
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// Music buttons

void buildMusicButtons(World& w) {
    stage(w, {.camera = {0.0f, 17.5f, -5.6f},
              .cameraEuler = {72.0f, 0.0f, 0.0f},
              .fov = 44.0f,
              .background = palette::skyWash,
              .rig = LightRig::LyingDown});

    Object* game = w.create("MusicButtons");
    auto* toy = game->add<musicButton>();
    // The domes carry their colours in their vertices: released glossy, pressed a shade darker.
    toy->objMat = {music::plastic("Button pressed", {0.74f, 0.74f, 0.76f, 1.0f}),
                   music::plastic("Button released", {1.0f, 1.0f, 1.0f, 1.0f})};

    Object* tracks = w.create("Tracks", game);
    for (int i = 1; i <= sounds::kTunes; ++i)
        toy->sounds.emplace_back(
            music::noteSource(w, tracks, sounds::tune(i), sounds::tuneScore(i).title, 0.9f));

    // The panel is built at half size and shown at twice it, so the buttons' travel reads.
    Object* panel = w.create("Panel");
    panel->setLocalScale(Vec3(2.0f));
    meshPart(w, "Case", panel, shapes::roundedBox({3.4f, 0.5f, 4.9f}, 0.22f, 5),
             music::plastic("Panel", palette::blue), {0.0f, 0.3f, 0.0f});
    meshPart(w, "Face", panel, shapes::roundedBox({3.1f, 0.06f, 4.6f}, 0.03f),
             music::plastic("Face", palette::white), {0.0f, 0.56f, 0.0f});
    // The speaker: a grille of dark holes.
    const MeshRef hole = shapes::disc(0.055f, 16);
    const MaterialRef dark = makeMaterial("Grille", {0.16f, 0.16f, 0.22f, 1.0f}, 0.3f);
    for (int r = -3; r <= 3; ++r)
        for (int c = -3; c <= 3; ++c)
            if (r * r + c * c <= 10)
                meshPart(w, "Hole", panel, hole, dark, {c * 0.17f, 0.595f, 1.72f + r * 0.17f});

    const std::array<Color, 6> colours = {palette::red,  palette::yellow,    palette::green,
                                          palette::blue, palette::tangerine, palette::purple};
    const std::vector<Vec2> profile = {{0.0f, 0.0f},   {0.44f, 0.0f},  {0.46f, 0.04f}, {0.45f, 0.1f},
                                       {0.42f, 0.16f}, {0.34f, 0.21f}, {0.2f, 0.245f}, {0.0f, 0.26f}};
    const MeshRef dome = shapes::lathe(profile, 40, false);
    const MeshRef socket = shapes::torus(0.47f, 0.05f, 40, 10);
    for (int i = 0; i < 6; ++i) {
        const float x = i % 2 == 0 ? -0.78f : 0.78f;
        const float z = 0.75f - static_cast<float>(i / 2) * 1.1f;
        meshPart(w, "Socket", panel, socket, dark, {x, 0.6f, z});
        Object* b = meshPart(w, "Button" + std::to_string(i + 1), panel, music::painted(dome, colours[i]),
                             toy->objMat[1], {x, musicButton::kUp, z});
        b->tag = keyTags::piano;
        // Sunk to 0.54 its rim sits down in the socket; only the buttons have colliders.
        auto* box = b->add<BoxCollider>();
        box->size = {0.92f, 0.3f, 0.92f};
        box->center = {0.0f, 0.13f, 0.0f};
        toy->obj.emplace_back(b);
    }
    addToyBar(w);
}

} // namespace fb
