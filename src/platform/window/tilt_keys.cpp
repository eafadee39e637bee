#include "platform/window/tilt_keys.h"

#include <cmath>

namespace fb {

Vec3 simulatedTilt(const TiltKeys& k) {
    const float step = kTiltKeyDegrees * kDeg2Rad;
    const float roll = step * static_cast<float>(int(k.right) - int(k.left));
    const float pitch = step * static_cast<float>(int(k.up) - int(k.down));
    // Gravity seen from the phone: towards the edge that went down, the rest into the table.
    return {std::sin(roll) * std::cos(pitch), std::sin(pitch), -std::cos(roll) * std::cos(pitch)};
}

Vec3 accelerometerReading(const float d[3]) {
    constexpr float kStandardGravity = 9.80665f;
    return Vec3(-d[0], -d[1], -d[2]) / kStandardGravity;
}

} // namespace fb
