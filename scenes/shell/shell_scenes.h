// The app shell's scenes and resources: the main menu, "Selection", the "CanvasLoading" overlay, plus the
// banner piece the selection shows.
#pragma once
#include "platform/core/world.h"

#include <string>
#include <vector>

namespace fb {

inline constexpr const char* kMainMenuScene = "MainMenu";

void buildMainMenu(World& w);
void buildSelection(World& w);
// The overlay's contents on the root the resource load makes.
void buildLoadingOverlay(Object& root);
void registerLoadingOverlay();

// The promoted toys: picture, the game link that opens the toy, and its title, in the same order.
struct Promo {
    std::string sprite;
    std::string url;
    std::string title;
};
const std::vector<Promo>& promos();
// The cross-promotion banner under `parent` (a canvas element), named "PromoBanner".
Object* addPromoBanner(World& w, Object* parent);

} // namespace fb
