// What the music toys' scenes share: the instruments' materials, the strike sparkle, key and note helpers,
// and a row of round choice buttons.
#pragma once
#include "platform/audio/clip.h"
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "platform/render/mesh.h"

#include <functional>
#include <string>
#include <vector>

namespace fb {

class AudioSource;
class ParticleSystem;

namespace music {

// [SECTION] materials
MaterialRef lacquer(const std::string& name, Color c); // piano black, deep gloss
MaterialRef ivory();
MaterialRef ebony();
MaterialRef wood(const std::string& name, Color c); // turned or polished wood, grain texture
MaterialRef felt(const std::string& name, Color c);
MaterialRef metal(const std::string& name, Color c, float smoothness = 0.9f); // chrome, brass
MaterialRef plastic(const std::string& name, Color c);                        // toy plastic
MaterialRef glass(const std::string& name, Color c);

// Red, orange, yellow, green, blue, purple, cycling.
Color rainbow(int i);

// A mesh painted in one colour through its vertex colours, so one shared material can carry any colour.
MeshRef painted(MeshRef mesh, Color c);

// [SECTION] effects
// A sparkle burst that plays when asked (not on awake), sized for a struck key or bar.
ParticleSystem* sparkle(World& w, const std::string& name, Color color, float size = 1.0f);

// [SECTION] notes
// A source named after the note under `parent` with the clip (one per note, so notes overlap).
AudioSource* noteSource(World& w, Object* parent, ClipRef clip, const std::string& name, float volume = 0.9f);

// [SECTION] choices
// Round buttons along the bottom of the screen, one a face colour, each calling choose(i) while `owner`
// lives.
Object* choiceBar(World& w, const std::string& name, const std::vector<Color>& faces, const Component& owner,
                  std::function<void(int)> choose);

} // namespace music
} // namespace fb
