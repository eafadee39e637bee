// Pieces the nature scenes are built from: plush and plant materials, parts with a mesh, sprites of painted
// pictures, labels, small effects, and the painted faces the creatures wear.
#pragma once
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/render/painter.h"
#include "scenes/common/palette.h"

#include <functional>
#include <string>

namespace fb {
class Text;
}

namespace fb::nature {

// [SECTION] looks
MaterialRef plush(const std::string& name, Color c);                       // matte fabric with a soft sheen
MaterialRef leafy(const std::string& name, Color c);                       // waxy leaves and petals
MaterialRef glossy(const std::string& name, Color c, float g);             // painted wood, plastic, enamel
MaterialRef glass(const std::string& name, Color tint);                    // see-through
MaterialRef glow(const std::string& name, Color c, float strength = 1.0f); // lit from within

BoxCollider* box(Object* o, Vec3 size, Vec3 center = Vec3(0.0f));
// A painted picture facing the camera (-Z), `size` world units.
SpriteRenderer* sprite(World& w, const std::string& name, Object* parent, const std::string& picture,
                       Vec2 size, Vec3 pos = Vec3(0.0f), int order = 0);
// Paints `name` once for the process (Pictures::paint) and returns the name.
std::string picture(const std::string& name, int width, int height,
                    const std::function<void(Painter&)>& draw);
// A vertical two-colour wash for a backdrop.
std::string wash(const std::string& name, Color top, Color bottom);

// [SECTION] labels: a screen canvas with a caption and a number under the in-toy bar
Text* counter(World& w, const std::string& name, const std::string& caption, Color ink);

// [SECTION] effects
// Soft dots flying from a point once (pollen, splashes, sparks).
Prefab puff(Color color, int count, float speed, float size, const char* sprite = "soft",
            float gravity = 0.0f);

// [SECTION] faces, painted on a square picture, features centred
enum class Mood { Happy, Grumpy, Calm, Crying, Laughing, Dizzy };
void paintFace(Painter& p, int size, Mood mood, Color ink, Color blush);

} // namespace fb::nature
