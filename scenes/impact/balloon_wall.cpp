// A pegboard of glossy latex balloons, each tied to its peg: tap one and it bangs into shreds and confetti
// of its colour. A fresh set is blown up once every place has been burst.
#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "scenes/common/palette.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/impact/balloon_kit.h"
#include "toys/impact/balloons.h"

#include <string>

namespace fb {

namespace {

constexpr int kColumns = 4, kRows = 5;
// Wider than a balloon's hit sphere, which is 1.16 across, so neighbours never overlap and a tap
// has one target.
constexpr Vec2 kSpacing{1.42f, 1.62f};

// Indexed by colour, in step with the bulbs and myPart lists filled in buildBalloonWall().
const char* const kTags[balloonkit::kColours] = {"ballon",  "ballon1", "ballon2", "ballon3",
                                                 "ballon4", "ballon5", "ballon6"};

// One latex balloon on its knot, bobbing a little on its peg.
Prefab wallBalloon(int colour, MaterialRef look, MaterialRef knotLook) {
    // Runs once for each balloon fitted; the captured materials are shared by all balloons of that
    // colour.
    return [colour, look, knotLook](Object& root) {
        World& w = root.world();
        root.name = "Balloon";
        root.tag = kTags[colour];
        // Sits on the root, not on Bob, so the target is full size and still while the balloon
        // grows and sways. It covers y 0.17 to 1.33 of a skin about 1.43 tall.
        auto* hit = root.add<SphereCollider>();
        hit->radius = 0.58f;
        hit->center = {0.0f, 0.75f, 0.0f};
        // Carries skin and knot together. Its origin is the knot, so scaling and turning it keep
        // the balloon fixed at the peg.
        Object* bob = w.create("Bob", &root);
        Object* body = w.create("Body", bob);
        auto* mr = body->add<MeshRenderer>();
        mr->mesh = balloonkit::balloonMesh();
        mr->material = look;
        Object* knot = w.create("Knot", bob);
        auto* kr = knot->add<MeshRenderer>();
        kr->mesh = balloonkit::knotMesh();
        kr->material = knotLook;
        kr->castShadows = false;
        // Fitted with a little pop of air, then a slow sway on the peg.
        bob->setLocalScale(Vec3(0.2f));
        Tweens& tw = tweens(w);
        // The random delay keeps a fresh set from swelling in unison; until it ends the balloon
        // waits at 0.2 scale.
        tw.scale(bob, Vec3(1.0f), 0.35f).ease(Ease::OutBack).delay(w.random().range(0.0f, 0.25f));
        // Starts at one end of the sway, so the endless yoyo swings evenly between -3 and 3
        // degrees. Random durations keep neighbours out of step.
        bob->setLocalEulerAngles({0.0f, 0.0f, -3.0f});
        tw.rotateLocal(bob, {0.0f, 0.0f, 3.0f}, w.random().range(1.6f, 2.2f))
            .ease(Ease::InOutSine)
            .loops(-1, LoopType::Yoyo);
    };
}

MaterialRef pegboardLook() {
    auto m = makeMaterial("pegboard", {0.93f, 0.80f, 0.60f, 1.0f}, 0.25f);
    m->texture = "dots";
    m->textureScale = {4.0f, 6.0f};
    return m;
}

} // namespace

void buildBalloonWall(World& w) {
    stage(w, {.camera = {0.0f, 0.1f, -12.5f},
              .fov = 50.0f,
              .background = palette::peachWash,
              .keyEuler = {35.0f, -25.0f, 0.0f},
              .fillIntensity = 0.6f});

    // The pegboard and its frame: no colliders, so every ray that hits lands on a balloon.
    Object* board = w.create("Pegboard");
    // The camera looks along +z, so larger z is farther away. The board's front is at 0.75, behind
    // the balloons.
    board->setPosition({0.0f, 0.0f, 0.9f});
    auto* br = board->add<MeshRenderer>();
    br->mesh = shapes::roundedBox({6.8f, 9.6f, 0.3f}, 0.12f);
    br->material = pegboardLook();
    Object* frame = w.create("Frame");
    // Its front, at 0.9, lies behind the board's, and it is 0.2 larger on each side, so only a
    // border shows.
    frame->setPosition({0.0f, 0.0f, 1.0f});
    auto* fr = frame->add<MeshRenderer>();
    fr->mesh = shapes::roundedBox({7.2f, 10.0f, 0.2f}, 0.1f);
    fr->material = makeMaterial("frame", {0.55f, 0.36f, 0.22f, 1.0f}, 0.35f);

    // No balloon is created in this function: the script is handed empty places and the prefabs to
    // fill them with.
    auto* wall = w.create("BalloonWall")->add<ballonScript>();
    MaterialRef pegLook = makeMaterial("peg", palette::steel, 0.7f);
    MeshRef pegMesh = shapes::cylinder(0.07f, 0.35f, 12);
    Object* places = w.create("Places");
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Centres the columns on x 0: four of them run from -2.13 to 2.13.
            const float x = (static_cast<float>(c) - 0.5f * (kColumns - 1)) * kSpacing.x;
            // Row 0 is the top one, at 2 * 1.62 - 1 = 2.24, and the last is at -4.24. The rows are
            // lowered by 1 because a balloon stands up from its place.
            const float y = (0.5f * (kRows - 1) - static_cast<float>(r)) * kSpacing.y - 1.0f;
            Object* place = w.create("Place" + std::to_string(r * kColumns + c + 1), places);
            place->setPosition({x, y, 0.0f});
            wall->balonPos.emplace_back(place);
            Object* peg = w.create("Peg", place);
            peg->setLocalPosition({0.0f, -0.02f, 0.55f});
            // Turns the upright cylinder to lie along z, pointing at the board.
            peg->setLocalEulerAngles({90.0f, 0.0f, 0.0f});
            auto* pr = peg->add<MeshRenderer>();
            pr->mesh = pegMesh;
            pr->material = pegLook;
        }
    // One pass fills both lists, so bulbs[i], myPart[i] and kTags[i] all mean the same colour.
    // Keep that order, or a balloon would burst into another's shreds.
    for (int i = 0; i < balloonkit::kColours; ++i) {
        MaterialRef look = balloonkit::latexMaterial(i);
        MaterialRef knot = makeMaterial("knot " + std::to_string(i), balloonkit::latex(i), 0.6f);
        wall->bulbs.push_back(wallBalloon(i, look, knot));
        wall->myPart.push_back(balloonkit::shredsAndConfetti(i));
    }
    // The flash is near white, so one prefab does for all colours.
    wall->myPart2 = balloonkit::bangFlash();
    wall->brustS = soundChild(w, w.create("Sounds"), "BurstSound", "balloon/1", 1.0f);
    wall->countTxt = balloonkit::counter(w, "BurstCount", {1.0f, 1.0f, 1.0f, 0.9f}, palette::ink);

    addToyBar(w);
}

} // namespace fb
