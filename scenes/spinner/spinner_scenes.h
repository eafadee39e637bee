// The fidget spinner scene with its model picker and upgrade shop.
#pragma once

namespace fb {
// Adds "FidgetSpinner" to the build list (once).
void registerSpinnerScenes();
} // namespace fb
