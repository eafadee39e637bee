/*
 * Checks the world's lasting VibrationSetting at each call before passing a preset to
 * VibrationManager, so a Feedback holds no state beyond its world reference.
 */
#include "shell/feedback.h"

#include "platform/core/world.h"
#include "shell/vibration.h"

namespace fb {

bool Feedback::enabled() const {
    return world_.lasting<VibrationSetting>().isVibrate;
}

void Feedback::setEnabled(bool on) {
    world_.lasting<VibrationSetting>().isVibrate = on;
}

void Feedback::soft() {
    if (enabled()) VibrationManager::Instance().SoftVibration();
}

void Feedback::light() {
    if (enabled()) VibrationManager::Instance().LightVibration();
}

void Feedback::medium() {
    if (enabled()) VibrationManager::Instance().MediumVibration();
}

void Feedback::continuous(float intensity, float sharpness, float seconds) {
    // The switch is tested only at the start; switching off later does not by itself end this
    // buzz.
    if (enabled()) VibrationManager::Instance().ContinueVibration(intensity, sharpness, seconds);
}

void Feedback::stopContinuous() {
    VibrationManager::Instance().StopContinueVibration();
}

} // namespace fb
