/*
 * Handles the bar's buttons by loading scenes through the world and by flipping the vibration
 * setting that Feedback reads.
 */
#include "shell/home.h"

#include "platform/core/world.h"
#include "platform/ui/ui.h"
#include "shell/feedback.h"

namespace fb {

void reloadCurrentScene(World& w) {
    w.loadScene(w.activeSceneIndex());
}

void reloadCurrentSceneByName(World& w) {
    w.loadScene(w.activeSceneName());
}

void Home::start() {
    feedback(world()).setEnabled(true);
}

void Home::goHome(const std::string& sceneName) {
    world().loadScene(sceneName);
}

void Home::goReplay() {
    reloadCurrentScene(world());
}

void Home::clickVibrate() {
    // The image is optional: without it the switch still flips. Otherwise the sprite is chosen for
    // the state being entered, not the one being left.
    Image* image = vibrate ? vibrate->get<Image>() : nullptr;
    Feedback haptics = feedback(world());
    if (haptics.enabled()) {
        if (image) image->sprite = vibrateSp[0];
        haptics.setEnabled(false);
    } else {
        if (image) image->sprite = vibrateSp[1];
        haptics.setEnabled(true);
    }
}

} // namespace fb
