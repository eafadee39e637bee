/*
 * Runs two squeezable toys. softBtnScript starts the shared press series on a given object and
 * names its sound, while ballPress polls the pointer itself and ties animation, sounds and haptics
 * to one hold.
 */
#include "toys/press/squeeze.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/render/components.h"
#include "shell/feedback.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// softBtnScript

void softBtnScript::startBlend(Object& obj) {
    startSequence(pressIt(Ref<Object>(&obj)), rule().sequence);
}

AudioSource* softBtnScript::popSound(Object&) {
    return object()->get<AudioSource>();
}

// ---------------------------------------------------------------------------------------------------
// ballPress

void ballPress::update() {
    Input& in = world().input();
    Object* b = ball.get();
    Animator* anim = b ? b->get<Animator>() : nullptr;
    Feedback haptics = feedback(world());
    if (in.pointerHeld()) {
        auto hit = world().pick(in.pointerPosition(), 100.0f);
        if (hit && hit->object && hit->object->name == "ball") {
            if (anim) anim->setBool("playIt", true);
            AudioSource* squeeze = pres_S.get();
            // playOnce lets the squeeze sound start once per hold, even if it ends before the
            // finger lifts.
            if (squeeze && !squeeze->isPlaying() && playOnce) {
                squeeze->play();
                playOnce = false;
                if (AudioSource* up = upS.get()) up->stop();
            }
            haptics.continuous(kBuzzIntensity, kBuzzSharpness, kBuzzSeconds);
            auto* mesh = b ? b->get<SkinnedMeshRenderer>() : nullptr;
            // Comes after this frame's buzz request, so a ball squeezed past weight 99 falls still
            // while held.
            if (mesh && mesh->getBlendShapeWeight(0) > 99.0f) haptics.stopContinuous();
        }
    }
    if (in.pointerUp()) {
        if (anim) anim->setBool("playIt", false);
        // False means the squeeze sound started during this hold; a release without it plays no
        // upS.
        if (!playOnce) {
            if (AudioSource* up = upS.get()) up->play();
            playOnce = true;
        }
        if (AudioSource* squeeze = pres_S.get()) squeeze->stop();
        haptics.stopContinuous();
    }
}

} // namespace fb
