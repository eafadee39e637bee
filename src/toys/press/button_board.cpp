/*
 * Drives two sets of switches from the touch that press::landingHit reports. ButtonsScript matches
 * the touched object's name to one of three kinds: a button that alternates between two positions,
 * rockers with two touch zones each, and momentary buttons that stay held until the pointer lifts.
 * Its flags remember each position, and small helpers share the motion, sound and recolouring.
 * OnoffScript has a single switch that dims a light or brings it back in the next colour.
 */
#include "toys/press/button_board.h"

#include "platform/audio/audio.h"
#include "platform/render/components.h"
#include "platform/tween/animation.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"
#include "toys/press/press_touch.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// ButtonsScript

void ButtonsScript::recolour(Object* o, const std::vector<std::shared_ptr<Material>>& from) {
    if (!o) return;
    if (const auto* m = press::anyOf(world(), from))
        if (auto* r = o->get<Renderer>()) r->material = *m;
}

void ButtonsScript::rock(Object* rocker, float degrees) {
    if (!rocker) return;
    // The turn is added to the current angle, so the -30 and 30 degree calls must alternate; the
    // press2 and press3 tests in update see to that.
    tweens(world())
        .rotateLocal(rocker, {degrees, 0.0f, 0.0f}, 0.1f, RotateMode::LocalAxisAdd)
        .ease(Ease::Linear);
    press::play(s2);
    recolour(rocker, mat2);
}

void ButtonsScript::pressMomentary(Object* button, bool& held, Object* lamp) {
    if (button) {
        restartById(*button, "scale_1");
        restartById(*button, "move_1");
    }
    press::play(s3);
    held = true;
    feedback(world()).soft();
    recolour(lamp, obj1Mat);
}

void ButtonsScript::releaseMomentary(Object* button, bool& held, Object* lamp) {
    // update calls this for all three buttons on every lift, and the flag lets only the held ones
    // spring back.
    if (!held) return;
    if (button) {
        restartById(*button, "scale_2");
        restartById(*button, "move_2");
    }
    held = false;
    recolour(lamp, obj1Mat);
}

void ButtonsScript::update() {
    if (auto hit = press::landingHit(world(), 100.0f)) {
        const std::string& name = hit->object->name;
        Tweens& tw = tweens(world());
        if (name == "btn1") {
            if (Object* b = btn1.get()) {
                if (press1) {
                    tw.moveLocal(b, {122.0991f, 50.26f, 0.1006317f}, 0.02f).ease(Ease::InOutSine);
                } else {
                    // Two moves in a row: the first ends at 0.05 s, the second waits until 0.08 s
                    // and ends at 0.18 s, so they do not overlap.
                    tw.moveLocal(b, {122.0991f, 54.26f, 0.1006317f}, 0.05f).ease(Ease::Linear);
                    tw.moveLocal(b, {122.0991f, 44.09589f, 0.1006317f}, 0.1f).ease(Ease::Linear).delay(0.08f);
                }
            }
            press1 = !press1;
            press::play(s1);
            recolour(obj1.get(), obj1Mat);
            feedback(world()).medium();
        } else if (name == "btn21" || name == "btn22" || name == "btn31" || name == "btn32") {
            // The zone matching the rocker's position flips it; the other only buzzes.
            if (name == "btn21" && !press2) {
                rock(btn2.get(), -30.0f);
                press2 = true;
            } else if (name == "btn22" && press2) {
                rock(btn2.get(), 30.0f);
                press2 = false;
            } else if (name == "btn31" && press3) {
                // This rocker's flag reads the other way from btn2's: true is set here after a
                // turn of 30, there after one of -30.
                rock(btn3.get(), -30.0f);
                press3 = false;
            } else if (name == "btn32" && !press3) {
                rock(btn3.get(), 30.0f);
                press3 = true;
            }
            feedback(world()).soft();
        } else if (name == "btn4") {
            // The numbers do not line up: btn4 goes with countPress1 and obj4, btn5 with
            // countPress2 and obj2. The release calls below must pass the same sets.
            pressMomentary(btn4.get(), countPress1, obj4.get());
        } else if (name == "btn5") {
            pressMomentary(btn5.get(), countPress2, obj2.get());
        } else if (name == "btn6") {
            pressMomentary(btn6.get(), countPress3, obj3.get());
        }
    }
    // Kept outside the hit test, so a finger that slid off its button still releases it.
    if (world().input().pointerUp()) {
        releaseMomentary(btn4.get(), countPress1, obj4.get());
        releaseMomentary(btn5.get(), countPress2, obj2.get());
        releaseMomentary(btn6.get(), countPress3, obj3.get());
    }
}

// ---------------------------------------------------------------------------------------------------
// OnoffScript

void OnoffScript::update() {
    auto hit = press::landingHit(world(), 1000.0f);
    if (!hit) return;
    if (hit->object->name == "buttonOnOff") {
        Light* light = cam ? cam->get<Light>() : nullptr;
        Tweens& tw = tweens(world());
        if (onIt) {
            onIt = false;
            if (Object* lever = onOff.get())
                tw.rotateLocal(lever, {0.0f, 0.0f, 10.0f}, 0.1f).ease(Ease::Linear);
            if (light) {
                light->intensity = 0.1f;
                if (const Color* c = press::entry(camClrs, 0)) light->color = *c;
            }
        } else {
            if (Object* lever = onOff.get())
                tw.rotateLocal(lever, {0.0f, 0.0f, -6.0f}, 0.1f).ease(Ease::Linear);
            // Steps before reading: with four colours, 3 is followed by 0, which is also the entry
            // used for the dimmed state.
            if (!camClrs.empty()) colorVal = (colorVal + 1) % static_cast<int>(camClrs.size());
            onIt = true;
            if (light) {
                if (const Color* c = press::entry(camClrs, colorVal)) light->color = *c;
                light->intensity = 1.0f;
            }
        }
        press::play(btnS);
        feedback(world()).soft();
    }
    // Reached by a touch on any object that was hit, not just the switch.
    feedback(world()).medium();
}

} // namespace fb
