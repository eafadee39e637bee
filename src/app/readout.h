// What a player reads off one object: a label's text, a slider's value, a lamp's colour and strength, the
// state an animator plays. The runner's dump writes it under each object; tests read it directly:
//
//   const ObjectReadout r = readout(*w.find("Score"));
//   EXPECT_EQ(r.text.value_or(""), "12");
#pragma once
#include "app/json.h"
#include "platform/core/object.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fb {

struct LightReadout {
    Color color;
    float intensity = 0.0f;
};

struct AnimatorReadout {
    std::string state; // "" before it first plays
    std::string clip;  // the current state's clip, "" for a state with none
    float normalizedTime = 0.0f;
    std::vector<std::pair<std::string, bool>> parameters; // bools, in declaration order
};

// Each is empty when the object has no such component.
struct ObjectReadout {
    std::optional<std::string> text;
    std::optional<float> slider;
    std::optional<LightReadout> light;
    std::optional<AnimatorReadout> animator;
};

ObjectReadout readout(const Object& o);

// The dump's keys "text", "slider", "light" ({"color": [r, g, b, a], "intensity"}) and "animator"
// ({"state", "clip", "time", "parameters": {name: bool}}), each null when absent.
void writeReadout(JsonWriter& j, const ObjectReadout& r);

} // namespace fb
