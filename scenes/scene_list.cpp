#include "scenes/scene_list.h"

#include "platform/core/world.h"

namespace fb {

void registerGame() {
    if (!SceneList::all().empty()) return;
}

} // namespace fb
