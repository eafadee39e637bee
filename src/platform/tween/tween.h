// Tweens: values driven over time, one chained line per tween in behaviour code.
//
//   auto& tw = tweens(world());
//   tw.moveLocal(lid, {0, 1, 0}, 0.5f).ease(Ease::OutBack).delay(0.2f).onComplete([this] { open = true; });
//   tw.rotateLocal(blades, {0, 0, -360}, 2.0f, RotateMode::FullTurn).ease(Ease::Linear).loops(-1,
//   LoopType::Incremental);
//
// [SECTION] options: loop types, rotation modes
// [SECTION] Tween: the handle a tween-making call returns; its chained setters configure the tween
// [SECTION] Tweens: the subsystem that makes and runs them
//   - position, rotation, scale, jump, shake (objects)
//   - colour and alpha (sprites, renderer materials)
//   - any value through a getter and a setter, bound to an owner object
//   - stopping by target, pausing everything
//
// Rules every tween follows:
//   - It runs in the world's pose phase, after updates, sequences and calls and before the physics steps; one
//     made later in the frame (a contact, a late update) has its first frame in the animate phase.
//   - Its start value is read when it actually starts, after its delay; a relative tween's target is an
//   offset
//     from that start value.
//   - Tweens on the same property all run; the one created later writes last, so it decides.
//   - It keeps running while its target is inactive. Once its target (or the owner of a getter/setter tween)
//     is removed it ends silently: no completion callback.
//   - Without an ease it uses OutQuad.
//   - Its completion callback runs once, after the last loop, whoever made it.
//   - A callback may make, kill or pause tweens, including its own.
#pragma once
#include "platform/core/world.h"
#include "platform/tween/ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace fb {

class Renderer;
class SpriteRenderer;
class Tweens;

// [SECTION] options

enum class LoopType : uint8_t {
    Restart,     // every loop runs from the start value again
    Yoyo,        // every other loop runs backwards
    Incremental, // every loop continues from where the last ended, adding the change again
};

enum class RotateMode : uint8_t {
    Shortest, // the Euler target becomes an orientation reached the short way (180 -> -360 is a half turn)
    FullTurn, // the Euler numbers themselves are interpolated ((0,0,-360) turns a whole turn)
    LocalAxisAdd, // the Euler value is a turn added about the object's own axes
    WorldAxisAdd, // the Euler value is a turn added about the world's axes
};

enum class Axis : uint8_t { X, Y, Z };

// What a tween drives: an object given by reference, pointer or Ref. A null one makes a tween that ends at
// once without a callback.
struct TweenTarget {
    Object* object;
    TweenTarget(Object& o) : object(&o) {}
    TweenTarget(Object* o) : object(o) {}
    TweenTarget(const Ref<Object>& r) : object(r.get()) {}
};

// [SECTION] Tween

// A small value handle. Once its tween is over (finished, killed, target gone) every call on it does nothing.
class Tween {
  public:
    Tween() = default;

    Tween& ease(Ease e);
    Tween& delay(float seconds);
    // count: number of runs, -1 for endless.
    Tween& loops(int count, LoopType type = LoopType::Restart);
    // The target becomes an offset from the start value.
    Tween& relative(bool on = true);
    // A tween made from behaviour code (an update, a start, a sequence, a call, a contact...) binds its
    // callback to that behaviour: the callback is skipped once the behaviour has been removed, so a tween
    // outliving its maker never calls into freed memory. It still runs while the maker is merely inactive.
    Tween& onComplete(std::function<void()> fn);
    // The same with the owner named, for tweens made outside behaviour code (UI listeners, tests).
    Tween& onComplete(std::function<void()> fn, const Component& owner);
    // Keeps the finished tween so restart() can replay it (designer animations); kill() frees it.
    Tween& keepAfterComplete(bool on = true);

    // Ends it where it is, without a callback.
    void kill();
    void pause();
    void play(); // resumes a paused tween
    // Back to the start value captured when it first started, then runs again from its delay.
    void restart();

