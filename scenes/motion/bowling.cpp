// The bowling lane and its menu. Real sizes in metres: a 7 kg ball of 0.108 m radius, pins 0.38 m tall of
// 1.5 kg at 0.305 m spacing, a 1.05 m lane of lacquered maple a little shorter than a full one, sloping
// gently down to the pit so a ball that stops on it rolls on.
#include "toys/motion/bowling.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/motion/ball_parts.h"
#include "shell/navigation.h"
#include "shell/stored_values.h"
#include "sounds/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace fb {

using namespace balls;

namespace {

// [SECTION] sizes
constexpr float kBallRadius = 0.108f;
constexpr float kBallMass = 7.0f;
constexpr float kLaneWidth = 1.05f;
constexpr float kLaneStart = 0.45f; // the foul line; the approach before it is level
constexpr float kLaneEnd = 5.2f;    // the end of the pin deck
constexpr float kSlope = 0.5f;      // degrees, down towards the pit
constexpr float kGutterWidth = 0.24f;
constexpr float kHeadPinZ = 4.3f;
constexpr float kPinSpacing = 0.305f;
constexpr float kPinHeight = 0.38f;
constexpr float kPinMass = 1.5f;
constexpr float kPinCentre = 0.14f; // its centre of mass above the deck

// Where the deck is at z (it slopes down past the foul line).
float deckY(float z) {
    return -std::max(0.0f, z - kLaneStart) * std::tan(kSlope * kDeg2Rad);
}

// [SECTION] the pin: a maple body in white lacquer, two red neck stripes
std::vector<Vec2> pinProfile() {
    return {{0.0f, 0.0f},     {0.026f, 0.0f},    {0.034f, 0.012f}, {0.046f, 0.04f},  {0.057f, 0.085f},
            {0.060f, 0.12f},  {0.057f, 0.16f},   {0.046f, 0.2f},   {0.031f, 0.235f}, {0.024f, 0.26f},
            {0.025f, 0.285f}, {0.030f, 0.31f},   {0.032f, 0.33f},  {0.029f, 0.352f}, {0.020f, 0.371f},
            {0.008f, 0.379f}, {0.0f, kPinHeight}};
}

// Pins clatter against each other and the deck: a pin variant at the strength of the knock, a short rest
// between knocks of one pin. The ball's own first touch is the Ball's sound.
class PinClatter : public Behaviour {
  public:
    Ref<AudioSource> voice;

  protected:
    void onCollisionEnter(const Collision& c) override {
        if (!c.other || c.other->name == "Bowling Ball") return;
        const float speed = glm::length(c.relativeVelocity);
        const float now = world().time().time;
        AudioSource* s = voice.get();
        if (!s || speed < 0.5f || now - last_ < 0.08f) return;
        last_ = now;
        const int v = 1 + world().random().range(0, sounds::kPinVariants);
        s->playOneShot(sounds::pinHit(v), std::min(1.0f, 0.25f + speed / 5.0f));
    }

  private:
    float last_ = -1.0f;
};

// The ball's rumble on the boards: louder and higher the faster it rolls, quiet once it drops into the pit.
class LaneRumble : public Behaviour {
  public:
    Ref<Rigidbody> body;
    Ref<AudioSource> rumble;

