// Tilt on a desktop: the arrow keys tip a simulated phone lying flat on the table, and the window feeds the
// accelerometer reading it would give. A device's own accelerometer, when there is one, feeds it instead.
//
// Readings are in g, in the device's axes (x to the right of the screen, y to its top, z out of it), gravity
// included, as a phone reports them: lying flat (0, 0, -1), standing upright (0, -1, 0).
#pragma once
#include "platform/core/math.h"

namespace fb {

struct TiltKeys {
    bool left = false, right = false, up = false, down = false;
};

// How far one arrow key tips the phone, degrees.
inline constexpr float kTiltKeyDegrees = 30.0f;

// The reading of the phone tipped by the keys held: right lowers its right edge, up its top edge; opposite
// keys cancel.
Vec3 simulatedTilt(const TiltKeys& keys);

// An SDL accelerometer sample (m/s^2, the push that holds the device up) as the reading above.
Vec3 accelerometerReading(const float sdlData[3]);

} // namespace fb
