// Pieces the ball toys are built from: shaped parts with their look, the woods, candy plastics and glass,
// flat 2D balls, and a round panel in the shell's style.
#pragma once
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "scenes/common/palette.h"

#include <string>
#include <vector>

namespace fb {

class Text;

namespace balls {

// [SECTION] looks
// Maple or pine: the wood texture under a warm colour; `gloss` for a lacquered lane.
MaterialRef wood(const std::string& name, Color color, float gloss = 0.35f, Vec2 grain = Vec2(1.0f));
// Glossy candy plastic with a hint of its colour in the highlights.
MaterialRef candy(const std::string& name, Color color);
// Clear glass: transparent, very smooth, a faint blue.
MaterialRef glass(const std::string& name, float alpha = 0.22f);
// The six colours the ball toys share: red, orange, yellow, green, blue, purple.
Color ballColor(int i);

// A flat ball for the glass and the gun: a glossy sphere with a 2D circle body that bounces.
Prefab flatBall(MeshRef mesh, MaterialRef look, float radius, float mass, float bounciness,
                const std::string& name = "Ball");

// [SECTION] panels: a rounded card over the middle of the screen, on a canvas of its own
struct Panel {
    Object* root = nullptr; // the canvas
    Object* card = nullptr;
};
Panel panel(World& w, const std::string& name, Vec2 size, Color face, int sortingOrder = 20);

} // namespace balls
} // namespace fb
