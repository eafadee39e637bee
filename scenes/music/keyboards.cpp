// The flying-keys keyboard (three toy designs whose keys jump off and tumble away) and the multi-touch
// keyboard (two octaves of springy keys, each with its own voice).
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/music/music_kit.h"
#include "sounds/sounds.h"
#include "toys/music/keys.h"

#include <array>
#include <string>

namespace fb {

namespace {

// Makes a visible child and no more: it adds a renderer but no collider. The new object is
// returned so that a caller can add what else it needs, as buildKeyboard does for its keys. The
// position is local to `parent`. The mesh and material arrive by value and are moved in, so a
// caller's own handle stays good for the next part.
Object* part(World& w, const std::string& name, Object* parent, MeshRef mesh, MaterialRef look, Vec3 at) {
    Object* o = w.create(name, parent);
    o->setLocalPosition(at);
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(look);
    return o;
}

// G major's pentatonic from G3 to G5.
constexpr std::array<int, 11> kFlyingNotes = {55, 57, 59, 62, 64, 67, 69, 71, 74, 76, 79};

// One row of the design table, read by keyboardDesign for the looks and by buildFlyingKeys for the
// face colour of the design's button.
struct Design {
    const char* name;
    Color body;
    Color trim;
    bool rainbow; // every key its own colour, else all `keyColor`
    Color keyColor;
    float keyRadius; // rounder keys for the chunkier designs
};

// The row order is the index order of both the picker's list and the buttons. `keyColor` is read
// only where `rainbow` is false, so Candy's cream is the one that reaches the keys.
const std::array<Design, 3> kDesigns = {{
    {"Rainbow", palette::white, palette::blue, true, palette::white, 0.06f},
    {"Candy", palette::pink, palette::yellow, false, palette::cream, 0.12f},
    {"Robot", palette::night, palette::mint, true, palette::white, 0.16f},
}};

// One design: a body with a speaker and a row of keys that ride on kinematic bodies until struck. Their
// colliders are triggers, so a flown key tumbles through whatever is below and out of view.
Object* keyboardDesign(World& w, const Design& d, int index) {
    Object* root = w.create(std::string("Keyboard") + d.name);
    part(w, "Body", root, shapes::roundedBox({7.4f, 0.6f, 3.6f}, 0.28f, 5),
         music::plastic(std::string(d.name) + " body", d.body), {0.0f, -0.3f, 0.3f});
    part(w, "Trim", root, shapes::roundedBox({7.0f, 0.1f, 0.3f}, 0.05f),
         music::plastic(std::string(d.name) + " trim", d.trim), {0.0f, 0.02f, 1.15f});
    const MaterialRef grille = makeMaterial("Speaker", {0.18f, 0.18f, 0.24f, 1.0f}, 0.3f);
    for (float x : {-2.6f, 2.6f})
        part(w, "Speaker", root, shapes::cylinder(0.42f, 0.06f, 28), grille, {x, 0.02f, 1.62f});
    // The corner radius differs between designs, so each design builds its own key mesh and its
    // keys then start from that one.
    const MeshRef keyMesh = shapes::roundedBox({0.56f, 0.3f, 2.0f}, d.keyRadius, 3);
    const MaterialRef keyLook = music::plastic(std::string(d.name) + " key", palette::white);
    for (int i = 0; i < static_cast<int>(kFlyingNotes.size()); ++i) {
        Object* k = w.create("Key" + std::to_string(i + 1), root);
        k->tag = keyTags::keyboard;
        // Index 5 is the middle of eleven keys, so x runs from -3.1 to 3.1, and a step of 0.62
        // leaves 0.06 between keys 0.56 wide. A change in the number of notes needs a new middle
        // index here.
        k->setLocalPosition({(static_cast<float>(i) - 5.0f) * 0.62f, 0.15f, -0.35f});
        auto* r = k->add<MeshRenderer>();
        // Adding the design's index shifts the colours along: Rainbow (0) starts at rainbow(0),
        // Robot (2) at rainbow(2).
        const Color c = d.rainbow ? music::rainbow(i + index) : d.keyColor;
        // The colour goes into a painted copy of the mesh, which lets all the keys of a design
        // share the one white material.
        r->mesh = music::painted(keyMesh, c);
        r->material = keyLook;
        auto* box = k->add<BoxCollider>();
        box->size = {0.56f, 0.3f, 2.0f};
        box->isTrigger = true;
        auto* rb = k->add<Rigidbody>();
        // Forces don't move a kinematic body, so the spin limit below matters only once something
        // turns this flag off.
        rb->isKinematic = true;
        rb->useGravity = false;
        rb->maxAngularVelocity = 14.0f;
    }
    return root;
}

} // namespace

void buildFlyingKeys(World& w) {
    stage(w, {.camera = {0.0f, 6.5f, -12.5f},
              .cameraEuler = {24.0f, 0.0f, 0.0f},
              .fov = 58.0f,
              .background = palette::peachWash});
    // Trigger keys never come to rest on anything, so this height is set far below the board,
    // where the keys start at y 0.15.
    w.system<Physics>().killFloorY = -14.0f;

    // The note sources hang under this object and not under a design, so one set of eleven voices
    // serves all three keyboards and stays active whichever one is hidden.
    Object* game = w.create("FlyingKeys");
    auto* toy = game->add<keyBoardScript>();
    Object* notes = w.create("Notes", game);
    for (int midi : kFlyingNotes)
        toy->btnS.emplace_back(
            music::noteSource(w, notes, sounds::keyboardNote(midi), "Note " + sounds::noteName(midi)));

    auto* picker = game->add<keySelection>();
    std::vector<Color> faces;
    // Keyboards and face colours are added in the same pass, so button i and design i share an
    // index. Only the first design starts active.
    for (size_t i = 0; i < kDesigns.size(); ++i) {
        Object* k = keyboardDesign(w, kDesigns[i], static_cast<int>(i));
        k->setActive(i == 0);
        picker->keyboard.emplace_back(k);
        faces.push_back(kDesigns[i].trim);
    }
    // The bar takes its button count from `faces`, so it is built after the loop. The lambda holds
    // a bare pointer to the picker, which is why the picker is also passed as the buttons' owner.
    music::choiceBar(w, "DesignButtons", faces, *picker, [picker](int i) { picker->selectOne(i); });
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// The multi-touch keyboard

void buildKeyboard(World& w) {
    stage(w, {.camera = {0.0f, 13.0f, -8.2f},
              .cameraEuler = {58.0f, 0.0f, 0.0f},
              .fov = 60.0f,
              .background = palette::mintWash});

    Object* board = w.create("Keyboard");
    part(w, "Body", board, shapes::roundedBox({9.6f, 0.7f, 4.6f}, 0.3f, 5),
         music::plastic("Keyboard body", palette::charcoal), {0.0f, -0.45f, 0.55f});
    part(w, "Panel", board, shapes::roundedBox({9.0f, 0.1f, 1.2f}, 0.05f),
         music::plastic("Keyboard panel", {0.3f, 0.3f, 0.36f, 1.0f}), {0.0f, -0.05f, 2.1f});
    part(w, "Screen", board, shapes::roundedBox({2.4f, 0.06f, 0.7f}, 0.04f),
         makeMaterial("Screen", {0.35f, 0.85f, 0.75f, 1.0f}, 0.9f), {0.0f, 0.02f, 2.1f});
    const MaterialRef knob = music::metal("Knob", palette::steel);
    for (float x : {-3.6f, -2.8f, 2.8f, 3.6f})
        part(w, "Knob", board, shapes::cylinder(0.25f, 0.2f, 24), knob, {x, 0.08f, 2.1f});
    // The pads stand in two pairs, at x -2.0 and -1.5, then 1.5 and 2.0, which fits them between
    // the screen and the knobs on each side.
    for (int i = 0; i < 4; ++i)
        part(w, "Pad", board, shapes::roundedBox({0.4f, 0.08f, 0.4f}, 0.08f),
             music::plastic("Pad " + std::to_string(i), music::rainbow(i)),
             {(i < 2 ? -2.0f : 1.5f) + 0.5f * static_cast<float>(i % 2), 0.02f, 2.1f});

    // C major from C4 to C6, left to right: fifteen keys, each with its note.
    constexpr std::array<int, 15> kNotes = {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81, 83, 84};
    static constexpr std::array<const char*, 7> kWhite = {"C", "D", "E", "F", "G", "A", "B"};
    const MeshRef keyMesh = shapes::roundedBox({0.56f, 0.3f, 2.6f}, 0.05f, 3);
    const MaterialRef look = music::plastic("Key", palette::white);
    Object* keys = w.create("Keys", board);
    for (int i = 0; i < 15; ++i) {
        // Seven white keys make an octave, so i = 0 gives KeyC4, i = 9 gives KeyE5 and i = 14
        // gives KeyC6, in step with notes 60, 76 and 84 in kNotes.
        const std::string name = std::string("Key") + kWhite[i % 7] + std::to_string(4 + i / 7);
        // Index 7 is the middle of fifteen keys, so x runs from -4.2 to 4.2. The height comes from
        // the toy's own constant, so the scene and the script agree on where a key starts.
        Object* k = part(w, name, keys, keyMesh, look,
                         {(static_cast<float>(i) - 7.0f) * 0.6f, keyBoard2::kUp, -0.4f});
        k->tag = keyTags::keyboard;
        auto* box = k->add<BoxCollider>();
        box->size = {0.56f, 0.3f, 2.6f};
        // Each key carries its own script with a single source in its list, unlike the flying
        // keys, where one script holds all the notes.
        auto* toy = k->add<keyBoard2>();
        toy->btnS.emplace_back(
            music::noteSource(w, k, sounds::keyboardNote(kNotes[static_cast<size_t>(i)]), "Note"));
    }
    addToyBar(w);
}

} // namespace fb
