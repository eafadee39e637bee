/*
 * Turns taps into short rotation or movement tweens, with sounds and soft feedback. An arrow click
 * starts a turn only while its flag is set, then clears the flag, and the tween's completion sets
 * it again. Taps on face buttons and on cube parts are found by polling for a hit in update, while
 * keys get pointer callbacks. Key presses work from a resting height that start must have stored
 * first.
 */
#include "toys/press/turning_cubes.h"

#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"
#include "toys/press/gadgets.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// cubScript

void cubScript::clickUp() {
    if (!up) return;
    tweens(world())
        .rotate(cube, {90.0f, 0.0f, 0.0f}, kTurnTime, RotateMode::WorldAxisAdd)
        .ease(Ease::Linear)
        .onComplete([this] { trueUp(); }, *this);
    // Cleared only after the tween is built, which relies on the completion running later: a
    // completion inside the chain would leave the flag false for good.
    up = false;
}

void cubScript::clickDown() {
    if (!down) return;
    tweens(world())
        .rotate(cube, {-90.0f, 0.0f, 0.0f}, kTurnTime, RotateMode::WorldAxisAdd)
        .ease(Ease::Linear)
        .onComplete([this] { trueDown(); }, *this);
    down = false;
}

void cubScript::clickLeft() {
    // Shares its flag with down and right, so one of these three turns blocks the other two until
    // it completes.
    if (!down) return;
    tweens(world())
        .rotateLocal(cube, {0.0f, 90.0f, 20.0f}, kTurnTime, RotateMode::Shortest)
        .ease(Ease::Linear)
        .onComplete([this] { trueDown(); }, *this);
    down = false;
}

void cubScript::clickRight() {
    if (!down) return;
    tweens(world())
        .rotateLocal(cube, {20.0f, 0.0f, 0.0f}, kTurnTime, RotateMode::Shortest)
        .ease(Ease::Linear)
        .onComplete([this] { trueDown(); }, *this);
    down = false;
}

void cubScript::update() {
    auto hit = tapHit(world(), 100.0f);
    if (!hit || hit->object->name != "Btn") return;
    // The angle is a target, not a step, and the flag belongs to the whole cube: tapping one
    // button sends it to 31, and tapping a second then sends that one to 0 while the first stays
    // at 31.
    tweens(world())
        .rotateLocal(hit->object, {0.0f, 0.0f, rotateIt ? kFlip : 0.0f}, 0.3f)
        .ease(Ease::InOutElastic);
    rotateIt = !rotateIt;
    feedback(world()).soft();
    if (AudioSource* s = btnS.get()) s->play();
}

// ---------------------------------------------------------------------------------------------------
// cubeScript

void cubeScript::turning(bool on) {
    if (auto* turn = object()->get<DragToTurn>()) turn->setEnabled(on);
}

void cubeScript::update() {
    if (auto hit = tapHit(world(), 1000.0f))
        if (hit->object->tag == "cube" || hit->object->tag == "btn") turning(false);
    // Checked after the tap, so a press and release seen in the same frame leave turning on.
    if (world().input().pointerUp()) turning(true);
}

// ---------------------------------------------------------------------------------------------------
// PushButton

void PushButton::start() {
    rest_ = object()->localPosition().y;
}

void PushButton::onPointerDown() {
    // Both targets derive from the stored rest height, so quick repeated presses can't make the
    // key drift: at rest 0.5 and travel 0.12 it aims for 0.38 each time.
    tweens(world()).moveLocalY(object(), rest_ - travel, 0.06f).ease(Ease::OutQuad);
    if (AudioSource* s = downS.get()) s->play();
    feedback(world()).soft();
}

void PushButton::onPointerUp() {
    tweens(world()).moveLocalY(object(), rest_, 0.12f).ease(Ease::OutBack);
    if (AudioSource* s = upS.get()) s->play();
}

} // namespace fb
