// Pieces the kit's turning and spring toys are built from: glossy plastic parts, spinning bodies, the arrow
// panel of the torque toys, and the meshes made for them (gears, dial knobs, a squashable coil spring).
#pragma once
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "scenes/common/palette.h"

#include <functional>
#include <string>

namespace fb {

class Rigidbody;
class TorqueRing;

namespace kit {

// [SECTION] look: saturated, glossy silicone and plastic
inline constexpr float kSilicone = 0.82f;
MeshRenderer* look(Object* o, MeshRef mesh, Color color, float gloss = kSilicone, float metallic = 0.0f);
Object* part(World& w, std::string name, Object* parent, MeshRef mesh, Color color, Vec3 pos,
             Vec3 euler = Vec3(0.0f), float gloss = kSilicone);
Mat4 placed(Vec3 pos, Vec3 eulerDegrees = Vec3(0.0f), Vec3 scale = Vec3(1.0f));

// [SECTION] bodies and controls
// A body that only turns: no gravity, pinned in place.
Rigidbody* spinningBody(Object* o, float mass, float angularDrag);
// Two round arrow buttons at the bottom of the screen; the panel is the toy's `directions`.
// The buttons run while `owner` lives.
Object* arrowButtons(World& w, const Component& owner, const char* leftIcon, const char* rightIcon,
                     std::function<void()> onLeft, std::function<void()> onRight);
// The arrow panel of a torque-ring toy: hidden until a ring is picked, then it pushes the picked ring.
void torqueArrows(World& w, TorqueRing* rings, const char* leftIcon, const char* rightIcon);

// [SECTION] meshes
// Bumps on a ring's top face, so a turn is seen.
void addNubs(World& w, Object* ring, float radius, int count, Color color, float y);
// A spur gear facing the camera: axis along z, teeth on its rim, a hub and a spoke pattern.
MeshRef gearMesh(float radius, int teeth, float thickness);
// A dial knob facing the camera: a disc with grip ridges round its edge and a pointer dot.
MeshRef knobMesh(float radius, float depth, int ridges);
// A coil spring standing on y = 0, `height` tall. Blend shape 0 squashes the coils towards the base while
// the wire stays round: at weight 100 the spring is `squash` of its height, and past 100 it keeps going.
MeshRef springMesh(float height, float squash, float coilRadius = 0.9f, float wire = 0.13f, int turns = 7);

} // namespace kit
} // namespace fb
