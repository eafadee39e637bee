// Squeeze toys that deform instead of moving.
//
// [SECTION] softBtnScript: a panel of squishy buttons; every finger squeezes the button under it, which
//           holds a moment and swells back before it answers again (the press family's PopPress, its row in
//           popit.h)
// [SECTION] ballPress: a stress ball that flattens under a held finger, with a squeeze sound, a release
//           sound and a buzz until it is flat
#pragma once
#include "platform/core/behaviour.h"
#include "toys/press/popit.h"

namespace fb {

class AudioSource;

// [SECTION] softBtnScript
// The squeeze sound is the source on the behaviour's own object.
class softBtnScript : public PopPress {
  public:
    softBtnScript() : PopPress(pressRules::softBtnScript) {}

    // The squeeze of one button: its cycle of weights, then its collider back.
    void startBlend(Object& obj);

  protected:
    AudioSource* popSound(Object&) override;
};

// [SECTION] ballPress
class ballPress : public Behaviour {
  public:
    // The buzz while the ball is squeezed: renewed every frame on the ball.
    static constexpr float kBuzzIntensity = 0.05f;
    static constexpr float kBuzzSharpness = 0.05f;
    static constexpr float kBuzzSeconds = 3.0f;

    Ref<Object> ball; // skinned mesh (blend shape 0 flat) and an Animator with "playIt"
    Ref<AudioSource> pres_S;
    Ref<AudioSource> upS;
    bool playOnce = true; // no squeeze sound started since the last release

  protected:
    void update() override;
};

} // namespace fb
