// The ball gun: a chunky toy blaster pointing up. While the fire button is held it pops a random ball out of
// its muzzle ten times a second, with a puff; the balls arc up, tumble off the blaster's dome and roll away
// down the floor into the bins at either side.
#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/motion/ball_parts.h"
#include "sounds/sounds.h"
#include "toys/motion/ball_dispensers.h"

#include <string>

namespace fb {

using namespace balls;

namespace {

constexpr float kBallRadius = 0.32f;
constexpr float kMuzzleY = 3.1f; // the muzzle's top, in the gun's frame

// A ball that pops out of the muzzle with a little puff of air.
Prefab gunBall(MeshRef mesh, MaterialRef look) {
    Prefab ball = flatBall(std::move(mesh), std::move(look), kBallRadius, 1.6f, 0.55f);
    return [ball](Object& root) {
        ball(root);
        Object* puff = root.world().create("Puff", &root);
        auto* ps = puff->add<ParticleSystem>();
        ps->duration = 0.3f;
        ps->bursts = {{0.0f, 8}};
        ps->startLifetime = {0.25f, 0.45f};
        ps->startSpeed = {0.8f, 1.8f};
        ps->startSize = {0.25f, 0.45f};
        ps->startColor = {1.0f, 1.0f, 1.0f, 0.55f};
        ps->drag = 4.0f;
        ps->sizeAtEnd = 1.8f;
        ps->shape = ParticleSystem::Shape::Hemisphere;
        ps->sprite = "soft";
        ps->playOnAwake = true;
    };
}

// A static flat surface of the room: the floor slopes, the dome deflects.
void floor2D(World& w, const char* name, Vec2 at, Vec2 size, float tilt) {
    Object* o = w.create(name);
    o->setPosition({at, 0.0f});
    o->setLocalEulerAngles({0.0f, 0.0f, tilt});
    auto* c = o->add<BoxCollider2D>();
    c->size = size;
    c->material = {0.3f, 0.2f};
}

} // namespace

void buildBallGun(World& w) {
    stage(w, {.camera = {0.0f, 5.6f, -19.0f},
              .fov = 44.0f,
              .background = palette::peachWash,
              .keyEuler = {45.0f, -30.0f, 0.0f},
              .fillOffset = {4.0f, 3.0f, 6.0f}});

    Object* root = w.create("BallGun");
    auto* toy = root->add<ball2D1>();

    // The blaster: a fat barrel on a chunky body, a dome on the muzzle, a grip and a trigger guard.
    Object* gun = w.create("Gun", root);
    gun->setPosition({0.0f, 1.0f, 0.0f});
    MaterialRef shell = candy("Blaster", palette::teal);
    MaterialRef trim = candy("Blaster Trim", palette::orange);
    MaterialRef dark = makeMaterial("Blaster Dark", palette::charcoal, 0.6f);
    meshPart(w, "Body", gun, shapes::roundedBox({2.4f, 1.6f, 1.6f}, 0.45f, 6), shell, {0.0f, 0.2f, 0.0f});
    meshPart(w, "Barrel", gun, shapes::cylinder(0.62f, 2.2f, 40), shell, {0.0f, 1.9f, 0.0f});
    meshPart(w, "Ring", gun, shapes::torus(0.66f, 0.12f, 40, 12), trim, {0.0f, 1.25f, 0.0f});
    meshPart(w, "Muzzle", gun, shapes::torus(0.55f, 0.16f, 40, 12), trim, {0.0f, kMuzzleY - 0.12f, 0.0f});
    meshPart(w, "Bore", gun, shapes::disc(0.42f, 32), dark, {0.0f, kMuzzleY - 0.1f, 0.0f});
    meshPart(w, "Grip", gun, shapes::roundedBox({0.8f, 1.5f, 0.9f}, 0.3f, 5), trim, {0.9f, -1.0f, 0.0f},
             {0.0f, 0.0f, 18.0f});
    meshPart(w, "Guard", gun, shapes::torus(0.42f, 0.09f, 32, 10), dark, {0.15f, -0.8f, 0.0f},
             {90.0f, 0.0f, 0.0f});
    meshPart(w, "Tank", gun, shapes::capsule(0.35f, 1.6f, 24, 8), candy("Tank", palette::lemon),
             {-1.45f, 0.3f, 0.0f});
    // The barrel's walls, rounded on top; a ball that falls back into the muzzle drops inside and is gone.
    for (int side : {-1, 1}) {
        Object* wall = w.create(side < 0 ? "LeftBarrel" : "RightBarrel", gun);
        wall->setLocalPosition({0.5f * static_cast<float>(side), 1.9f, 0.0f});
        wall->add<BoxCollider2D>()->size = {0.24f, 2.2f};
        Object* lip = w.create("Lip", wall);
        lip->setLocalPosition({0.0f, 1.1f, 0.0f});
        auto* c = lip->add<CircleCollider2D>();
        c->radius = 0.12f;
        c->material = {0.2f, 0.4f};
    }
    Object* magazine = w.create("Magazine", gun);
    magazine->setLocalPosition({0.0f, 2.2f, 0.0f});
    auto* inside = magazine->add<BoxCollider2D>();
    inside->size = {0.7f, 1.2f};
    inside->isTrigger = true;
    magazine->add<destroyBalls>();
    Object* bodyBlock = w.create("BodyBlock", gun);
    bodyBlock->setLocalPosition({0.0f, 0.2f, 0.0f});
    bodyBlock->add<BoxCollider2D>()->size = {2.4f, 1.6f};
    toy->gun = gun;
    toy->startPos = {0.0f, kMuzzleY + kBallRadius, 0.0f};

    // The floor slopes down from the blaster to a bin at each side.
    MaterialRef floorLook = wood("Floor", {0.95f, 0.82f, 0.66f, 1.0f}, 0.4f, {4.0f, 1.0f});
    for (int side : {-1, 1}) {
        const float sx = static_cast<float>(side);
        floor2D(w, side < 0 ? "LeftFloor" : "RightFloor", {sx * 3.4f, -0.55f}, {6.0f, 0.4f}, sx * -8.0f);
        meshPart(w, side < 0 ? "LeftBoards" : "RightBoards", nullptr, shapes::box({6.0f, 0.4f, 4.0f}),
                 floorLook, {sx * 3.4f, -0.55f, 1.5f}, {0.0f, 0.0f, sx * -8.0f});
        Object* bin = w.create(side < 0 ? "LeftBin" : "RightBin");
        bin->setPosition({sx * 7.6f, -2.4f, 0.0f});
        bin->add<BoxCollider2D>()->size = {2.6f, 2.0f};
        bin->get<BoxCollider2D>()->isTrigger = true;
        bin->add<destroyBalls>();
        meshPart(w, "Basket", bin, shapes::cylinder(1.1f, 1.4f, 32), candy("Basket", palette::lilac),
                 {0.0f, 0.4f, 1.2f});
    }

    // Past the sides of the room or below it, a ball is gone too.
    for (int side : {-1, 1}) {
        Object* edge = w.create(side < 0 ? "LeftEdge" : "RightEdge");
        edge->setPosition({static_cast<float>(side) * 10.0f, 4.0f, 0.0f});
        auto* c = edge->add<BoxCollider2D>();
        c->size = {2.0f, 30.0f};
        c->isTrigger = true;
        edge->add<destroyBalls>();
    }
    Object* below = w.create("Below");
    below->setPosition({0.0f, -8.0f, 0.0f});
    auto* c = below->add<BoxCollider2D>();
    c->size = {40.0f, 2.0f};
    c->isTrigger = true;
    below->add<destroyBalls>();

    MeshRef ballMesh = shapes::sphere(kBallRadius, 20, 10);
    for (int i = 0; i < 6; ++i)
        toy->balls.push_back(gunBall(ballMesh, candy("Gun Ball " + std::to_string(i), ballColor(i))));
    Object* pops = w.create("Pops", root);
    for (int v = 1; v <= 4; ++v)
        toy->objS.emplace_back(
            soundChild(w, pops, "Pop" + std::to_string(v), sounds::pop(sounds::PopKind::Hard, v)));

    Object* ui = w.create("Controls");
    ui->add<Canvas>()->sortingOrder = 5;
    Object* fire = shellui::element(w, "Fire", ui, {0.5f, 0.0f}, {330.0f, 260.0f}, {260.0f, 260.0f});
    shellui::image(fire, palette::red, "circle", true);
    Object* glyph = shellui::element(w, "Icon", fire, {0.5f, 0.5f}, {0.0f, 0.0f}, {150.0f, 150.0f});
    shellui::image(glyph, palette::paper, "arrow_up")->raycastTarget = false;
    auto* trigger = fire->add<Button>();
    Ref<ball2D1> owner(toy);
    trigger->onPointerDown.push_back([owner] {
        if (ball2D1* t = owner.get()) t->clickIt();
    });
    trigger->onPointerUp.push_back([owner] {
        if (ball2D1* t = owner.get()) t->stopIt();
    });

    addToyBar(w);
}

} // namespace fb
