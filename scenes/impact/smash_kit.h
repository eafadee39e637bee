// What the smash and surprise scenes are made of: china, glass, painted wood and metal looks, placed
// pieces, a count on screen, and quick one-shot bursts of sparks and shards.
#pragma once
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"
#include "platform/render/particles.h"
#include "scenes/common/palette.h"

#include <string>

namespace fb {

class Text;

namespace smashkit {

// [SECTION] looks
MaterialRef gloss(const std::string& name, Color color, float smoothness = 0.8f);
MaterialRef matte(const std::string& name, Color color);
MaterialRef metal(const std::string& name, Color color = palette::steel, float smoothness = 0.85f);
MaterialRef glass(const std::string& name, Color tint);
// A material that shines by itself (a lit screen, a glowing filament).
MaterialRef glow(const std::string& name, Color color, float strength = 1.0f);
MaterialRef pictureLook(const std::string& name, const std::string& picture, Color tint = Color(1.0f),
                        float smoothness = 0.6f);

// A flat picture facing the camera (-Z), `size` world units.
Object* picture(World& w, std::string name, Object* parent, const std::string& sprite, Vec3 pos, Vec2 size,
                int order = 0, Color tint = Color(1.0f));

// [SECTION] a count on screen: a big number in a pill under the toy bar
Text* counter(World& w, const std::string& name, Color face);

// [SECTION] bursts: a one-shot particle system that removes its object when done
ParticleSystem* burst(Object& root, int count, Vec2 speed, Vec2 life, Vec2 size, Color color,
                      const char* sprite = "soft", bool additive = true);

} // namespace smashkit
} // namespace fb
