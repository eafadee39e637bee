// "PipeSlicing": a clay pipe drops onto a carriage and a cleaver comes down on its end; the carriage takes it
// away and a second pipe drops. "PipeDicing": seven clay pipes on a board, diced by a blade swept across
// them; then the cradles slide out and it starts again.
#include "interaction/drag.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/cutting/slicing_parts.h"
#include "sounds/sounds.h"
#include "toys/cutting/blade_cutting.h"

#include <string>

namespace fb {

using namespace slicing;

namespace {

constexpr Color kClay[] = {palette::coral, palette::sky,  palette::mint,  palette::lemon,
                           palette::lilac, palette::pink, palette::orange};

MaterialRef clay(const std::string& name, Color c) {
    auto m = makeMaterial(name, glm::mix(c, palette::white, 0.1f), 0.35f);
    m->texture = "speckle";
    m->textureScale = Vec2(2.0f);
    return m;
}

// ---------------------------------------------------------------------------------------------------
// slicing: the pipe lies along z, its near end the piece the cleaver takes off.

constexpr float kPipeRadius = 0.6f;
constexpr float kPieceLength = 0.7f;
constexpr float kBodyLength = 4.3f;
constexpr float kGap = 0.06f;
constexpr float kCutZ = 2.7f + kPieceLength + kGap * 0.5f; // where the cleaver comes down
// The cleaver's rail frame: its local z runs up the world's y, two and a half times as long, so the cleaver
// rests high above the dropping pipes.
constexpr float kRailScale = 2.5f;

Prefab slicingPipe(MaterialRef look) {
    return [look](Object& root) {
        World& w = root.world();
        root.name = "Pipe";
        const MeshRef pieceMesh = tube(kPipeRadius, kPipeRadius * 0.55f, kPieceLength, 32);
        Object* end = piece(w, "PipeEnd", &root, pieceMesh, look, {0.0f, 0.0f, kPieceLength * 0.5f},
                            {0.0f, 90.0f, 0.0f});
        end->tag = "pipe";
        auto* c = end->add<BoxCollider>();
        c->size = {kPieceLength, kPipeRadius * 2.0f, kPipeRadius * 2.0f};
        piece(w, "PipeBody", &root, tube(kPipeRadius, kPipeRadius * 0.55f, kBodyLength, 32, 4), look,
              {0.0f, 0.0f, kPieceLength + kGap + kBodyLength * 0.5f}, {0.0f, 90.0f, 0.0f});
    };
}

} // namespace

void buildPipeSlicing(World& w) {
    const Vec3 focus{-0.3f, 5.0f, 4.0f};
    const Vec3 eye{4.0f, 9.5f, -9.0f};
    stage(w, {.camera = eye,
              .cameraEuler = lookEuler(eye, focus),
              .fov = 50.0f,
              .background = palette::peachWash});
    w.system<Physics>().killFloorY = -10.0f;

    // The board, and the carriage running on it along x.
    Object* board = piece(w, "Board", nullptr, shapes::roundedBox({14.0f, 0.5f, 9.0f}, 0.15f, 3),
                          matte("Board", palette::cream, "wood", 1.0f), {-2.0f, 1.05f, 4.6f});
    board->add<BoxCollider>()->size = {14.0f, 0.5f, 9.0f};
    Object* rails = w.create("CarriageRails");
    rails->setPosition({-3.85f, 0.0f, 0.0f});
    Object* box = w.create("box", rails);
    box->setLocalPosition({10.0f, 0.0f, 0.0f});
    piece(w, "Tray", box, shapes::roundedBox({2.6f, 0.14f, 6.0f}, 0.06f, 3),
          glossy("Tray", palette::sky, 0.7f), {0.0f, 1.31f, 5.0f});

    // The cleaver, on its rail frame.
    Object* frame = w.create("CleaverRail");
    frame->setLocalScale(Vec3(kRailScale));
    frame->setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    frame->setPosition({0.0f, 1.2f - kRailScale * 10.8f, kCutZ + kRailScale * 3.791172f});
    Object* knife = w.create("knife", frame);
    knife->setLocalPosition({0.0f, 3.791172f, 14.29508f});
    const float s = 1.0f / kRailScale;
    // In the knife's own frame: x across, z up the world, -y towards the player.
    piece(w, "Blade", knife, shapes::roundedBox({2.2f * s, 0.05f * s, 1.6f * s}, 0.02f * s, 2),
          steel("Cleaver"), {0.0f, 0.0f, 0.8f * s});
    piece(w, "Handle", knife, shapes::capsule(0.22f * s, 1.6f * s, 16, 4),
          glossy("Handle", palette::ink, 0.7f), {1.7f * s, 0.0f, 1.4f * s}, {0.0f, 0.0f, 90.0f});
    auto* hold = knife->add<BoxCollider>();
    hold->isTrigger = true;
    hold->size = Vec3(3.2f, 0.3f, 1.8f) * s;
    hold->center = Vec3(0.5f, 0.0f, 0.9f) * s;
    auto* edge = knife->add<BoxCollider>();
    edge->isTrigger = true;
    // A little nearer the player than the cut line, so it bites into the pipe's end.
    edge->size = Vec3(2.0f, 0.1f, 0.5f) * s;
    edge->center = Vec3(0.0f, 0.04f, 0.25f) * s;
    clinkOnTouch(w, knife);
    auto* cut = knife->add<hitPipe2>();
    cut->cuttingS = sound(knife, sounds::cut(sounds::CutKind::Sand, 1), 0.9f);
    cut->box = box;

    Object* game = w.create("Cutting");
    auto* scene = game->add<cutting2>();
    scene->box = box;
    scene->knife = knife;
    scene->pipe = slicingPipe(clay("Clay pipe", palette::coral));
    scene->pipeS = soundChild(w, game, "Landing", sounds::thud(), 0.8f);
    soundChild(w, box, "Rolling", sounds::slide(1))->playOnAwake = true;

    addToyBar(w);
}

namespace {

// ---------------------------------------------------------------------------------------------------
// dicing: seven pipes along x, eight pieces each, and a blade swept along x across them.

constexpr int kPipes = 7;
constexpr int kPiecesPerPipe = 8;
constexpr float kPiece = 1.02f;
constexpr float kDiceRadius = 0.36f;

} // namespace

void buildPipeDicing(World& w) {
    const Vec3 focus{0.0f, 0.0f, 0.6f};
    const Vec3 eye{0.0f, 15.5f, -11.5f};
    stage(
        w,
        {.camera = eye, .cameraEuler = lookEuler(eye, focus), .fov = 52.0f, .background = palette::mintWash});
    w.system<Physics>().killFloorY = -10.0f;

    Object* board = piece(w, "Board", nullptr, shapes::roundedBox({12.0f, 0.4f, 8.0f}, 0.15f, 3),
                          matte("Board", palette::cream, "wood", 1.0f), {0.0f, -0.2f, 1.0f});
    board->add<BoxCollider>()->size = {12.0f, 0.4f, 8.0f};

    Object* game = w.create("Dicing");
    auto* scene = game->add<Activity1>();
    const MeshRef pieceMesh = tube(kDiceRadius, kDiceRadius * 0.5f, kPiece - 0.04f, 24);
    for (int p = 0; p < kPipes; ++p) {
        const float z = -1.8f + 0.92f * static_cast<float>(p);
        // Each pipe lies in a cradle that slides out at the end.
        Object* anchor = w.create("CradleAnchor" + std::to_string(p + 1));
        anchor->setPosition({0.0f, 0.0f, z});
        Object* cradle = piece(w, "Cradle" + std::to_string(p + 1), anchor,
                               shapes::roundedBox({kPiecesPerPipe * kPiece + 0.3f, 0.12f, 0.8f}, 0.05f, 2),
                               glossy("Cradle", glm::mix(kClay[p], palette::white, 0.55f), 0.6f), Vec3(0.0f));
        scene->part2.emplace_back(cradle);
        const MaterialRef look = clay("Clay " + std::to_string(p + 1), kClay[p]);
        for (int i = 0; i < kPiecesPerPipe; ++i) {
            const float x = (static_cast<float>(i) - 0.5f * (kPiecesPerPipe - 1)) * kPiece;
            Object* bit = piece(w, "Piece" + std::to_string(p * kPiecesPerPipe + i + 1), nullptr, pieceMesh,
                                look, {x, 0.06f + kDiceRadius, z});
            bit->tag = "pipe";
            bit->add<BoxCollider>()->size = {kPiece - 0.04f, kDiceRadius * 2.0f, kDiceRadius * 2.0f};
        }
    }

    // The blade: a tall steel plate across the pipes, on a rail frame whose local y runs along the world's x.
    Object* frame = w.create("BladeRail");
    frame->setLocalEulerAngles({0.0f, 0.0f, -90.0f});
    frame->setPosition({0.0f, 0.0f, 0.6f});
    Object* blade = w.create("blade", frame);
    blade->setLocalPosition({0.0f, 4.8f, 0.0f});
    // In the blade's frame: x is the world's up... and y along the world's x.
    const Quat toLocal = glm::inverse(quatFromEuler({0.0f, 0.0f, -90.0f}));
    auto local = [&](Vec3 worldOffset) { return toLocal * worldOffset; };
    Object* plate = piece(w, "Plate", blade, shapes::roundedBox({0.05f, 1.6f, 7.2f}, 0.02f, 2),
                          steel("Blade"), local({0.0f, 0.8f, 0.0f}));
    plate->setRotation(identityQuat());
    Object* grip = piece(w, "Grip", blade, shapes::capsule(0.25f, 6.0f, 16, 4),
                         glossy("Grip", palette::ink, 0.7f), local({0.0f, 1.85f, 0.0f}));
    grip->setRotation(quatFromEuler({90.0f, 0.0f, 0.0f}));
    auto* hold = blade->add<BoxCollider>();
    hold->isTrigger = true;
    hold->size = toLocal * Vec3(0.6f, 2.4f, 7.2f);
    hold->size = glm::abs(hold->size);
    hold->center = local({0.0f, 1.2f, 0.0f});
    clinkOnTouch(w, blade);
    blade->add<drag_blade>();
    auto* cut = blade->add<hitPipe>();
    cut->cuttingS = sound(blade, sounds::cut(sounds::CutKind::Sand, 3), 0.9f);
    scene->blade = blade;
    scene->moveS = soundChild(w, game, "Slide", sounds::slide(3), 0.8f);

    addToyBar(w);
}

} // namespace fb
