// Touch-gesture controls: small, self-contained behaviours that turn or move their object under the finger.
// They know nothing of toys; the game reads them, sets them, and switches them on and off (setEnabled).
//
// [SECTION] SelectableDial: an angle in degrees turned by dragging around the object's screen centre
// [SECTION] DragToTurn: turns its object by screen drag, like a trackball
// [SECTION] OneFingerTranslate: moves its object under one finger in the plane facing the camera
//
// Touch. The dial and the translate control are selected by a press on their own object's collider (the
// engine's pointer callbacks); the drag-to-turn control polls the primary pointer, so it can also answer a
// drag that starts on empty space. Disabling a control ends its drag at once; enabling it again waits for
// the next press.
#pragma once
#include "platform/core/behaviour.h"

namespace fb {

// True when the pick ray through `screen` hits `o` or one of its descendants.
bool pickHits(World& world, Vec2 screen, const Object& o);

// [SECTION] SelectableDial
class SelectableDial : public Behaviour {
  public:
    // The object's own axis it turns about.
    Vec3 axis{0.0f, 0.0f, 1.0f};
    // Turn the object with the angle; off, the dial is only a number driven by the finger.
    bool turnObject = true;
    // Degrees per notch the angle settles on when the finger lifts; 0 turns freely.
    float snapStep = 0.0f;
    // Stops; an angle pushed past one is held exactly on it.
    bool limited = false;
    float minAngle = 0.0f;
    float maxAngle = 360.0f;

    // Unwrapped: whole turns add up past 360 and below 0 unless limited.
    float angle() const { return angle_; }
    void setAngle(float degrees);
    bool turning() const { return turning_; }

  protected:
    void start() override;
    void onDisable() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

  private:
    float fingerAngle() const; // degrees around the dial's screen centre
    float clampToStops(float a) const;
    void apply();

    Quat rest_ = identityQuat(); // local rotation at angle 0
    bool restTaken_ = false;
    float angle_ = 0.0f;
    float lastFinger_ = 0.0f;
    bool turning_ = false;
};

// [SECTION] DragToTurn
class DragToTurn : public Behaviour {
  public:
    // Degrees of turn per pixel of drag.
    float degreesPerPixel = 0.35f;
    bool horizontal = true; // a sideways drag turns about the camera's up axis
    bool vertical = true;   // an up-down drag turns about the camera's right axis
    // A drag anywhere on the screen turns it; off, the press must land on the object (or a child).
    bool anywhere = true;
    // After the finger lifts the turn carries on and fades: the share of spin kept after one second
    // (0 stops dead).
    float spinKeptPerSecond = 0.0f;

    bool dragging() const { return dragging_; }

  protected:
    void onDisable() override;
    void update() override;

  private:
    void turnBy(Vec2 pixels);
    bool dragging_ = false;
    Vec2 last_{0.0f};
    Vec2 spin_{0.0f}; // pixels per second still turning after release
};

// [SECTION] OneFingerTranslate
class OneFingerTranslate : public Behaviour {
  public:
    // Axes of the parent's frame the object may not leave.
    bool lockX = false;
    bool lockY = false;
    bool lockZ = false;

    bool dragging() const { return dragging_; }

  protected:
    void onDisable() override;
    void onPointerDown() override;
    void onPointerDrag() override;
    void onPointerUp() override;

  private:
    bool dragging_ = false;
    float depth_ = 0.0f;
    Vec3 offset_{0.0f};
};

} // namespace fb
