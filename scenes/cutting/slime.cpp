// The slime toys: "Slime" (a pool of slime in a tub), "SlimeColors" (a mound of slime on a tray) and
// "SlimeBall" (a ball of slime): each dents under the finger, wobbles back and squelches, with a row of
// colour buttons.
#include "toys/cutting/slime.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/cutting/slicing_parts.h"
#include "sounds/sounds.h"

#include <string>

namespace fb {

using namespace slicing;

namespace {

constexpr Color kSlimeColours[] = {palette::teal, palette::rose,   palette::purple,
                                   palette::blue, palette::yellow, palette::tangerine};

std::vector<MaterialRef> slimeLooks() {
    std::vector<MaterialRef> out;
    for (int i = 0; i < 6; ++i) {
        auto m = jelly("Slime " + std::to_string(i + 1), kSlimeColours[i], 0.86f, 0.95f);
        m->emission = withAlpha(kSlimeColours[i] * 0.12f, 1.0f);
        out.push_back(m);
    }
    return out;
}

// A round button per colour along the bottom of the screen.
void colourButtons(World& w, SlimeBase& toy) {
    using namespace shellui;
    Object* root = w.create("SlimeColours");
    root->add<Canvas>()->sortingOrder = 5;
    const int n = static_cast<int>(toy.slimeMat.size());
    Object* bar = element(w, "Colours", root, {0.5f, 0.0f}, {0.0f, 150.0f}, {150.0f * n, 130.0f});
    for (int i = 0; i < n; ++i) {
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * 150.0f;
        Object* b =
            element(w, "Colour" + std::to_string(i + 1), bar, {0.5f, 0.5f}, {x, 0.0f}, {120.0f, 120.0f});
        image(b, kSlimeColours[i], "circle", true);
        button(b, toy, [&toy, i] { toy.selectSlime(i + 1); });
    }
}

// The soft object: its own copy of the mesh is deformed; the collider is the mesh's hull.
Object* slimeBody(World& w, MeshRef mesh, const MaterialRef& look, Vec3 at, float scale) {
    Object* s = w.create("slime");
    s->setPosition(at);
    s->setLocalScale(Vec3(scale));
    show(s, mesh, look);
    s->add<MeshCollider>()->setPoints(mesh->positions);
    s->add<MeshDeformer>();
    return s;
}

template <class Toy> Toy* slimeToy(World& w, Object* slime, float force) {
    Object* game = w.create("SlimeToy");
    auto* toy = game->add<Toy>();
    toy->slime = slime;
    toy->slimeMat = slimeLooks();
    AudioSource* s = soundChild(w, game, "Squelch", sounds::squelchLoop(), 0.9f);
    s->setLoop(true);
    toy->slimeS = s;
    auto* input = game->add<MeshDeformerInput>();
    input->force = force;
    colourButtons(w, *toy);
    return toy;
}

} // namespace

void buildSlime(World& w) {
    const Vec3 focus{0.0f, 0.0f, 0.0f};
    const Vec3 eye{0.0f, 7.5f, -6.2f};
    stage(
        w,
        {.camera = eye, .cameraEuler = lookEuler(eye, focus), .fov = 50.0f, .background = palette::mintWash});
    piece(w, "Tub", nullptr, shapes::cylinder(3.3f, 0.5f, 64), glossy("Tub", palette::white, 0.8f),
          {0.0f, -0.45f, 0.0f});
    piece(w, "TubRim", nullptr, shapes::torus(3.2f, 0.22f, 64, 16), glossy("Tub rim", palette::lilac, 0.8f),
          {0.0f, -0.2f, 0.0f});
    const auto looks = slimeLooks();
    Object* slime = slimeBody(w, blob(3.0f, 0.28f, 72, 36), looks[0], {0.0f, 0.0f, 0.0f}, 1.0f);
    slimeToy<slimeScript>(w, slime, 22.0f);
    addToyBar(w);
}

void buildSlimeColors(World& w) {
    const Vec3 focus{0.0f, 0.3f, 0.0f};
    const Vec3 eye{0.0f, 6.8f, -9.0f};
    stage(w, {.camera = eye,
              .cameraEuler = lookEuler(eye, focus),
              .fov = 50.0f,
              .background = palette::lavenderWash});
    piece(w, "Tray", nullptr, shapes::roundedBox({7.0f, 0.3f, 5.0f}, 0.14f, 3),
          glossy("Tray", palette::sky, 0.7f), {0.0f, -0.15f, 0.0f});
    const auto looks = slimeLooks();
    // A mound at half the size and scaled up: dents are the same world size whatever the scale.
    Object* slime = slimeBody(w, blob(1.25f, 0.55f, 64, 32), looks[1], {0.0f, 0.0f, 0.0f}, 2.0f);
    slimeToy<slimeSelection>(w, slime, 20.0f);
    addToyBar(w);
}

void buildSlimeBall(World& w) {
    const Vec3 focus{0.0f, 0.0f, 0.0f};
    const Vec3 eye{0.0f, 2.2f, -7.5f};
    stage(w, {.camera = eye,
              .cameraEuler = lookEuler(eye, focus),
              .fov = 50.0f,
              .background = palette::peachWash});
    const auto looks = slimeLooks();
    Object* slime = slimeBody(w, shapes::sphere(1.9f, 64, 32), looks[2], {0.0f, 0.0f, 0.0f}, 1.0f);
    slimeToy<slimeSelection2>(w, slime, 18.0f);
    addToyBar(w);
}

} // namespace fb
