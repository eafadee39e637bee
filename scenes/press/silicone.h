// Silicone pieces for the press toys: glossy bright materials, board slabs cut to any outline with soft
// rounded edges, and bubbles (a skinned dome whose blend shape 0 is the pushed-in shape, a box collider for
// the pick rays, the pressed look).
//
// Boards are built lying in their own XZ plane: the front face looks along +Y and the back along -Y. A side's
// group is the parent of its bubbles; the back group is turned half a turn about Z, so back bubble i sits
// right under front bubble i.
#pragma once
#include "platform/audio/clip.h"
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "scenes/common/palette.h"

#include <string>
#include <vector>

namespace fb::silicone {

// [SECTION] colours and materials

// Red, orange, yellow, green, blue, purple, cycling.
Color rainbow(int i);
// Glossy silicone: wet highlights, a touch of colour in the shadows.
MaterialRef material(const std::string& name, Color color);
// The same silicone stretched into a dimple: a shade deeper and glossier.
MaterialRef pressedMaterial(const std::string& name, Color color);

// [SECTION] outlines: closed, counter-clockwise seen from +Y (x right, z up the screen), no repeated end
// point
using Outline = std::vector<Vec2>;
Outline roundedRect(Vec2 size, float radius, int cornerSegments = 8);
Outline circle(float radius, int segments = 64);
Outline heart(float width, int segments = 96);
Outline star(float outerRadius, float innerRadius, int points = 5, float cornerRadius = 0.12f);
// Lobes of `lobeRadius` at `distance` from the centre, joined by a hub: spinners and flowers.
Outline lobes(int count, float distance, float lobeRadius, float hubRadius, int segments = 160);
// About 0.93 of `width` tall.
Outline butterfly(float width, int segments = 160);
// A convex polygon grown by `radius` all round: straight sides, round corners about the given corner points.
Outline roundedPolygon(const std::vector<Vec2>& corners, float radius, int cornerSegments = 12);
// Rounds every corner by cutting it `passes` times.
Outline soften(const Outline& o, int passes);
bool inside(const Outline& o, Vec2 p);
float distanceToEdge(const Outline& o, Vec2 p);

// [SECTION] meshes
// A slab cut to the outline, `thickness` along Y, with edges rounded by `bevel`.
MeshRef slab(const Outline& outline, float thickness, float bevel = 0.08f);
// Points of a hex lattice of `spacing`, centred on the origin, whose circle of `clearance` stays inside.
std::vector<Vec2> hexFill(const Outline& outline, float spacing, float clearance);

// [SECTION] boards and bubbles
struct BubbleLook {
    float radius = 0.3f;
    float height = 0.2f;
    MaterialRef look;    // normal
    MaterialRef pressed; // pressed; with it the bubble carries a changemat
    std::string tag = "popit";
    bool trigger = false; // a sensor collider (bubbles riding on a physics body)
    bool armed = true;    // collider on at start
};

// One bubble on a side group at (x, z) of the board.
Object* bubble(World& w, Object* side, Vec2 at, const BubbleLook& look, const std::string& name);

struct Board {
    Object* root = nullptr;  // the slab's object
    Object* front = nullptr; // parents of the bubbles
    Object* back = nullptr;
};

struct BoardDef {
    std::string name = "Board";
    Outline outline;
    MeshRef slabMesh; // shared by boards of one cut; made from the outline when not given
    float thickness = 0.28f;
    MaterialRef slabLook;
    std::vector<Vec2> bubbles;
    // Per bubble (cycled): look, pressed look and tag; the radius and height come from the first.
    std::vector<BubbleLook> looks;
    bool backSide = true; // a second side of bubbles under the first, disarmed
    // Per bubble index, which look to use (empty: bubble i takes looks[i % looks.size()]).
    std::vector<int> lookOf;
};

// A board under `parent`: the slab, its front bubbles armed and its back bubbles (if any) disarmed.
Board board(World& w, Object* parent, const BoardDef& def);

// [SECTION] effects
// Where a finger popped a bubble: a soft ring that swells and fades, and a few soft specks thrown off it, in
// a pale tint of the popped bubble's colour (of `fallback` where no bubble is under the point).
Prefab popBurst(Color fallback = Color(1.0f));

// [SECTION] sounds
// A board flipping over: a soft swish of air and the thup of silicone landing (clip "press/flip").
ClipRef flipSound();

} // namespace fb::silicone
