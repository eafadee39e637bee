/*
 * Drives two pens from taps found by tapHit. The ballpoint holds one flag for its nib and plays a
 * pair of overlapping two-stage tweens for each direction, with the ink object switched along with
 * it. The other pen tests the tapped part against each of its mechanisms and switches the body's
 * DragToTurn off for the touch; the release at the end of its update switches it on again.
 */
#include "toys/press/pens.h"

#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "platform/render/particles.h"
#include "platform/tween/animation.h"
#include "platform/tween/tween.h"
#include "shell/feedback.h"
#include "toys/press/gadgets.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// penScript

void penScript::update() {
    auto hit = tapHit(world(), 100.0f);
    if (!hit || hit->object->name != "penBack") return;
    Object* back = hit->object;
    Tweens& tw = tweens(world());
    AudioSource* click = nullptr;
    if (moveDown) {
        // Both parts overshoot to their click point and then settle together at 0.4 s: the back
        // button takes 0.2 s each way, the nib 0.3 s out and 0.1 s back.
        tw.moveLocalZ(back, kBackClick, 0.2f).ease(Ease::InOutBack);
        tw.moveLocalZ(back, kBackOut, 0.2f).ease(Ease::InOutBack).delay(0.2f);
        tw.moveLocalZ(nib, kNibClick, 0.3f).ease(Ease::InBack);
        tw.moveLocalZ(nib, kNibOut, 0.1f).ease(Ease::InBack).delay(0.3f);
        if (Object* ink = trail.get()) ink->setActive(true);
        moveDown = false;
        if (ParticleSystem* fx = myPart.get()) fx->play();
        click = s1.get();
    } else {
        tw.moveLocalZ(back, kBackClick, 0.1f).ease(Ease::InOutBack);
        // The way in also passes the click point first, as a real push button must be pressed to
        // unlock; 0.1 s to get there and 0.3 s to return end both parts at 0.4 s.
        tw.moveLocalZ(back, kBackIn, 0.3f).ease(Ease::InOutBack).delay(0.1f);
        tw.moveLocalZ(nib, kNibClick, 0.1f).ease(Ease::Linear);
        tw.moveLocalZ(nib, kNibIn, 0.3f).ease(Ease::OutBack).delay(0.1f);
        moveDown = true;
        if (Object* ink = trail.get()) ink->setActive(false);
        click = s2.get();
    }
    // A click still sounding is not restarted. The two directions have separate sources, so a
    // quick second tap can still be heard.
    if (click && !click->isPlaying()) click->play();
    feedback(world()).soft();
}

// ---------------------------------------------------------------------------------------------------
// pen2

void pen2::turning(bool on) {
    if (Object* body = pen.get())
        if (auto* turn = body->get<DragToTurn>()) turn->setEnabled(on);
}

void pen2::update() {
    if (auto hit = tapHit(world(), 100.0f)) {
        Object* o = hit->object;
        if (o->name == "pentop") {
            if (Object* top = penTop.get()) {
                restartById(*top, "rotate1");
                restartById(*top, "scale1");
            }
            turning(false);
            if (AudioSource* s = topS.get()) s->play();
            // A colour drawn from the list; an empty list keeps the effect's own.
            if (ParticleSystem* fx = part.get(); fx && !partMat.empty()) {
                const int i = world().random().range(0, static_cast<int>(partMat.size()));
                fx->material = partMat[static_cast<size_t>(i)];
            }
            if (ParticleSystem* fx = myPart1.get()) fx->play();
        }
        if (o->tag == "penbtn") {
            const Vec3 p = o->localPosition();
            Tweens& tw = tweens(world());
            tw.moveLocal(o, {kSideIn, p.y, p.z}, 0.1f).ease(Ease::Linear);
            tw.moveLocal(o, {kSideOut, p.y, p.z}, 0.1f).ease(Ease::Linear).delay(0.1f);
            turning(false);
            if (AudioSource* s = roundBtn.get()) s->play();
        }
        if (o->name == "button1") {
            tweens(world())
                .rotateLocal(btn1, {do1 ? -kRockerTilt : kRockerTilt, 0.0f, 0.0f}, 0.15f)
                .ease(Ease::InOutBack);
            do1 = !do1;
            turning(false);
            if (AudioSource* s = btnS.get()) s->play();
        }
        if (o->name == "button2") turning(false);
    }
    // Outside the tap test, so lifting anywhere frees the body, and last, so it wins when a touch
    // begins and ends in one frame.
    if (world().input().pointerUp()) turning(true);
}

} // namespace fb
