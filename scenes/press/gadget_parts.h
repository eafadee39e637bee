// Pieces the fidget gadgets, squeeze toys, pens and cubes are built from: their plastics and metals, the
// sounds no library clip has (a silicone squish, a rubber squeeze and its release, a springy boing), and a
// small burst effect.
#pragma once
#include "platform/audio/clip.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "scenes/common/palette.h"

#include <string>

namespace fb::gadget {

// [SECTION] looks
MaterialRef plastic(const std::string& name, Color c, float gloss = 0.7f);
MaterialRef rubber(const std::string& name, Color c);
MaterialRef metal(const std::string& name, Color c, float gloss = 0.8f);
BoxCollider* box(Object* o, Vec3 size, Vec3 center = Vec3(0.0f));

// [SECTION] effects
// Sparks flying from a point, once; `sprite` from the atlas.
Prefab burst(Color color, int count = 14, const char* sprite = "sparkle");

// [SECTION] sounds, from the library (sounds/sounds.h)
ClipRef squishSound();  // "press/squish": wet silicone pressed in
ClipRef squeezeSound(); // "press/squeeze": a rubber ball creaking as it flattens
ClipRef releaseSound(); // "press/release": air drawn back into the ball
ClipRef boingSound();   // "press/boing": a springy wobble

} // namespace fb::gadget
