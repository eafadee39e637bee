// The build list of every scene of the game, in build-index order.
#pragma once

namespace fb {
// Fills the build list and the named resources. Safe to call more than once.
void registerGame();
} // namespace fb
