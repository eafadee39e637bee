// A wooden board full of steel nails standing at different heights: each tap swings the hammer down where
// the finger is; a nail rings, sparks and sinks flush, wood answers with a dull thunk. When every nail of a
// board is in, it slides away and the next board slides in; after the last the toy starts again.
#include "interaction/lifecycle.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "toys/impact/hammers.h"

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fb {

namespace {

constexpr float kBoardFront = -6.1f; // the nail heads sink to here
constexpr float kRaised = -40.0f;    // the hammer held up, degrees about its grip

struct BoardLayout {
    const char* name;
    Color wood;
    int columns, rows;
};

constexpr BoardLayout kBoards[] = {
    {"Pine", {0.93f, 0.76f, 0.50f, 1.0f}, 2, 3},
    {"Oak", {0.80f, 0.58f, 0.36f, 1.0f}, 3, 3},
    {"Walnut", {0.58f, 0.38f, 0.24f, 1.0f}, 3, 4},
};

Prefab sparks() {
    return [](Object& root) {
        root.name = "Sparks";
        // Out of the board, towards the player.
        Object* spray = root.world().create("Spray", &root);
        spray->setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        auto* ps = spray->add<ParticleSystem>();
        ps->duration = 0.15f;
        ps->bursts = {{0.0f, 18}};
        ps->startLifetime = {0.2f, 0.45f};
        ps->startSpeed = {3.0f, 6.0f};
        ps->startSize = {0.05f, 0.1f};
        ps->startColor = {1.0f, 0.82f, 0.35f, 1.0f};
        ps->gravityModifier = 0.8f;
        ps->drag = 2.0f;
        ps->sizeAtEnd = 0.2f;
        ps->shape = ParticleSystem::Shape::Hemisphere;
        ps->sprite = "sparkle";
        ps->additive = true;
        ps->maxParticles = 18;
        root.add<destroyPart>();
    };
}

Prefab woodChips(Color wood) {
    return [wood](Object& root) {
        root.name = "Chips";
        Object* spray = root.world().create("Spray", &root);
        spray->setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
        auto* ps = spray->add<ParticleSystem>();
        ps->duration = 0.15f;
        ps->bursts = {{0.0f, 10}};
        ps->startLifetime = {0.4f, 0.7f};
        ps->startSpeed = {1.5f, 3.0f};
        ps->startSize = {0.06f, 0.12f};
        ps->startColor = wood;
        ps->gravityModifier = 1.0f;
        ps->drag = 1.0f;
        ps->shape = ParticleSystem::Shape::Hemisphere;
        ps->sprite = "square";
        ps->maxParticles = 10;
        root.add<destroyPart>();
    };
}

// The hammer: hammer1 moves to the tap, the animated "Hammer" swings about its grip so the head lands on
// hammer1's origin; the strike clip's end event lets go of "hammerHit".
Object* buildHammer(World& w, Ref<Object>& animated) {
    Object* mover = w.create("HammerRig");
    mover->setLocalPosition({0.75f, -0.7f, hammerScript::kHammerZ});
    Object* arm = w.create("Hammer", mover);
    // The grip is the pivot, off to the right; the head's face lands on the nail.
    arm->setLocalPosition({2.6f, -0.35f, 0.0f});
    MaterialRef steel = makeMaterial("hammer steel", {0.62f, 0.64f, 0.70f, 1.0f}, 0.8f);
    steel->metallic = 0.8f;
    MaterialRef wood = makeMaterial("hammer handle", {0.86f, 0.62f, 0.36f, 1.0f}, 0.45f);
    MaterialRef grip = makeMaterial("hammer grip", palette::red, 0.5f);
    meshPart(w, "Handle", arm, shapes::capsule(0.12f, 2.9f, 16, 4), wood, {-1.2f, 0.18f, 1.2f},
             {0.0f, 0.0f, 82.0f});
    meshPart(w, "Grip", arm, shapes::capsule(0.16f, 0.9f, 16, 4), grip, {0.05f, 0.0f, 1.2f},
             {0.0f, 0.0f, 82.0f});
    meshPart(w, "Head", arm, shapes::cylinder(0.26f, 0.9f, 24), steel, {-2.6f, 0.35f, 1.05f},
             {90.0f, 0.0f, 0.0f});
    meshPart(w, "Claw", arm, shapes::cone(0.22f, 0.55f, 16), steel, {-2.6f, 0.35f, 0.35f},
             {-90.0f, 0.0f, 0.0f});

    auto strike = std::make_shared<AnimationClip>();
    strike->name = "strike";
    strike->curve("", AnimProperty::RotationZ,
                  {{0.0f, kRaised}, {0.09f, 0.0f}, {0.16f, kRaised * 0.2f}, {0.3f, kRaised}});
    strike->event(0.3f, "stopIt");
    auto idle = std::make_shared<AnimationClip>();
    idle->name = "raised";
    idle->loop = true;
    idle->length = 1.0f;
    idle->curve("", AnimProperty::RotationZ, {{0.0f, kRaised}});
    auto ctl = std::make_shared<AnimatorController>();
    ctl->addParameter("hammerHit", false);
    ctl->addState("Raised", idle);
    ctl->addState("Strike", strike);
    ctl->addTransition("Raised", "Strike").when("hammerHit", true);
    ctl->addTransition("Strike", "Raised").when("hammerHit", false).afterExit(1.0f);
    auto* anim = arm->add<Animator>();
    anim->controller = ctl;
    auto* stop = arm->add<stopHammer>();
    Ref<stopHammer> stopRef(stop);
    anim->onEvent("stopIt", [stopRef] {
        if (stopHammer* s = stopRef.get()) s->stopIt();
    });
    animated = Ref<Object>(arm);
    return mover;
}

} // namespace

void buildNailBoard(World& w) {
    stage(w, {.camera = {0.0f, 1.6f, -19.0f},
              .cameraEuler = {6.0f, 0.0f, 0.0f},
              .fov = 42.0f,
              .background = palette::sandWash,
              .keyEuler = {45.0f, -35.0f, 0.0f}});

    auto* toy = w.create("NailBoard")->add<hammerScript>();
    MaterialRef nailSteel = makeMaterial("nail steel", {0.80f, 0.82f, 0.88f, 1.0f}, 0.85f);
    nailSteel->metallic = 0.9f;
    MeshRef head = shapes::cylinder(0.2f, 0.06f, 20);
    MeshRef shank = shapes::cylinder(0.045f, 1.1f, 10);
    Object* levels = w.create("Levels");
    for (size_t b = 0; b < std::size(kBoards); ++b) {
        const BoardLayout& L = kBoards[b];
        Object* board = w.create(std::string("Board") + L.name, levels);
        // Every board waits off to the side; the first slides in as the toy starts.
        board->setLocalPosition({10.0f, 0.0f, 0.0f});
        const Vec2 size{1.5f * static_cast<float>(L.columns) + 1.0f,
                        1.45f * static_cast<float>(L.rows) + 1.0f};
        MaterialRef wood = makeMaterial(std::string("board ") + L.name, L.wood, 0.3f);
        wood->texture = "wood";
        Object* slab = meshPart(w, "Wood", board, shapes::roundedBox({size.x, size.y, 0.6f}, 0.08f), wood,
                                {0.0f, 0.0f, kBoardFront + 0.3f});
        slab->add<BoxCollider>()->size = {size.x, size.y, 0.6f};
        int n = 0;
        for (int r = 0; r < L.rows; ++r)
            for (int c = 0; c < L.columns; ++c) {
                ++n;
                const float x = (static_cast<float>(c) - 0.5f * (L.columns - 1)) * 1.5f;
                const float y = (0.5f * (L.rows - 1) - static_cast<float>(r)) * 1.45f;
                // Nails stand out at different heights.
                const float stand = 0.35f + 0.12f * static_cast<float>((n * 7 + static_cast<int>(b) * 3) % 5);
                Object* nail = w.create("Nail" + std::to_string(n), board);
                nail->tag = "nail";
                nail->setLocalPosition({x, y, kBoardFront - stand});
                auto* box = nail->add<BoxCollider>();
                box->size = {0.5f, 0.5f, 0.3f};
                box->center = {0.0f, 0.0f, 0.1f};
                meshPart(w, "Head", nail, head, nailSteel, {0.0f, 0.0f, 0.0f}, {-90.0f, 0.0f, 0.0f});
                meshPart(w, "Shank", nail, shank, nailSteel, {0.0f, 0.0f, 0.55f}, {-90.0f, 0.0f, 0.0f});
            }
        if (b > 0) board->setActive(false);
        toy->levels.emplace_back(board);
    }

    toy->hammer1 = buildHammer(w, toy->hammer);
    toy->part2 = sparks();
    toy->part3 = woodChips(kBoards[0].wood);
    Object* sounds = w.create("Sounds");
    toy->hammerS = soundChild(w, sounds, "WoodThunk", "hammer/2", 0.9f);
    toy->hammerS2 = soundChild(w, sounds, "NailPing", "nail/1", 0.9f);

    // The table the boards stand on.
    Object* table = w.create("Table");
    meshPart(w, "Top", table, shapes::box({14.0f, 0.4f, 6.0f}),
             makeMaterial("table", {0.72f, 0.52f, 0.36f, 1.0f}, 0.3f), {0.0f, -5.3f, -5.5f});

    addToyBar(w);
}

} // namespace fb
