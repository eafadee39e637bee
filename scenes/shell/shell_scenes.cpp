#include "scenes/shell/shell_scenes.h"

#include "shell/navigation.h"

namespace fb {

std::vector<std::string> toyScenes() {
    std::vector<std::string> out;
    for (const SceneDef& s : SceneList::all())
        if (s.name != kMainMenuScene && s.name != kSelectionSceneName) out.push_back(s.name);
    return out;
}

std::string rewardedToy() {
    const std::vector<std::string> toys = toyScenes();
    return toys.size() >= 2 ? toys.back() : std::string();
}

} // namespace fb
