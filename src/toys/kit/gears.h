// The gear train: the driver follows the finger round its axle and the meshed gears turn with it.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/core/camera.h"

namespace fb {

class gearScript : public Behaviour {
  public:
    Ref<Object> obj2, obj3, obj4; // the other gears; 2 and 4 turn the other way
    Ref<Object> moveObj;          // proxy carrying the gear sound
    Ref<Camera> myCam;
    float offset() const { return angleOffset; }

  protected:
    void start() override;
    void update() override;

  private:
    Vec3 screenPos{0.0f};
    float angleOffset = 0.0f;
};

} // namespace fb
