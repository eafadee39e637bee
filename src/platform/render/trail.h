// Line trails: a camera-facing ribbon through the recent world positions of an object (ink behind a nib,
// a streak behind a thrown thing), drawn by the renderer in its transparent pass.
//
// [SECTION] TrailRenderer: settings, the points it keeps, its look over a point's age
// [SECTION] TrailSim: the subsystem that samples every enabled trail in the world's animate step
//
// A trail adds its object's position as a point once the object has moved `minVertexDistance` from the last
// point, drops points older than `time`, and draws from the oldest point to the object's current position.
// Points live in a ring of `maxPoints` made with the first point, so a running trail allocates nothing; when
// the ring is full the oldest point goes. Hiding the object (or disabling the trail) forgets every point.
#pragma once
#include "platform/render/components.h"

#include <vector>

namespace fb {

// [SECTION] TrailRenderer
class TrailRenderer : public Renderer {
  public:
    struct Point {
        Vec3 position{0.0f};
        float birth = 0.0f; // world time the point was added
    };

    float time = 1.0f;               // seconds a point lives
    float minVertexDistance = 0.05f; // world units between points
    float startWidth = 0.1f;         // at the head (age 0)
    float endWidth = 0.0f;           // at the end of a point's life
    Color startColor{1.0f};          // times the material's colour
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    int maxPoints = 256;    // a change forgets the line
    bool emitting = true;   // off: no new points, the old ones still age out
    float alphaHold = 0.0f; // share of the life at full start colour before it starts to fade

    int pointCount() const { return count_; }
    // 0 is the oldest.
    const Point& point(int i) const { return ring_[(head_ + i) % ring_.size()]; }
    void clear() { head_ = count_ = 0; }
    // Width and colour of a point of that age (seconds).
    float widthAt(float age) const;
    Color colorAt(float age) const;

    // Ages the points and adds the object's position if it moved far enough (the subsystem calls it).
    void sample(float now);

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void push(Vec3 p, float now);
    std::vector<Point> ring_;
    int head_ = 0; // index of the oldest point
    int count_ = 0;
};

// [SECTION] TrailSim
class TrailSim : public Subsystem {
  public:
    explicit TrailSim(World& w) : world_(w) {}
    void animate(float dt) override;
    void add(TrailRenderer* t);
    void remove(TrailRenderer* t);
    const std::vector<Ref<TrailRenderer>>& trails() const { return trails_; }

  private:
    World& world_;
    std::vector<Ref<TrailRenderer>> trails_;
};

} // namespace fb
