/*
 * Copies the dial's angle to a proxy object's local x, and proxySound's answer for that proxy
 * switches the haptic buzz.
 */
#include "toys/kit/dial.h"

#include "interaction/rotation.h"
#include "platform/core/world.h"
#include "shell/feedback.h"

namespace fb {

void chakiScript::onPointerDrag() {
    objPos = dialAngle(rotateObj);
    Object* m = moveObj.get();
    if (m) m->setLocalPosition({objPos, 0.0f, 0.0f});
    if (proxySound(m, chakiS.get())) {
        feedback(world()).continuous(0.15f, 0.15f, 1.0f);
    } else {
        feedback(world()).stopContinuous();
    }
}

// Acts on any release, wherever the pointer is.
void chakiScript::update() {
    if (!world().input().pointerUp()) return;
    stop(chakiS.get());
    feedback(world()).stopContinuous();
}

} // namespace fb
