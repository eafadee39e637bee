/*
 * Watches a flag and a dial each frame to drive a lock. The inserted key arms openlock and enables
 * the dial; the dial at kOpenAt then turns the shackle, shows the button and disarms. resetLock
 * closes and arms again with the key still in place, so later openings need only the turn.
 */
#include "toys/motion/padlock.h"

#include "platform/audio/audio.h"
#include "platform/gesture/gesture.h"
#include "shell/feedback.h"

namespace fb {

SelectableDial* lockScene::dial() const {
    return key ? key->get<SelectableDial>() : nullptr;
}

void lockScene::start() {
    insertkey(world()) = false;
    openlock = false;
    isOpen_ = false;
    // Both shackle turns are built on this reading, so the shackle has to be shut when the scene
    // starts.
    if (Object* s = uperPart.get()) closed_ = s->localEulerAngles();
}

void lockScene::update() {
    World& w = world();
    if (insertkey(w)) {
        if (Object* k = key.get()) {
            if (auto* handle = k->get<drag_key>()) k->remove(handle);
            if (SelectableDial* d = dial()) d->setEnabled(true);
        }
        insertkey(w) = false;
        openlock = true;
        if (AudioSource* s = keyS.get()) s->play();
    }
    SelectableDial* d = dial();
    if (d && d->angle() == kOpenAt && openlock) {
        if (Object* b = buttonlock.get()) b->setActive(true);
        shackle_.kill();
        shackle_ = tweens(w)
                       .rotateLocal(uperPart, closed_ + Vec3(kShackleTurn, 0.0f, 0.0f), 0.4f)
                       .ease(Ease::OutBounce);
        // The dial may rest at the opening angle for many frames; disarming makes it open once.
        openlock = false;
        isOpen_ = true;
        if (AudioSource* s = lockS.get()) s->play();
        feedback(w).medium();
    }
}

void lockScene::resetLock() {
    if (Object* b = buttonlock.get()) b->setActive(false);
    // The opening may still be running: it is dropped, or it would write last and spring the shackle again.
    shackle_.kill();
    shackle_ = tweens(world()).rotateLocal(uperPart, closed_, 0.2f).ease(Ease::Linear);
    if (SelectableDial* d = dial()) {
        // The dial must leave the opening angle before openlock is set again, or the next update
        // would spring the lock at once.
        d->setAngle(0.0f);
        d->setEnabled(true);
    }
    openlock = true;
    isOpen_ = false;
    if (AudioSource* s = lockS.get()) s->play();
}

} // namespace fb
