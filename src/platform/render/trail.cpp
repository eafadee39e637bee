/*
 * Keeps the recent path of a moving object in a ring buffer and ages it each step. Enabling a
 * trail registers it with the simulation, whose animate step calls sample() with world time; that
 * drops expired points at the old end, then may push a new one. The width and colour functions
 * turn a point's age into its look.
 */
#include "platform/render/trail.h"

#include <algorithm>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// TrailRenderer

void TrailRenderer::onEnable() {
    clear();
    world().system<TrailSim>().add(this);
}

void TrailRenderer::onDisable() {
    if (TrailSim* s = world().findSystem<TrailSim>()) s->remove(this);
    clear();
}

float TrailRenderer::widthAt(float age) const {
    const float t = time > 0.0f ? std::clamp(age / time, 0.0f, 1.0f) : 1.0f;
    return startWidth + (endWidth - startWidth) * t;
}

Color TrailRenderer::colorAt(float age) const {
    float t = time > 0.0f ? std::clamp(age / time, 0.0f, 1.0f) : 1.0f;
    // The hold delays the whole colour blend, not just alpha: with 0.5, a t of 0.75 becomes 0.5. A
    // hold of 1 or more is taken apart to avoid dividing by zero.
    if (alphaHold > 0.0f) t = alphaHold >= 1.0f ? 0.0f : std::max(0.0f, (t - alphaHold) / (1.0f - alphaHold));
    return startColor + (endColor - startColor) * t;
}

void TrailRenderer::push(Vec3 p, float now) {
    // Made on the first point, and again only if maxPoints is changed (which forgets the line).
    if (ring_.size() != static_cast<size_t>(std::max(2, maxPoints))) {
        ring_.assign(static_cast<size_t>(std::max(2, maxPoints)), Point{});
        clear();
    }
    const int cap = static_cast<int>(ring_.size());
    if (count_ == cap) {
        head_ = (head_ + 1) % cap; // full: the oldest goes
        --count_;
    }
    // With 4 slots, head 3 and count 2, the new point wraps to slot 1.
    ring_[(head_ + count_) % cap] = {p, now};
    ++count_;
}

void TrailRenderer::sample(float now) {
    // Points lie in birth order, so the first young enough ends the search.
    while (count_ > 0 && now - point(0).birth > time) {
        head_ = (head_ + 1) % static_cast<int>(ring_.size());
        --count_;
    }
    if (count_ == 0) head_ = 0;
    if (!emitting) return;
    const Vec3 p = object()->position();
    // The empty test must come first, as there is no last point to measure from.
    if (count_ == 0 || glm::length(p - point(count_ - 1).position) >= minVertexDistance) push(p, now);
}

// ---------------------------------------------------------------------------------------------------
// TrailSim

void TrailSim::add(TrailRenderer* t) {
    for (auto& r : trails_)
        if (r.get() == t) return;
    trails_.emplace_back(t);
}

void TrailSim::remove(TrailRenderer* t) {
    std::erase_if(trails_, [t](const Ref<TrailRenderer>& r) { return !r || r.get() == t; });
}

void TrailSim::animate(float) {
    const float now = world_.time().time;
    for (const auto& r : trails_)
        if (TrailRenderer* t = r.get(); t && t->isActiveAndEnabled()) t->sample(now);
}

} // namespace fb
