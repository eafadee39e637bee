// The selection's card pictures: each listed toy drawn from its own scene, made once per build (a build step
// runs `fidgetbox --card-pictures DIR`) and read back by the selection from "cards/" beside the binary.
#pragma once
#include <string>

namespace fb {

inline constexpr int kCardPictureSize = 256; // square, pixels

// Writes DIR/<scene>.png for every listed toy. Each toy runs in a world of its own with a preference store
// of its own in memory, so nothing of the player's changes; the in-toy bar is hidden. 0 when written (or
// when this machine cannot draw at all: the cards then keep their plain discs), 1 on a write failure.
int makeCardPictures(const std::string& dir);

// The game's icon, a pop-it board drawn from its own scene on a rounded square: DIR/fidgetbox-<n>.png for
// each size of kIconSizes (RGBA). The desktop's icon and the window's. 0 when written, 1 when the machine
// cannot draw or a file cannot be written.
inline constexpr int kIconSizes[] = {32, 48, 64, 128, 256};
inline constexpr const char* kIconScene = "PopIt";
int makeIcons(const std::string& dir);

} // namespace fb
