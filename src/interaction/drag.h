// Drag handles: the object follows the finger in the plane facing the camera, at the depth where it was
// touched, and is then held on its rail.
//
// [SECTION] rails: a rail is a list of rules applied to the handle's own local position
// [SECTION] DragTravel: the downward travel a drag toy sums
// [SECTION] DragCycle: the one per-frame drag cycle every handle shares
// [SECTION] the rail handles: drag_knife, drag_blade, drag_blade2, drag_key, drag_1, drag_ball, drag_ball2
// [SECTION] dragBtn: the pointer-callback variant
//
// Toys switch dragging on and off by attaching a handle at run time or removing it.
#pragma once
#include "platform/core/behaviour.h"
#include "platform/tween/tween.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace fb {

class AudioSource;
struct RayHit;

// The padlock's flag, shared for the scene: drag_key raises it when the key reaches its inner stop; the
// padlock reads and clears it (world().sceneState<lockSceneFlags>()).
struct lockSceneFlags {
    bool insertkey = false;
};

// [SECTION] rails
// A component of a replacement position: a constant, or the value read before the rule.
struct RailPin {
    bool keep = true;
    float value = 0.0f;
};
constexpr RailPin keep{};
constexpr RailPin pin(float v) {
    return {false, v};
}

enum class RailTest : uint8_t {
    Above,  // v > c
    Below,  // v < c
    Beside, // v > c or v < c (a float "not equal")
};

// When component `axis` of the local position passes the test against `c`, the whole local position becomes
// (x, y, z). The constant is a double: the game's rails compare float positions with float constants
// (written here as float literals), except for one that compares with a true double and so never matches.
struct RailRule {
    int axis;
    RailTest test;
    double c;
    RailPin x, y, z;
};

struct Rail {
    std::string_view name; // the own object's name the rail holds; empty: always
    std::span<const RailRule> rules;
};

// Applies the rules in order, each on the position as the previous rule left it. Bit i of the result is set
// when rule i fired.
uint32_t applyRail(Object& o, std::span<const RailRule> rules);

// [SECTION] DragTravel: how far a dragged handle has come down since its drag toy started
// The spring, the sand knife and the zipper slider sum the fall of their handle's world height frame by
// frame, from a starting height; as it only ever compares heights, the sum is the start height minus the
// height now.
struct DragTravel {
    Vec3 lastPosition{0.0f};
    float totalDistance = 0.0f;

    DragTravel() = default;
    explicit DragTravel(float startY) : lastPosition(0.0f, startY, 0.0f) {}
    // Adds the fall since the last counted frame and returns the sum. It is summed in double, where each
    // step between two float heights is exact, so it telescopes exactly: a knife at its bottom stop reaches
    // the full depth however many frames it took.
    float add(Vec3 now) {
        sum_ += static_cast<double>(lastPosition.y) - static_cast<double>(now.y);
        lastPosition = now;
        totalDistance = static_cast<float>(sum_);
        return totalDistance;
    }

  private:
    double sum_ = 0.0;
};

// [SECTION] DragCycle
class DragCycle : public Behaviour {
  public:
    bool dragging() const { return isMouseDrag; }
    Object* dragTarget() const { return target.get(); }

  protected:
    void start() override;
    void update() override;

    // The object owning the first collider under the pointer, or none.
    Object* ReturnClickedObject(std::optional<RayHit>& hit);
    bool targetIsMine() const;

    // Member policy: after a press on an object of the own name, at every release, and on each drag frame
    // once the object has been moved under the finger.
    virtual void pressed() {}
    virtual void released() {}
    virtual void dragged() = 0;

    bool isMouseDrag = false;
    Ref<Object> target;
    Vec3 screenPosition{0.0f};
    Vec3 offset{0.0f};
};

// A handle whose only policy is its rail.
class RailDrag : public DragCycle {
  protected:
    explicit RailDrag(const Rail& rail) : rail_(rail) {}
    void dragged() override;
    // The rules that fired this frame (0 when the rail did not apply).
    uint32_t fired = 0;

  private:
    const Rail& rail_;
};

// [SECTION] the rail handles
namespace rails {
extern const Rail knife, blade, blade2, key, button2, ball, ball2, spring;
}

class drag_knife : public RailDrag {
  public:
    drag_knife() : RailDrag(rails::knife) {}
};

class drag_blade : public RailDrag {
  public:
    drag_blade() : RailDrag(rails::blade) {}
};

class drag_blade2 : public RailDrag {
  public:
    drag_blade2() : RailDrag(rails::blade2) {}
};

class drag_key : public RailDrag {
  public:
    drag_key() : RailDrag(rails::key) {}

  protected:
    void dragged() override;
};

class drag_1 : public RailDrag {
  public:
    drag_1() : RailDrag(rails::button2) {}
};

class drag_ball : public RailDrag {
  public:
    drag_ball() : RailDrag(rails::ball) {}
};

class drag_ball2 : public RailDrag {
  public:
    drag_ball2() : RailDrag(rails::ball2) {}
};

// [SECTION] dragBtn
class dragBtn : public Behaviour {
  protected:
    void onPointerDown() override;
    void onPointerDrag() override;

  private:
    Vec3 screenPoint{0.0f};
};

} // namespace fb
