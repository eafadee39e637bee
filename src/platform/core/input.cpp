/*
 * Turns raw pointer, touch, key and wheel state into one snapshot per frame. setPointer, setTouch
 * and releaseAll change only raw state; sample() copies it to what readers see and derives edges
 * by comparing with the previous sample. Touch 0 is rebuilt from the primary pointer, while
 * further fingers come from raw_.
 */
#include "platform/core/input.h"

#include <algorithm>

namespace fb {

float Input::axis(std::string_view name) const {
    if (name == "Mouse X") return delta_.x * axisScale;
    if (name == "Mouse Y") return delta_.y * axisScale;
    return 0.0f;
}

void Input::setPointer(bool pressed, Vec2 position) {
    rawPos_ = position;
    // Edges are latched here because sample() sees just the final button state and would miss a
    // quick click.
    if (pressed && !rawPressed_) pressedSinceSample_ = true;
    if (!pressed && rawPressed_) releasedSinceSample_ = true;
    rawPressed_ = pressed;
}

void Input::setTouch(int id, bool pressed, Vec2 position) {
    for (auto& t : raw_)
        if (t.id == id) {
            if (pressed && !t.pressed) t.pressedSinceSample = true;
            t.pressed = pressed;
            t.pos = position;
            return;
        }
    // A release for an unknown id is dropped, so it cannot produce a touch that never began.
    if (pressed) raw_.push_back({id, true, position, false, position, true});
}

void Input::releaseAll() {
    if (rawPressed_) setPointer(false, rawPos_);
    for (auto& t : raw_)
        t.pressed = false;
}

static void pushTouch(std::vector<Touch>& out, int id, bool nowHeld, bool wasHeld, Vec2 pos, Vec2 last) {
    if (!nowHeld && !wasHeld) return;
    Touch t;
    t.id = id;
    t.position = pos;
    t.deltaPosition = wasHeld ? pos - last : Vec2(0.0f);
    if (!wasHeld)
        t.phase = TouchPhase::Began;
    else if (!nowHeld)
        t.phase = TouchPhase::Ended;
    else if (pos != last)
        t.phase = TouchPhase::Moved;
    else
        t.phase = TouchPhase::Stationary;
    out.push_back(t);
}

void Input::sample() {
    keys_ = rawKeys_;
    rawKeys_ = 0;
    wheel_ = rawWheel_;
    rawWheel_ = 0.0f;
    // A press and release that both came between two frames still shows as a down frame, then an up frame.
    bool heldNow = rawPressed_ || (pressedSinceSample_ && releasedSinceSample_ && !primaryWasHeld_);
    down_ = heldNow && !primaryWasHeld_;
    up_ = !heldNow && primaryWasHeld_;
    held_ = heldNow;
    // The up edge follows at the next sample, where primaryWasHeld_ is true and heldNow is false
    // unless the pointer went down again.
    if (heldNow && !rawPressed_) {
        // keep the release for the next sample
        pressedSinceSample_ = false;
        releasedSinceSample_ = true;
    } else {
        pressedSinceSample_ = releasedSinceSample_ = false;
    }
    lastPos_ = pos_;
    pos_ = rawPos_;
    // Zero on the down frame, since the pointer may have jumped there: pressing at x = 300 after
    // resting at x = 10 is not a 290 pixel drag.
    delta_ = (held_ || up_) && !down_ ? pos_ - lastPos_ : Vec2(0.0f);

    touches_.clear();
    pushTouch(touches_, 0, held_, primaryWasHeld_, pos_, lastPos_);
    primaryWasHeld_ = held_;
    for (auto& t : raw_) {
        bool now = t.pressed || t.pressedSinceSample;
        pushTouch(touches_, t.id, now, t.wasPressed, t.pos, t.lastPos);
        t.wasPressed = now;
        t.lastPos = t.pos;
        t.pressedSinceSample = false;
    }
    // A lifted finger stays until its Ended touch has been pushed, which is the sample that leaves
    // wasPressed false.
    raw_.erase(std::remove_if(raw_.begin(), raw_.end(),
                              [](const RawTouch& t) { return !t.pressed && !t.wasPressed; }),
               raw_.end());
}

} // namespace fb
