// The fidget gadgets: "ToggleButton", "FidgetPad", "RemoteKeypad", "TapButton", "WobbleBall" and
// "SpinningTop". Each lies on a table under a camera looking down at it.
#include "toys/press/gadgets.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/press/gadget_parts.h"
#include "sounds/sounds.h"

#include <cmath>
#include <string>

namespace fb {

using namespace gadget;

namespace {

// A camera `distance` from the table's centre, looking down at `pitch` degrees, and the table itself.
void tableStage(World& w, Color backdrop, Color table, float distance, float pitch = 58.0f,
                float fov = 40.0f) {
    // Degrees become radians here. The camera then sits on a circle around the origin, on the -z
    // side: distance 7.5 at pitch 58 gives y 6.36 and z -3.97. Pitching the camera by the same
    // angle aims it back at the centre, so position and turn must both come from `pitch`. In every
    // scene below, a lower z is therefore nearer the viewer.
    const float a = pitch * 0.017453293f;
    stage(w, {.camera = {0.0f, distance * std::sin(a), -distance * std::cos(a)},
              .cameraEuler = {pitch, 0.0f, 0.0f},
              .fov = fov,
              .background = backdrop,
              .rig = LightRig::LyingDown});
    // The table is the plane y = 0, and the gadgets' heights are all counted up from it.
    Object* top =
        meshPart(w, "Table", nullptr, shapes::plane({40.0f, 40.0f}), makeMaterial("Table", table, 0.15f));
    top->get<MeshRenderer>()->castShadows = false;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// "ToggleButton": a chunky mechanical key in its housing; it latches down and pops up on the next tap.

void buildToggleButton(World& w) {
    tableStage(w, palette::skyWash, {0.86f, 0.91f, 0.98f, 1.0f}, 7.5f);
    // Half the housing's 1.1 height lifts it onto the table, so its top is at 1.1. The frame stays
    // at the origin, which makes local heights under it equal to heights above the table.
    Object* housing = meshPart(w, "Housing", nullptr, shapes::roundedBox({3.0f, 1.1f, 3.0f}, 0.35f, 5),
                               plastic("Housing", palette::charcoal, 0.55f), {0.0f, 0.55f, 0.0f});
    Object* frame = w.create("KeyFrame");
    meshPart(w, "Bezel", frame, shapes::roundedBox({2.35f, 0.2f, 2.35f}, 0.18f, 4),
             plastic("Bezel", palette::steel, 0.8f), {0.0f, 1.12f, 0.0f});
    // The well's top is at 1.25 and the bezel's at 1.22. That 0.03 step lets the dark well show
    // inside the bezel; level tops would flicker against each other.
    meshPart(w, "Well", frame, shapes::roundedBox({2.05f, 0.22f, 2.05f}, 0.12f, 3),
             plastic("Well", {0.08f, 0.08f, 0.1f, 1.0f}, 0.3f), {0.0f, 1.14f, 0.0f});
    (void)housing;

    // The rest height comes from the behaviour's own constant, so the scene and the script can't
    // drift apart when it is changed.
    Object* key = meshPart(w, "Key", frame, shapes::roundedBox({1.8f, 0.42f, 1.8f}, 0.16f, 5),
                           plastic("Key", palette::coral, 0.85f), {0.0f, fidgetBtn::kUp, 0.0f});
    key->tag = "btn";
    box(key, {1.8f, 0.42f, 1.8f});
    // The cap plate is centred on the key's top face at 0.21, so half its 0.06 thickness shows.
    // The dot reaches 0.27, above the plate's 0.24. Both are children of the key and travel with
    // it.
    meshPart(w, "KeyTop", key, shapes::roundedBox({1.4f, 0.06f, 1.4f}, 0.1f, 3),
             plastic("KeyTop", {1.0f, 0.64f, 0.58f, 1.0f}, 0.95f), {0.0f, 0.21f, 0.0f});
    meshPart(w, "Dot", key, shapes::cylinder(0.16f, 0.04f, 24), plastic("Dot", palette::white, 0.9f),
             {0.0f, 0.25f, 0.0f});

    Object* controller = w.create("ToggleButton");
    auto* toy = controller->add<fidgetBtn>();
    toy->btnS = sound(controller, Clips::get("click/hard/1"));
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// "FidgetPad": a rubberised pad with a round latching button, a rocker and a plus-shaped pad.

void buildFidgetPad(World& w) {
    tableStage(w, palette::mintWash, {0.88f, 0.96f, 0.92f, 1.0f}, 9.0f);
    Object* pad = meshPart(w, "Pad", nullptr, shapes::roundedBox({3.6f, 0.6f, 5.6f}, 0.28f, 5),
                           rubber("Pad", palette::teal), {0.0f, 0.3f, 0.0f});
    Object* face = w.create("Face");
    // The face lies at the pad's top, 0.6 above the table, so a local y of 0 below means the pad's
    // surface.
    face->setPosition({0.0f, 0.6f, 0.0f});
    (void)pad;

    // The round button sinks into its well (local height 0) and stands 0.56 proud when up.
    Object* well = meshPart(w, "RoundWell", face, shapes::cylinder(0.78f, 0.1f, 40),
                            plastic("RoundWell", palette::night, 0.3f), {0.0f, 0.0f, 1.6f});
    Object* seat = w.create("RoundSeat", face);
    // The seat is lowered by half the button's 0.6 height, which makes the button's local y the
    // amount its top stands above the pad: at 0.56 the top is at -0.3 + 0.56 + 0.3 = 0.56, and at
    // 0 it is flush. Changing the button's height means changing this offset too.
    seat->setLocalPosition({0.0f, -0.3f, 1.6f});
    Object* round = meshPart(w, "roundBtn", seat, shapes::cylinder(0.66f, 0.6f, 40),
                             plastic("roundBtn", palette::yellow, 0.85f), {0.0f, 0.56f, 0.0f});
    box(round, {1.32f, 0.6f, 1.32f});
    (void)well;

    // The rocker: two halves on one pivot.
    Object* rocker = w.create("Rocker", face);
    rocker->setLocalPosition({0.0f, 0.12f, -0.1f});
    meshPart(w, "RockerBody", rocker, shapes::roundedBox({1.6f, 0.3f, 1.4f}, 0.12f, 4),
             plastic("Rocker", palette::coral, 0.8f));
    // Each half has its own object, so a hit on one can be told from a hit on the other. The boxes
    // are 0.7 deep and centred at -0.35 and 0.35, so they meet at the pivot and cover the 1.4 deep
    // body without overlapping. They hang from the rocker and tilt with it.
    Object* box1 = w.create("box1", rocker);
    box(box1, {1.6f, 0.4f, 0.7f}, {0.0f, 0.05f, -0.35f});
    Object* box2 = w.create("box2", rocker);
    box(box2, {1.6f, 0.4f, 0.7f}, {0.0f, 0.05f, 0.35f});
    meshPart(w, "Ridge", rocker, shapes::roundedBox({1.3f, 0.08f, 0.12f}, 0.04f, 2),
             plastic("Ridge", palette::white, 0.8f), {0.0f, 0.16f, 0.45f});

    // The plus pad tilts towards the arm that was pressed.
    Object* plus = w.create("Plus", face);
    plus->setLocalPosition({0.0f, 0.15f, -1.75f});
    const MaterialRef plusLook = plastic("Plus", palette::lilac, 0.8f);
    meshPart(w, "Cross", plus, shapes::roundedBox({1.9f, 0.26f, 0.6f}, 0.12f, 4), plusLook);
    meshPart(w, "CrossV", plus, shapes::roundedBox({0.6f, 0.26f, 1.9f}, 0.12f, 4), plusLook);
    struct Arm {
        const char* name;
        Vec3 at;
    };
    // The arm boxes reach from 0.34 to 0.96 out from the centre and are 0.31 to either side, so
    // neighbours don't overlap. A touch in the very middle lies in none of them, which leaves no
    // doubt about the direction. p1 and p2 are the near and far arms, p3 and p4 the ones at +x and
    // -x.
    for (const Arm& a : {Arm{"p1", {0.0f, 0.0f, -0.65f}}, Arm{"p2", {0.0f, 0.0f, 0.65f}},
                         Arm{"p3", {0.65f, 0.0f, 0.0f}}, Arm{"p4", {-0.65f, 0.0f, 0.0f}}}) {
        Object* arm = w.create(a.name, plus);
        arm->setLocalPosition(a.at);
        box(arm, {0.62f, 0.35f, 0.62f});
        meshPart(w, "Pip", arm, shapes::sphere(0.09f, 12, 6), plastic("Pip", palette::white, 0.9f),
                 {0.0f, 0.14f, 0.0f});
    }

    Object* controller = w.create("FidgetPad");
    auto* toy = controller->add<fidgetBtns>();
    // btn1 takes the rocker, not the round button; the round button is handed to no field here.
    toy->btn1 = rocker;
    toy->plus = plus;
    toy->s1 = soundChild(w, controller, "RoundClick", "click/soft/1");
    toy->s2 = soundChild(w, controller, "RockerClack", "clack/rocker/1");
    toy->s3 = soundChild(w, controller, "PadClick", "click/soft/3");
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// "RemoteKeypad": rubber keys on a dark remote; a key stays in while the finger is down.

void buildRemoteKeypad(World& w) {
    tableStage(w, palette::greyWash, {0.9f, 0.9f, 0.95f, 1.0f}, 11.0f);
    meshPart(w, "Remote", nullptr, shapes::roundedBox({3.4f, 0.5f, 7.4f}, 0.4f, 6),
             plastic("Remote", {0.13f, 0.13f, 0.16f, 1.0f}, 0.6f), {0.0f, 0.25f, 0.0f});
    Object* keys = w.create("Keys");
    // The remote's top is at 0.5, so this group starts 0.3 below the surface, and key heights are
    // counted from there.
    keys->setPosition({0.0f, 0.2f, 0.0f});
    const Color colours[4] = {palette::coral, palette::yellow, palette::mint, palette::sky};
    const MeshRef keyMesh = shapes::roundedBox({0.8f, 0.3f, 0.62f}, 0.14f, 4);
    const MaterialRef grey = rubber("Key", {0.42f, 0.43f, 0.48f, 1.0f});
    int n = 0;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            // The columns fall at x -0.98, 0 and 0.98, the rows at z -0.6, -1.42, -2.24 and -3.06.
            // Numbering runs along a row first, so Key1 to Key3 form the row farthest from the
            // viewer and Key12 is in the nearest. All twelve are given the same mesh and material.
            Object* key = meshPart(w, "Key" + std::to_string(++n), keys, keyMesh, grey,
                                   {(static_cast<float>(col) - 1.0f) * 0.98f, fidgetRemote::kKeyOut,
                                    -0.6f - static_cast<float>(row) * 0.82f});
            key->tag = "btn";
            box(key, {0.8f, 0.3f, 0.62f});
        }
    for (int i = 0; i < 4; ++i) {
        // Subtracting 1.5 centres four keys on the remote: x is -1.11, -0.37, 0.37 and 1.11.
        // Unlike the grey keys, each has a material of its own.
        Object* key = meshPart(w, "Colour" + std::to_string(i + 1), keys,
                               shapes::roundedBox({0.62f, 0.3f, 0.42f}, 0.14f, 4),
                               rubber("Colour" + std::to_string(i + 1), colours[i]),
                               {(static_cast<float>(i) - 1.5f) * 0.74f, fidgetRemote::kKeyOut, -4.1f + 0.7f});
        key->tag = "btn";
        box(key, {0.62f, 0.3f, 0.42f});
    }
    // A power-style rocker at the top.
    Object* rocker = meshPart(w, "Rocker", keys, shapes::roundedBox({1.8f, 0.3f, 0.9f}, 0.14f, 4),
                              rubber("Rocker", palette::red), {0.0f, 0.3f, 2.45f});
    // This tag differs from the keys' "btn", which keeps the rocker distinguishable from them.
    rocker->tag = "btn1";
    box(rocker, {1.8f, 0.4f, 0.9f});
    meshPart(w, "Mark", rocker, shapes::roundedBox({0.1f, 0.04f, 0.5f}, 0.03f, 2),
             plastic("Mark", palette::white), {0.0f, 0.16f, 0.0f});
    meshPart(w, "Lamp", keys, shapes::sphere(0.12f, 16, 8),
             [] {
                 auto m = plastic("Lamp", palette::red, 0.9f);
                 // This replaces the faint glow that plastic() sets, a twentieth of the red, with
                 // a strong one, so the lamp looks lit.
                 m->emission = {0.8f, 0.1f, 0.1f, 1.0f};
                 return m;
             }(),
             {0.0f, 0.3f, 3.2f});

    Object* controller = w.create("RemoteKeypad");
    auto* toy = controller->add<fidgetRemote>();
    toy->clickS = soundChild(w, controller, "KeyClick", "click/soft/2");
    toy->btn6S = soundChild(w, controller, "RockerClick", "clack/rocker/2");
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// "TapButton": a glossy dome that dips under the tap, bursts and springs back up.

void buildTapButton(World& w) {
    tableStage(w, palette::peachWash, {1.0f, 0.92f, 0.88f, 1.0f}, 8.0f, 50.0f);
    Object* base = meshPart(w, "Base", nullptr, shapes::cylinder(1.9f, 0.6f, 64),
                            plastic("Base", palette::night, 0.6f), {0.0f, 0.3f, 0.0f});
    // The rim is a child of the base, whose centre is at 0.3; another 0.3 puts the ring on the
    // base's top edge at 0.6.
    meshPart(w, "Rim", base, shapes::torus(1.55f, 0.14f, 64, 14), metal("Rim", palette::steel),
             {0.0f, 0.3f, 0.0f});
    Object* seat = w.create("Seat");
    seat->setPosition({0.0f, 0.6f, 0.0f});
    Object* dome = meshPart(w, "Dome", seat, shapes::sphere(1.35f, 48, 24),
                            plastic("Dome", palette::red, 0.95f), {0.0f, 0.15f, 0.0f});
    // Squashing the sphere to 0.55 leaves a half-height of about 0.74. With the seat at 0.6 and
    // the dome at 0.15, the crown stands about 1.49 above the table.
    dome->setLocalScale({1.0f, 0.55f, 1.0f});
    dome->tag = "btn";
    dome->add<SphereCollider>()->radius = 1.35f;

    Object* controller = w.create("TapButton");
    auto* toy = controller->add<fidget1>();
    // pos2 is the height the dome was built at, local to the seat, so the two must be changed
    // together. pos1 lies 0.4 lower; there the crown is still at about 1.09, clear of the base's
    // top at 0.6.
    toy->pos2 = 0.15f;
    toy->pos1 = -0.25f;
    toy->part1 = burst(palette::lemon, 18);
    toy->hitS = soundChild(w, controller, "Thock", "pop/hard/2");
    toy->upS = soundChild(w, controller, "Spring", boingSound());
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// "WobbleBall": a glossy ball on a weighted base that wobbles when tapped.

void buildWobbleBall(World& w) {
    tableStage(w, palette::lavenderWash, {0.93f, 0.9f, 1.0f, 1.0f}, 8.0f, 35.0f);
    // The wobbler pivots where its weighted base meets the table.
    Object* wobbler = w.create("pSphere5");
    // A single sphere from 0.2 to 2.8 above the table serves the weight and the ball together. Its
    // centre is raised because the object's origin has to stay at table height to act as the
    // pivot.
    wobbler->add<SphereCollider>()->radius = 1.3f;
    wobbler->get<SphereCollider>()->center = {0.0f, 1.5f, 0.0f};
    meshPart(w, "Weight", wobbler, shapes::sphere(1.2f, 48, 24), plastic("Weight", palette::purple, 0.8f),
             {0.0f, 1.2f, 0.0f})
        ->setLocalScale({1.0f, 0.8f, 1.0f});
    meshPart(w, "Ball", wobbler, shapes::sphere(1.05f, 48, 24), plastic("Ball", palette::pink, 0.95f),
             {0.0f, 2.1f, 0.0f});
    const MaterialRef eye = plastic("Eye", palette::ink, 0.95f);
    // The eyes are on the -z side, facing the camera. Their centres are about 1.02 from the ball's
    // centre, just inside its 1.05 radius, so roughly 0.1 of each bulges out.
    for (float x : {-0.36f, 0.36f})
        meshPart(w, "Eye", wobbler, shapes::sphere(0.13f, 16, 8), eye, {x, 2.3f, -0.93f});
    meshPart(w, "Cheeks", wobbler, shapes::torus(0.62f, 0.05f, 32, 8), plastic("Band", palette::white, 0.9f),
             {0.0f, 1.55f, 0.0f});

    Object* controller = w.create("WobbleBall");
    auto* toy = controller->add<fidget3Script>();
    toy->hitS = sound(controller, boingSound(), 0.9f);
    addToyBar(w);
}

// ---------------------------------------------------------------------------------------------------
// "SpinningTop": a brushed metal top launched by pushing its cap; a touch on the top holds it.

void buildSpinningTop(World& w) {
    tableStage(w, palette::sandWash, {0.95f, 0.92f, 0.86f, 1.0f}, 8.5f, 30.0f);
    Object* top = w.create("Top");
    top->tag = "rotator";
    top->setPosition({0.0f, 0.0f, 0.0f});
    auto* body = top->add<Rigidbody>();
    // With gravity off, every position axis frozen and only the turn about y left free, the body
    // can do nothing but spin upright on the spot. Drag wears the spin down, and the maximum
    // limits how far repeated pushes can build it up.
    body->useGravity = false;
    body->mass = 0.4f;
    body->angularDrag = 0.22f;
    body->maxAngularVelocity = 60.0f;
    body->freezePosition = {true, true, true};
    body->freezeRotation = {true, false, true};
    auto* grip = top->add<CapsuleCollider>();
    // A height of exactly twice the radius leaves the capsule no straight section, so it is a
    // sphere around y 0.7. At the body's height it is about as wide as the disc, and it reaches up
    // to 2.0, past the spindle's end at 1.85.
    grip->radius = 1.3f;
    grip->height = 2.6f;
    grip->center = {0.0f, 0.7f, 0.0f};
    const MaterialRef brushed = metal("Brushed", {0.78f, 0.8f, 0.84f, 1.0f}, 0.7f);
    // The half turn points the cone downwards: its point touches the table at 0 and its wide end
    // meets the body's underside at 0.6.
    meshPart(w, "Tip", top, shapes::cone(0.7f, 0.6f, 48), brushed, {0.0f, 0.3f, 0.0f}, {180.0f, 0.0f, 0.0f});
    meshPart(w, "Body", top, shapes::cylinder(1.3f, 0.4f, 64), brushed, {0.0f, 0.8f, 0.0f});
    meshPart(w, "Crown", top, shapes::cone(1.3f, 0.35f, 64), brushed, {0.0f, 1.17f, 0.0f});
    meshPart(w, "Band", top, shapes::torus(1.3f, 0.06f, 64, 10), metal("Band", palette::orange, 0.85f),
             {0.0f, 0.8f, 0.0f});
    // Stripes show the spin.
    for (int i = 0; i < 6; ++i) {
        // Each pivot sits on the spin axis and is turned by a further 60 degrees, so the same
        // offset of -1.3 puts every mark on the rim, from 0 to 300 degrees. Even marks are red and
        // odd ones blue, and they hang from the top so that they turn with it.
        const float a = static_cast<float>(i) * 60.0f;
        Object* pivot = w.create("Stripe", top);
        pivot->setLocalEulerAngles({0.0f, a, 0.0f});
        meshPart(w, "Mark", pivot, shapes::roundedBox({0.16f, 0.42f, 0.06f}, 0.03f, 2),
                 metal("Mark", i % 2 ? palette::blue : palette::red, 0.8f), {0.0f, 0.8f, -1.3f});
    }
    meshPart(w, "Spindle", top, shapes::cylinder(0.14f, 0.6f, 20), brushed, {0.0f, 1.55f, 0.0f});
    // The hum is attached to the top itself rather than the controller, and no field of the toy is
    // given it.
    sound(top, sounds::humLoop(sounds::HumKind::Ring), 1.0f, true);

    // The push cap rides on its own plunger above the spindle.
    Object* launcher = w.create("Launcher");
    // The cap's height above the table is kCapUp - 10.6, so this offset and the constant belong
    // together: changing one alone moves the cap away from the spindle. The launcher is not a
    // child of the top, so the cap doesn't spin with it.
    launcher->setPosition({0.0f, -10.6f, 0.0f});
    Object* cap = meshPart(w, "Cap", launcher, shapes::cylinder(0.5f, 0.3f, 40),
                           metal("Cap", palette::coral, 0.9f), {0.0f, fToy::kCapUp, 0.0f});
    cap->tag = "cap";
    // The box is larger than the visible cap, 1.2 against 1.0 across and 0.6 against 0.3 high,
    // which gives a finger some margin.
    box(cap, {1.2f, 0.6f, 1.2f});
    meshPart(w, "Knob", cap, shapes::sphere(0.36f, 24, 12), plastic("Knob", palette::coral, 0.95f),
             {0.0f, 0.18f, 0.0f})
        ->setLocalScale({1.0f, 0.55f, 1.0f});

    Object* controller = w.create("SpinningTop");
    auto* toy = controller->add<fToy>();
    // The toy gets the top's Rigidbody here, not its object, while the cap is passed as an object.
    toy->rotator = body;
    toy->cap = cap;
    toy->downS = sound(controller, Clips::get("clack/switch/1"));

    Object* ui = w.create("SpeedCanvas");
    ui->add<Canvas>();
    Object* panel = shellui::element(w, "SpeedPanel", ui, {0.5f, 0.0f}, {0.0f, 260.0f}, {640.0f, 130.0f});
    shellui::image(panel, withAlpha(palette::ink, 0.85f), "rounded", true);
    // Here `speed` holds the text label, not a number. Its first text matches a top that has not
    // been launched yet.
    toy->speed = shellui::label(w, panel, "Speed", "Speed is = 0", 58.0f, palette::paper);
    addToyBar(w);
}

} // namespace fb
