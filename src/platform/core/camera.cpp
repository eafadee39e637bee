/*
 * Maps points between world space and screen pixels, and turns a pixel into a pick ray. The pose
 * comes from the owning object and the screen size from the world on each call, so nothing is
 * cached. worldToScreen and screenToWorld repeat the projection's scaling by hand and must change
 * together with it.
 */
#include "platform/core/camera.h"

#include "platform/core/world.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace fb {

float Camera::aspect() const {
    const Vec2 s = world().screenSize();
    return s.y > 0 ? s.x / s.y : 1.0f;
}

Mat4 Camera::view() const {
    // Built from rotation and position only, so the object's scale never distorts the view.
    Mat4 m = glm::mat4_cast(object()->rotation());
    m[3] = Vec4(object()->position(), 1.0f);
    return glm::inverse(m);
}

Mat4 Camera::projection() const {
    const float a = aspect();
    if (orthographic)
        return glm::orthoLH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                               orthographicSize, nearClip, farClip);
    return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, a, nearClip, farClip);
}

Vec3 Camera::worldToScreen(Vec3 w) const {
    const Vec2 s = world().screenSize();
    const Vec4 c = view() * Vec4(w, 1.0f);
    const float depth = c.z;
    Vec2 ndc;
    if (orthographic) {
        ndc = Vec2(c.x / (orthographicSize * aspect()), c.y / orthographicSize);
    } else {
        const float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
        // Keeps the division finite for a point level with the camera; negative depths pass
        // through, so callers must check the returned z.
        const float d = std::fabs(depth) < 1e-12f ? 1e-12f : depth;
        ndc = Vec2(c.x / (d * t * aspect()), c.y / (d * t));
    }
    return {(ndc.x + 1.0f) * 0.5f * s.x, (ndc.y + 1.0f) * 0.5f * s.y, depth};
}

Vec3 Camera::screenToWorld(Vec3 p) const {
    const Vec2 s = world().screenSize();
    // On a 200x100 screen, pixel (150, 50) gives (0.5, 0); with orthographicSize 5 and aspect 2
    // that is 5 units right.
    const Vec2 ndc(p.x / s.x * 2.0f - 1.0f, p.y / s.y * 2.0f - 1.0f);
    Vec3 c;
    if (orthographic) {
        c = Vec3(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, p.z);
    } else {
        const float t = std::tan(fieldOfView * kDeg2Rad * 0.5f);
        c = Vec3(ndc.x * p.z * t * aspect(), ndc.y * p.z * t, p.z);
    }
    return object()->position() + object()->rotation() * c;
}

Ray Camera::screenPointToRay(Vec2 p) const {
    Ray r;
    // Starts on the near plane; in perspective nearClip must be non-zero, or the direction has no
    // length to normalize.
    r.origin = screenToWorld(Vec3(p, nearClip));
    if (orthographic)
        r.direction = object()->forward();
    else
        r.direction = glm::normalize(r.origin - object()->position());
    return r;
}

void Camera::onEnable() {
    world().registerCamera(this);
}
void Camera::onDisable() {
    world().unregisterCamera(this);
}

} // namespace fb
