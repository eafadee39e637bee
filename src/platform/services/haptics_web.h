// Haptics in a browser: the Vibration API (navigator.vibrate) where the browser has it; elsewhere every call
// does nothing, quietly. The API has no strength, so an amplitude only decides whether a span vibrates.
// Links open in a new tab with no way back into the page (haptics_web.cpp also sets up the browser backends).
#pragma once
#include "platform/services/services.h"

#include <vector>

namespace fb {

class WebHaptics : public HapticsDevice {
  public:
    void pulse(int milliseconds, int amplitude) override;
    void pattern(const std::vector<int>& timings, const std::vector<int>& amplitudes) override;
    void cancel() override;
};

} // namespace fb
