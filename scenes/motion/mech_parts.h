// Pieces the tap-and-count and mechanism toys are built from: a flat stage for the picture toys, the counter
// badge, little bursts, and glossy plastic, wood and metal parts for the machines.
#pragma once
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "scenes/common/palette.h"

#include <string>

namespace fb {

class Text;

namespace mech {

// [SECTION] stages
// An orthographic camera looking along +z at the XY plane, `halfHeight` world units above and below the
// centre (a 9:16 screen then shows about halfHeight * 0.56 either side).
Object* flatStage(World& w, Color background, float halfHeight = 8.0f);

// [SECTION] the counter
// A rounded badge at the top of the screen with a caption and the count (its label is named "Count").
Text* counter(World& w, const std::string& caption, Color badge);

// [SECTION] bursts
struct BurstDef {
    int count = 10;
    Color color{1.0f};
    Vec2 speed{1.0f, 2.5f};
    Vec2 size{0.12f, 0.25f};
    Vec2 life{0.3f, 0.6f};
    float gravity = 0.0f;
    float sizeAtEnd = 0.4f;
    const char* sprite = "soft";
    bool additive = false;
};
// A one-shot burst that removes itself when done.
Prefab burst(const char* name, const BurstDef& def);

// [SECTION] materials and parts
MaterialRef plastic(const std::string& name, Color c); // glossy moulded plastic
MaterialRef wood(const std::string& name, Color c);    // satin varnished wood
MaterialRef metal(const std::string& name, Color c, float smoothness = 0.85f);
MeshRenderer* look(Object* o, MeshRef mesh, MaterialRef material);
Object* part(World& w, const std::string& name, Object* parent, MeshRef mesh, MaterialRef material, Vec3 pos,
             Vec3 euler = Vec3(0.0f), Vec3 scale = Vec3(1.0f));

} // namespace mech
} // namespace fb
