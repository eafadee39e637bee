// Scene pieces the bubble, cube and button toys share: a counter pill under the toy bar, small effects
// (puffs, flecks, droplets), sound lists, and the plastics and metals the buttons are made of.
#pragma once
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"

#include <string>
#include <vector>

namespace fb {

class AudioSource;
class Text;

namespace pressparts {

// [SECTION] pictures, painted once for the process
// "wrap cell": a clear dome with its highlight; "wrap popped": the flattened, crinkled film.
void paintWrapCells();
// "b1", "b2" and their lit pictures "b1 lit", "b2 lit": a sun and a moon on glossy tiles.
void paintPictureTiles();

// A rounded pill at the top of the screen showing "0"; the Text is on an object named `labelName`.
Text* counterPill(World& w, const std::string& labelName, Color pill, Color ink);

struct BurstDef {
    Color color{1.0f};
    int count = 8;
    Vec2 size{0.06f, 0.12f};
    Vec2 speed{0.8f, 1.8f};
    Vec2 lifetime{0.25f, 0.45f};
    float gravity = 0.0f;
    float drag = 2.5f;
    float sizeAtEnd = 0.4f;
    const char* sprite = "soft";
    bool additive = false;
};
// A one-shot burst that removes itself when done.
Prefab burst(const std::string& name, const BurstDef& def);

// Sources named `prefix`1.. under a new "Sounds" child of `parent`, one per clip.
std::vector<Ref<AudioSource>> soundList(World& w, Object* parent, const std::string& prefix,
                                        const std::vector<std::string>& clips, float volume = 1.0f);

// Glossy hard plastic, soft-touch matte plastic, polished chrome.
MaterialRef gloss(const std::string& name, Color c);
MaterialRef matte(const std::string& name, Color c);
MaterialRef chrome(const std::string& name);
// A lamp lens glowing in its colour.
MaterialRef lamp(const std::string& name, Color c);

// [SECTION] mounts: a mechanism whose behaviour moves it to fixed local numbers hangs from a mount whose
// place, turn and scale carry those numbers onto this model; the part is turned and scaled back so it keeps
// its own shape.

// The turn that carries the frame of (a, b) onto that of (a2, b2): a onto a2, b (made square to a) onto
// the matching direction square to a2.
Quat frameTurn(Vec3 a, Vec3 b, Vec3 a2, Vec3 b2);

struct Mount {
    Object* obj = nullptr;
    Quat turn = identityQuat();
    float scale = 1.0f;
};

// A mount under `parent` that carries the mechanism's points `from` and `to` (its own numbers) onto the
// parent's points `from2` and `to2`; `side` and `side2` fix the turn about that line.
Mount mountFor(World& w, Object* parent, const std::string& name, Vec3 from, Vec3 to, Vec3 side, Vec3 from2,
               Vec3 to2, Vec3 side2);
// Where a point of the mount's own numbers lands in the parent.
Vec3 onMount(const Mount& m, Vec3 p);
// A part hanging from a mount at its own numbers `at`, turned as `euler` says in the parent's frame.
Object* mountedPart(World& w, const Mount& m, const std::string& name, MeshRef mesh, MaterialRef mat, Vec3 at,
                    Vec3 euler);

} // namespace pressparts
} // namespace fb
