// The ball glass: a clear tumbler on a table, filled with glossy candy balls while the pour button is held.
// The balls are flat bodies in the glass's plane; the glass carries its walls, so they slide out with it.
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/motion/ball_parts.h"
#include "sounds/sounds.h"
#include "toys/motion/ball_dispensers.h"

#include <string>
#include <vector>

namespace fb {

using namespace balls;

namespace {

constexpr float kBallRadius = 0.19f;
constexpr float kInnerHalfWidth = 2.25f; // at the bottom; the wall leans out a little
constexpr float kLean = 3.0f;            // degrees
constexpr float kHeight = 7.0f;
constexpr float kWall = 0.16f;
constexpr float kStartX = 19.79f; // parked off the right edge; it slides in to 0

// The tumbler's outline: a thick base, walls thickening a little towards a rounded rim.
std::vector<Vec2> tumbler() {
    const float r0 = kInnerHalfWidth + kWall, lean = std::tan(kLean * kDeg2Rad);
    const float r1 = r0 + kHeight * lean;
    return {{0.0f, -0.35f},
            {r0 - 0.05f, -0.35f},
            {r0, -0.28f},
            {r1, kHeight - 0.06f},
            {r1 - 0.04f, kHeight},
            {r1 - kWall + 0.02f, kHeight},
            {r1 - kWall, kHeight - 0.05f},
            {r0 - kWall, 0.05f},
            {r0 - kWall - 0.1f, 0.0f},
            {0.0f, 0.0f}};
}

// A wall of the glass for the flat balls, leaning out by `lean` degrees.
void wall2D(World& w, Object* glass, const char* name, Vec2 at, Vec2 size, float lean) {
    Object* o = w.create(name, glass);
    o->setLocalPosition({at, 0.0f});
    o->setLocalEulerAngles({0.0f, 0.0f, lean});
    auto* c = o->add<BoxCollider2D>();
    c->size = size;
    c->material = {0.3f, 0.3f};
}

} // namespace

void buildBallGlass(World& w) {
    stage(w, {.camera = {0.0f, 3.6f, -20.0f},
              .cameraEuler = {4.0f, 0.0f, 0.0f},
              .fov = 42.0f,
              .background = palette::skyWash,
              .keyEuler = {45.0f, -25.0f, 0.0f},
              .fillOffset = {5.0f, 4.0f, 6.0f}});
    w.system<Physics2D>().gravity = {0.0f, -14.0f};

    // The table: a pale wooden top reaching back into the room.
    meshPart(w, "Table", nullptr, shapes::roundedBox({30.0f, 6.0f, 14.0f}, 0.2f),
             wood("Table", {1.0f, 0.9f, 0.78f, 1.0f}, 0.45f, {3.0f, 2.0f}), {0.0f, -3.35f, 5.0f});

    Object* root = w.create("BallGlass");
    auto* toy = root->add<ball2D>();

    Object* glass = w.create("Glass", root);
    glass->setLocalPosition({kStartX, 0.0f, 0.0f});
    auto* glassLook = meshPart(w, "Tumbler", glass, shapes::lathe(tumbler(), 64), balls::glass("Glass"))
                          ->get<MeshRenderer>();
    glassLook->castShadows = false;
    // The rim catches the light: a bright ring over the glass's top edge.
    const float lean = std::tan(kLean * kDeg2Rad);
    const float rimR = kInnerHalfWidth + kWall + kHeight * lean - 0.07f;
    MaterialRef rim = makeMaterial("Rim", {1.0f, 1.0f, 1.0f, 0.55f}, 1.0f);
    rim->transparent = true;
    rim->emission = {0.25f, 0.28f, 0.32f, 1.0f};
    meshPart(w, "Rim", glass, shapes::torus(rimR, 0.05f, 72, 10), rim, {0.0f, kHeight - 0.02f, 0.0f});
    // Walls and base for the balls, on the glass so they move with it.
    const float midY = 0.5f * kHeight;
    const float sideX = kInnerHalfWidth + 0.5f * kWall + midY * lean;
    wall2D(w, glass, "Base", {0.0f, -0.2f}, {2.0f * kInnerHalfWidth + 0.4f, 0.4f}, 0.0f);
    wall2D(w, glass, "LeftWall", {-sideX, midY}, {kWall, kHeight + 0.4f}, -kLean);
    wall2D(w, glass, "RightWall", {sideX, midY}, {kWall, kHeight + 0.4f}, kLean);

    Object* spout = w.create("PourPoint", root);
    spout->setPosition({0.0f, kHeight + 1.4f, 0.0f});
    toy->startPos = spout;
    toy->glass = glass;

    // One template a colour: glossy candy balls that bounce and settle.
    MeshRef ballMesh = shapes::sphere(kBallRadius, 18, 10);
    for (int i = 0; i < 6; ++i)
        toy->balls.push_back(
            flatBall(ballMesh, candy("Candy " + std::to_string(i), ballColor(i)), kBallRadius, 0.05f, 0.45f));
    Object* ticks = w.create("Ticks", root);
    for (int v = 1; v <= sounds::kTickVariants; ++v)
        toy->objS.emplace_back(soundChild(w, ticks, "Tick" + std::to_string(v), sounds::plasticTick(v)));

    // The colour buttons and the pour button.
    Object* ui = w.create("Controls");
    ui->add<Canvas>()->sortingOrder = 5;
    Object* row = shellui::element(w, "Colours", ui, {0.5f, 0.0f}, {0.0f, 420.0f}, {900.0f, 130.0f});
    for (int i = 0; i < 6; ++i) {
        const float x = (static_cast<float>(i) - 2.5f) * 150.0f;
        Object* b = shellui::element(w, "Colour" + std::to_string(i + 1), row, {0.5f, 0.5f}, {x, 0.0f},
                                     {118.0f, 118.0f});
        shellui::image(b, ballColor(i), "circle", true);
        shellui::button(b, *toy, [toy, i] { toy->selectColor(i + 1); });
    }
    Object* pour = shellui::element(w, "Pour", ui, {0.5f, 0.0f}, {0.0f, 200.0f}, {480.0f, 170.0f});
    shellui::image(pour, palette::coral, "pill", true);
    Text* word = shellui::label(w, pour, "Label", "Hold to pour", 62.0f, palette::paper);
    word->raycastTarget = false;
    auto* press = pour->add<Button>();
    Ref<ball2D> owner(toy);
    press->onPointerDown.push_back([owner] {
        if (ball2D* t = owner.get()) t->pressDown();
    });
    press->onPointerUp.push_back([owner] {
        if (ball2D* t = owner.get()) t->stopIt();
    });

    addToyBar(w);
}

} // namespace fb
