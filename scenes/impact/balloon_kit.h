// What the balloon toys share: the seven latex colours, a 3D balloon with its tied knot, flat painted
// balloons, and the bursts (a bang flash, rubber shreds, confetti) that remove themselves.
#pragma once
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"

#include <array>
#include <string>

namespace fb::balloonkit {

// Red, orange, yellow, green, blue, purple, pink.
inline constexpr int kColours = 7;
Color latex(int i);

// Satin latex: glossy, a little see-through glow in its colour.
MaterialRef latexMaterial(int i);
// A balloon standing on its knot at the origin, about 1.4 tall and 1.05 wide; the knot is its own mesh.
MeshRef balloonMesh();
MeshRef knotMesh();

// A flat painted balloon of colour i, knot at the bottom middle of the picture (registered once, by `name`).
void paintFlatBalloon(const std::string& name, int i, int width, int height);

// One-shot bursts at a point; each removes itself (destroyPart).
Prefab bangFlash();              // the white pop where the skin tore
Prefab shredsAndConfetti(int i); // rubber shreds in the balloon's colour and confetti round them

} // namespace fb::balloonkit

namespace fb {
class Text;
}

namespace fb::balloonkit {
// A running count in a pill under the in-toy bar: "<name>" holds the number, beside a balloon icon.
Text* counter(World& w, const std::string& name, Color pill, Color ink);
} // namespace fb::balloonkit
