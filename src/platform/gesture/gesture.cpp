/*
 * Turns pointer input into rotation or movement of the object each control sits on. The dial and
 * the translate control note a reference at the press and work from it in the drag callbacks;
 * DragToTurn polls the pointer in update() and can coast after release. In all three, a flag set
 * by the press gates the drag and onDisable() clears it.
 */
#include "platform/gesture/gesture.h"

#include "platform/core/camera.h"
#include "platform/core/world.h"

#include <cmath>

namespace fb {

bool pickHits(World& world, Vec2 screen, const Object& o) {
    auto hit = world.pick(screen);
    if (!hit) return false;
    for (const Object* a = hit->object; a; a = a->parent())
        if (a == &o) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------
// SelectableDial

void SelectableDial::start() {
    // setAngle() may run first, and apply() then takes the rest pose; taking it again here would
    // count that turn twice.
    if (!restTaken_) {
        rest_ = object()->localRotation();
        restTaken_ = true;
    }
}

void SelectableDial::setAngle(float degrees) {
    angle_ = clampToStops(degrees);
    apply();
}

float SelectableDial::clampToStops(float a) const {
    if (!limited) return a;
    if (a < minAngle) return minAngle;
    if (a > maxAngle) return maxAngle;
    return a;
}

void SelectableDial::apply() {
    if (!turnObject) return;
    if (!restTaken_) {
        rest_ = object()->localRotation();
        restTaken_ = true;
    }
    // Built from the rest pose each time, so rounding does not pile up. With rest_ on the left,
    // the axis is read in the object's own frame.
    object()->setLocalRotation(rest_ * angleAxis(angle_, axis));
}

float SelectableDial::fingerAngle() const {
    Camera* cam = world().mainCamera();
    if (!cam) return 0.0f;
    const Vec3 c = cam->worldToScreen(object()->position());
    const Vec2 p = world().input().pointerPosition();
    return std::atan2(p.y - c.y, p.x - c.x) * kRad2Deg;
}

void SelectableDial::onPointerDown() {
    turning_ = true;
    lastFinger_ = fingerAngle();
}

void SelectableDial::onPointerDrag() {
    if (!turning_) return;
    Camera* cam = world().mainCamera();
    if (!cam) return;
    const float finger = fingerAngle();
    float delta = finger - lastFinger_;
    // Across the -180/180 seam the short way round is the finger's real motion.
    if (delta > 180.0f) delta -= 360.0f;
    // A finger going from 170 to -170 gives -340, which becomes 20.
    if (delta < -180.0f) delta += 360.0f;
    lastFinger_ = finger;
    // A counter-clockwise finger turns the dial counter-clockwise as seen, whichever way its axis faces.
    const Vec3 worldAxis = object()->transformDirection(axis);
    const float facing = glm::dot(worldAxis, cam->object()->forward());
    const float sign = facing < 0.0f ? -1.0f : 1.0f;
    if (delta == 0.0f) return;
    // Overshoot past a stop is dropped: with maxAngle 90, going from 85 by +10 and then -10 ends
    // at 80.
    angle_ = clampToStops(angle_ + delta * sign);
    apply();
}

void SelectableDial::onPointerUp() {
    if (!turning_) return;
    turning_ = false;
    // With snapStep 30, an angle of 50 settles on 60. setAngle() keeps the stops in force, so a
    // notch beyond one ends on the stop.
    if (snapStep > 0.0f) setAngle(std::round(angle_ / snapStep) * snapStep);
}

void SelectableDial::onDisable() {
    turning_ = false;
}

// ---------------------------------------------------------------------------------------------------
// DragToTurn

void DragToTurn::onDisable() {
    dragging_ = false;
    // Otherwise an old spin would carry on once the control is enabled again.
    spin_ = Vec2(0.0f);
}

void DragToTurn::turnBy(Vec2 px) {
    Camera* cam = world().mainCamera();
    if (!cam) return;
    const Object& c = *cam->object();
    Quat q = identityQuat();
    // Seen from the camera the near face follows the finger.
    if (horizontal && px.x != 0.0f) q = angleAxis(-px.x * degreesPerPixel, c.up()) * q;
    if (vertical && px.y != 0.0f) q = angleAxis(px.y * degreesPerPixel, c.right()) * q;
    // q turns about world-space axes, so it goes on the left.
    object()->setRotation(glm::normalize(q * object()->rotation()));
}

void DragToTurn::update() {
    Input& in = world().input();
    const float dt = world().time().deltaTime;
    if (in.pointerDown()) {
        dragging_ = anywhere || pickHits(world(), in.pointerPosition(), *object());
        last_ = in.pointerPosition();
        if (dragging_) spin_ = Vec2(0.0f);
    }
    if (dragging_ && in.pointerHeld()) {
        const Vec2 p = in.pointerPosition();
        const Vec2 d = p - last_;
        last_ = p;
        turnBy(d);
        // Replaced on each held frame, so a finger that rests before lifting leaves no spin.
        if (dt > 0.0f) spin_ = d / dt;
        return;
    }
    if (dragging_ && !in.pointerHeld()) dragging_ = false;
    if (spinKeptPerSecond <= 0.0f || dt <= 0.0f) {
        spin_ = Vec2(0.0f);
        return;
    }
    // Fading by a factor never quite reaches zero, so the spin is cut below one pixel per second.
    if (glm::dot(spin_, spin_) < 1.0f) {
        spin_ = Vec2(0.0f);
        return;
    }
    turnBy(spin_ * dt);
    // The exponent makes the fade independent of frame rate: with 0.25 kept per second, half a
    // second halves the spin.
    spin_ *= std::pow(spinKeptPerSecond, dt);
}

// ---------------------------------------------------------------------------------------------------
// OneFingerTranslate

void OneFingerTranslate::onDisable() {
    dragging_ = false;
}

void OneFingerTranslate::onPointerDown() {
    Camera* cam = world().mainCamera();
    if (!cam) return;
    const Vec3 s = cam->worldToScreen(object()->position());
    const Vec2 p = world().input().pointerPosition();
    depth_ = s.z;
    // Keeps the object from jumping its origin to the finger on the first drag.
    offset_ = object()->position() - cam->screenToWorld(Vec3(p, depth_));
    dragging_ = true;
}

void OneFingerTranslate::onPointerDrag() {
    if (!dragging_) return;
    Camera* cam = world().mainCamera();
    // A second finger is someone else's gesture: hold still until it lifts.
    if (!cam || world().input().touchCount() != 1) return;
    const Vec2 p = world().input().pointerPosition();
    const Vec3 before = object()->localPosition();
    object()->setPosition(cam->screenToWorld(Vec3(p, depth_)) + offset_);
    // The locks are in the parent's frame, so the world move is made first, then the locked local
    // coordinates are put back.
    Vec3 l = object()->localPosition();
    if (lockX) l.x = before.x;
    if (lockY) l.y = before.y;
    if (lockZ) l.z = before.z;
    object()->setLocalPosition(l);
}

void OneFingerTranslate::onPointerUp() {
    dragging_ = false;
}

} // namespace fb
