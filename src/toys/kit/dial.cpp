#include "toys/kit/dial.h"

#include "interaction/rotation.h"
#include "platform/core/world.h"
#include "shell/home.h"
#include "shell/vibration.h"

namespace fb {

void chakiScript::onPointerDrag() {
    objPos = dialAngle(rotateObj);
    Object* m = moveObj.get();
    if (m) m->setLocalPosition({objPos, 0.0f, 0.0f});
    if (proxySound(m, chakiS.get())) {
        if (Home::isVibrate) VibrationManager::Instance().ContinueVibration(0.15f, 0.15f, 1.0f);
    } else {
        VibrationManager::Instance().StopContinueVibration();
    }
}

void chakiScript::update() {
    if (!world().input().pointerUp()) return;
    stop(chakiS.get());
    VibrationManager::Instance().StopContinueVibration();
}

} // namespace fb
