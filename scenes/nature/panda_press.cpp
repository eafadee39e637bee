// "PandaPress": a chunky press over a conveyor carrying two plush pandas. Holding the button brings the press
// down: the panda under it cries while squashed and laughs when let go; squashed flat, it rolls away and the
// next panda comes in.
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "scenes/common/stage.h"
#include "scenes/common/toy_bar.h"
#include "scenes/common/ui_kit.h"
#include "scenes/nature/nature_parts.h"
#include "toys/nature/creatures.h"

#include <string>

namespace fb {

namespace {

using namespace nature;

// The rig works in the press's own units (the toy's constants presume them); the whole rig is scaled down.
constexpr float kRigScale = 0.19f;

// The patches lie at x 84 and 172, close to where paintFace puts the eyes on a 256 picture (87 and
// 169). Moving the eyes there means moving these too.
std::string pandaFace(const char* name, Mood mood) {
    return picture(name, 256, 256, [mood](Painter& p) {
        // The panda's black eye patches under the painted features.
        for (float side : {-1.0f, 1.0f}) {
            // Save and restore undo the shift and tilt, so the second patch, the nose and the face
            // are drawn on the picture's own axes.
            p.save();
            p.translate({128 + side * 44, 110});
            p.rotate(side * -25.0f);
            p.fill(Path().ellipse({0, 0}, {30, 38}), Color(0.12f, 0.12f, 0.14f, 1));
            p.restore();
        }
        p.fill(Path().ellipse({128, 146}, {16, 11}), Color(0.12f, 0.12f, 0.14f, 1));
        // The ink is white because the eyes land on the black patches.
        paintFace(p, 256, mood, Color(1.0f), {1.0f, 0.55f, 0.65f, 1});
    });
}

// One set is built for the scene and passed to each panda model, so they share the ball mesh and
// both fabrics.
struct PandaLooks {
    MaterialRef white = plush("Panda white", {0.97f, 0.96f, 0.94f, 1});
    MaterialRef black = plush("Panda black", {0.15f, 0.15f, 0.17f, 1});
    MeshRef ball = shapes::sphere(1.0f, 28, 16);
};

// A plush panda standing on its feet at its origin, about 9.5 units tall, with a face picture.
Object* pandaModel(World& w, const std::string& name, Object* parent, Vec3 at, const std::string& faceName,
                   const PandaLooks& l) {
    // The origin is at the feet so that scaling the height presses the head down while the feet
    // stay on the tray.
    Object* p = w.create(name, parent);
    p->setLocalPosition(at);
    meshPart(w, "Body", p, l.ball, l.white, {0, 2.8f, 0}, Vec3(0.0f), {2.9f, 2.8f, 2.6f});
    meshPart(w, "Head", p, l.ball, l.white, {0, 7.0f, 0}, Vec3(0.0f), {2.5f, 2.3f, 2.3f});
    for (float s : {-1.0f, 1.0f}) {
        meshPart(w, "Ear", p, l.ball, l.black, {s * 1.75f, 8.9f, 0.2f}, Vec3(0.0f), Vec3(0.85f));
        meshPart(w, "Arm", p, l.ball, l.black, {s * 2.5f, 3.6f, -0.6f}, {0, 0, s * 30.0f},
                 {0.9f, 1.6f, 0.9f});
        meshPart(w, "Leg", p, l.ball, l.black, {s * 1.5f, 0.8f, -1.0f}, Vec3(0.0f), {1.1f, 0.9f, 1.3f});
    }
    // The clips change expressions through the child name "Face", so it must stay. The picture
    // sits at z -2.35, just in front of the head, which reaches -2.3.
    sprite(w, "Face", p, faceName, Vec2(4.3f), {0, 6.8f, -2.35f}, 1);
    return p;
}

// The panda sinks to 0.62 of its height and spreads to 1.18, as soft stuffing would, and the
// crying face appears from the first moment.
AnimClipRef squashClip() {
    auto c = std::make_shared<AnimationClip>();
    c->name = "Squash";
    c->curve("", AnimProperty::ScaleY, {{0.0f, 1.0f}, {0.8f, 0.62f}});
    c->curve("", AnimProperty::ScaleX, {{0.0f, 1.0f}, {0.8f, 1.18f}});
    c->curve("", AnimProperty::ScaleZ, {{0.0f, 1.0f}, {0.8f, 1.18f}});
    c->sprite("Face", {{0.0f, "nature/panda_cry"}});
    // The event falls on the last key, when the panda is fully squashed. A release before 0.8 s
    // leaves this state first, so the panda recovers instead of being flattened.
    c->event(0.8f, "completed");
    return c;
}

AnimClipRef laughClip() {
    auto c = std::make_shared<AnimationClip>();
    c->name = "Laugh";
    c->length = 1.5f;
    // The bounce starts at 0.75, between full squash and rest, because the button may be let go at
    // any depth. It overshoots to 1.1 and settles at 1 by half a second, while the rocking goes on
    // to 1.3 s.
    c->curve("", AnimProperty::ScaleY, {{0.0f, 0.75f}, {0.18f, 1.1f}, {0.35f, 0.96f}, {0.5f, 1.0f}});
    c->curve("", AnimProperty::ScaleX, {{0.0f, 1.12f}, {0.18f, 0.95f}, {0.35f, 1.02f}, {0.5f, 1.0f}});
    c->curve("", AnimProperty::ScaleZ, {{0.0f, 1.12f}, {0.18f, 0.95f}, {0.35f, 1.02f}, {0.5f, 1.0f}});
    c->curve("", AnimProperty::RotationZ,
             {{0.3f, 0.0f}, {0.55f, 6.0f}, {0.8f, -6.0f}, {1.05f, 4.0f}, {1.3f, 0.0f}});
    // The calm face returns at the very end, which is why the length is set to 1.5 s, past the
    // last curve key.
    c->sprite("Face", {{0.0f, "nature/panda_laugh"}, {1.5f, "nature/panda_calm"}});
    return c;
}

// Squashed while `param` is on; let go, it bounces back laughing. The squash ends with the kit's hook.
ControllerRef pandaController(const char* param) {
    // The parameter drives the round trip: on leads to Squash, off leads from there to Laugh, and
    // Laugh returns to Idle by time with no condition. It begins false, so the panda starts at
    // rest.
    auto ctl = std::make_shared<AnimatorController>();
    ctl->addState("Idle");
    ctl->addState("Squash", squashClip());
    ctl->addState("Laugh", laughClip());
    ctl->addParameter(param, false);
    ctl->addTransition("", "Squash").when(param, true);
    ctl->addTransition("Squash", "Laugh").when(param, false);
    ctl->addTransition("Laugh", "Idle").afterExit(1.0f);
    ctl->defaultState = "Idle";
    return ctl;
}

// One panda on the tray: its animated model with the hook, the flattened one that replaces it, and its
// trigger where the press plate meets its head.
Object* panda(World& w, Object* tray, int n, float x, const char* param, Object* handle,
              const PandaLooks& looks) {
    const std::string id = std::to_string(n);
    Object* model = pandaModel(w, "Panda" + id, tray, {x, 0.0f, 0.0f}, "nature/panda_calm", looks);
    model->setLocalEulerAngles({0.0f, n == 1 ? 0.0f : -12.0f, 0.0f});
    auto* anim = model->add<Animator>();
    anim->controller = pandaController(param);
    // The flattened panda stands at the same x as the model, so exchanging them causes no sideways
    // jump. It stays inactive until then.
    Object* flat = pandaModel(w, "FlatPanda" + id, tray, {x, 0.0f, 0.0f}, "nature/panda_dizzy", looks);
    flat->setLocalScale({1.22f, 0.55f, 1.22f});
    flat->setActive(false);
    // The hook gets all it needs for the change: the flat panda, the press handle and the tray.
    // Those last two must therefore exist before this function is called.
    auto* hook = model->add<animComplete>();
    hook->obj1 = flat;
    hook->handle = handle;
    hook->moveObj = tray;
    Ref<animComplete> h(hook);
    // The name must match the event in squashClip. The handler goes through a Ref and does nothing
    // if the hook is gone.
    anim->onEvent("completed", [h] {
        if (animComplete* c = h.get()) c->completed();
    });

    // As a child of the model, the trigger sinks with the head during the squash and goes inactive
    // with the model. Its box spans y 8.7 to 9.9, around the crown at 9.3.
    Object* trigger = w.create("panda" + id, model);
    auto* t = box(trigger, {4.4f, 1.2f, 4.0f}, {0, 9.3f, 0});
    t->isTrigger = true;
    auto* hit = trigger->add<hitPanda>();
    hit->panda = model;
    hit->cryS = sound(trigger, Clips::get("cry"), 0.9f);
    return model;
}

} // namespace

void buildPandaPress(World& w) {
    // The faces are painted before anything else because sprites and clips refer to them by name
    // alone.
    pandaFace("nature/panda_calm", Mood::Calm);
    pandaFace("nature/panda_cry", Mood::Crying);
    pandaFace("nature/panda_laugh", Mood::Laughing);
    pandaFace("nature/panda_dizzy", Mood::Dizzy);
    stage(w, {.camera = {0.0f, 0.3f, -11.5f}, .fov = 50.0f, .background = palette::mintWash});
    sprite(w, "Wall", nullptr, wash("nature/bamboo_wall", {0.85f, 0.97f, 0.88f, 1}, {0.7f, 0.88f, 0.76f, 1}),
           {30.0f, 40.0f}, {0, 0, 8}, -10);

    Object* rig = w.create("PressRig");
    rig->setLocalScale(Vec3(kRigScale));
    // The offsets cancel the tray's own local y and z, so the tray's origin lands at world y -2.6
    // and z 0. Change them together with the tray's position below.
    rig->setPosition({0.0f, -2.6f - 0.7374726f * kRigScale, 6.832795f * kRigScale});

    auto red = glossy("Press red", {0.92f, 0.25f, 0.25f, 1}, 0.6f);
    auto steel = glossy("Press steel", palette::steel, 0.8f);
    steel->metallic = 0.7f;
    auto belt = glossy("Belt", {0.25f, 0.27f, 0.32f, 1}, 0.3f);
    // One box of size 1 serves the frame, belt, plate and mat, each scaled to its measure.
    const MeshRef rounded = shapes::roundedBox(Vec3(1.0f), 0.12f, 3);
    // The frame: a base, two pillars and a beam over the conveyor.
    meshPart(w, "Base", rig, rounded, red, {0, -1.2f, -6.8f}, Vec3(0.0f), {18.0f, 2.0f, 9.0f});
    for (float s : {-1.0f, 1.0f})
        meshPart(w, "Pillar", rig, rounded, red, {s * 8.0f, 13.0f, -4.0f}, Vec3(0.0f), {2.2f, 28.0f, 2.2f});
    meshPart(w, "Beam", rig, rounded, red, {0, 27.5f, -5.5f}, Vec3(0.0f), {18.5f, 3.0f, 5.0f});
    meshPart(w, "Belt", rig, rounded, belt, {4.0f, 0.2f, -6.8f}, Vec3(0.0f), {60.0f, 0.9f, 7.5f});

    // Shaft and plate hang from this object, so moving the handle moves the whole press. Its start
    // comes from the toy's constant to keep the two in agreement.
    Object* handle = w.create("Handle", rig);
    handle->setLocalPosition(pandaScript::kHandleUp);
    meshPart(w, "Shaft", handle, shapes::cylinder(0.8f, 12.0f, 24), steel, {0, 3.0f, 0});
    Object* plate =
        meshPart(w, "Plate", handle, rounded, steel, {0, -3.0f, 0}, Vec3(0.0f), {10.0f, 2.0f, 7.0f});
    // The plate's object is already scaled to 10 x 2 x 7, so a box of 1 fits it.
    box(plate, Vec3(1.0f));

    Object* tray = w.create("Tray", rig);
    // The pandas stand at -12.9 and 0 on the tray, which is 9.1 and 22 in the rig. Sliding the
    // tray left by 12.9 brings the second to where the first stood.
    tray->setLocalPosition({22.0f, 0.7374726f, -6.832795f});
    meshPart(w, "Mat", tray, rounded, plush("Tray mat", {0.98f, 0.85f, 0.55f, 1}), {-6.5f, 0.3f, 0},
             Vec3(0.0f), {22.0f, 0.6f, 6.0f});

    Object* ctl = w.create("PandaPress");
    auto* toy = ctl->add<pandaScript>();
    toy->handle = handle;
    toy->moveObj = tray;
    toy->laughS = soundChild(w, ctl, "Laugh", "laugh", 0.9f);
    const PandaLooks looks;
    toy->panda = panda(w, tray, 1, -12.9f, "pressIt", handle, looks);
    toy->panda2 = panda(w, tray, 2, 0.0f, "play2", handle, looks);

    // The press button: down brings the press down, up lets it go.
    Object* canvas = w.create("PressCanvas");
    canvas->add<Canvas>()->sortingOrder = 3;
    Object* btn = shellui::element(w, "PressButton", canvas, {0.5f, 0.0f}, {0.0f, 230.0f}, {300.0f, 300.0f});
    shellui::image(btn, {0.93f, 0.22f, 0.25f, 1}, "circle", true);
    Object* cap = shellui::element(w, "Cap", btn, {0.5f, 0.5f}, {0.0f, 8.0f}, {240.0f, 240.0f});
    // The cap lies over the button and would take its touches, so it is left out of hit testing.
    shellui::image(cap, {1.0f, 0.4f, 0.4f, 1}, "circle")->raycastTarget = false;
    shellui::label(w, cap, "Label", "PRESS", 60.0f, palette::paper);
    // Down and up are handled apart because the press follows how long the button is held, which a
    // single click can't tell.
    auto* button = btn->add<Button>();
    AudioSource* clack = sound(btn, Clips::get("clack/rocker/2"), 0.8f);
    Ref<pandaScript> press(toy);
    Ref<AudioSource> click(clack);
    // The sound and the press are checked separately, so a lost sound doesn't stop the press from
    // working.
    button->onPointerDown.push_back([press, click] {
        if (AudioSource* s = click.get()) s->play();
        if (pandaScript* p = press.get()) p->pressIt();
    });
    button->onPointerUp.push_back([press] {
        if (pandaScript* p = press.get()) p->stopIt();
    });
    addToyBar(w);
}

} // namespace fb
