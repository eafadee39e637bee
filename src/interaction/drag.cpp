/*
 * Turns pointer input into the movement of an object, then corrects its position from a table of
 * rules. On a press DragCycle::update() picks the object and stores its depth and offset; while
 * the drag lasts it moves that object and calls dragged(), where RailDrag runs applyRail(). The
 * move is in world space and may leave the rail, so the local rules must come second. dragBtn
 * shares none of this and works from its own pointer callbacks.
 */
#include "interaction/drag.h"

#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/world.h"
#include "platform/render/components.h"
#include "shell/home.h"
#include "shell/vibration.h"

namespace fb {

// ---------------------------------------------------------------------------------------------------
// rails

namespace {

// Widening the float literal keeps its rounding, so a position stored from pin(1.34f) compares
// equal to F(1.34f); the double 1.34 would differ.
constexpr double F(float c) {
    return static_cast<double>(c);
}
using enum RailTest;

// A local position of (1.5, 3, 8) becomes (1.34, 3, 8.23) by the first rule and (1.34, 2.39, 8.23)
// by the third, so applyRail() returns 0b101.
constexpr RailRule kKnife[] = {
    {0, Beside, F(1.34f), pin(1.34f), keep, pin(8.23f)},
    {1, Below, F(-2.1f), pin(1.34f), pin(-2.1f), pin(8.23f)},
    {1, Above, F(2.39f), pin(1.34f), pin(2.39f), pin(8.23f)},
};
constexpr RailRule kBlade[] = {
    {0, Beside, F(0.0f), pin(0.0f), keep, pin(0.0f)},
    {1, Above, F(4.8f), pin(0.0f), pin(4.8f), pin(0.0f)},
    {1, Below, F(-5.02f), pin(0.0f), pin(-5.02f), pin(0.0f)},
};
constexpr RailRule kBlade2[] = {
    {0, Beside, F(0.0f), pin(0.0f), pin(3.791172f), keep},
    {2, Above, F(14.29508f), pin(0.0f), pin(3.791172f), pin(14.29508f)},
    {2, Below, F(10.8f), pin(0.0f), pin(3.791172f), pin(10.8f)},
};
// The last rule is the inner stop: the key is fully in.
constexpr RailRule kKey[] = {
    {0, Beside, F(0.0f), pin(0.0f), pin(8.93f), keep},
    {2, Below, F(-9.06f), pin(0.0f), pin(8.93f), pin(-9.06f)},
    {2, Above, F(-7.3f), pin(0.0f), pin(8.93f), pin(-7.3f)},
};
// An index into kKey, used as a bit number in drag_key::dragged(); it must follow the rule if the
// table is reordered.
constexpr int kKeyInnerStop = 2;
constexpr RailRule kButton2[] = {
    {0, Beside, F(0.3430977f), pin(0.3430977f), pin(0.0f), keep},
    {1, Beside, F(0.0f), pin(0.3430977f), pin(0.0f), keep},
    {2, Above, F(-1.162f), pin(0.3430977f), pin(0.0f), pin(-1.162f)},
    {2, Below, F(-2.56f), pin(0.3430977f), pin(0.0f), pin(-2.56f)},
};
constexpr RailRule kBall[] = {
    {0, Above, F(0.67f), pin(0.67f), pin(1.0f), pin(-7.65f)},
    {0, Below, F(-0.78f), pin(-0.78f), pin(1.0f), pin(-7.65f)},
    {1, Beside, F(1.0f), keep, pin(1.0f), pin(-7.65f)},
};
// The y test is against the double -2.02, which no float equals: the pin applies on every drag frame.
constexpr RailRule kBall2[] = {
    {0, Above, F(2.2f), pin(2.2f), keep, keep},
    {0, Below, F(-2.18f), pin(-2.18f), keep, keep},
    {1, Beside, -2.02, keep, pin(-2.02f), pin(-0.65f)},
};
constexpr RailRule kSpring[] = {
    {0, Beside, F(-4.23f), pin(-4.23f), keep, pin(0.0f)},
    {1, Below, F(5.5f), pin(-4.23f), pin(5.5f), pin(0.0f)},
    {1, Above, F(11.80519f), pin(-4.23f), pin(11.80519f), pin(0.0f)},
};

bool passes(RailTest t, float v, double c) {
    const double d = v;
    switch (t) {
    case Above:
        return d > c;
    case Below:
        return d < c;
    case Beside:
        // Unlike !=, this is false for NaN, so such a value fires no rule.
        return d > c || d < c;
    }
    return false;
}

float pick(RailPin p, float was) {
    return p.keep ? was : p.value;
}

} // namespace

namespace rails {
const Rail knife{"knife", kKnife};
const Rail blade{"blade", kBlade};
const Rail blade2{"knife", kBlade2};
const Rail key{"key", kKey};
const Rail button2{"button2", kButton2};
const Rail ball{"", kBall};
const Rail ball2{"", kBall2};
const Rail spring{"springCube", kSpring};
} // namespace rails

uint32_t applyRail(Object& o, std::span<const RailRule> rules) {
    uint32_t fired = 0;
    for (size_t i = 0; i < rules.size(); ++i) {
        const RailRule& r = rules[i];
        const Vec3 p = o.localPosition();
        if (!passes(r.test, p[r.axis], r.c)) continue;
        o.setLocalPosition({pick(r.x, p.x), pick(r.y, p.y), pick(r.z, p.z)});
        fired |= 1u << i;
    }
    return fired;
}

// ---------------------------------------------------------------------------------------------------
// DragCycle

void DragCycle::start() {
    isMouseDrag = false;
}

Object* DragCycle::ReturnClickedObject(std::optional<RayHit>& hit) {
    hit = world().pick(world().input().pointerPosition());
    return hit ? hit->object : nullptr;
}

bool DragCycle::targetIsMine() const {
    Object* t = target.get();
    return t && t->name == object()->name;
}

void DragCycle::update() {
    Input& in = world().input();
    Camera* cam = world().mainCamera();
    if (!cam) return;
    const Vec2 p = in.pointerPosition();

    if (in.pointerDown()) {
        std::optional<RayHit> hit;
        target = ReturnClickedObject(hit);
        if (targetIsMine()) {
            isMouseDrag = true;
            screenPosition = cam->worldToScreen(target->position());
            // Keeps the grabbed point under the finger: an object at x 2 touched at x 1.5 gets
            // offset 0.5, and a finger at 1.8 then puts it at 2.3.
            offset = target->position() - cam->screenToWorld(Vec3(p, screenPosition.z));
            pressed();
        }
    }
    // Handled after the press, so a press and release within one frame call both hooks but move
    // nothing.
    if (in.pointerUp()) {
        isMouseDrag = false;
        released();
    }
    if (!isMouseDrag) return;

    Object* t = target.get();
    if (!t) return; // the touched object was removed mid-drag
    // Computed from the finger's place, not the last position: a handle held at a stop stays there
    // until the finger has come back over the overshoot.
    t->setPosition(cam->screenToWorld(Vec3(p, screenPosition.z)) + offset);
    dragged();
}

void RailDrag::dragged() {
    // Cleared first, so a name mismatch does not leave the previous frame's bits behind.
    fired = 0;
    if (rail_.name.empty() || object()->name == rail_.name) fired = applyRail(*object(), rail_.rules);
}

void drag_key::dragged() {
    RailDrag::dragged();
    // The rule's test is strict: a key at z -7 is pulled to -7.3 and raises the flag, while one
    // exactly at -7.3 does not.
    if (fired & (1u << kKeyInnerStop)) world().sceneState<lockSceneFlags>().insertkey = true;
}

// ---------------------------------------------------------------------------------------------------
// dragBtn

void dragBtn::onPointerDown() {
    if (Camera* cam = world().mainCamera()) screenPoint = cam->worldToScreen(object()->position());
}

void dragBtn::onPointerDrag() {
    // Pointer movement plays no part here: each callback writes the same world position until
    // another press changes the stored depth.
    object()->setPosition({0.3430977f, 0.0f, screenPoint.z});
}

} // namespace fb
