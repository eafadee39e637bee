// The in-toy bar: back to a menu scene, replay the toy, and the vibration switch every toy obeys.
#pragma once
#include "platform/core/behaviour.h"

#include <array>
#include <string>

namespace fb {

class World;

class Home : public Behaviour {
  public:
    // The vibration switch itself is shell/feedback.h's VibrationSetting: on whenever a scene with a bar
    // starts, not stored.
    Ref<Object> vibrate;                  // the vibration button's image
    std::array<std::string, 2> vibrateSp; // 0: vibration off, 1: on

    void goHome(const std::string& sceneName);
    void goReplay();
    void clickVibrate();

  protected:
    void start() override;
};

// Loads the active scene again by its build index (or by its name): every object and behaviour starts afresh,
// statics and the preference store keep their values.
void reloadCurrentScene(World& w);
void reloadCurrentSceneByName(World& w);

} // namespace fb
