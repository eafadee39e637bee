// The pens: "ClickPen", a ballpoint writing loops over paper whose nib clicks out and in, and "FidgetPen", a
// metal pen turned by dragging, with a spinning cap, a side button and a rocker.
#include "toys/press/pens.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "platform/render/particles.h"
#include "platform/render/trail.h"
#include "platform/tween/animation.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/press/gadget_parts.h"

#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <string>

namespace fb {

using namespace gadget;

namespace {

// The trail starts in this colour and ends in it at zero alpha, and the specks are given it too,
// so a change here recolours the line and the puff together.
constexpr Color kInk{0.10f, 0.22f, 0.78f, 1.0f};

// A little puff of ink-blue specks where the nib comes out.
ParticleSystem* specks(World& w, Object* parent, Vec3 at, Color color) {
    Object* o = w.create("Specks", parent);
    o->setLocalPosition(at);
    auto* ps = o->add<ParticleSystem>();
    // With playOnAwake off, the burst waits to be started through the returned pointer. All 10
    // specks go out at time 0 and live at most 0.35 s, so the puff is over within the 0.4 s
    // duration.
    ps->playOnAwake = false;
    ps->duration = 0.4f;
    ps->bursts = {{0.0f, 10}};
    ps->startLifetime = {0.2f, 0.35f};
    ps->startSpeed = {0.5f, 1.2f};
    ps->startSize = {0.05f, 0.1f};
    ps->startColor = color;
    ps->drag = 3.0f;
    ps->sizeAtEnd = 0.2f;
    ps->sprite = "sparkle";
    return ps;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// "ClickPen"

void buildClickPen(World& w) {
    // The camera looks down 60 degrees from a height of 14, so its centre line meets the desk 14 /
    // tan 60 = 8.1 ahead, at about z = -0.4, near the writing.
    stage(w, {.camera = {0.0f, 14.0f, -8.5f},
              .cameraEuler = {60.0f, 0.0f, 0.0f},
              .fov = 50.0f,
              .background = palette::skyWash,
              .rig = LightRig::LyingDown});
    Object* desk = meshPart(w, "Desk", nullptr, shapes::plane({30.0f, 30.0f}),
                            makeMaterial("Desk", {0.80f, 0.68f, 0.55f, 1.0f}, 0.25f));
    // The desk lies 0.02 below the paper, because two planes at one height would flicker through
    // each other. The rules are lifted 0.003 above the paper for the same reason.
    desk->setPosition({0.0f, -0.02f, 0.0f});
    desk->get<MeshRenderer>()->castShadows = false;
    Object* paper =
        meshPart(w, "Paper", nullptr, shapes::plane({5.6f, 7.4f}),
                 makeMaterial("Paper", palette::paper, 0.1f), {0.3f, 0.0f, 0.8f}, {0.0f, -6.0f, 0.0f});
    paper->get<MeshRenderer>()->castShadows = false;
    // Eleven lines run from z = -3.0 to -3.0 + 10 * 0.55 = 2.5, inside the paper's half length of
    // 3.7. As children of the paper they share its 6 degree turn.
    for (int i = 0; i < 11; ++i)
        meshPart(w, "Rule", paper, shapes::plane({5.2f, 0.025f}), makeMaterial("Rule", palette::sky, 0.1f),
                 {0.0f, 0.003f, -3.0f + static_cast<float>(i) * 0.55f});

    // The pen leans back towards the player, nib down on the paper; its own axis is its local z.
    Object* writer = w.create("Writer");
    // This is the centre of the writing loop, not its first point. The key formulas below repeat
    // -1.1 and 0.2, so moving the loop means changing them as well.
    writer->setPosition({-1.1f, 0.0f, 0.2f});
    Object* pen = w.create("Pen", writer);
    // Held like a right hand holds it: the top leans to the right and back towards the player.
    const Vec3 nibWay = glm::normalize(Vec3(-0.42f, -0.86f, 0.3f));
    // This sends local +z along nibWay: parts with a larger z sit nearer the paper, those with a
    // negative z nearer the button. kUp only settles the roll, which keeps the clip, at local +y,
    // on the upper side.
    pen->setLocalRotation(glm::quatLookAtLH(nibWay, kUp));
    // The nib's tip touches the paper when it is out.
    pen->setLocalPosition(-nibWay * (penScript::kNibOut + 0.27f) + Vec3(0.0f, 0.03f, 0.0f));

    const MaterialRef barrel = plastic("Barrel", palette::blue, 0.85f);
    const MaterialRef chrome = metal("Chrome", palette::steel, 0.9f);
    // Cylinders are modelled along y, hence the 90 degree turn that lays them along the pen. The
    // barrel, 5.2 long and centred at -0.2, covers z from -2.8 to 2.4. The grip covers 1.25 to
    // 2.75 and so hides the barrel's front end.
    meshPart(w, "Barrel", pen, shapes::cylinder(0.3f, 5.2f, 32), barrel, {0.0f, 0.0f, -0.2f},
             {90.0f, 0.0f, 0.0f});
    meshPart(w, "Grip", pen, shapes::cylinder(0.32f, 1.5f, 32), rubber("Grip", palette::ink),
             {0.0f, 0.0f, 2.0f}, {90.0f, 0.0f, 0.0f});
    meshPart(w, "Cone", pen, shapes::cone(0.3f, 0.7f, 32), chrome, {0.0f, 0.0f, 3.05f}, {90.0f, 0.0f, 0.0f});
    meshPart(w, "Clip", pen, shapes::roundedBox({0.12f, 0.08f, 2.2f}, 0.04f, 2), chrome,
             {0.0f, 0.34f, -1.9f});
    meshPart(w, "Ring", pen, shapes::torus(0.3f, 0.05f, 32, 8), chrome, {0.0f, 0.0f, -2.8f},
             {90.0f, 0.0f, 0.0f});

    Object* back =
        meshPart(w, "penBack", pen, shapes::cylinder(0.2f, 0.6f, 24), plastic("Button", palette::coral, 0.9f),
                 {0.0f, 0.0f, penScript::kBackIn}, {90.0f, 0.0f, 0.0f});
    box(back, {0.9f, 0.9f, 0.9f});

    Object* nib = w.create("Nib", pen);
    // The nib starts at kNibIn although the pen was placed using kNibOut, so the tip meets the
    // paper once the nib has moved to kNibOut. The inactive ink below belongs to the same starting
    // state.
    nib->setLocalPosition({0.0f, 0.0f, penScript::kNibIn});
    meshPart(w, "Refill", nib, shapes::cylinder(0.05f, 0.4f, 12), chrome, {0.0f, 0.0f, 0.0f},
             {90.0f, 0.0f, 0.0f});
    meshPart(w, "Ball", nib, shapes::sphere(0.05f, 12, 6), metal("Ball", palette::charcoal),
             {0.0f, 0.0f, 0.22f});

    // The ink sits on the nib's tip.
    Object* ink = w.create("Ink", nib);
    // The ball's centre at 0.22 plus its radius of 0.05 gives 0.27, the same number used to place
    // the pen. If the ball changes, both must follow, or the line will float above the paper or
    // sink into it.
    ink->setLocalPosition({0.0f, 0.0f, 0.27f});
    auto* line = ink->add<TrailRenderer>();
    // The ink lasts 2.4 s and a round of the hand takes 3.2 s, so at most three quarters of the
    // loop is drawn and the tail has gone before the nib comes by again.
    line->time = 2.4f;
    line->minVertexDistance = 0.03f;
    line->startWidth = 0.075f;
    line->endWidth = 0.06f;
    line->startColor = kInk;
    line->endColor = withAlpha(kInk, 0.0f);
    line->alphaHold = 0.55f;
    line->material = makeMaterial("Ink", palette::white);
    ink->setActive(false);

    // The hand writes slow loops across the paper, all the time; the ink shows while the nib is out.
    auto loop = std::make_shared<AnimationClip>();
    loop->name = "Writing";
    loop->loop = true;
    std::vector<Keyframe> xs, zs;
    constexpr int kKeys = 24;
    constexpr float kPeriod = 3.2f;
    // The loop runs to kKeys inclusive, giving 25 keys. The last one, at t = 3.2, has a = 2 pi and
    // so repeats the values of the first, which lets the clip wrap without a jump.
    for (int i = 0; i <= kKeys; ++i) {
        const float t = kPeriod * static_cast<float>(i) / kKeys;
        const float a = 6.2831853f * t / kPeriod;
        // x swings once per round between -2.4 and 0.2, while z swings three times and makes the
        // loops. At i = 6, t is 0.8 and a is a quarter turn, so x = -1.1 + 1.3 = 0.2 and z = 0.2 -
        // 0.45 + 0 = -0.25.
        xs.push_back({t, -1.1f + 1.3f * std::sin(a)});
        zs.push_back({t, 0.2f + 0.45f * std::sin(3.0f * a) + 0.3f * std::cos(a)});
    }
    loop->curve("", AnimProperty::PositionX, xs).curve("", AnimProperty::PositionZ, zs);
    // The animator moves the writer, not the pen, so the pen keeps its own lean and offset. Only x
    // and z have curves, which leaves the height at 0.
    writer->add<Animator>()->controller = AnimatorController::single(loop);

    Object* controller = w.create("ClickPen");
    auto* toy = controller->add<penScript>();
    toy->trail = ink;
    toy->nib = nib;
    // The puff hangs on the nib just past the tip, 0.3 against 0.27, so it goes wherever the nib
    // goes.
    toy->myPart = specks(w, nib, {0.0f, 0.0f, 0.3f}, kInk);
    toy->s1 = soundChild(w, controller, "ClickOut", "click/hard/3");
    toy->s2 = soundChild(w, controller, "ClickIn", "click/hard/2");
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// "FidgetPen"

void buildFidgetPen(World& w) {
    stage(w, {.camera = {0.0f, 0.0f, -13.0f}, .fov = 42.0f, .background = palette::lavenderWash});

    // Standing up, its axis along local y; drag anywhere to turn it.
    Object* pen = w.create("pen");
    pen->setEulerAngles({0.0f, 0.0f, -18.0f});
    // Turning is put on the root object, so the shaft, cap, buttons and sparkle, all children of
    // it, turn as one. The -18 degree lean is just the starting pose.
    pen->add<DragToTurn>()->spinKeptPerSecond = 0.2f;
    const MaterialRef body = metal("Body", {0.55f, 0.6f, 0.72f, 1.0f}, 0.85f);
    const MaterialRef chrome = metal("Chrome", palette::steel, 0.92f);
    Object* shaft = meshPart(w, "Shaft", pen, shapes::cylinder(0.36f, 6.0f, 40), body, {0.0f, -0.3f, 0.0f});
    shaft->add<CapsuleCollider>()->radius = 0.4f;
    shaft->get<CapsuleCollider>()->height = 6.0f;
    meshPart(w, "Tip", pen, shapes::cone(0.36f, 0.9f, 40), chrome, {0.0f, -3.75f, 0.0f},
             {180.0f, 0.0f, 0.0f});
    // The rings sit at y = -2.6 to -1.88 on the lower shaft. Their centre line of 0.37 lies just
    // outside the shaft's radius of 0.36, so they stand out as ridges.
    for (int i = 0; i < 5; ++i)
        meshPart(w, "Grip", pen, shapes::torus(0.37f, 0.04f, 40, 8), chrome,
                 {0.0f, -2.6f + 0.18f * static_cast<float>(i), 0.0f});

    // The cap spins and swells when tapped, with a sparkle drawn in a colour of its own each time.
    Object* cap = meshPart(w, "pentop", pen, shapes::cylinder(0.42f, 0.9f, 40),
                           metal("Cap", palette::orange, 0.9f), {0.0f, 3.1f, 0.0f});
    box(cap, {1.0f, 1.0f, 1.0f});
    // The dome is a whole sphere of the cap's own radius, centred on the cap's top at 0.45, so its
    // lower half is hidden inside the cap.
    meshPart(w, "Dome", cap, shapes::sphere(0.42f, 32, 16), metal("CapDome", palette::yellow, 0.9f),
             {0.0f, 0.45f, 0.0f});
    // Each fin is an empty pivot on the cap's axis, turned by 0, 90, 180 or 270 degrees, and its
    // blade is pushed out by 0.48. The blades reach in to 0.33, inside the cap's radius of 0.42,
    // so no gap shows.
    for (int i = 0; i < 4; ++i) {
        Object* fin = w.create("Fin", cap);
        fin->setLocalEulerAngles({0.0f, 90.0f * static_cast<float>(i), 0.0f});
        meshPart(w, "Blade", fin, shapes::roundedBox({0.1f, 0.7f, 0.3f}, 0.04f, 2), chrome,
                 {0.0f, 0.0f, -0.48f});
    }
    // 1080 degrees is three whole turns, so the cap comes to rest in the pose it started from.
    // FullTurn matters here, because as a plain orientation 1080 degrees equals 0 and there would
    // be nothing to turn.
    cap->add<TweenAnimation>(TweenAnimationDef{.id = "rotate1",
                                               .kind = TweenAnimKind::Rotate,
                                               .end = {0.0f, 1080.0f, 0.0f},
                                               .duration = 1.1f,
                                               .ease = Ease::OutCubic,
                                               .rotateMode = RotateMode::FullTurn,
                                               .autoplay = false});
    // Two Yoyo loops of 0.12 s swell the cap to 1.18 and bring it back in 0.24 s. An odd number of
    // loops would leave it swollen.
    cap->add<TweenAnimation>(TweenAnimationDef{.id = "scale1",
                                               .kind = TweenAnimKind::Scale,
                                               .end = Vec3(1.18f),
                                               .duration = 0.12f,
                                               .loops = 2,
                                               .loopType = LoopType::Yoyo,
                                               .autoplay = false});
    // The sparkle is a child of the pen rather than the cap, so it follows the pen's turning but
    // not the cap's spin or swelling.
    Object* sparkle = w.create("Sparkle", pen);
    sparkle->setLocalPosition({0.0f, 3.3f, 0.0f});
    auto* fx = sparkle->add<ParticleSystem>();
    fx->playOnAwake = false;
    fx->duration = 0.6f;
    fx->bursts = {{0.0f, 24}};
    fx->startLifetime = {0.35f, 0.6f};
    fx->startSpeed = {1.5f, 3.0f};
    fx->startSize = {0.1f, 0.2f};
    fx->drag = 2.5f;
    fx->sizeAtEnd = 0.2f;
    fx->sprite = "sparkle";
    fx->additive = true;

    // The side button sticks out on the left and clicks in.
    Object* side = meshPart(w, "SideButton", pen, shapes::roundedBox({0.3f, 0.55f, 0.3f}, 0.1f, 3),
                            plastic("Side", palette::red, 0.9f), {pen2::kSideOut, 1.4f, 0.0f});
    side->tag = "penbtn";
    box(side, {0.45f, 0.7f, 0.45f});

    // The rocker faces the player; a pocket clip down the right side.
    Object* rocker = meshPart(w, "button1", pen, shapes::roundedBox({0.34f, 0.9f, 0.24f}, 0.1f, 3),
                              plastic("Rocker", palette::mint, 0.9f), {0.0f, 0.6f, -0.38f});
    box(rocker, {0.5f, 1.0f, 0.4f});
    Object* clip = meshPart(w, "button2", pen, shapes::roundedBox({0.1f, 2.0f, 0.16f}, 0.05f, 2), chrome,
                            {0.44f, 1.9f, 0.0f});
    // The box is wider than the clip and shifted 0.06 outwards, so it spans x from 0.35 to 0.65.
    // That brings it well clear of the shaft's capsule, whose radius is 0.4.
    box(clip, {0.3f, 2.0f, 0.4f}, {0.06f, 0.0f, 0.0f});

    Object* controller = w.create("FidgetPen");
    auto* toy = controller->add<pen2>();
    toy->penTop = cap;
    toy->btn1 = rocker;
    toy->pen = pen;
    toy->topS = soundChild(w, controller, "CapSpin", "clack/switch/2");
    toy->btnS = soundChild(w, controller, "RockerClick", "clack/rocker/3");
    toy->roundBtn = soundChild(w, controller, "SideClick", "click/hard/4");
    // Both fields point at the same particle system, so whatever is changed through one is seen
    // through the other.
    toy->myPart1 = fx;
    toy->part = fx;
    const Color sparks[5] = {palette::pink, palette::lemon, palette::mint, palette::sky, palette::lilac};
    for (int i = 0; i < 5; ++i)
        toy->partMat.push_back(makeMaterial("Sparkle" + std::to_string(i + 1), sparks[i]));
    addToyBar(w);
}

} // namespace fb
