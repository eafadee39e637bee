// Designer tween animations: tweens described as data on an object (scene builders), played on their own
// at start or by id from behaviour code.
//
//   top->add<TweenAnimation>(TweenAnimationDef{.id = "rotate1", .kind = TweenAnimKind::Rotate,
//                                              .end = {0, 360, 0}, .duration = 2.0f, .autoplay = false});
//   restartById(*top, "rotate1");
#pragma once
#include "platform/tween/tween.h"

#include <string>
#include <string_view>

namespace fb {

enum class TweenAnimKind : uint8_t {
    Move,   // position to `end`
    Rotate, // rotation to Euler `end` (rotateMode)
    Scale,  // local scale to `end`
    Fade,   // alpha to `endAlpha`: the sprite's colour, else the renderer's material
};

struct TweenAnimationDef {
    std::string id;
    TweenAnimKind kind = TweenAnimKind::Move;
    bool local = true; // Move and Rotate: parent space, or world
    Vec3 end{0.0f};
    float endAlpha = 0.0f;
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::OutQuad;
    int loops = 1; // -1: endless
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Shortest;
    bool autoplay = true; // plays when the component starts
    bool relative = false;
};

class TweenAnimation : public Component, public TweenAnimationDef {
  public:
    explicit TweenAnimation(TweenAnimationDef def = {}) : TweenAnimationDef(std::move(def)) {}

    // Plays it the first time; resumes it when paused. A finished one stays finished.
    void play();
    // Back to the start value captured the first time it ran, then plays again from its delay.
    void restart();
    void pause();
    Tween tween() const { return tween_; }

  protected:
    void start() override;
    void onDestroy() override;

  private:
    void create();
    Tween tween_;
};

// Act on every TweenAnimation of `o` whose id is `id` (an empty id matches animations without one).
void playById(Object& o, std::string_view id);
void restartById(Object& o, std::string_view id);

} // namespace fb
