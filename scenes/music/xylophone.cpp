// The rainbow xylophone (eight tuned bars on felt rails, a mallet with a red head) and the brass handbell.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/music/music_kit.h"
#include "sounds/sounds.h"
#include "toys/music/ringers.h"

#include <array>
#include <cmath>
#include <string>

namespace fb {

namespace {

constexpr std::array<int, 8> kBars = {72, 74, 76, 77, 79, 81, 83, 84}; // C major, C5 to C6
constexpr float kBarStep = 0.2f;
constexpr std::array<Color, 8> kBarColours = {palette::red,    palette::tangerine, palette::yellow,
                                              palette::green,  palette::teal,      palette::blue,
                                              palette::purple, palette::rose};

// A tuned bar's length falls as one over the square root of its frequency: an octave up is 0.71 as long.
float barLength(int midi) {
    return 0.95f * std::pow(2.0f, -static_cast<float>(midi - 72) / 24.0f);
}

} // namespace

void buildXylophone(World& w) {
    stage(w, {.camera = {0.0f, 8.6f, -6.4f},
              .cameraEuler = {55.0f, 0.0f, 0.0f},
              .fov = 56.0f,
              .background = palette::lavenderWash});

    Object* game = w.create("XylophoneToy");
    auto* toy = game->add<xylophone>();

    // Built in the toy's own units (bars rest at 0.903) and shown three times larger.
    Object* xylo = w.create("Xylophone");
    xylo->setLocalScale(Vec3(3.0f));
    xylo->setLocalPosition({0.0f, -2.6f, 0.0f});

    const float left = -0.5f * kBarStep * static_cast<float>(kBars.size() - 1);
    const float firstHalf = barLength(kBars.front()) * 0.5f - 0.1f;
    const float lastHalf = barLength(kBars.back()) * 0.5f - 0.1f;
    // The frame narrows to the right with the bars; the rails carry felt where the bars rest on it.
    const MaterialRef frame = music::wood("Frame", {0.72f, 0.48f, 0.28f, 1.0f});
    const MaterialRef feltLook = music::felt("Rail felt", {0.55f, 0.12f, 0.16f, 1.0f});
    const float railLength = kBarStep * static_cast<float>(kBars.size()) + 0.12f;
    for (int s : {-1, 1}) {
        const float z0 = s * firstHalf, z1 = s * lastHalf;
        const float angle = glm::degrees(std::atan2(z1 - z0, railLength - 0.12f));
        Object* rail = meshPart(w, s < 0 ? "RailFront" : "RailBack", xylo,
                                shapes::roundedBox({railLength, 0.06f, 0.07f}, 0.02f), frame,
                                {0.0f, 0.835f, 0.5f * (z0 + z1)}, {0.0f, -angle, 0.0f});
        meshPart(w, "Felt", rail, shapes::box({railLength, 0.012f, 0.05f}), feltLook, {0.0f, 0.036f, 0.0f});
    }
    for (int s : {-1, 1})
        meshPart(
            w, "End", xylo,
            shapes::roundedBox({0.07f, 0.06f, s < 0 ? 2 * firstHalf + 0.07f : 2 * lastHalf + 0.07f}, 0.02f),
            frame, {s * (0.5f * railLength - 0.035f), 0.835f, 0.0f});

    const MeshRef barMesh = shapes::roundedBox({0.16f, 0.05f, 1.0f}, 0.015f, 3);
    const MaterialRef barLook = music::wood("Bar", palette::white);
    const MeshRef pin = shapes::cylinder(0.012f, 0.02f, 10);
    const MaterialRef brass = music::metal("Pin", {0.92f, 0.78f, 0.42f, 1.0f});
    for (size_t i = 0; i < kBars.size(); ++i) {
        const int midi = kBars[i];
        const float len = barLength(midi);
        Object* bar = w.create("Bar" + sounds::noteName(midi), xylo);
        bar->tag = "piano";
        bar->setLocalPosition({left + kBarStep * static_cast<float>(i), xylophone::kBarRest, 0.0f});
        Object* look = meshPart(w, "Wood", bar, music::painted(barMesh, kBarColours[i]), barLook, Vec3(0.0f));
        look->setLocalScale({1.0f, 1.0f, len});
        for (float z : {-1.0f, 1.0f})
            meshPart(w, "Pin", bar, pin, brass, {0.0f, 0.03f, z * (len * 0.5f - 0.1f)});
        auto* box = bar->add<BoxCollider>();
        box->size = {0.17f, 0.06f, len};
        sound(bar, sounds::xylophone(midi), 0.9f);
    }

    // The mallet: a carriage that slides along the bars, and the mallet on it that drops onto the bar. Its
    // frame is turned so that its local x points up: 0.15 is lifted, -0.06 is on the bar.
    Object* rig = w.create("MalletRig", xylo);
    rig->setLocalPosition({0.0f, 1.05f, -0.14f});
    auto* follow = rig->add<malletFollow>();
    follow->minX = left;
    follow->maxX = -left;
    Object* tilt = w.create("MalletTilt", rig);
    tilt->setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    Object* mallet = w.create("Mallet", tilt);
    mallet->setLocalPosition({xylophone::kMalletUp, 0.0f, 0.0f});
    Object* parts = w.create("MalletParts", mallet);
    parts->setLocalEulerAngles({0.0f, 0.0f, -90.0f});
    meshPart(w, "Head", parts, shapes::sphere(0.062f, 24, 12), music::plastic("Mallet head", palette::red),
             Vec3(0.0f));
    // The stick runs from the head towards the player's hand, rising a little.
    meshPart(w, "Stick", parts, shapes::cylinder(0.014f, 0.8f, 12),
             music::wood("Stick", {0.9f, 0.76f, 0.55f, 1.0f}), {0.0f, 0.12f, -0.38f}, {-72.0f, 0.0f, 0.0f});
    toy->base1 = mallet;

    ParticleSystem* burst = music::sparkle(w, "BarSparkle", {1.0f, 0.95f, 0.7f, 0.9f}, 1.4f);
    toy->myPart = burst->object();
    toy->myPart1 = burst;
    follow->target = burst->object();
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// The handbell

void buildBell(World& w) {
    stage(w, {.camera = {0.0f, 1.2f, -11.0f},
              .cameraEuler = {4.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = palette::peachWash});

    Object* game = w.create("BellToy");
    auto* toy = game->add<BellScript>();
    Object* manager = w.create("BellManager");
    sound(manager, sounds::bell(), 1.0f);

    // The bell rocks about the hand's grip at the top of its handle.
    Object* bell = w.create("Belll");
    bell->setPosition({0.0f, 3.2f, 0.0f});
    toy->Belll = bell;
    const MaterialRef brass = music::metal("Brass", {1.0f, 0.8f, 0.38f, 1.0f}, 0.92f);
    const std::vector<Vec2> body = {{1.55f, 0.0f},  {1.5f, 0.1f},   {1.32f, 0.28f}, {1.14f, 0.6f},
                                    {1.04f, 1.05f}, {0.97f, 1.5f},  {0.86f, 1.9f},  {0.66f, 2.18f},
                                    {0.4f, 2.32f},  {0.16f, 2.37f}, {0.0f, 2.38f}};
    meshPart(w, "BellBody", bell, shapes::lathe(body, 56), brass, {0.0f, -5.6f, 0.0f});
    const std::vector<Vec2> handle = {{0.0f, 0.0f},  {0.32f, 0.02f}, {0.34f, 0.16f}, {0.22f, 0.3f},
                                      {0.2f, 1.6f},  {0.28f, 1.9f},  {0.42f, 2.2f},  {0.4f, 2.5f},
                                      {0.26f, 2.7f}, {0.0f, 2.74f}};
    meshPart(w, "Handle", bell, shapes::lathe(handle, 32), music::wood("Handle", {0.45f, 0.24f, 0.12f, 1.0f}),
             {0.0f, -3.3f, 0.0f});
    meshPart(w, "Collar", bell, shapes::torus(0.26f, 0.07f, 32, 10), brass, {0.0f, -3.12f, 0.0f});
    meshPart(w, "Clapper", bell, shapes::sphere(0.26f, 20, 10), music::metal("Clapper", palette::steel),
             {0.0f, -5.45f, 0.0f});
    Object* hit = w.create("Bell", bell);
    hit->setLocalPosition({0.0f, -4.6f, 0.0f});
    auto* box = hit->add<BoxCollider>();
    box->size = {3.0f, 3.0f, 3.0f};

    meshPart(w, "Table", nullptr, shapes::roundedBox({9.0f, 0.4f, 5.0f}, 0.1f),
             music::wood("Table", {0.78f, 0.56f, 0.36f, 1.0f}), {0.0f, -3.1f, 1.5f});
    addToyBar(w);
}

} // namespace fb
