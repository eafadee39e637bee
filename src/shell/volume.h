// The volume slider: its value (0..1) becomes the volume of the audio source on the same object.
#pragma once
#include "platform/core/behaviour.h"

namespace fb {

class changeVolume : public Behaviour {
  public:
    // Bound to the slider's value-changed event.
    void volume();
};

} // namespace fb
