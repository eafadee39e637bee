// Pieces the sand, soap, slime and pipe toys are built from: matte and glossy materials, blocks cut into
// slices, clay and copper tubes, and the blend shapes that lean a slice open or bend a pipe.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "scenes/common/palette.h"

#include <string>

namespace fb {
class AudioSource;
}

namespace fb::slicing {

// [SECTION] camera
// Euler angles that turn an object at `from` to look at `to` (the camera looks along its own +z).
Vec3 lookEuler(Vec3 from, Vec3 to);

// [SECTION] materials
MaterialRef matte(const std::string& name, Color color, const std::string& texture = "", float scale = 1.0f);
MaterialRef glossy(const std::string& name, Color color, float smoothness = 0.85f);
MaterialRef steel(const std::string& name, bool brushed = true);
// See-through, glossy: soap, slime.
MaterialRef jelly(const std::string& name, Color color, float alpha, float smoothness = 0.92f);

// [SECTION] meshes
// A box from `lo` to `lo + size`, each face a grid of `cells` (per axis), its vertices jittered by up to
// `grain` (seeded by `seed`) so cut faces look crumbly; the top face jitters twice as much.
MeshRef block(Vec3 lo, Vec3 size, glm::ivec3 cells, float grain = 0.0f, uint32_t seed = 1);
// Blend shape "lean": the mesh turned by `degrees` about the x axis through `pivot` (y, z), positive
// tipping its top towards -z.
void addLean(Mesh& m, Vec2 pivot, float degrees);
// A hollow tube along x, centred on the origin: outer and inner walls and two rims.
MeshRef tube(float outer, float inner, float length, int segments = 28, int rings = 1);
// Blend shape "bend": the tube's axis curved into an arc of `degrees`, its middle staying put and its ends
// rising towards +y.
void addBend(Mesh& m, float length, float degrees);
// A round-edged blob: a sphere squashed to `height` of its width.
MeshRef blob(float radius, float height, int segments, int rings);

// [SECTION] tools
// The clink of a steel tool taken in hand: a touch on its collider answers at once, even while the tool
// cannot be dragged.
class toolPickup : public Behaviour {
  public:
    Ref<AudioSource> clink;

  protected:
    void onPointerDown() override;
};
// Adds the clink (a sound on a child "Clink") to a tool.
void clinkOnTouch(World& w, Object* tool);

// [SECTION] objects
MeshRenderer* show(Object* o, MeshRef mesh, MaterialRef mat);
Object* piece(World& w, std::string name, Object* parent, MeshRef mesh, MaterialRef mat, Vec3 pos,
              Vec3 euler = Vec3(0.0f));

} // namespace fb::slicing
