#include "shell/home.h"

#include "platform/core/world.h"
#include "platform/ui/ui.h"

namespace fb {

void reloadCurrentScene(World& w) {
    w.loadScene(w.activeSceneIndex());
}

void reloadCurrentSceneByName(World& w) {
    w.loadScene(w.activeSceneName());
}

void Home::start() {
    isVibrate = true;
}

void Home::goHome(const std::string& sceneName) {
    world().loadScene(sceneName);
}

void Home::goReplay() {
    reloadCurrentScene(world());
}

void Home::clickVibrate() {
    Image* image = vibrate ? vibrate->get<Image>() : nullptr;
    if (isVibrate) {
        if (image) image->sprite = vibrateSp[0];
        isVibrate = false;
    } else {
        if (image) image->sprite = vibrateSp[1];
        isVibrate = true;
    }
}

} // namespace fb
