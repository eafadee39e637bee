// "SurpriseBox": a painted wooden box with a lid and a push switch on top. A tap on it opens the lid; a cat
// (or a dog, or a bunny) pops up giggling, its paw comes out and presses the switch down with a snap, and
// then everything goes back. Buttons choose who lives in the box, each with its own colours.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/impact/smash_kit.h"
#include "toys/impact/surprise.h"

#include <string>

namespace fb {

using namespace smashkit;

namespace {

// The lid, front board and switch mount are placed from this height. The paw and the characters
// use fixed heights, so they need moving by hand if it changes.
constexpr float kTop = 0.62f; // the box's rim
constexpr Vec3 kSize{0.9f, kTop, 0.62f};

// An open box: bottom and four walls in one mesh.
MeshRef shell() {
    auto m = std::make_shared<Mesh>();
    const float t = 0.04f;
    // Each piece is given by its full size and its centre. Walls are set in by half their
    // thickness to keep the outer faces flush: the front one is centred at z = -0.29 and its face
    // lies at -0.31. The walls overlap at the corners, which leaves no gaps.
    auto add = [&](Vec3 size, Vec3 at) {
        Mesh b = *shapes::roundedBox(size, 0.012f, 2);
        m->append(b, glm::translate(Mat4(1.0f), at));
    };
    add({kSize.x, t, kSize.z}, {0.0f, t * 0.5f, 0.0f});
    add({kSize.x, kTop, t}, {0.0f, kTop * 0.5f, -kSize.z * 0.5f + t * 0.5f});
    add({kSize.x, kTop, t}, {0.0f, kTop * 0.5f, kSize.z * 0.5f - t * 0.5f});
    add({t, kTop, kSize.z}, {-kSize.x * 0.5f + t * 0.5f, kTop * 0.5f, 0.0f});
    add({t, kTop, kSize.z}, {kSize.x * 0.5f - t * 0.5f, kTop * 0.5f, 0.0f});
    // Comes after the last piece is appended, so that it covers the finished mesh.
    m->markModified(true);
    return m;
}

struct Character {
    const char* name;
    Color fur, inner, box, paw;
    int ears; // 0 cat, 1 dog, 2 bunny
};
// The order here is shared by the box looks, the paw looks, the toy's characters and the buttons,
// which are all matched by index. The button loop counts to three by itself, so a fourth entry
// needs that changed too.
constexpr Character kCharacters[] = {
    {"Cat",
     {1.0f, 0.62f, 0.25f, 1.0f},
     {1.0f, 0.80f, 0.70f, 1.0f},
     {0.98f, 0.80f, 0.36f, 1.0f},
     {1.0f, 0.66f, 0.32f, 1.0f},
     0},
    {"Dog",
     {0.66f, 0.44f, 0.28f, 1.0f},
     {0.95f, 0.85f, 0.72f, 1.0f},
     {0.50f, 0.72f, 0.96f, 1.0f},
     {0.72f, 0.50f, 0.32f, 1.0f},
     1},
    {"Bunny",
     {0.97f, 0.96f, 0.98f, 1.0f},
     {1.0f, 0.70f, 0.80f, 1.0f},
     {0.98f, 0.62f, 0.78f, 1.0f},
     {0.98f, 0.96f, 0.98f, 1.0f},
     2},
};

// A round head peeking out of the box: ears by kind, eyes with a glint, a nose and a muzzle.
Object* character(World& w, Object* parent, const Character& c) {
    Object* root = w.create(c.name, parent);
    // The origin is the middle of the head. The head reaches about 0.16 above it, to roughly 0.47,
    // so at rest it is below the rim at 0.62.
    root->setLocalPosition({0.022766f, 0.308f, 0.13566f});
    const MaterialRef fur = gloss(std::string(c.name) + " Fur", c.fur, 0.35f);
    const MaterialRef inner = gloss(std::string(c.name) + " Inner", c.inner, 0.4f);
    const MaterialRef ink = gloss("Eye", {0.06f, 0.05f, 0.08f, 1.0f}, 0.95f);
    const MaterialRef white = gloss("Glint", palette::white, 0.9f);
    meshPart(w, "Head", root, shapes::sphere(0.17f, 28, 14), fur, Vec3(0.0f), Vec3(0.0f),
             {1.08f, 0.95f, 1.0f});
    meshPart(w, "Muzzle", root, shapes::sphere(0.08f, 18, 9), inner, {0.0f, -0.045f, -0.14f}, Vec3(0.0f),
             {1.3f, 0.8f, 0.8f});
    // The face looks towards -Z, so features further forward have a smaller z. The nose reaches
    // -0.222, just past the muzzle's front at -0.204. The bunny's nose takes its inner colour, the
    // others are dark.
    meshPart(w, "Nose", root, shapes::sphere(0.022f, 12, 6), c.ears == 2 ? inner : ink,
             {0.0f, -0.02f, -0.2f});
    for (float x : {-0.065f, 0.065f}) {
        meshPart(w, "Eye", root, shapes::sphere(0.03f, 14, 7), ink, {x, 0.035f, -0.15f});
        // Both glints are shifted the same way instead of being mirrored, as if one light caught
        // both eyes. The shift is about 0.031 long, which puts them right on the surface of the
        // 0.03 eye.
        meshPart(w, "Glint", root, shapes::sphere(0.009f, 8, 4), white, {x + 0.01f, 0.047f, -0.177f});
        // Mirrors the ears' place and tilt. Cat and bunny ears lean outwards at the top; the dog's
        // tilt has the opposite sign, so the lower ends stand out and the ears hang.
        const float side = x < 0.0f ? -1.0f : 1.0f;
        if (c.ears == 0) {
            meshPart(w, "Ear", root, shapes::cone(0.06f, 0.12f, 4), fur, {side * 0.1f, 0.15f, 0.0f},
                     {0.0f, 45.0f, -side * 20.0f});
            meshPart(w, "EarInside", root, shapes::cone(0.035f, 0.08f, 4), inner,
                     {side * 0.1f, 0.145f, -0.025f}, {0.0f, 45.0f, -side * 20.0f});
        } else if (c.ears == 1) {
            meshPart(w, "Ear", root, shapes::capsule(0.045f, 0.2f, 12, 4), inner,
                     {side * 0.17f, 0.02f, 0.02f}, {0.0f, 0.0f, side * 20.0f}, {0.6f, 1.0f, 1.0f});
        } else {
            meshPart(w, "Ear", root, shapes::capsule(0.04f, 0.3f, 12, 4), fur, {side * 0.06f, 0.26f, 0.02f},
                     {0.0f, 0.0f, -side * 10.0f}, {1.0f, 1.0f, 0.5f});
            // Set forward and flattened so that it shows about 0.014 in front of the ear instead
            // of being buried in it.
            meshPart(w, "EarInside", root, shapes::capsule(0.022f, 0.22f, 10, 4), inner,
                     {side * 0.06f, 0.26f, -0.005f}, {0.0f, 0.0f, -side * 10.0f}, {1.0f, 1.0f, 0.4f});
        }
    }
    // Two whiskers a side. The 90 degrees lay the cylinder flat and the extra 8, signed by side,
    // raise the outer ends.
    if (c.ears == 0)
        for (float x : {-1.0f, 1.0f})
            for (float y : {-0.05f, -0.03f})
                meshPart(w, "Whisker", root, shapes::cylinder(0.003f, 0.14f, 4), white,
                         {x * 0.13f, y, -0.15f}, {0.0f, 0.0f, 90.0f + x * 8.0f});
    return root;
}

} // namespace

void buildSurpriseBox(World& w) {
    stage(w, {.camera = {0.0f, 1.25f, -3.3f},
              .cameraEuler = {14.0f, 0.0f, 0.0f},
              .fov = 40.0f,
              .background = palette::mintWash,
              .keyEuler = {45.0f, -30.0f, 0.0f},
              .fillOffset = {-1.5f, 1.0f, 1.0f},
              .fillRange = 8.0f});
    auto table = matte("Table", {0.95f, 0.90f, 0.84f, 1.0f});
    meshPart(w, "Table", nullptr, shapes::plane({8.0f, 8.0f}), table, {0.0f, 0.0f, 0.5f});

    std::vector<MaterialRef> boxLooks, pawLooks;
    for (const Character& c : kCharacters) {
        auto wood = gloss(std::string(c.name) + " Box", c.box, 0.55f);
        wood->texture = "wood";
        boxLooks.push_back(wood);
        pawLooks.push_back(gloss(std::string(c.name) + " Paw", c.paw, 0.35f));
    }

    // The parts of the toy hang under this root, so the slight turn applies to them all and their
    // positions can be given as if the box stood square.
    Object* root = w.create("SurpriseBoxToy");
    root->setLocalEulerAngles({0.0f, -8.0f, 0.0f});
    Object* box = meshPart(w, "Box", root, shell(), boxLooks[0], Vec3(0.0f));
    box->tag = "box";
    auto* hitZone = box->add<BoxCollider>();
    // The zone reaches from the table to 0.67, just over the top boards at 0.66, so a tap on the
    // lid or the front board counts as a tap on the box.
    hitZone->size = {kSize.x, kTop + 0.05f, kSize.z};
    hitZone->center = {0.0f, (kTop + 0.05f) * 0.5f, 0.0f};
    // A dark panel resting on the 0.04 thick bottom, slightly smaller than the inside so that it
    // does not cut into the walls.
    meshPart(w, "Inside", box, shapes::box({kSize.x - 0.09f, 0.01f, kSize.z - 0.09f}),
             matte("Inside", {0.18f, 0.12f, 0.10f, 1.0f}), {0.0f, 0.045f, 0.0f});
    // The fixed front of the top, which carries the switch, and the lid hinged along the back.
    Object* top2 = meshPart(w, "Front", root, shapes::roundedBox({kSize.x, 0.04f, 0.2f}, 0.012f, 2),
                            boxLooks[0], {0.0f, kTop + 0.02f, -kSize.z * 0.5f + 0.1f});
    Object* hinge = w.create("Lid", root);
    hinge->setLocalPosition({0.0f, kTop + 0.02f, kSize.z * 0.5f});
    // The small tilt leaves the lid's front edge about 0.017 higher than its hinge.
    hinge->setLocalEulerAngles({2.3f, 0.0f, 0.0f});
    // Its board lies forward of the hinge line, so the lid turns about its back edge.
    auto lidMesh = std::make_shared<Mesh>();
    // The board is 0.42 deep, so from the hinge at z = 0.31 it ends at -0.11, exactly where the
    // front board begins.
    lidMesh->append(*shapes::roundedBox({kSize.x, 0.04f, 0.42f}, 0.012f, 2),
                    glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, -0.21f)));
    lidMesh->markModified(true);
    auto* lidRenderer = hinge->add<MeshRenderer>();
    lidRenderer->mesh = lidMesh;
    lidRenderer->material = boxLooks[0];
    Object* mount = w.create("SwitchMount", root);
    mount->setLocalPosition({0.225f, kTop + 0.04f, -0.2f});
    // The collar and switch are sized in units of this scale: the switch's radius of 0.7 becomes
    // 0.056 and its height of 1.2 becomes 0.096. Anything that moves the switch locally works in
    // the same units.
    mount->setLocalScale(Vec3(0.08f));
    meshPart(w, "Collar", mount, shapes::torus(0.9f, 0.22f, 24, 8), metal("Collar", palette::steel, 0.9f),
             Vec3(0.0f));
    Object* btn = meshPart(w, "Switch", mount, shapes::cylinder(0.7f, 1.2f, 24),
                           gloss("Switch", palette::red, 0.9f), {0.0f, 0.751f, 0.0f});

    // The paw, hidden just under the top until it comes out.
    Object* hand = meshPart(w, "Paw", root, shapes::sphere(0.055f, 16, 8), pawLooks[0],
                            {0.225f, 0.609f, -0.007f}, Vec3(0.0f), {1.0f, 0.8f, 1.2f});
    meshPart(w, "Arm", hand, shapes::capsule(0.04f, 0.34f, 12, 4), pawLooks[0], {0.0f, -0.2f, 0.05f},
             {-15.0f, 0.0f, 0.0f});

    Object* game = w.create("SurpriseBox");
    auto* toy = game->add<boxScript>();
    toy->top = hinge;
    toy->btn = btn;
    toy->hand = hand;
    toy->box = box;
    toy->top2 = top2;
    toy->handMat = pawLooks;
    toy->boxMat = boxLooks;
    for (const Character& c : kCharacters) {
        Object* who = character(w, root, c);
        // The list is empty only on the first pass, so the first character starts visible and the
        // rest hidden. This has to be tested before the character is added.
        who->setActive(toy->cat.empty());
        toy->cat.emplace_back(who);
    }
    toy->btnS = soundChild(w, game, "SwitchSound", "clack/switch/2", 0.9f);
    toy->giggleS = soundChild(w, game, "Giggle", "giggle", 0.8f);
    toy->part1 = [](Object& o) {
        o.name = "Sparkle";
        // The burst removes its own object when done, so nothing else has to clear it up.
        auto* ps = burst(o, 10, {0.4f, 0.9f}, {0.25f, 0.45f}, {0.03f, 0.06f}, palette::lemon, "sparkle");
        ps->startColors = {palette::lemon, palette::pink, palette::sky};
        ps->drag = 2.0f;
    };

    // The three characters' buttons.
    using namespace shellui;
    Object* canvas = w.create("Characters");
    canvas->add<Canvas>()->sortingOrder = 5;
    Object* bar = element(w, "Choices", canvas, {0.5f, 0.0f}, {0.0f, 170.0f}, {600.0f, 170.0f});
    // Buttons 160 wide stand 200 apart, at -200, 0 and 200, which leaves gaps of 40 and fits the
    // 600 wide bar.
    for (int i = 0; i < 3; ++i) {
        Object* b = element(w, kCharacters[i].name + std::string("Button"), bar, {0.5f, 0.5f},
                            {(static_cast<float>(i) - 1.0f) * 200.0f, 0.0f}, {160.0f, 160.0f});
        image(b, kCharacters[i].box, "circle", true);
        Object* face = element(w, "Face", b, {0.5f, 0.5f}, {0.0f, 0.0f}, {96.0f, 96.0f});
        // The face lets taps through to the button it covers.
        image(face, kCharacters[i].fur, "circle")->raycastTarget = false;
        // The index is captured by value, since the loop is over by the time a button is pressed.
        // selectVal is given 1 to 3, although the lists count from 0.
        button(b, *toy, [toy, i] { toy->selectVal(i + 1); });
    }
    addToyBar(w);
}

} // namespace fb
