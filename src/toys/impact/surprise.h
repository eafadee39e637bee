// Three tap toys: a surprise box whose lid opens for a character that pops up and presses the switch with
// its paw, light bulbs lobbed back and forth that smash when tapped, and fireworks over a night skyline.
//
// [SECTION] surprise box: boxScript
// [SECTION] flying bulbs: bulbScript
// [SECTION] fireworks: particleScript
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/world.h"
#include "platform/render/components.h"

#include <vector>

namespace fb {

class AudioSource;
class Text;

// [SECTION] surprise box
// A tap on the box (tagged "box") plays the whole surprise at once as timed tweens: lid up, the character
// up, the paw out onto the switch, and everything back, 0.8 s in all; taps wait 0.7 s. The character
// buttons choose who lives in the box, with its paw and box colours.
class boxScript : public Behaviour {
  public:
    static constexpr float kPause = 0.7f;

    Ref<Object> top;  // the lid
    Ref<Object> btn;  // the switch
    Ref<Object> hand; // the paw; it and its first child are drawn in the character's paw colour
    Ref<Object> box, top2;
    Prefab part1; // optional: at the tapped point
    std::vector<Ref<Object>> cat;
    std::vector<MaterialRef> handMat;
    std::vector<MaterialRef> boxMat;
    bool click = true;
    int catVal = 1; // 1-based
    Ref<AudioSource> btnS;
    // The character's voice as it comes up (optional).
    Ref<AudioSource> giggleS;
    static constexpr float kGiggleAt = 0.15f;

    // Bound to the character buttons, 1-based; a value with no character does nothing.
    void selectVal(int val);

  protected:
    void start() override;
    void update() override;

  private:
    Seq doTrue();
    Seq giggle();
};

// [SECTION] flying bulbs
// Throws a random bulb on a high jump between two points every 0.6..0.8 s; a tap smashes whatever it hits,
// counts it, bursts (part1 for a bulb, part2 for anything else) and plays one of the smash sounds.
class bulbScript : public Behaviour {
  public:
    std::vector<Prefab> bulbs;
    Ref<Object> pos1, pos2;
    int count = 0;
    Ref<Text> countTxt;
    Prefab part1, part2;
    std::vector<Ref<AudioSource>> hitS;

    void createBulbs();

  protected:
    void start() override;
    void update() override;
};

// [SECTION] fireworks
// Every tap on the scene's surfaces sets off a random firework there, a random bang and a medium pulse.
class particleScript : public Behaviour {
  public:
    std::vector<Prefab> mypart;
    std::vector<Ref<AudioSource>> fireworks;

  protected:
    void update() override;
};

} // namespace fb