  protected:
    // After the step, so the rumble starts in the frame of the shot.
    void lateUpdate() override {
        Rigidbody* b = body.get();
        AudioSource* s = rumble.get();
        if (!b || !s) return;
        const float speed = glm::length(b->velocity());
        const bool onLane = object()->position().y > deckY(object()->position().z) + kBallRadius - 0.03f;
        if (speed > 0.25f && onLane) {
            s->setVolume(std::min(1.0f, 0.15f + speed / 9.0f));
            s->setPitch(0.75f + std::min(speed, 20.0f) / 30.0f);
            if (!s->isPlaying()) s->play();
        } else if (s->isPlaying()) {
            s->stop();
        }
    }
};

Object* solid(World& w, const std::string& name, Object* parent, Vec3 size, MaterialRef look, Vec3 pos,
              const char* tag, PhysicsMaterial mat, Vec3 euler = Vec3(0.0f)) {
    Object* o = meshPart(w, name, parent, shapes::box(size), std::move(look), pos, euler);
    o->tag = tag;
    auto* c = o->add<BoxCollider>();
    c->size = size;
    c->material = mat;
    return o;
}

// [SECTION] the round-over and game-over panels
Object* roundPanel(World& w, const char* name, const char* title, const char* line, Text** number) {
    Panel p = panel(w, name, {760.0f, 620.0f}, withAlpha(palette::paper, 0.96f));
    Object* head = shellui::element(w, "Title", p.card, {0.5f, 1.0f}, {0.0f, -100.0f}, {680.0f, 110.0f});
    shellui::label(w, head, "Label", title, 78.0f, palette::ink);
    Object* disc = shellui::element(w, "Count", p.card, {0.5f, 0.5f}, {0.0f, -10.0f}, {230.0f, 230.0f});
    shellui::image(disc, palette::coral, "circle", true);
    Text* t = shellui::label(w, disc, "RoundOverText", "0", 120.0f, palette::paper);
    if (number) *number = t;
    Object* foot = shellui::element(w, "Line", p.card, {0.5f, 0.0f}, {0.0f, 90.0f}, {680.0f, 90.0f});
    shellui::label(w, foot, "Label", line, 54.0f, withAlpha(palette::ink, 0.7f));
    return p.root;
}

} // namespace

