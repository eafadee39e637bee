#include "scenes/scene_list.h"

#include "platform/core/world.h"
#include "scenes/interaction/interaction_scenes.h"
#include "scenes/press/press_scenes.h"
#include "scenes/shell/shell_scenes.h"
#include "scenes/spinner/spinner_scenes.h"
#include "shell/navigation.h"

namespace fb {

void registerGame() {
    registerLoadingOverlay();
    // Tests may have put scenes of their own in the list first; each of ours goes in once.
    auto addOnce = [](const char* name, SceneBuilder build) {
        if (SceneList::indexOf(name) < 0) SceneList::add(name, std::move(build));
    };
    addOnce(kMainMenuScene, buildMainMenu);
    addOnce(kSelectionSceneName, buildSelection);
    // The toys, in the order the selection lists them.
    registerPressScenes();
    registerSpinnerScenes();
    registerInteractionScenes();
}

} // namespace fb
