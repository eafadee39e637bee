/*
 * Polls the primary pointer each frame for a set of independent buttons and pads, answering a hit
 * with a short tween, a changed picture, a sound or a haptic pulse. All but hitRound look for a
 * hit in the landing frame alone, so a resting finger triggers them once; hitRound reads the held
 * pointer. hitBtn also acts on release, through the button it remembered.
 */
#include "toys/press/push_buttons.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/render/components.h"
#include "platform/tween/animation.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"
#include "toys/press/press_touch.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// hitBtn

void hitBtn::update() {
    Tweens& tw = tweens(world());
    if (auto hit = press::landingHit(world(), 100.0f); hit && hit->object->tag == "btn") {
        Object* b = hit->object;
        myObj = b;
        const Vec3 p = b->localPosition();
        tw.moveLocal(b, {p.x, p.y, kPressedZ}, 0.1f).ease(Ease::Linear);
        press::play(btnS);
        feedback(world()).soft();
    }
    // No ray is cast here, so the button comes out even if the finger has slid off it. myObj is
    // kept afterwards, so a later release anywhere sends the same button to kRestZ again.
    if (world().input().pointerUp())
        if (Object* b = myObj.get()) {
            const Vec3 p = b->localPosition();
            tw.moveLocal(b, {p.x, p.y, kRestZ}, 0.1f).ease(Ease::Linear);
        }
}

// ---------------------------------------------------------------------------------------------------
// btnScript

void btnScript::update() {
    auto hit = press::landingHit(world(), 100.0f);
    if (!hit || hit->object->tag != "btn") return;
    Object* b = hit->object;
    const Vec3 puffAt{hit->point.x, hit->point.y, kPuffZ};
    Tweens& tw = tweens(world());
    // The comparison is exact, so the button has to rest precisely at pos1 for a tap to push it
    // in. With pos1 at 0, a tap at z 0 pushes in, while one at z 0.05, during a tween, brings it
    // out.
    if (b->localPosition().z == pos1) {
        tw.moveLocalZ(b, pos2, 0.1f).ease(Ease::Linear);
        press::play(hitS);
        if (part1) world().instantiate(part1, puffAt);
        return;
    }
    // Pushed in, or still on its way: back out, with a little overshoot.
    tw.moveLocalZ(b, pos1, 0.1f).ease(Ease::OutBack).delay(0.2f);
    if (part1) world().instantiate(part1, puffAt);
    press::play(hitS);
}

// ---------------------------------------------------------------------------------------------------
// btnSp

void btnSp::update() {
    auto hit = press::landingHit(world(), 100.0f);
    if (!hit) return;
    Object& o = *hit->object;
    auto* sprite = o.get<SpriteRenderer>();
    // b1 is found by tag and name, the other button by the picture it shows at that moment,
    // whatever its tag.
    if (o.tag == "btn" && o.name == "b1") {
        Log::write("3");
        if (sprite)
            if (const std::string* s = press::entry(mySp, 0)) sprite->sprite = *s;
    } else if (sprite && sprite->sprite == "b2") {
        Log::write("2");
        if (const std::string* s = press::entry(mySp, 1)) sprite->sprite = *s;
    }
}

// ---------------------------------------------------------------------------------------------------
// hitRound

void hitRound::update() {
    auto hit = press::heldHit(world(), 100.0f);
    Object* pad = base1.get();
    if (!hit || !pad) return;
    const std::string& name = hit->object->name;
    Vec3 tilt;
    if (name == "btn1")
        tilt = {0.0f, 0.0f, 15.0f};
    else if (name == "btn2")
        tilt = {0.0f, 0.0f, -15.0f};
    else if (name == "btn3")
        tilt = {-15.0f, 0.0f, 0.0f};
    else if (name == "btn4")
        tilt = {15.0f, 0.0f, 0.0f};
    else
        return;
    // Runs on each held frame over a quarter, so sliding from btn1 to btn2 changes the target from
    // 15 to -15 about z without lifting.
    tweens(world()).rotateLocal(pad, tilt, 0.1f).ease(Ease::Linear);
}

// ---------------------------------------------------------------------------------------------------
// bumpBar

void bumpBar::update() {
    auto hit = press::landingHit(world(), 1000.0f);
    if (!hit || hit->object->tag != "bumpbar") return;
    restartById(*hit->object, "rotate1");
    restartById(*hit->object, "scale1");
    if (auto* s = object()->get<AudioSource>()) s->play();
    feedback(world()).light();
}

// ---------------------------------------------------------------------------------------------------
// capsuleActivity

void capsuleActivity::update() {
    auto hit = press::landingHit(world(), 100.0f);
    if (!hit || hit->object->name != "uper") return;
    Tweens& tw = tweens(world());
    Object* upper = hit->object;
    tw.moveLocalY(upper, 1.89f, 0.4f).ease(Ease::InOutBack);
    // The delay outlasts the 0.4 s squash by 0.05 s, so the upper half is fully down before it
    // returns; its motion ends at 0.85 s.
    tw.moveLocalY(upper, 2.5206f, 0.4f).ease(Ease::InOutBack).delay(0.45f);
    if (Object* lower = lowerObj.get()) {
        tw.scaleX(lower, 0.54f, 0.4f).ease(Ease::InOutBack).delay(0.1f);
        tw.scaleX(lower, 0.523f, 0.4f).ease(Ease::InOutBack).delay(0.4f);
    }
    press::playUnlessPlaying(hitS);
    feedback(world()).light();
}

} // namespace fb
