// Balloons let go below a blue sky drift up past the player, swaying on their strings; a tap bursts one
// with a blast in its colour.
#include "interaction/lifecycle.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/painter.h"
#include "platform/render/particles.h"
#include "platform/render/pictures.h"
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

// The picture is painted at 270 by 480, the same 9:16 shape as the 9.4 by 16.7 sprite that shows
// it, so the clouds are not stretched. Change one size and the other has to follow.
void paintSky() {
    Pictures::paint("rising/sky", 270, 480, [](Painter& p) {
        p.fill(Path().rect({0, 0}, {270, 480}),
               Paint::linear({0, 0}, {0, 480}, {0.30f, 0.60f, 0.98f, 1.0f}, {0.78f, 0.92f, 1.0f, 1.0f})
                   .stop(0.6f, {0.55f, 0.80f, 1.0f, 1.0f}));
        // Soft clouds.
        const Vec3 clouds[] = {{60, 110, 1.0f}, {200, 200, 0.8f}, {90, 330, 1.2f}, {230, 420, 0.7f}};
        // A cloud's z is its scale, not a depth. At 1.2 the flat base has radii of 45.6 by 16.8
        // and the two puffs 18 and 21.6. The shapes are filled one by one at 0.75 alpha, so they
        // look denser where they overlap.
        for (const Vec3& c : clouds) {
            const Color white{1.0f, 1.0f, 1.0f, 0.75f};
            const float s = c.z;
            p.fill(Path().ellipse({c.x, c.y}, {38 * s, 14 * s}), white);
            p.fill(Path().circle({c.x - 12 * s, c.y - 10 * s}, 15 * s), white);
            p.fill(Path().circle({c.x + 10 * s, c.y - 13 * s}, 18 * s), white);
        }
    });
}

// Eight curves whose control points swing between x = 27 and x = 5 while the joints stay on x =
// 16. The first runs from (16, 2) by way of (27, 16) to (16, 30), and the last ends at y = 254,
// just inside the picture.
void paintString() {
    Pictures::paint("rising/string", 32, 256, [](Painter& p) {
        Path s;
        s.moveTo({16, 2});
        for (int k = 1; k <= 8; ++k)
            s.quadTo({k % 2 ? 27.0f : 5.0f, 32.0f * k - 16.0f}, {16, 32.0f * k - 2.0f});
        p.stroke(s, Color(0.96f, 0.96f, 0.98f, 0.95f), {.width = 2.6f});
    });
}

// A balloon with sprite "1".."7" on a wavy string; it rises by moveObj and is gone by destroyBalon.
Prefab risingBalloon(int colour) {
    // Colours count from 0 but sprite names from 1, so colour 0 shows "1". The name is captured by
    // value because the prefab runs long after this call has returned.
    const std::string sprite = std::to_string(colour + 1);
    return [sprite](Object& root) {
        World& w = root.world();
        root.name = "Balloon";
        root.tag = "baloon";
        // The tap zone sits on the root, above the swaying part, so it does not rock with the
        // picture. Its radius of 0.62 is about half the balloon's width.
        auto* hit = root.add<SphereCollider>();
        hit->radius = 0.62f;
        hit->center = {0.0f, 0.1f, 0.0f};
        root.add<destroyBalon>();
        root.add<moveObj>();
        // Balloon and string share this pivot and rock as one, while the tween leaves the root's
        // own rotation alone.
        Object* sway = w.create("Sway", &root);
        Object* body = w.create("Body", sway);
        auto* sr = body->add<SpriteRenderer>();
        sr->sprite = sprite;
        sr->size = {1.25f, 1.55f};
        sr->sortingOrder = 2;
        Object* str = w.create("String", sway);
        // The string spans y from -2.35 to -0.75 and the balloon's lower edge is at -0.775, so the
        // top end tucks slightly under it. The lower sorting order keeps that overlap behind the
        // balloon.
        str->setLocalPosition({0.0f, -1.55f, 0.01f});
        auto* ss = str->add<SpriteRenderer>();
        ss->sprite = "rising/string";
        ss->size = {0.14f, 1.6f};
        ss->sortingOrder = 1;
        // Drawn for each balloon as it is created, so neighbours do not sway in step. The sway
        // starts at one extreme because the yoyo runs between the start and the target: a swing of
        // 7 gives a 14 degree arc, where starting upright would lean it to one side only.
        const float swing = w.random().range(5.0f, 9.0f);
        sway->setLocalEulerAngles({0.0f, 0.0f, -swing});
        tweens(w)
            .rotateLocal(sway, {0.0f, 0.0f, swing}, w.random().range(1.1f, 1.6f))
            .ease(Ease::InOutSine)
            .loops(-1, LoopType::Yoyo);
    };
}

