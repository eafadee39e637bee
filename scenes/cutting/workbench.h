// Parts the juicer, zipper, pea, melon and workshop scenes are made of: turned shapes (cups, jugs, nuts,
// liquids that fill), glass and metal looks, round UI buttons and a counter that flips.
#pragma once
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "scenes/common/palette.h"

#include <functional>
#include <string>
#include <vector>

namespace fb {

class Text;

namespace bench {

// [SECTION] looks
MaterialRef glass(const std::string& name, Color tint = {0.86f, 0.94f, 1.0f, 0.28f});
MaterialRef metal(const std::string& name, Color color = palette::steel, float smoothness = 0.9f);
MaterialRef gloss(const std::string& name, Color color, float smoothness = 0.8f);
MaterialRef matte(const std::string& name, Color color);
MeshRenderer* show(Object* o, MeshRef mesh, MaterialRef material);
Object* piece(World& w, std::string name, Object* parent, MeshRef mesh, MaterialRef material, Vec3 pos,
              Vec3 euler = Vec3(0.0f), Vec3 scale = Vec3(1.0f));

// [SECTION] meshes
// A shape turned about Y from a profile of (radius, height) points, `sides` round; the profile runs from the
// axis at the bottom up the outside (and back down the inside for a vessel). Faces look to the right of the
// profile's direction of travel (outwards going up, downwards going out along a bottom).
MeshRef lathe(const std::vector<Vec2>& profile, int sides = 40, bool smooth = true);
// A cup's wall from radius r0 at the bottom to r1 at height h, `wall` thick, open at the top.
MeshRef cup(float r0, float r1, float h, float wall, int sides = 48);
// A liquid in such a cup: blend shape 0 "fill" raises its top from the bottom (0) to height h (100).
MeshRef liquid(float r0, float r1, float h, int sides = 48);
// A hexagonal prism along Y with a round hole (a nut), `across` the flats.
MeshRef hexNut(float across, float height, float hole);
// A hexagonal prism along Y (a pencil body).
MeshRef hexPrism(float across, float height);
// A flat extruded outline (x, y), `depth` thick along Z, centred.
MeshRef extrude(const std::vector<Vec2>& outline, float depth);
std::vector<Vec2> starOutline(float outer, float inner, int points = 5);
std::vector<Vec2> heartOutline(float size, int segments = 48);
std::vector<Vec2> circleOutline(float radius, int segments = 40);

// [SECTION] interface
// A round button with a drop shadow on `parent` (a canvas element), running `fn` while `owner` lives.
Object* roundButton(World& w, Object* parent, const std::string& name, Vec2 pos, float size, Color face,
                    const char* icon, const Component& owner, std::function<void()> fn);
// A canvas of the given sorting order.
Object* canvas(World& w, const std::string& name, int order = 4);
// A big number in a pill, by default at the top of the screen under the toy bar. Returns the text; `flip`
// receives the element that scales when the number flips.
Text* counter(World& w, Object* canvasRoot, const std::string& name, Color face, Object** flip = nullptr,
              Vec2 anchor = {0.5f, 1.0f}, Vec2 pos = {0.0f, -330.0f});

} // namespace bench
} // namespace fb
