// Haptics through SDL2: a haptic device's rumble, or a game controller's. Patterns are stepped on the game
// clock (Services calls advance every frame): no threads, no waiting. With no device every call does nothing,
// quietly.
#pragma once
#include "platform/services/services.h"

#include <vector>

struct _SDL_Haptic;
struct _SDL_GameController;

namespace fb {

// Walks a pattern's spans on a clock and says what the motor should do at each change.
class HapticScheduler {
  public:
    struct Command {
        enum class Kind { None, Rumble, Stop } kind = Kind::None;
        float strength = 0.0f; // 0..1
        int milliseconds = 0;  // how long the rumble lasts unless replaced
    };
    // Spans alternate off/on starting with an off span; amplitudes (0-255) per span, 0 being off. Without
    // one amplitude per span the on spans are at full strength.
    void start(double now, const std::vector<int>& timings, const std::vector<int>& amplitudes);
    void cancel() { running_ = false; }
    bool running() const { return running_; }
    // What changed since the last call: the span that holds `now` starts (spans shorter than a frame may be
    // passed over), or the pattern ended (Stop).
    Command advance(double now);

  private:
    std::vector<int> timings_, amplitudes_;
    double start_ = 0.0;
    int span_ = -1;
    bool running_ = false;
    bool motorOn_ = false;
};

class SdlHaptics : public HapticsDevice {
  public:
    SdlHaptics();
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void pulse(int milliseconds, int amplitude) override;
    void pattern(const std::vector<int>& timings, const std::vector<int>& amplitudes) override;
    void cancel() override;
    void advance(double now) override;

    bool hasDevice() const { return haptic_ || controller_; }
    // Looks for a device again (a controller plugged in later); done by itself every few seconds while
    // there is none.
    void openDevice();

  private:
    void rumble(float strength, int milliseconds);
    void stopRumble();
    void closeDevice();

    bool sdlUp_ = false;
    _SDL_Haptic* haptic_ = nullptr;
    _SDL_GameController* controller_ = nullptr;
    HapticScheduler scheduler_;
    double lastScan_ = 0.0;
};

} // namespace fb
