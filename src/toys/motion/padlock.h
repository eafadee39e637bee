// The padlock: the key slides in (its drag_key raises the scene's insertkey at the inner stop), then only
// turns; a quarter turn springs the shackle and shows a button that locks it again.
//
// The shackle's two turns go to absolute angles (closed, closed + 50 degrees), so pressing the button while
// it is still springing open closes it exactly; relative turns would leave it skewed for good.
#pragma once
#include "interaction/drag.h"
#include "platform/core/behaviour.h"
#include "platform/tween/tween.h"

namespace fb {

class AudioSource;
class SelectableDial;

class lockScene : public Behaviour {
  public:
    static constexpr float kOpenAt = 90.0f; // the dial's angle that opens, exactly
    static constexpr float kShackleTurn = 50.0f;

    Ref<Object> key;        // carries a drag_key and a disabled SelectableDial
    Ref<Object> uperPart;   // the shackle, turned about its local x
    Ref<Object> buttonlock; // shown while open; bound to resetLock()
    Ref<AudioSource> lockS;
    Ref<AudioSource> keyS; // the key seating in the lock (optional)

    // Raised by the key's drag_key, read and cleared here.
    static bool& insertkey(World& w) { return w.sceneState<lockSceneFlags>().insertkey; }

    void resetLock();
    bool open() const { return isOpen_; }
    bool mayOpen() const { return openlock; }
    // The shackle's local x angle when closed, taken at the start.
    float closedAngle() const { return closed_.x; }

  protected:
    void start() override;
    void update() override;

  private:
    SelectableDial* dial() const;
    bool openlock = false;
    bool isOpen_ = false;
    Vec3 closed_{0.0f};
    Tween shackle_;
};

} // namespace fb