    bool alive() const;     // not killed, target present (a kept finished tween counts)
    bool playing() const;   // alive, not paused, not finished
    bool completed() const; // finished and kept

  private:
    friend class Tweens;
    Tween(Tweens* s, uint32_t slot, uint32_t gen) : sys_(s), slot_(slot), gen_(gen) {}
    Tweens* sys_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// [SECTION] Tweens

class Tweens : public Subsystem {
  public:
    explicit Tweens(World& world);

    // position: whole vector or one axis, local (parent space) or world
    Tween moveLocal(TweenTarget o, Vec3 to, float duration);
    Tween move(TweenTarget o, Vec3 to, float duration);
    Tween moveLocalAxis(TweenTarget o, Axis axis, float to, float duration);
    Tween moveAxis(TweenTarget o, Axis axis, float to, float duration);
    Tween moveLocalX(TweenTarget o, float x, float duration) {
        return moveLocalAxis(o, Axis::X, x, duration);
    }
    Tween moveLocalY(TweenTarget o, float y, float duration) {
        return moveLocalAxis(o, Axis::Y, y, duration);
    }
    Tween moveLocalZ(TweenTarget o, float z, float duration) {
        return moveLocalAxis(o, Axis::Z, z, duration);
    }
    Tween moveX(TweenTarget o, float x, float duration) { return moveAxis(o, Axis::X, x, duration); }
    Tween moveY(TweenTarget o, float y, float duration) { return moveAxis(o, Axis::Y, y, duration); }
    Tween moveZ(TweenTarget o, float z, float duration) { return moveAxis(o, Axis::Z, z, duration); }

    // rotation to Euler degrees (or by them, in the axis-add modes). WorldAxisAdd always turns the world
    // rotation, whichever call made it.
    Tween rotateLocal(TweenTarget o, Vec3 euler, float duration, RotateMode mode = RotateMode::Shortest);
    Tween rotate(TweenTarget o, Vec3 euler, float duration, RotateMode mode = RotateMode::Shortest);

    // local scale: vector, uniform, or one axis
    Tween scale(TweenTarget o, Vec3 to, float duration);
    Tween scale(TweenTarget o, float uniform, float duration) { return scale(o, Vec3(uniform), duration); }
    Tween scaleAxis(TweenTarget o, Axis axis, float to, float duration);
    Tween scaleX(TweenTarget o, float x, float duration) { return scaleAxis(o, Axis::X, x, duration); }
    Tween scaleY(TweenTarget o, float y, float duration) { return scaleAxis(o, Axis::Y, y, duration); }
    Tween scaleZ(TweenTarget o, float z, float duration) { return scaleAxis(o, Axis::Z, z, duration); }

    // Local position to `to` in a straight line (eased), plus `jumps` hops of height `power` in y.
    Tween jumpLocal(TweenTarget o, Vec3 to, float power, int jumps, float duration);
    // A decaying random shake of the local rotation (degrees per axis) that ends exactly at the start
    // rotation. vibrato: direction changes per second; randomness: degrees of spread between them. Draws come
    // from the world's seeded Random when the call is made.
    Tween shakeRotation(TweenTarget o, float duration, Vec3 strength, int vibrato = 10,
                        float randomness = 90.0f, bool fadeOut = true);
    Tween shakeRotation(TweenTarget o, float duration, float strength, int vibrato = 10,
                        float randomness = 90.0f, bool fadeOut = true) {
        return shakeRotation(o, duration, Vec3(strength), vibrato, randomness, fadeOut);
    }

    // colour: a sprite's own colour, or a renderer's material colour (through ownMaterial(), so no other
    // renderer sharing the material changes). fade drives alpha alone.
    Tween color(SpriteRenderer* sprite, Color to, float duration);
    Tween fade(SpriteRenderer* sprite, float alpha, float duration);
    Tween materialColor(Renderer* renderer, Color to, float duration);
    Tween fadeMaterial(Renderer* renderer, float alpha, float duration);

