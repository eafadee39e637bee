// The spring toys: a lever that springs back up with a bounce when let go, and a spring squashed by dragging
// its cap down, pushing a bead along a gauge.
#pragma once
#include "interaction/drag.h"
#include "platform/tween/tween.h"

namespace fb {

// [SECTION] drag_f1: the spring-back lever
class drag_f1 : public DragCycle {
  public:
    Vec3 old_pos{0.0f}; // rest position in the parent's frame
    float Gx = 0.0f;    // lower x bound, and the x it snaps to on leaving its box
    float Lx = 0.0f;
    float Gy = 0.0f;
    float Ly = 0.0f;

  protected:
    void pressed() override;
    void released() override;
    void dragged() override;

  private:
    Tween bounce_;
};

// The lever box on a local position (x and y; z untouched).
Vec3 leverBox(Vec3 p, float Gx, float Lx, float Gy, float Ly);

// [SECTION] springDistance: compressing the spring
class springDistance : public DragCycle {
  public:
    static constexpr float kTop = 14.136f;
    // Spring deformation weight, totalDistance x 16.
    float dist = 0.0f;
    // Shifted sideways with the compression; its movement starts the spring sound.
    Ref<Object> moveObj;

    float distance() const { return travel.totalDistance; }

  protected:
    void start() override;
    void dragged() override;

  private:
    DragTravel travel{kTop};
};

} // namespace fb