// Streamers flung out of a burst, round the blast.
Prefab streamers(Color c) {
    return [c](Object& root) {
        root.name = "Streamers";
        auto* ps = root.add<ParticleSystem>();
        ps->duration = 0.2f;
        // All 14 streamers leave at once and the particle cap is the same number, so a bigger
        // burst needs both raised.
        ps->bursts = {{0.0f, 14}};
        ps->startLifetime = {0.7f, 1.2f};
        ps->startSpeed = {1.5f, 3.5f};
        ps->startSize = {0.08f, 0.14f};
        ps->startColor = c;
        ps->gravityModifier = 0.3f;
        ps->drag = 2.0f;
        ps->sprite = "square";
        ps->maxParticles = 14;
        root.add<destroyPart>();
    };
}

} // namespace

void buildRisingBalloons(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -10.0f}, .fov = 60.0f, .background = palette::sky});
    paintSky();
    paintString();
    // The names must match those risingBalloon makes from the same index.
    for (int i = 0; i < balloonkit::kColours; ++i)
        balloonkit::paintFlatBalloon(std::to_string(i + 1), i, 200, 250);

    Object* sky = w.create("Sky");
    sky->setPosition({0.0f, 0.0f, 4.0f});
    auto* skySprite = sky->add<SpriteRenderer>();
    skySprite->sprite = "rising/sky";
    skySprite->size = {9.4f, 16.7f};
    skySprite->sortingOrder = -10;

    auto* toy = w.create("RisingBalloons")->add<baloonBrust>();
    // The three lists are filled in step, so one index gives a balloon, its blast material and its
    // streamers. The streamers are taken three colours further on, wrapping round, to stand out
    // from the blast.
    for (int i = 0; i < balloonkit::kColours; ++i) {
        toy->balon.push_back(risingBalloon(i));
        auto m = makeMaterial("blast " + std::to_string(i + 1), balloonkit::latex(i));
        toy->myMat.push_back(m);
        toy->part2.push_back(streamers(balloonkit::latex((i + 3) % balloonkit::kColours)));
    }

    Object* blastObj = w.create("Blast");
    auto* blast = blastObj->add<ParticleSystem>();
    // One blast system is shared by the whole toy and stays silent until it is played. The cap of
    // 120 leaves room for three bursts of 36 to overlap.
    blast->playOnAwake = false;
    blast->duration = 0.25f;
    blast->bursts = {{0.0f, 36}};
    blast->startLifetime = {0.35f, 0.7f};
    blast->startSpeed = {3.0f, 6.5f};
    blast->startSize = {0.12f, 0.26f};
    blast->drag = 3.5f;
    blast->sizeAtEnd = 0.4f;
    blast->gravityModifier = 0.2f;
    blast->sprite = "sparkle";
    blast->maxParticles = 120;
    blast->material = toy->myMat.front();
    toy->blastPart = blast;
    toy->part = blast;
    toy->part1 = blastObj;

    Object* sounds = w.create("Sounds");
    for (int v = 1; v <= 3; ++v)
        toy->brustS.emplace_back(soundChild(w, sounds, "BurstSound" + std::to_string(v),
                                            ("balloon/" + std::to_string(v)).c_str()));
    toy->myCount = balloonkit::counter(w, "BurstCount", {1.0f, 1.0f, 1.0f, 0.85f}, palette::ink);

    // A few already on their way up, so the sky is not empty when the toy opens.
    const Vec2 already[] = {{-1.4f, -1.5f}, {1.2f, -3.2f}, {0.2f, 0.8f}, {-0.6f, -4.6f}};
    // Takes balloons 0, 2, 4 and 6 for a mix of colours, so the list must already be filled and
    // hold at least seven.
    for (int i = 0; i < 4; ++i)
        w.instantiate(toy->balon[static_cast<size_t>(i * 2)], {already[i].x, already[i].y, 0.0f});

    addToyBar(w);
}

} // namespace fb