    // Any value through a getter and a setter (UI images, blend weights...). The tween lives as long as
    // `owner`; the getter is read when the tween starts.
    Tween to(TweenTarget owner, std::function<float()> get, std::function<void(float)> set, float end,
             float duration);
    Tween to(TweenTarget owner, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end,
             float duration);
    Tween to(TweenTarget owner, std::function<Color()> get, std::function<void(Color)> set, Color end,
             float duration);
    // From one number to another, handed to `set` every frame.
    Tween value(TweenTarget owner, float from, float to, float duration, std::function<void(float)> set);

    // stopping: both return how many tweens they hit. Paused tweens stay paused until play() (the game
    // never resumes them: pausing is how it stops a target).
    int killTweensOf(TweenTarget o);
    int pauseTweensOf(TweenTarget o);
    void pauseAll();
    void killAll();
    bool isTweening(TweenTarget o) const; // has a playing tween
    size_t count() const;                 // tweens alive, paused and kept ones included

    void pose(float dt) override;
    void animate(float dt) override;
    void sceneChanged() override;

  private:
    friend class Tween;
    enum class Kind : uint8_t { Position, Rotation, Scale, SpriteColor, MaterialColor, Jump, Shake, Custom };
    enum class State : uint8_t { Dead, Waiting, Running, Done };

    struct Slot {
        uint32_t gen = 0;
        State state = State::Dead;
        Kind kind = Kind::Position;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        RotateMode mode = RotateMode::Shortest;
        int8_t axis = -1;  // one component only, or all
        bool local = true; // parent space, or world
        bool alphaOnly = false;
        bool paused = false;
        bool started = false; // start value captured
        bool relative = false;
        bool keep = false;
        bool hasFrom = false; // start value given, not read
        int loops = 1;
        int loopIndex = 0;
        float duration = 0.0f;
        float delay = 0.0f;
        float delayLeft = 0.0f;
        float elapsed = 0.0f; // within the current loop
        float power = 0.0f;   // jump height
        int jumps = 0;
        Ref<Object> target;
        Ref<Component> component; // colour tweens: the renderer
        Vec4 goal{0.0f};          // as given
        Vec4 from{0.0f}, to{0.0f};
        Vec4 firstFrom{0.0f}, firstTo{0.0f};
        Quat q0 = identityQuat(), q1 = identityQuat();
        Quat firstQ0 = identityQuat(), firstQ1 = identityQuat();
        Vec3 turnAxis{0.0f, 0.0f, 1.0f}; // shortest rotation: q1 = q0 * angleAxis(turnAngle, turnAxis)
        float turnAngle = 0.0f;
        std::vector<Vec3> path; // shake offsets (degrees), first and last zero
        std::function<void()> onComplete;
        Ref<Component> callbackOwner;
        bool ownedCallback = false;
        std::function<Vec4()> get;
        std::function<void(const Vec4&)> set;
    };

    Tween make(Kind kind, Object* target, Component* component, float duration);
    Slot* find(uint32_t slot, uint32_t gen);
    const Slot* find(uint32_t slot, uint32_t gen) const;
    static bool targetAlive(const Slot& s);
    void kill(Slot& s);
    void advance(Slot& s, float dt);
    void finish(Slot& s);
    void capture(Slot& s);
    void increment(Slot& s);
    void write(Slot& s, float e);
    void rewind(Slot& s);
    void compact();

    World& world_;
    Slot& at(uint32_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const Slot& at(uint32_t i) const { return blocks_[i / kBlock][i % kBlock]; }

    // Slots live in fixed blocks: their addresses stay put while a callback adds tweens, and neighbours
    // share cache lines.
    static constexpr uint32_t kBlock = 64;
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    uint32_t slotCount_ = 0;
    std::vector<uint32_t> order_; // live slots in creation order: later ones write last
    size_t posed_ = 0;            // order_ entries the pose phase advanced this frame
    std::vector<uint32_t> free_;
    bool anyDead_ = false; // compact() has work
};

// The world's tween subsystem: `tweens(world()).scale(obj, 0.8f, 0.3f);`
inline Tweens& tweens(World& w) {
    return w.system<Tweens>();
}

} // namespace fb
