// Haptics in a browser: the Vibration API (navigator.vibrate) where the browser has it; elsewhere every call
// does nothing, quietly. The API has no strength, so an amplitude only decides whether a span vibrates.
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
