#include "scenes/scene_list.h"

#include "platform/core/camera.h"
#include "platform/core/world.h"

namespace fb {

void registerGame() {
    if (!SceneList::all().empty()) return;
    // Until the shell lands: a main menu with only a camera.
    SceneList::add("MainMenu", [](World& w) {
        Object* cam = w.create("Main Camera");
        cam->tag = "MainCamera";
        cam->setPosition({0, 0, -10});
        cam->add<Camera>();
    });
}

} // namespace fb
