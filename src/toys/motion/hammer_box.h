// The hammer box: four coloured buttons under a mallet. A tapped button gets the mallet's blow, sinks and
// springs back, a ball of its colour pops out of the box, and the button takes a new colour.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"
#include "platform/render/components.h"

#include <optional>
#include <string_view>
#include <vector>

namespace fb {

class Text;

class Boxmanager : public Behaviour {
  public:
    // Where the mallet goes for each button, its rest over the red one, and where a ball pops out.
    static constexpr Vec3 kOverRed{-1.54f, 3.3f, 4.54f};
    static constexpr Vec3 kOverBlue{-1.54f, 3.2f, 3.0f};
    static constexpr Vec3 kOverYellow{-0.1f, 3.3f, 4.54f};
    static constexpr Vec3 kOverGreen{-0.15f, 3.2f, 3.0f};
    static constexpr Vec3 kStrike{0.0f, -90.0f, 3.67f};
    static constexpr Vec3 kRaised{0.0f, -90.0f, -24.36f};
    static constexpr Vec3 kBallOut{-0.98f, 1.28f, 1.04f};
    static constexpr float kButtonDown = -0.99f;
    static constexpr float kButtonUp = 2.48f;

    Prefab ballTemplate;          // the ball that pops out: a mesh renderer whose material is replaced
    MaterialRef ballTemplateLook; // the material the template's mesh has now
    Ref<Object> hammer;
    Prefab part1;                  // optional effect at the tap point
    std::vector<Ref<Object>> btns; // red, blue, yellow, green
    std::vector<MaterialRef> matColors;
    Ref<Text> countTxt;

    int taps() const { return count; }
    void HammerUp();

    // 0 red, 1 blue, 2 yellow, 3 green; -1 for any other name.
    static int buttonIndex(std::string_view name);

  protected:
    void start() override;
    void update() override;
    Seq changeMat(std::string name);
    Seq playPart();

  private:
    int count = 0;
    std::optional<RayHit> hit;
};

} // namespace fb
