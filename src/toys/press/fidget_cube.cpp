/*
 * Turns one finger's touch into the motions of a cube covered in small mechanisms. Each update
 * looks first at the held finger, which can tilt the joystick, then at a fresh tap, which goes
 * through applyTapRules, and last at a release. All three steps share the object's DragToTurn: the
 * first two switch it off and the release switches it on, so the release must come last for a
 * touch that starts and ends within one frame. Toggling parts read a flag for their target and
 * then flip it.
 */
#include "toys/press/fidget_cube.h"

#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "platform/physics/physics.h"
#include "platform/tween/animation.h"
#include "shell/feedback.h"
#include "toys/press/popit.h"
#include "toys/press/press_touch.h"

#include <array>
#include <string_view>

namespace fb {

namespace {

struct Zone {
    std::string_view name;
    Vec3 tilt;
};
// The tilts are absolute local angles, not offsets from rest: zone btn1 sends y to 155, against
// 133.35 in kJoystickRest.
constexpr std::array<Zone, 4> kZones = {{{"btn1", {-5.0f, 155.0f, 60.0f}},
                                         {"btn2", {-5.0f, 110.0f, 60.0f}},
                                         {"btn3", {-5.0f, 135.0f, 45.0f}},
                                         {"btn4", {-15.0f, 130.0f, 85.0f}}}};

constexpr float kJoystickTime = 0.1f;

} // namespace

void fidgetScript::setGesture(bool on) {
    if (auto* turn = object()->get<DragToTurn>()) turn->setEnabled(on);
}

void fidgetScript::feedbackWith(const Ref<AudioSource>& sound) {
    press::play(sound);
    setGesture(false);
    feedback(world()).soft();
}

void fidgetScript::tiltJoystick(Vec3 euler) {
    Object* stick = base1.get();
    if (!stick) return;
    // Only the latest tilt matters (a later tween writes last), so the one before is let go.
    joystick_.kill();
    joystick_ = tweens(world()).rotateLocal(stick, euler, kJoystickTime).ease(Ease::Linear);
}

// The state picks the target before it flips. btn1 starts true, so its first tap goes to whenTrue
// and its second to whenFalse; btn2 and btn3 start false and go the other way round.
void fidgetScript::slide(Object& part, bool& state, Vec3 whenTrue, Vec3 whenFalse) {
    tweens(world()).moveLocal(&part, state ? whenTrue : whenFalse, 0.3f).ease(Ease::Linear);
    state = !state;
    feedbackWith(moveS);
}

void fidgetScript::update() {
    Input& in = world().input();
    // Step 1: a held finger over any part holds the cube; over a zone it tilts the joystick.
    if (auto hit = press::heldHit(world(), 100.0f)) {
        for (const Zone& z : kZones)
            if (hit->object->name == z.name) tiltJoystick(z.tilt);
        setGesture(false);
    }
    // Step 2: the tap itself.
    if (in.pointerDown())
        if (auto hit = world().pick(in.pointerPosition(), 1000.0f); hit && hit->object) applyTapRules(*hit);
    // Step 3: the release frees the cube and lets the joystick spring back.
    if (in.pointerUp()) {
        setGesture(true);
        tiltJoystick(kJoystickRest);
    }
}

// The rules are separate tests, not one chain, because some match the tag and others the name; a
// part that fits two of them gets both.
void fidgetScript::applyTapRules(const RayHit& hit) {
    Object& part = *hit.object;
    const std::string& tag = part.tag;
    const std::string& name = part.name;
    Tweens& tw = tweens(world());

    if (tag == "cube" || tag == "btn") setGesture(false);
    if (tag == "btn1") {
        tw.moveLocal(&part, {0.64f, 0.52f, 0.9f}, 0.2f).ease(Ease::Linear);
        // The return starts at 0.25 s, after the 0.2 s push has ended, so the button rests at the
        // bottom for 0.05 s.
        tw.moveLocal(&part, {0.7701186f, 0.6584687f, 1.05545f}, 0.2f).ease(Ease::Linear).delay(0.25f);
        feedbackWith(btnS2);
    }
    if (name == "object_9") {
        tw.moveLocal(&part, press ? Vec3(24.1f, 102.3f, -26.0f) : Vec3(27.5f, 95.6f, -27.2f), 0.2f)
            .ease(Ease::InOutSine);
        press = !press;
        feedbackWith(btnS);
    }
    if (name == "pCylinder10") {
        tw.rotateLocal(&part, rotate1 ? Vec3(25.0f, 0.0f, 0.0f) : Vec3(-25.0f, 0.0f, 0.0f), 0.2f)
            .ease(Ease::Linear);
        rotate1 = !rotate1;
        feedbackWith(btnS3);
    }
    if (tag == "popit") {
        // The pop face's own press: box collider off, the in-and-out series, its pop unless it is still
        // sounding, the soft pulse.
        if (hitFidget* face = popFace.get()) face->press(part, nullptr, hit.point);
        setGesture(false);
    }
    if (name == "bttn 1 (2)") slide(part, btn1, {0.415f, -1.043f, 1.35f}, {0.47f, -0.39f, 1.65f});
    if (name == "bttn 1 (1)") slide(part, btn2, {0.0f, -1.1f, 1.32f}, {0.056f, -0.317f, 1.672f});
    if (name == "bttn 1") slide(part, btn3, {-0.398f, -1.11f, 1.316f}, {-0.363f, -0.377f, 1.642f});
    if (name == "spinner") {
        AddRotation();
        setGesture(false);
    }
    Object* top = name == "top1"   ? top1.get()
                  : name == "top2" ? top2.get()
                  : name == "top3" ? top3.get()
                                   : nullptr;
    // The name is tested again so that a top whose reference is empty still sounds and holds the
    // cube.
    if (top || name == "top1" || name == "top2" || name == "top3") {
        if (top) {
            restartById(*top, "rotate1");
            restartById(*top, "scale1");
        }
        feedbackWith(topS);
    }
}

void fidgetScript::AddRotation() {
    Object* s = spinner.get();
    if (!s) return;
    if (auto* body = s->get<Rigidbody>())
        body->addRelativeTorque({0.0f, 0.0f, 10.0f * speed}, ForceMode::Force);
    // Put back on its fixed place with each kick, so that any drift of the body does not add up.
    s->setLocalPosition(kSpinnerPlace);
}

} // namespace fb