// [SECTION] the lane
void buildBowling(World& w) {
    stage(w, {.camera = {0.0f, 0.72f, -0.95f},
              .cameraEuler = {19.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = {0.16f, 0.14f, 0.26f, 1.0f},
              .keyIntensity = 1.1f,
              .keyEuler = {55.0f, -20.0f, 0.0f},
              .fillOffset = {0.6f, 0.9f, 3.0f},
              .fillIntensity = 0.7f,
              .fillRange = 9.0f});
    auto& rs = w.system<RenderSettings>();
    rs.shadowDistance = 7.0f;
    rs.ambientSky = {0.62f, 0.6f, 0.72f, 1.0f};

    Object* game = w.create("GameManager");
    auto* manager = game->add<GameManager>();

    // The lane, its gutters, the pit and a catch floor under everything.
    // Oiled maple: the ball skids, then rolls. Nothing on the lane bounces, so nothing chatters at rest.
    const PhysicsMaterial laneWood{0.12f, 0.0f};
    const PhysicsMaterial gutterMat{0.3f, 0.1f};
    MaterialRef maple = wood("Maple", {1.0f, 0.84f, 0.62f, 1.0f}, 0.88f, {1.0f, 6.0f});
    MaterialRef dark = makeMaterial("Kickback", {0.2f, 0.18f, 0.3f, 1.0f}, 0.4f);
    MaterialRef gutter = makeMaterial("Gutter", {0.55f, 0.57f, 0.64f, 1.0f}, 0.7f);
    gutter->metallic = 0.5f;
    MaterialRef pitLook = makeMaterial("Pit", {0.09f, 0.08f, 0.13f, 1.0f}, 0.2f);
    MaterialRef curtain = makeMaterial("Curtain", {0.12f, 0.1f, 0.22f, 1.0f}, 0.1f);
    curtain->texture = "fabric";

    Object* lane = w.create("Lane");
    solid(w, "Approach", lane, {kLaneWidth, 0.1f, 1.4f}, maple, {0.0f, -0.05f, kLaneStart - 0.7f}, "Untagged",
          laneWood);
    const float len = kLaneEnd - kLaneStart;
    const float midZ = 0.5f * (kLaneStart + kLaneEnd);
    solid(w, "Boards", lane, {kLaneWidth, 0.1f, len / std::cos(kSlope * kDeg2Rad)}, maple,
          {0.0f, deckY(midZ) - 0.05f, midZ}, "Untagged", laneWood, {kSlope, 0.0f, 0.0f});
    // Lane arrows and dots: dark inlays in the boards.
    MaterialRef inlay = makeMaterial("Inlay", {0.35f, 0.12f, 0.1f, 1.0f}, 0.8f);
    MeshRef arrow = shapes::cone(0.045f, 0.001f, 3);
    for (int i = -3; i <= 3; ++i) {
        const float x = static_cast<float>(i) * 0.13f;
        const float z = 2.0f + 0.12f * static_cast<float>(std::abs(i));
        meshPart(w, "Arrow", lane, arrow, inlay, {x, deckY(z) + 0.001f, z}, {kSlope, 180.0f, 0.0f},
                 {0.7f, 1.0f, 1.6f});
        meshPart(w, "Dot", lane, shapes::disc(0.012f, 12), inlay, {x, 0.001f, kLaneStart + 0.3f});
    }
    meshPart(w, "FoulLine", lane, shapes::box({kLaneWidth, 0.002f, 0.02f}), inlay, {0.0f, 0.0f, kLaneStart});

    for (int side : {-1, 1}) {
        const float sx = static_cast<float>(side);
        const std::string s = side < 0 ? "Left" : "Right";
        const float gx = sx * (0.5f * kLaneWidth + 0.5f * kGutterWidth);
        solid(w, s + " Gutter", lane, {kGutterWidth, 0.04f, kLaneEnd + 1.6f}, gutter,
              {gx, -0.1f, 0.5f * (kLaneEnd - 1.6f)}, "Ground", gutterMat);
        // Kickbacks: thick so a flying pin cannot pass them in one step.
        solid(w, s + " Kickback", lane, {0.25f, 1.6f, kLaneEnd + 1.6f}, dark,
              {sx * (0.5f * kLaneWidth + kGutterWidth + 0.125f), 0.25f, 0.5f * (kLaneEnd - 1.6f) + 0.8f},
              "Untagged", gutterMat);
    }
    const float pitY = deckY(kLaneEnd) - 0.32f;
    solid(w, "Pit", lane, {kLaneWidth + 2.0f * kGutterWidth, 0.2f, 1.2f}, pitLook,
          {0.0f, pitY - 0.1f, kLaneEnd + 0.6f}, "Ground", {0.8f, 0.0f});
    solid(w, "Cushion", lane, {kLaneWidth + 2.0f * kGutterWidth, 1.2f, 0.3f}, curtain,
          {0.0f, pitY + 0.5f, kLaneEnd + 1.05f}, "Untagged", {0.9f, 0.0f});
    // The curtain over the pin deck's back, and the pinsetter's hood above.
    meshPart(w, "Hood", lane, shapes::box({kLaneWidth + 1.2f, 0.5f, 0.4f}), dark,
             {0.0f, 0.95f, kLaneEnd + 0.4f});
    solid(w, "Catch Floor", nullptr, {30.0f, 1.0f, 30.0f}, pitLook, {0.0f, -3.0f, 4.0f}, "Ground",
          {0.8f, 0.0f});

    Object* finish = w.create("Finish");
    finish->tag = "Finish";
    finish->setPosition({0.0f, pitY + 0.2f, kLaneEnd + 0.5f});
    auto* zone = finish->add<BoxCollider>();
    zone->isTrigger = true;
    zone->size = {kLaneWidth + 2.0f * kGutterWidth, 0.6f, 1.1f};

    // The ball: dark marbled resin with three finger holes.
    Object* ball = w.create("Bowling Ball");
    ball->setPosition({0.0f, kBallRadius + 0.001f, 0.0f});
    ball->setLocalEulerAngles({-30.0f, 20.0f, 0.0f});
    MaterialRef resin = makeMaterial("Resin", {0.2f, 0.12f, 0.45f, 1.0f}, 0.95f);
    resin->texture = "speckle";
    resin->textureScale = {2.0f, 1.0f};
    auto* ballLook = ball->add<MeshRenderer>();
    ballLook->mesh = shapes::sphere(kBallRadius, 40, 20);
    ballLook->material = resin;
    MaterialRef hole = makeMaterial("Finger Hole", {0.03f, 0.02f, 0.05f, 1.0f}, 0.2f);
    const std::array<Vec3, 3> holes{{{-0.022f, 0.0f, 0.0f}, {0.022f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.045f}}};
    for (const Vec3& h : holes) {
        const Vec3 n = glm::normalize(Vec3(h.x, kBallRadius, h.z));
        Object* o = meshPart(w, "Hole", ball, shapes::disc(0.011f, 16), hole, n * (kBallRadius + 0.0005f));
        o->setLocalRotation(fromToRotation(Vec3(0.0f, 1.0f, 0.0f), n));
    }
    auto* body = ball->add<Rigidbody>();
    body->mass = kBallMass;
    body->angularDrag = 0.1f;
    body->drag = 0.02f;
    body->maxAngularVelocity = 60.0f;
    body->continuousCollision = true;
    auto* sphere = ball->add<SphereCollider>();
    sphere->radius = kBallRadius;
    sphere->material = {0.2f, 0.0f};
    auto* shot = ball->add<Ball>();
    shot->manager = manager;
    shot->mys = sounds::pinHit(4);
    shot->hitS = soundChild(w, ball, "PinHit", sounds::pinHit(4), 1.0f);
    auto* rumble = ball->add<LaneRumble>();
    rumble->body = body;
    rumble->rumble = soundChild(w, ball, "Rumble", sounds::laneRollLoop());
    rumble->rumble.get()->setLoop(true);

    // Ten pins in their triangle, standing turned -90 degrees about x as the fall rule expects.
    MeshRef pinMesh = shapes::lathe(pinProfile(), 28);
    MeshRef stripe = shapes::torus(0.0255f, 0.0035f, 24, 8);
    MaterialRef lacquer = makeMaterial("Pin Lacquer", {0.98f, 0.97f, 0.95f, 1.0f}, 0.92f);
    MaterialRef red = makeMaterial("Pin Stripe", palette::red, 0.9f);
    Object* pins = w.create("Pins");
    int n = 0;
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k <= row; ++k) {
            const float x = (static_cast<float>(k) - 0.5f * static_cast<float>(row)) * kPinSpacing;
            const float z = kHeadPinZ + static_cast<float>(row) * kPinSpacing * 0.8660254f;
            Object* pin = w.create("Pin" + std::to_string(++n), pins);
            pin->tag = "pins";
            pin->setPosition({x, deckY(z) + kPinCentre + 0.002f, z});
            pin->setLocalEulerAngles({-90.0f + kSlope, 0.0f, 0.0f});
            Object* shape =
                meshPart(w, "Body", pin, pinMesh, lacquer, {0.0f, 0.0f, -kPinCentre}, {90.0f, 0.0f, 0.0f});
            meshPart(w, "Stripe", shape, stripe, red, {0.0f, 0.262f, 0.0f});
            meshPart(w, "Stripe", shape, stripe, red, {0.0f, 0.279f, 0.0f}, Vec3(0.0f), {1.02f, 1.0f, 1.02f});
            auto* pb = pin->add<Rigidbody>();
            pb->mass = kPinMass;
            pb->angularDrag = 0.6f;
            pb->drag = 0.05f;
            pb->continuousCollision = true;
            // A flat foot to stand on and a capsule for the belly and neck.
            auto* foot = pin->add<BoxCollider>();
            foot->size = {0.075f, 0.075f, 0.04f};
            foot->center = {0.0f, 0.0f, 0.02f - kPinCentre};
            foot->material = {0.4f, 0.0f};
            auto* belly = pin->add<CapsuleCollider>();
            belly->direction = 2;
            belly->radius = 0.058f;
            belly->height = 0.34f;
            belly->center = {0.0f, 0.0f, 0.2f - kPinCentre};
            belly->material = {0.4f, 0.0f};
            auto* fall = pin->add<PinFall>();
            fall->manager = manager;
            auto* clatter = pin->add<PinClatter>();
            clatter->voice = sound(pin, sounds::pinHit(1), 1.0f);
        }

    // The panels: the round's count, and the game-over panel the lane never shows.
    Text* count = nullptr;
    manager->roundOverCanvas = roundPanel(w, "RoundOver", "Round over", "pins down", &count);
    manager->roundOverText = count;
    manager->gameOverCanvas = roundPanel(w, "GameOver", "Game over", "no chances left", nullptr);

    addToyBar(w, {.dark = true});
}

