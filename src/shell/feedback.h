// Haptic feedback for toys: the one door to the haptics facade, and it obeys the vibration switch itself, so
// a toy never asks whether vibration is on.
//
//   feedback(world()).soft();            // a single pop, tap or click
//   feedback(world()).continuous(0.05f, 0.05f, 3.0f);   // while something is held
//   feedback(world()).stopContinuous();  // on release (always allowed)
#pragma once

namespace fb {

class World;

// The vibration switch: lives for the run of the game (World::lasting), is switched on whenever a scene with
// the in-toy bar starts, and flipped by the bar's button. Not stored.
struct VibrationSetting {
    bool isVibrate = false;
};

class Feedback {
  public:
    explicit Feedback(World& w) : world_(w) {}

    bool enabled() const;
    void setEnabled(bool on);

    // The presets toys use, each played only while vibration is on.
    void soft();   // 80 ms, soft
    void light();  // 20 ms, light
    void medium(); // 40 ms, firmer
    // A buzz of `seconds` at `intensity` 0..1 with `sharpness` 0..1.
    void continuous(float intensity, float sharpness, float seconds);
    // Stops a running buzz; harmless when none runs, and never gated (a buzz must not outlive a switch-off).
    void stopContinuous();

  private:
    World& world_;
};

inline Feedback feedback(World& w) {
    return Feedback(w);
}

} // namespace fb
