/*
 * Converts between Euler degrees and quaternions, and builds rotations from an axis or a pair of
 * directions. quatFromEuler and eulerFromQuat rely on the same Y * X * Z order, so changing one
 * alone breaks the round trip. Vectors of nearly zero length give the identity instead of a
 * division by zero.
 */
#include "platform/core/math.h"

#include <cmath>

namespace fb {

Quat quatFromEuler(Vec3 d) {
    const Vec3 h = d * (kDeg2Rad * 0.5f);
    const Quat qx(std::cos(h.x), std::sin(h.x), 0, 0);
    const Quat qy(std::cos(h.y), 0, std::sin(h.y), 0);
    const Quat qz(std::cos(h.z), 0, 0, std::sin(h.z));
    return qy * qx * qz;
}

float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f; // fmod of a tiny negative rounds up to 360
    return a;
}

Vec3 eulerFromQuat(Quat q) {
    // Decomposes R = Ry * Rx * Rz. The matrix term m12 = -sin(x).
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    float sx = 2.0f * (w * x - y * z);
    Vec3 e;
    // Also catches sx rounded slightly past 1, for which asin would return NaN.
    if (std::fabs(sx) >= 0.99999f) {
        // Gimbal lock: X is +-90; fold Z into Y.
        e.x = std::copysign(90.0f, sx);
        e.y = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
        e.z = 0.0f;
    } else {
        e.x = std::asin(sx) * kRad2Deg;
        e.y = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
        e.z = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
    }
    return {wrapDegrees(e.x), wrapDegrees(e.y), wrapDegrees(e.z)};
}

Quat angleAxis(float degrees, Vec3 axis) {
    const float len = glm::length(axis);
    if (len < 1e-12f) return identityQuat();
    axis /= len;
    const float h = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(h);
    return Quat(std::cos(h), axis.x * s, axis.y * s, axis.z * s);
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-12f || lt < 1e-12f) return identityQuat();
    from /= lf;
    to /= lt;
    const float d = glm::dot(from, to);
    // For opposite directions both the cross product and 1 + d vanish, so a half turn about a
    // perpendicular axis is used; the second cross product covers a from that lies along X.
    if (d < -0.999999f) {
        Vec3 axis = glm::cross(kRight, from);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(kUp, from);
        return angleAxis(180.0f, axis);
    }
    const Vec3 c = glm::cross(from, to);
    // Normalising (1 + d, cross) halves the angle without trigonometry: at 90 degrees (1, 1)
    // becomes (0.707, 0.707), the cosine and sine of 45.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

} // namespace fb