// [SECTION] the menu: resets the total and the chances, shows them, and opens the lane
namespace {

class StoredTotal : public Behaviour {
  public:
    Ref<Text> total;

  protected:
    void update() override {
        Text* t = total.get();
        if (!t) return;
        const int score = prefs().getInt(keys::Score), chances = prefs().getInt(keys::Chances);
        if (score == shownScore_ && chances == shownChances_) return;
        shownScore_ = score;
        shownChances_ = chances;
        t->text = "Total " + std::to_string(score) + "   Chances " + std::to_string(chances);
    }

  private:
    int shownScore_ = -1, shownChances_ = -1;
};

} // namespace

void buildBowlingMenu(World& w) {
    stage(w, {.camera = {0.0f, 0.55f, -1.5f},
              .cameraEuler = {12.0f, 0.0f, 0.0f},
              .fov = 45.0f,
              .background = {0.2f, 0.17f, 0.34f, 1.0f},
              .keyEuler = {50.0f, -35.0f, 0.0f},
              .fillOffset = {0.8f, 0.5f, 0.8f}});
    w.create("PlayMenu")->add<PlayMenu>();

    // A ball and a pin on a strip of lane, for the look of it.
    MaterialRef maple = wood("Maple", {1.0f, 0.84f, 0.62f, 1.0f}, 0.88f, {1.0f, 3.0f});
    meshPart(w, "Boards", nullptr, shapes::box({1.05f, 0.1f, 3.0f}), maple, {0.0f, -0.05f, 1.0f});
    MaterialRef resin = makeMaterial("Resin", {0.2f, 0.12f, 0.45f, 1.0f}, 0.95f);
    resin->texture = "speckle";
    meshPart(w, "Ball", nullptr, shapes::sphere(kBallRadius, 40, 20), resin, {-0.12f, kBallRadius, 0.25f});
    MeshRef pinMesh = shapes::lathe(pinProfile(), 28);
    MaterialRef lacquer = makeMaterial("Pin Lacquer", {0.98f, 0.97f, 0.95f, 1.0f}, 0.92f);
    MaterialRef red = makeMaterial("Pin Stripe", palette::red, 0.9f);
    MeshRef stripe = shapes::torus(0.0255f, 0.0035f, 24, 8);
    const std::array<Vec3, 3> spots{{{0.12f, 0.0f, 0.5f}, {0.26f, 0.0f, 0.75f}, {-0.02f, 0.0f, 0.78f}}};
    for (const Vec3& at : spots) {
        Object* pin = meshPart(w, "Pin", nullptr, pinMesh, lacquer, at);
        meshPart(w, "Stripe", pin, stripe, red, {0.0f, 0.262f, 0.0f});
        meshPart(w, "Stripe", pin, stripe, red, {0.0f, 0.279f, 0.0f});
    }

    Object* ui = w.create("Menu");
    ui->add<Canvas>()->sortingOrder = 5;
    Object* title = shellui::element(w, "Title", ui, {0.5f, 1.0f}, {0.0f, -330.0f}, {900.0f, 160.0f});
    Text* head = shellui::label(w, title, "Label", "Bowling", 130.0f, palette::paper);
    head->outline = true;
    Object* totals = shellui::element(w, "Totals", ui, {0.5f, 1.0f}, {0.0f, -470.0f}, {900.0f, 90.0f});
    shellui::image(totals, withAlpha(palette::night, 0.7f), "pill");
    auto* shown = ui->add<StoredTotal>();
    shown->total = shellui::label(w, totals, "Label", "", 52.0f, palette::paper);

    Object* play = shellui::element(w, "Play", ui, {0.5f, 0.0f}, {0.0f, 300.0f}, {520.0f, 190.0f});
    shellui::image(play, palette::coral, "pill", true);
    auto* door = play->add<ButtonLevelLoad>();
    door->LeveltoLoad = "Bowling";
    shellui::button(play, *door, &ButtonLevelLoad::loadLevel);
    Object* glyph = shellui::element(w, "Icon", play, {0.5f, 0.5f}, {-130.0f, 0.0f}, {90.0f, 90.0f});
    shellui::image(glyph, palette::paper, "play")->raycastTarget = false;
    Object* word = shellui::element(w, "Word", play, {0.5f, 0.5f}, {40.0f, 0.0f}, {300.0f, 120.0f});
    shellui::label(w, word, "Label", "Play", 84.0f, palette::paper);

    addToyBar(w, {.dark = true});
}

} // namespace fb
