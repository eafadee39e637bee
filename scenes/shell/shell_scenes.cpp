#include "scenes/shell/shell_scenes.h"

#include "shell/navigation.h"

namespace fb {} // namespace fb
