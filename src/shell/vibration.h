// The haptics facade every toy calls at its feedback moments, always behind `if (Home::isVibrate)`:
//
//   if (Home::isVibrate) VibrationManager::Instance().SoftVibration();
//
// One facade lives for the whole process: the first call of Instance() makes it on an object of its own that
// survives scene loads. The presets are the pulses of an Android device with amplitude control (milliseconds,
// amplitude 0..255); none of them repeats and none looks at the vibration setting.
#pragma once
#include "platform/core/behaviour.h"

#include <string>
#include <vector>

namespace fb {

class HapticsDevice;
class World;

class VibrationManager : public Behaviour {
  public:
    // An advanced pattern: alternating off/on spans in ms (starting with off) and an amplitude per span.
    struct DemoItem {
        std::string name;
        std::vector<int> timings;
        std::vector<int> amplitudes;
    };

    // The live facade; made on first use in the running world.
    static VibrationManager& Instance();
    // The live facade of a world, kept for the run of the game (World::lasting).
    static Ref<VibrationManager>& instance(World& w);

    std::vector<DemoItem> DemoItems = defaultDemoItems();

    void SoftVibration();
    void LightVibration();
    void MediumVibration();
    void HeavyVibration();
    void SelectionVibration();
    void FailureVibration();
    void TransientHaptic();
    // intensity and sharpnes 0..1, duration in seconds; sharpness has no effect on these devices.
    void ContinueVibration(float intensity, float sharpnes, float duration);
    void StopContinueVibration();
    void StopVibration();
    // Plays DemoItems[index] once; an index outside the list plays nothing.
    void PlayAHAP(int index);

    static std::vector<DemoItem> defaultDemoItems();

  protected:
    void awake() override;

  private:
    HapticsDevice* device() const;
    void pulse(int milliseconds, int amplitude);
};

} // namespace fb
