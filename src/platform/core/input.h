// Pointer and touch input. Screen positions are pixels, x to the right, y up, origin bottom-left.
// The mouse is the primary pointer and touch 0; further fingers are extra touches.
//
// An InputSource (the window, or a script in headless runs and tests) feeds raw state between frames;
// the world samples it at the start of each frame, which gives the down/up edges of that frame.
#pragma once
#include "platform/core/math.h"

#include <string_view>
#include <vector>

namespace fb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The few desktop keys the game's menus answer (the window also tilts with the arrows; see tilt_keys.h).
enum class Key { Up, Down, Left, Right, Enter, M, Count };

struct Touch {
    int id = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // [SECTION] what behaviours read
    bool pointerDown() const { return down_; } // went down this frame
    bool pointerHeld() const { return held_; } // is down, including the down frame
    bool pointerUp() const { return up_; }     // came up this frame
    Vec2 pointerPosition() const { return pos_; }
    // The pointer went down, came up or moved while held this frame: a frame a toy may answer.
    bool pointerActive() const { return down_ || up_ || (held_ && delta_ != Vec2(0.0f)); }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_[i]; }
    const std::vector<Touch>& touches() const { return touches_; }
    // "Mouse X" and "Mouse Y": pointer movement since the previous frame, in pixels scaled by axisScale.
    float axis(std::string_view name) const;
    Vec3 acceleration() const { return accel_; }
    float axisScale = 0.1f;
    // Keyboard and mouse wheel: pressed this frame (held keys repeat as the system repeats them), and the
    // wheel's notches this frame, positive away from the user (up the list).
    bool keyPressed(Key k) const { return (keys_ >> static_cast<int>(k)) & 1u; }
    float wheel() const { return wheel_; }

    // [SECTION] what sources write (raw state; takes effect at the next frame's sample)
    void setPointer(bool pressed, Vec2 position);
    void movePointer(Vec2 position) { rawPos_ = position; }
    // Extra fingers beyond the primary pointer; id >= 1.
    void setTouch(int id, bool pressed, Vec2 position);
    void setAcceleration(Vec3 a) { accel_ = a; }
    void pressKey(Key k) { rawKeys_ |= 1u << static_cast<int>(k); }
    void addWheel(float notches) { rawWheel_ += notches; }
    void releaseAll();

    // Called by the world at the start of each frame.
    void sample();

  private:
    struct RawTouch {
        int id;
        bool pressed;
        Vec2 pos;
        bool wasPressed;
        Vec2 lastPos;
        bool pressedSinceSample;
    };
    bool rawPressed_ = false, pressedSinceSample_ = false, releasedSinceSample_ = false;
    Vec2 rawPos_{0.0f};
    bool down_ = false, held_ = false, up_ = false;
    Vec2 pos_{0.0f}, lastPos_{0.0f}, delta_{0.0f};
    std::vector<RawTouch> raw_;
    std::vector<Touch> touches_;
    Vec3 accel_{0.0f, -1.0f, 0.0f};
    bool primaryWasHeld_ = false;
    unsigned keys_ = 0, rawKeys_ = 0;
    float wheel_ = 0.0f, rawWheel_ = 0.0f;
};

} // namespace fb
