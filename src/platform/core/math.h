// Maths conventions of the whole engine, in one place.
//
// Coordinates are left-handed with +Y up, +X right and +Z forward (away from a default camera), so scene
// numbers read the way designers of phone toys write them. Quaternion algebra is handedness-agnostic; only
// the camera's projection (camera.h) fixes what the player sees.
//
// Euler angles are in degrees and apply Z first, then X, then Y about the parent's axes:
//   q = qY * qX * qZ.
// They read back with each angle in [0, 360). Composing from Euler keeps w >= 0 for angles in (-180, 180),
// and nothing in the engine renormalises the sign of a quaternion, so components read by toys stay stable.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace fb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;

constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.017453292f;

inline Quat identityQuat() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

Quat quatFromEuler(Vec3 degrees);
// Each angle in [0, 360).
Vec3 eulerFromQuat(Quat q);
Quat angleAxis(float degrees, Vec3 axis);
// Shortest arc from a to b.
Quat fromToRotation(Vec3 from, Vec3 to);
float wrapDegrees(float degrees); // to [0, 360)

inline Vec3 rotate(Quat q, Vec3 v) {
    return q * v;
}

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    Vec3 at(float d) const { return origin + direction * d; }
};

constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kRight{1, 0, 0};
constexpr Vec3 kForward{0, 0, 1};

} // namespace fb
