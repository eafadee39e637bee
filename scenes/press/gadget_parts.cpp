#include "scenes/press/gadget_parts.h"

#include "platform/physics/physics.h"
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace fb::gadget {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kRate = AudioClip::kSampleRate;

// Seeded white noise, so every run makes the same clip.
struct Noise {
    uint32_t seed;
    float next() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
};

// A state-variable band pass.
struct Band {
    float low = 0.0f, band = 0.0f;
    float run(float x, float hz, float damping) {
        const float f = 2.0f * std::sin(kPi * std::min(hz, 0.2f * kRate) / kRate);
        low += f * band;
        const float high = x - low - damping * band;
        band += f * high;
        return band;
    }
};

// Samples of `seconds`, each from `at(t)`, then a fade at both ends and a peak of 0.8, registered by name.
ClipRef make(const char* name, float seconds, const std::function<float(float)>& at) {
    if (Clips::has(name)) return Clips::get(name);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.resize(static_cast<size_t>(seconds * kRate));
    float peak = 0.0f;
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        clip->samples[i] = at(static_cast<float>(i) / kRate);
        peak = std::max(peak, std::abs(clip->samples[i]));
    }
    const float fade = 0.006f * kRate;
    const size_t n = clip->samples.size();
    for (size_t i = 0; i < n; ++i) {
        const float edge = static_cast<float>(std::min(i, n - 1 - i));
        clip->samples[i] *= (peak > 0.0f ? 0.8f / peak : 1.0f) * std::min(1.0f, edge / fade);
    }
    Clips::add(name, clip);
    return clip;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// looks

MaterialRef plastic(const std::string& name, Color c, float gloss) {
    auto m = makeMaterial(name, c, gloss);
    m->emission = Color(Vec3(c) * 0.05f, 1.0f);
    return m;
}

MaterialRef rubber(const std::string& name, Color c) {
    return makeMaterial(name, c, 0.28f);
}

MaterialRef metal(const std::string& name, Color c, float gloss) {
    auto m = makeMaterial(name, c, gloss);
    m->metallic = 0.85f;
    return m;
}

Object* part(World& w, const std::string& name, Object* parent, MeshRef mesh, MaterialRef look, Vec3 pos,
             Vec3 euler) {
    Object* o = w.create(name, parent);
    o->setLocalPosition(pos);
    o->setLocalEulerAngles(euler);
    auto* r = o->add<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(look);
    return o;
}

BoxCollider* box(Object* o, Vec3 size, Vec3 center) {
    auto* b = o->add<BoxCollider>();
    b->size = size;
    b->center = center;
    return b;
}

// ---------------------------------------------------------------------------------------------------
// effects

Prefab burst(Color color, int count, const char* sprite) {
    return [color, count, sprite](Object& root) {
        root.name = "Burst";
        auto* ps = root.add<ParticleSystem>();
        ps->duration = 0.5f;
        ps->bursts = {{0.0f, count}};
        ps->startLifetime = {0.25f, 0.45f};
        ps->startSpeed = {1.2f, 2.6f};
        ps->startSize = {0.08f, 0.16f};
        ps->startColor = color;
        ps->drag = 3.0f;
        ps->sizeAtEnd = 0.3f;
        ps->sprite = sprite;
        ps->additive = true;
        ps->destroyWhenDone = true;
    };
}

// ---------------------------------------------------------------------------------------------------
// sounds

ClipRef squishSound() {
    Noise noise{0x51c0e5u};
    Band body, wet;
    return make("press/squish", 0.34f, [=](float t) mutable {
        // Silicone folding in: a band of noise sweeping down, and a low wet pocket of air.
        const float env = std::exp(-t / 0.09f) * std::min(1.0f, t / 0.008f);
        const float sweep = 1400.0f * std::exp(-t / 0.12f) + 260.0f;
        float v = body.run(noise.next(), sweep, 0.35f) * env * 0.8f;
        const float blup = 150.0f + 90.0f * std::exp(-t / 0.05f);
        v += std::sin(2.0f * kPi * blup * t) * std::exp(-t / 0.07f) * 0.6f;
        v += wet.run(noise.next(), 3200.0f, 0.9f) * std::exp(-t / 0.02f) * 0.25f;
        return v;
    });
}

ClipRef squeezeSound() {
    Noise noise{0x5a11b0u};
    Band creak;
    float phase = 0.0f;
    return make("press/squeeze", 0.55f, [=](float t) mutable {
        // Rubber stick-slip: grains at a rising rate through a squeaky resonance, swelling then easing off.
        const float env = std::sin(kPi * std::min(1.0f, t / 0.55f)) * std::min(1.0f, t / 0.03f);
        const float rate = 70.0f + 120.0f * t;
        phase += rate / kRate;
        const float grain = phase - std::floor(phase) < 0.18f ? 1.0f : 0.0f;
        const float x = grain * (0.6f + 0.4f * noise.next()) + 0.15f * noise.next();
        return creak.run(x, 900.0f + 500.0f * t, 0.12f) * env;
    });
}

ClipRef releaseSound() {
    Noise noise{0xa1bac4u};
    Band air, low;
    return make("press/release", 0.45f, [=](float t) mutable {
        // Air drawn back in as the ball swells: soft breathy noise rising, with a faint low thup at the end.
        const float env = std::sin(kPi * std::min(1.0f, t / 0.42f)) * std::exp(-t / 0.5f);
        float v = air.run(noise.next(), 700.0f + 2400.0f * t, 0.8f) * env * 0.9f;
        if (t > 0.3f) v += low.run(noise.next(), 120.0f, 0.5f) * std::exp(-(t - 0.3f) / 0.05f) * 0.4f;
        return v;
    });
}

ClipRef boingSound() {
    float phase = 0.0f;
    return make("press/boing", 0.7f, [=](float t) mutable {
        // A spring plucked: its pitch wobbles fast and settles, a twang on top of a round body.
        const float wobble = 0.32f * std::exp(-t / 0.22f) * std::sin(2.0f * kPi * 11.0f * t);
        const float hz = 190.0f * (1.0f + wobble) * (1.0f + 0.3f * std::exp(-t / 0.08f));
        phase += hz / kRate;
        const float p = 2.0f * kPi * phase;
        const float env = std::exp(-t / 0.28f) * std::min(1.0f, t / 0.004f);
        return (std::sin(p) + 0.35f * std::sin(2.0f * p) + 0.12f * std::sin(3.0f * p)) * env;
    });
}

} // namespace fb::gadget
