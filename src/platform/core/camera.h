// The camera: projection between the world and the screen. Physics casts the pick rays and the renderer
// draws with these same matrices, so what a touch hits is what the player sees under the finger.
// The camera looks along its own +Z with +Y up (left-handed view, see math.h).
#pragma once
#include "platform/core/object.h"

namespace fb {

class Camera : public Component {
  public:
    bool orthographic = false;
    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half the view height in world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background{0.93f, 0.95f, 1.0f, 1.0f};

    float aspect() const; // width / height of the screen
    Mat4 view() const;
    Mat4 projection() const; // OpenGL clip space
    // Pixels (x, y) and depth in front of the camera (z).
    Vec3 worldToScreen(Vec3 world) const;
    Vec3 screenToWorld(Vec3 screen) const;
    Ray screenPointToRay(Vec2 screen) const;

  protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace fb
