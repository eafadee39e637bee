// What the press toys share: the pick ray of the frame a finger lands or is held, a random choice from a
// list that may be empty, and entries read by an index that may fall outside its list.
#pragma once
#include "platform/audio/audio.h"
#include "platform/core/world.h"

#include <optional>
#include <vector>

namespace fb::press {

// The pick ray through the primary pointer in the frame it went down.
inline std::optional<RayHit> landingHit(World& w, float maxDistance) {
    if (!w.input().pointerDown()) return std::nullopt;
    auto hit = w.pick(w.input().pointerPosition(), maxDistance);
    if (!hit || !hit->object) return std::nullopt;
    return hit;
}

// The pick ray through the primary pointer in every frame it is held.
inline std::optional<RayHit> heldHit(World& w, float maxDistance) {
    if (!w.input().pointerHeld()) return std::nullopt;
    auto hit = w.pick(w.input().pointerPosition(), maxDistance);
    if (!hit || !hit->object) return std::nullopt;
    return hit;
}

// Entry i, or null outside the list.
template <class T> const T* entry(const std::vector<T>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<size_t>(i)] : nullptr;
}

// One entry drawn uniformly; null from an empty list (and then nothing is drawn).
template <class T> const T* anyOf(World& w, const std::vector<T>& list) {
    if (list.empty()) return nullptr;
    return entry(list, w.random().range(0, static_cast<int>(list.size())));
}

// Plays a sound of a list picked at random, from its start.
inline void playAny(World& w, const std::vector<Ref<AudioSource>>& sounds) {
    if (const Ref<AudioSource>* s = anyOf(w, sounds))
        if (AudioSource* src = s->get()) src->play();
}

inline void play(const Ref<AudioSource>& s) {
    if (AudioSource* src = s.get()) src->play();
}

inline void playUnlessPlaying(const Ref<AudioSource>& s) {
    if (AudioSource* src = s.get(); src && !src->isPlaying()) src->play();
}

} // namespace fb::press
