// "KineticSand": a tall block of damp sand in eleven slices and a steel spatula that slices it.
#include "toys/cutting/kinetic_sand.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/cutting/slicing_parts.h"
#include "sounds/sounds.h"

#include <string>

namespace fb {

using namespace slicing;

namespace {

constexpr float kSliceDepth = 0.9f;
constexpr float kBlockWidth = 5.2f;
constexpr float kBlockHeight = sandKnife2::kSandTop - sandKnife2::kBottom;
constexpr float kKnifeRestY = 11.0f; // the spatula's edge rests just in the sand

// Crumbs trickle from the blade while it moves through the sand.
class sandCrumbs : public Behaviour {
  public:
    Ref<AudioSource> cutting;
    Ref<ParticleSystem> crumbs;
    Ref<MeshRenderer> sand; // the colour of this visit, once the block has chosen it

  protected:
    void start() override {
        if (ParticleSystem* p = crumbs.get(); p && sand && sand->material)
            p->material = makeMaterial("Crumbs", sand->material->color, 0.05f);
    }
    void update() override {
        AudioSource* s = cutting.get();
        ParticleSystem* p = crumbs.get();
        if (!s || !p) return;
        if (s->isPlaying() && !p->isEmitting()) p->play();
        if (!s->isPlaying() && p->isEmitting()) p->stop();
    }
};

} // namespace

void buildKineticSand(World& w) {
    const Vec3 focus{sandKnife2::kSlotX, 9.0f, 4.0f};
    const Vec3 eye{sandKnife2::kSlotX + 7.0f, 20.5f, -17.5f};
    stage(w, {.camera = eye,
              .cameraEuler = lookEuler(eye, focus),
              .fov = 50.0f,
              .background = palette::sandWash,
              .keyEuler = {50.0f, -35.0f, 0.0f}});

    // The tray the sand stands in.
    piece(w, "Tray", nullptr,
          shapes::roundedBox({kBlockWidth + 2.4f, 0.5f, 12 * kSliceDepth + 2.4f}, 0.25f, 4),
          glossy("Tray", palette::lilac, 0.6f), {sandKnife2::kSlotX, sandKnife2::kBottom - 0.25f, 5.4f});

    // The block: eleven slices to cut (ani_12 nearest the player) and the end that stays.
    Object* sandBlock = w.create("SandBlock");
    auto* sand = sandBlock->add<sandCutting>();
    const Color colours[] = {palette::pink, palette::mint,  palette::lilac,
                             palette::sky,  palette::lemon, palette::coral};
    const char* names[] = {"Pink sand", "Mint sand", "Lilac sand", "Blue sand", "Lemon sand", "Peach sand"};
    for (int i = 0; i < 6; ++i)
        sand->myMat.push_back(matte(names[i], glm::mix(colours[i], palette::white, 0.25f), "sand", 10.0f));
    for (int n = 12; n >= 1; --n) {
        const int k = 12 - n; // its place from the front
        Object* s = w.create("ani_" + std::to_string(n), sandBlock);
        s->setLocalPosition({sandKnife2::kSlotX - kBlockWidth * 0.5f, sandKnife2::kBottom, k * kSliceDepth});
        const float depth = n == 1 ? 1.6f : kSliceDepth - 0.01f;
        auto* r = s->add<SkinnedMeshRenderer>();
        r->mesh = block({0.0f, 0.0f, 0.0f}, {kBlockWidth, kBlockHeight, depth}, {10, 16, 2}, 0.035f,
                        static_cast<uint32_t>(n));
        // Opening a slice tips it over its bottom front edge, towards the player.
        addLean(*r->mesh, {0.0f, 0.0f}, 62.0f);
        r->material = sand->myMat[0];
    }

    // The spatula: a wide steel blade with its edge at the knife's origin, and a handle on top.
    Object* knife = w.create("knife");
    auto* knifeBehaviour = knife->add<sandKnife2>();
    for (int c = 0; c < sandKnife2::kCuts; ++c)
        knifeBehaviour->knifePos.push_back({sandKnife2::kSlotX, kKnifeRestY, (c + 1) * kSliceDepth});
    knife->setLocalPosition(knifeBehaviour->knifePos[0]);
    const float bladeHeight = 6.4f;
    piece(w, "Blade", knife, shapes::roundedBox({kBlockWidth + 0.6f, bladeHeight, 0.07f}, 0.03f, 2),
          steel("Spatula"), {0.0f, bladeHeight * 0.5f, 0.0f});
    piece(w, "Handle", knife, shapes::capsule(0.42f, 3.2f, 20, 6), glossy("Handle", palette::ink, 0.7f),
          {0.0f, bladeHeight + 1.5f, 0.0f});
    auto* grip = knife->add<BoxCollider>();
    grip->size = {kBlockWidth + 0.6f, bladeHeight + 3.2f, 1.2f};
    grip->center = {0.0f, (bladeHeight + 3.2f) * 0.5f, 0.0f};
    AudioSource* cut = sound(knife, sounds::cut(sounds::CutKind::Sand, 2), 0.9f);

    // Crumbs falling off the blade's faces.
    Object* crumbObj = w.create("Crumbs", knife);
    crumbObj->setLocalPosition({0.0f, 0.4f, -0.2f});
    auto* crumbs = crumbObj->add<ParticleSystem>();
    crumbs->playOnAwake = false;
    crumbs->looping = true;
    crumbs->bursts.clear();
    crumbs->rateOverTime = 40.0f;
    crumbs->shape = ParticleSystem::Shape::Sphere;
    crumbs->radius = 2.2f;
    crumbs->startSpeed = {0.2f, 0.8f};
    crumbs->startSize = {0.06f, 0.13f};
    crumbs->startLifetime = {0.5f, 0.9f};
    crumbs->gravityModifier = 0.6f;
    auto* trickle = knife->add<sandCrumbs>();
    trickle->sand = w.find("ani_12")->get<SkinnedMeshRenderer>();
    trickle->cutting = cut;
    trickle->crumbs = crumbs;

    addToyBar(w);
}

} // namespace fb
