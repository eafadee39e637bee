// The press toys' scenes: the pop-it boards and the pop-it spinner.
#pragma once

namespace fb {

// Scene names of the pop-it family, as the selection list and the tests load them.
namespace pressScenes {
inline constexpr const char* kDesigns = "PopIt";            // popIt: designs, front and back, turning
inline constexpr const char* kColors = "PopItColors";       // popScene + hitPop
inline constexpr const char* kButterfly = "PopItButterfly"; // butterFlyScene + hitButterfly
inline constexpr const char* kMulti = "PopItMulti";         // pop_it
inline constexpr const char* kDimple = "SimpleDimple";      // simpleDimple
inline constexpr const char* kEndless = "PopItEndless";     // popScirpt
inline constexpr const char* kFidget = "FidgetPop";         // hitFidget
inline constexpr const char* kSpinner = "PopItSpinner";     // fidgetPopIt (+ hitFidget on its bubbles)
} // namespace pressScenes

// Adds every scene above to the build list; a scene already listed is left as it is.
void registerPressScenes();

} // namespace fb
