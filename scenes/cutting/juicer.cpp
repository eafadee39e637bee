// "Juicer": a clear-lidded juicer with a steel cutter, fruit buttons, a glass jug and a glass to pour into.
#include "toys/cutting/juicer.h"

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/cutting/workbench.h"

#include <cmath>
#include <string>

namespace fb {

using namespace bench;

namespace {

constexpr Vec3 kDrop{0.0f, 2.5f, -5.44f}; // where fruit comes in, over the basket

struct FruitKind {
    const char* name;
    Color skin;
    Color juice;
};
constexpr FruitKind kFruits[] = {
    {"Apple", {0.86f, 0.10f, 0.16f, 1.0f}, {0.98f, 0.86f, 0.42f, 0.92f}},
    {"Orange", {1.0f, 0.55f, 0.08f, 1.0f}, {1.0f, 0.58f, 0.10f, 0.92f}},
    {"Kiwi", {0.55f, 0.40f, 0.22f, 1.0f}, {0.48f, 0.80f, 0.18f, 0.92f}},
    {"Banana", {1.0f, 0.86f, 0.22f, 1.0f}, {1.0f, 0.94f, 0.62f, 0.92f}},
};

// A fruit falls from the mouth into the basket, turning a little as it lands.
Prefab fruit(int kind, MeshRef body, MaterialRef skin, MaterialRef leaf) {
    return [kind, body, skin, leaf](Object& root) {
        World& w = root.world();
        root.name = kFruits[kind].name;
        root.tag = "fruit";
        Object* b = piece(w, "Body", &root, body, skin, Vec3(0.0f));
        if (kind == 3) {
            b->setLocalScale({1.0f, 1.0f, 1.0f});
            b->setLocalEulerAngles({0.0f, 0.0f, 70.0f});
        }
        if (kind == 0 || kind == 1) {
            piece(w, "Stem", &root, shapes::cylinder(0.04f, 0.25f, 8),
                  matte("Stem", {0.35f, 0.22f, 0.1f, 1.0f}), {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 12.0f});
            piece(w, "Leaf", &root, shapes::sphere(0.14f, 12, 6), leaf, {0.14f, 0.55f, 0.0f}, {0, 0, -30},
                  {1.4f, 0.3f, 0.7f});
        }
        Random& r = w.random();
        const float x = r.range(-0.55f, 0.55f), z = r.range(-0.45f, 0.45f);
        auto& tw = tweens(w);
        tw.move(&root, kDrop + Vec3(x, -r.range(1.75f, 2.1f), z), 0.45f).ease(Ease::OutBounce);
        tw.rotate(&root, {r.range(-40.0f, 40.0f), r.range(0.0f, 360.0f), r.range(-30.0f, 30.0f)}, 0.45f);
    };
}

MeshRef fruitMesh(int kind) {
    switch (kind) {
    case 0: // an apple: a sphere pinched at the top
        return lathe({{0.0f, -0.42f},
                      {0.22f, -0.46f},
                      {0.42f, -0.32f},
                      {0.52f, -0.05f},
                      {0.5f, 0.22f},
                      {0.38f, 0.42f},
                      {0.14f, 0.44f},
                      {0.0f, 0.34f}},
                     28);
    case 1:
        return shapes::sphere(0.5f, 28, 14);
    case 2: {
        auto m = shapes::sphere(0.45f, 24, 12);
        auto k = std::make_shared<Mesh>(*m);
        for (Vec3& p : k->positions)
            p.y *= 1.25f;
        k->markModified(true);
        return k;
    }
    default:
        return shapes::capsule(0.22f, 1.3f, 16, 6);
    }
}

// The jug rides on a frame of its own: its two moves (up, then to the front over the glass) are numbers of
// the frame, which is scaled and turned here so that they end above `front` in the world.
Object* jugFrame(World& w, Vec3 restWorld, Vec3 frontWorld, Vec3 restLocal, Vec3 frontLocal) {
    const Vec3 dl = frontLocal - restLocal, dw = frontWorld - restWorld;
    const float s = glm::length(Vec2(dw.x, dw.z)) / glm::length(Vec2(dl.x, dl.z));
    // Turn about y so the local move's heading becomes the world one.
    float best = 0.0f, bestDot = -2.0f;
    for (int deg = 0; deg < 360; ++deg) {
        const Vec3 d = quatFromEuler({0.0f, static_cast<float>(deg), 0.0f}) * Vec3(dl.x, 0.0f, dl.z);
        const float dot = glm::dot(glm::normalize(Vec2(d.x, d.z)), glm::normalize(Vec2(dw.x, dw.z)));
        if (dot > bestDot) {
            bestDot = dot;
            best = static_cast<float>(deg);
        }
    }
    Object* f = w.create("JugFrame");
    f->setLocalEulerAngles({0.0f, best, 0.0f});
    f->setLocalScale(Vec3(s));
    f->setPosition(restWorld - quatFromEuler({0.0f, best, 0.0f}) * (restLocal * s));
    return f;
}

} // namespace

void buildJuicer(World& w) {
    Object* camera = stage(w, {.camera = {0.0f, 1.0f, -21.0f},
                               .cameraEuler = {7.0f, 0.0f, 0.0f},
                               .fov = 40.0f,
                               .background = palette::peachWash,
                               .keyEuler = {42.0f, -25.0f, 0.0f}});

    Object* game = w.create("Juicer");
    auto* toy = game->add<grander>();
    toy->cam = camera;

    // The counter the machine stands on.
    piece(w, "Counter", nullptr, shapes::roundedBox({30.0f, 1.0f, 12.0f}, 0.3f, 3),
          matte("Counter", {0.98f, 0.93f, 0.86f, 1.0f}), {0.0f, -3.0f, -3.0f});

    // [SECTION] the machine: a base with the start button, a clear chamber, the basket and cutter, the lid
    Object* machine = w.create("Machine");
    machine->setPosition({0.0f, 0.0f, -5.44f});
    toy->machine = machine;
    const MaterialRef body = gloss("Juicer Body", palette::white, 0.75f);
    const MaterialRef trim = gloss("Juicer Trim", palette::coral, 0.85f);
    piece(
        w, "Base", machine,
        lathe({{0.0f, -2.5f}, {1.75f, -2.5f}, {1.9f, -2.3f}, {1.85f, -0.9f}, {1.65f, -0.45f}, {0.0f, -0.45f}},
              48),
        body, Vec3(0.0f));
    piece(w, "Band", machine, shapes::torus(1.78f, 0.12f, 48, 10), trim, {0.0f, -0.75f, 0.0f});
    piece(w, "Chamber", machine, cup(1.55f, 1.6f, 2.75f, 0.08f, 48), glass("Chamber Glass"), {0, -0.45f, 0});
    Object* cutter = piece(w, "Cutter", machine, shapes::cylinder(1.35f, 0.06f, 40),
                           metal("Cutter Steel", {0.86f, 0.88f, 0.92f, 1.0f}, 0.95f), {0.0f, -0.25f, 0.0f});
    for (int k = 0; k < 4; ++k)
        piece(w, "Blade" + std::to_string(k), cutter, shapes::box({1.2f, 0.05f, 0.18f}),
              metal("Blade Steel", palette::steel, 0.97f), {0.0f, 0.06f, 0.0f}, {0.0f, 45.0f * k, 12.0f});
    toy->cutter = cutter;
    Object* basket = w.create("Basket", machine);
    basket->setLocalPosition({0.0f, -0.1f, 0.0f});
    piece(
        w, "Mesh", basket, cup(1.2f, 1.35f, 0.75f, 0.05f, 32),
        [] {
            auto m = metal("Basket Steel", {0.9f, 0.92f, 0.95f, 1.0f}, 0.85f);
            m->texture = "grid";
            m->textureScale = {6.0f, 2.0f};
            return m;
        }(),
        Vec3(0.0f));
    toy->fruitP = basket;

    // The lid turns up about a hinge at the back.
    Object* hinge = w.create("LidHinge", machine);
    hinge->setLocalPosition({0.0f, 2.3f, 1.6f});
    hinge->setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    Object* lid = w.create("Lid", hinge);
    piece(w, "Dome", lid,
          lathe({{0.0f, 0.48f},
                 {0.65f, 0.42f},
                 {1.25f, 0.19f},
                 {1.6f, 0.0f},
                 {1.66f, -0.04f},
                 {1.66f, 0.02f},
                 {1.3f, 0.25f},
                 {0.7f, 0.48f},
                 {0.0f, 0.55f}},
                48),
          glass("Lid Glass", {0.9f, 0.96f, 1.0f, 0.32f}), {0.0f, 0.0f, 1.6f});
    piece(w, "Knob", lid, shapes::sphere(0.22f, 16, 8), trim, {0.0f, 0.62f, 1.6f});
    toy->cap = lid;

    // The start button on the front of the base: it travels along its mount's x into the machine.
    Object* mount = w.create("StartMount", machine);
    mount->setLocalPosition({0.0f, -1.5f, -1.2f});
    mount->setLocalEulerAngles({0.0f, -90.0f, 0.0f});
    Object* btn = w.create("blackBtn", mount);
    btn->setLocalPosition({-0.95f, 0.0f, 0.0f});
    btn->setLocalScale(Vec3(0.3f));
    piece(w, "Cap", btn, shapes::cylinder(1.4f, 1.0f, 40), gloss("Start Black", palette::charcoal, 0.9f),
          Vec3(0.0f), {0.0f, 0.0f, 90.0f});
    piece(w, "Ring", btn, shapes::torus(1.2f, 0.14f, 40, 8), gloss("Start Glow", palette::mint, 0.9f),
          {-0.52f, 0.0f, 0.0f}, {0.0f, 0.0f, 90.0f});
    auto* btnCol = btn->add<BoxCollider>();
    btnCol->size = {1.0f, 2.8f, 2.8f};
    btnCol->setEnabled(false);
    toy->blackBtn = btn;

    // [SECTION] the jug, beside the machine, and the glass it pours into
    const Vec3 glassAt{-4.55f, -1.7f, -3.6f};
    const float jugScale = 0.45f;
    const Vec3 spoutLocal{0.0f, 0.15f, 0.95f};
    const Vec3 jugRestLocal{-0.77f, 9.5f, -0.38f}, jugFrontLocal{-0.8f, 12.9f, 14.8f};
    // Where the jug's origin must be so that, tipped by 50 degrees, its spout is over the glass.
    const float tip = glm::radians(50.0f);
    const Vec3 spoutTipped =
        jugScale * Vec3(0.0f, spoutLocal.y * std::cos(tip) - spoutLocal.z * std::sin(tip),
                        spoutLocal.y * std::sin(tip) + spoutLocal.z * std::cos(tip));
    const Vec3 pourTo = glassAt + Vec3(0.0f, 1.35f + 0.9f, 0.0f);
    const Vec3 heading = glm::normalize(Vec3(1.0f, 0.0f, 0.0f) * -1.0f);
    const Vec3 jugFront = pourTo - heading * spoutTipped.z - Vec3(0.0f, spoutTipped.y, 0.0f);
    Object* frame =
        jugFrame(w, {2.6f, -2.5f + 2.62f * jugScale, -5.0f}, jugFront, jugRestLocal, jugFrontLocal);
    Object* jug = w.create("Jug", frame);
    jug->setLocalPosition(jugRestLocal);
    jug->setLocalScale(Vec3(jugScale / frame->localScale().x));
    // Its spout faces the glass: the frame's turn carries local +z to the world heading.
    piece(w, "Jar", jug, cup(0.78f, 0.92f, 2.7f, 0.07f, 48), glass("Jug Glass"), {0.0f, -2.62f, 0.0f});
    piece(w, "Spout", jug, shapes::sphere(0.22f, 16, 8), glass("Jug Glass"), {0.0f, 0.0f, 0.9f},
          {0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 1.6f});
    piece(w, "Handle", jug, shapes::torus(0.55f, 0.09f, 32, 10), glass("Jug Glass"), {0.0f, -1.2f, -0.95f},
          {90.0f, 90.0f, 0.0f}, {1.0f, 1.0f, 1.3f});
    Object* juice = w.create("Juice", jug);
    juice->setLocalPosition({0.0f, -2.62f, 0.38f});
    auto* juiceMesh = juice->add<SkinnedMeshRenderer>();
    juiceMesh->mesh = liquid(0.7f, 0.84f, 2.45f);
    // Clear until the machine picks the juice.
    juiceMesh->material = glass("Juice", {1.0f, 1.0f, 1.0f, 0.0f});
    juiceMesh->castShadows = false;
    toy->juice = juice;
    toy->jug = jug;

    // The glass waits on a wooden board, out of view until the camera comes round.
    piece(
        w, "Board", nullptr, shapes::roundedBox({2.2f, 0.8f, 2.0f}, 0.12f, 3),
        [] {
            auto m = matte("Board Wood", {0.86f, 0.64f, 0.42f, 1.0f});
            m->texture = "wood";
            return m;
        }(),
        glassAt - Vec3(0.0f, 0.4f, 0.0f));
    Object* cupObj = w.create("Glass");
    cupObj->setPosition(glassAt);
    piece(w, "Tumbler", cupObj, cup(0.42f, 0.52f, 1.35f, 0.05f, 40), glass("Tumbler Glass"), Vec3(0.0f));
    Object* glassJuice = w.create("GlassJuice", cupObj);
    glassJuice->setLocalPosition({0.0f, 0.06f, 0.0f});
    auto* gjMesh = glassJuice->add<SkinnedMeshRenderer>();
    gjMesh->mesh = liquid(0.37f, 0.47f, 1.95f); // 60 fills it to just under the rim
    gjMesh->material = juiceMesh->material;
    gjMesh->castShadows = false;
    toy->glassJuice = glassJuice;

    // The stream from the spout, in the juice's colour.
    Object* stream = w.create("PourStream");
    stream->setPosition(pourTo + Vec3(0.12f, -0.45f, 0.0f));
    stream->setLocalEulerAngles({180.0f, 0.0f, 0.0f});
    auto* ps = stream->add<ParticleSystem>();
    ps->looping = true;
    ps->duration = 1.0f;
    ps->bursts.clear();
    ps->rateOverTime = 90.0f;
    ps->shape = ParticleSystem::Shape::Cone;
    ps->coneAngle = 4.0f;
    ps->radius = 0.04f;
    ps->startSpeed = {1.4f, 1.8f};
    ps->startLifetime = {0.45f, 0.55f};
    ps->startSize = {0.12f, 0.18f};
    ps->gravityModifier = 0.4f;
    ps->fadeOut = 0.2f;
    ps->startColor = kFruits[1].juice;
    stream->setActive(false);
    toy->part1 = stream;
    toy->part = ps;

    // [SECTION] fruit and the looks of the four juices
    const MaterialRef leaf = gloss("Leaf", {0.25f, 0.7f, 0.2f, 1.0f}, 0.7f);
    for (int k = 0; k < 4; ++k) {
        auto skin = gloss(std::string(kFruits[k].name) + " Skin", kFruits[k].skin, k == 2 ? 0.2f : 0.8f);
        if (k == 1) skin->texture = "speckle";
        if (k == 2) skin->texture = "noise";
        toy->fruits.push_back(fruit(k, fruitMesh(k), skin, leaf));
        toy->juiceMat.push_back(gloss(std::string(kFruits[k].name) + " Juice", kFruits[k].juice, 0.92f));
        toy->partColors.push_back(withAlpha(kFruits[k].juice, 1.0f));
    }

    // [SECTION] sounds
    toy->fruitS = soundChild(w, game, "FruitIn", "splash/1");
    toy->juicerS = sound(w.create("Motor", game), Clips::get("juicer"), 0.8f, true);
    toy->gFill = sound(w.create("Pour", game), Clips::get("pour"), 0.8f, true);

    // [SECTION] the fruit panel and the pour button
    Object* ui = canvas(w, "JuicerUi");
    Object* panel = shellui::element(w, "panel", ui, {0.5f, 0.0f}, {0.0f, 170.0f}, {1000.0f, 220.0f});
    toy->panel = panel;
    for (int k = 0; k < 4; ++k) {
        // A fruit drops in as the finger lands on its button.
        Object* b =
            roundButton(w, panel, std::string(kFruits[k].name) + " Button", {(k - 1.5f) * 230.0f, 0.0f},
                        200.0f, withAlpha(kFruits[k].skin, 1.0f), nullptr, *toy, nullptr);
        auto* press = b->add<Button>();
        press->onPointerDown.push_back([t = Ref<grander>(toy), k] {
            if (grander* g = t.get()) g->createFruit(k + 1);
        });
        shellui::image(shellui::element(w, "Fruit", b, {0.5f, 0.5f}, {0.0f, -8.0f}, {110.0f, 110.0f}),
                       withAlpha(kFruits[k].juice, 1.0f), "circle")
            ->raycastTarget = false;
        shellui::image(shellui::element(w, "Leaf", b, {0.5f, 0.5f}, {22.0f, 54.0f}, {52.0f, 52.0f}),
                       {0.3f, 0.75f, 0.25f, 1.0f}, "drop")
            ->raycastTarget = false;
    }
    Object* pour = roundButton(w, ui, "jugBtn", {0.0f, 220.0f}, 240.0f, palette::mint, "drop", *toy,
                               [toy] { toy->clickJug(); });
    pour->setActive(false);
    toy->jugBtn = pour;

    addToyBar(w);
}

} // namespace fb
