// Press: pops, clicks, clacks and slides, the sounds of things pushed and let go.
#include "sounds/sounds.h"

#include "platform/audio/synth.h"
#include "sounds/levelled.h"

namespace fb::sounds {

using namespace fb::synth;

ClipRef pop(PopKind kind, int variant) {
    const int v = std::clamp(variant, 1, kPopVariants);
    static const char* names[] = {"pop/soft", "pop/hard", "pop/wrap", "pop/bubble"};
    return levelled(variantName(names[static_cast<int>(kind)], v), [&](const std::string& name) {
        Rng rng(seedOf(name));
        const int n = kPopVariants;
        switch (kind) {
        case PopKind::Soft: {
            Buf x = silence(0.14f);
            const float f = spread(v, n, 420.0f, 660.0f, rng);
            // The dome snaps through: a round tone dropping in pitch, with a puff of air.
            addChirp(x, 0, f * 1.25f, f * 0.6f, 0.03f, 0.022f, 1.0f, 0.0015f);
            addChirp(x, 0, f * 2.6f, f * 1.7f, 0.02f, 0.008f, 0.25f, 0.001f);
            addNoise(x, rng, 0, 0.006f, 0.35f, Band::Pass, 1800.0f, 1.2f);
            addNoise(x, rng, frames(0.002f), 0.012f, 0.25f, Band::Low, 700.0f);
            return finish(name, std::move(x), {0.9f, 0.0003f, 0.02f});
        }
        case PopKind::Hard: {
            Buf x = silence(0.1f);
            const float f = spread(v, n, 700.0f, 1050.0f, rng);
            addChirp(x, 0, f * 1.3f, f * 0.65f, 0.02f, 0.015f, 1.0f, 0.0008f);
            addMode(x, 0, f * 2.7f, 0.006f, 0.35f);
            addNoise(x, rng, 0, 0.004f, 0.7f, Band::Pass, 3500.0f, 0.9f);
            return finish(name, std::move(x), {0.9f, 0.0002f, 0.015f});
        }
        case PopKind::Wrap: {
            Buf x = silence(0.14f);
            const float f = spread(v, n, 1600.0f, 2400.0f, rng);
            auto snap = [&](int at, float amp) {
                // The film gives way with a crisp snap...
                addNoise(x, rng, at, 0.002f, 0.6f * amp, Band::Pass, 2500.0f, 0.7f);
                addMode(x, at, f, 0.006f, 0.35f * amp, rng.range(0, kTwoPi));
                addMode(x, at, f * 1.7f, 0.004f, 0.15f * amp, rng.range(0, kTwoPi));
                // ...and the trapped air bursts out under it: a round thump dropping in pitch, and its puff.
                const float thump = spread(v, n, 300.0f, 220.0f, rng);
                addChirp(x, at, thump * 1.6f, thump * 0.75f, 0.012f, 0.018f, 1.2f * amp, 0.0006f);
                addNoise(x, rng, at, 0.008f, 0.5f * amp, Band::Low, 500.0f);
            };
            snap(0, 1.0f);
            // Some cells give way in two steps.
            if (v % 2 == 0) snap(frames(rng.range(0.006f, 0.014f)), 0.45f);
            return finish(name, std::move(x), {0.9f, 0.0002f, 0.01f});
        }
        case PopKind::Bubble: {
            Buf x = silence(0.16f);
            const float f = spread(v, n, 380.0f, 900.0f, rng);
            // The bubble's resonance rises as it shrinks at the surface.
            addChirp(x, 0, f, f * rng.range(1.7f, 2.1f), 0.05f, 0.03f, 1.0f, 0.002f);
            addChirp(x, 0, f * 2.0f, f * 3.8f, 0.05f, 0.012f, 0.1f, 0.002f);
            return finish(name, std::move(x), {0.85f, 0.001f, 0.02f});
        }
        }
        return ClipRef();
    });
}

ClipRef click(ClickKind kind, int variant) {
    const int v = std::clamp(variant, 1, kClickVariants);
    return levelled(variantName(kind == ClickKind::Soft ? "click/soft" : "click/hard", v),
                    [&](const std::string& name) {
                        Rng rng(seedOf(name));
                        const float k = spread(v, kClickVariants, 0.85f, 1.15f, rng);
                        if (kind == ClickKind::Hard) {
                            Buf x = silence(0.06f);
                            // Press and release of a plastic latch, a few milliseconds apart.
                            auto tick = [&](int at, float amp) {
                                addTick(x, rng, at, amp, 2000.0f, Band::High, 0.0012f,
                                        {{{2300 * k, 0.008f, 0.6f}},
                                         {{3900 * k, 0.005f, 0.4f}},
                                         {{6100 * k, 0.003f, 0.25f}}});
                            };
                            tick(0, 1.0f);
                            tick(frames(rng.range(0.009f, 0.016f)), 0.45f);
                            return finish(name, std::move(x), {0.85f, 0.0002f, 0.008f});
                        }
                        // Long enough for the body to ring out rather than be cut short.
                        Buf x = silence(0.1f);
                        addTick(x, rng, 0, 1.0f, 2500.0f, Band::Low, 0.002f,
                                {{{900 * k, 0.012f, 0.7f}}, {{1700 * k, 0.006f, 0.3f}}});
                        return finish(name, std::move(x), {0.85f, 0.0003f, 0.008f});
                    });
}

ClipRef clack(ClackKind kind, int variant) {
    const int v = std::clamp(variant, 1, kClackVariants);
    return levelled(
        variantName(kind == ClackKind::Switch ? "clack/switch" : "clack/rocker", v),
        [&](const std::string& name) {
            Rng rng(seedOf(name));
            const float k = spread(v, kClackVariants, 0.9f, 1.12f, rng);
            if (kind == ClackKind::Switch) {
                Buf x = silence(0.12f);
                // The toggle's spring pings as the lever snaps over and the body takes the hit.
                addTick(x, rng, 0, 1.0f, 1500.0f, Band::High, 0.0015f,
                        {{{340 * k, 0.02f, 0.6f}}, {{1150 * k, 0.012f, 0.5f}}, {{2600 * k, 0.006f, 0.3f}}});
                addMode(x, 0, 5200 * k, 0.015f, 0.2f);
                addMode(x, 0, 7400 * k, 0.008f, 0.12f);
                return finish(name, std::move(x), {0.9f, 0.0002f, 0.015f});
            }
            Buf x = silence(0.16f);
            // A rocker touches down on one side, then seats with a heavier thunk.
            addTick(x, rng, 0, 0.3f, 3000.0f, Band::Low, 0.002f, {{{1800 * k, 0.006f, 0.8f}}});
            addTick(x, rng, frames(rng.range(0.008f, 0.014f)), 1.0f, 4000.0f, Band::Low, 0.003f,
                    {{{260 * k, 0.03f, 0.8f}}, {{720 * k, 0.015f, 0.5f}}, {{1500 * k, 0.008f, 0.3f}}});
            return finish(name, std::move(x), {0.9f, 0.0002f, 0.02f});
        });
}

ClipRef slide(int variant) {
    const int v = std::clamp(variant, 1, kSlideVariants);
    return levelled(variantName("slide", v), [&](const std::string& name) {
        Rng rng(seedOf(name));
        static const float lengths[] = {0.28f, 0.35f, 0.22f};
        const float dur = lengths[v - 1];
        Buf x = silence(dur + 0.05f);
        const int body = frames(dur);
        Biquad bp, lp;
        bp.bandpass(spread(v, kSlideVariants, 1900.0f, 2600.0f, rng), 0.8f);
        lp.lowpass(400.0f);
        OnePole jitter;
        jitter.cutoff(40.0f);
        for (int i = 0; i < body; ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float env = std::min({1.0f, t / 0.006f, (dur - t) / 0.03f});
            // Stick-slip: the rub comes and goes a few dozen times a second.
            const float rub = std::clamp(0.6f + 3.0f * jitter.lp(rng.bi()), 0.15f, 1.2f);
            const float n = rng.bi();
            x[i] += (bp(n) * rub + lp(n) * 0.25f) * env;
        }
        // The knob leaves its detent, and seats in the one at the end of the run.
        addTick(x, rng, 0, 1.0f, 2000.0f, Band::High, 0.001f, {{{2800, 0.008f, 0.6f}}});
        addTick(x, rng, frames(dur - 0.02f), 0.4f, 2000.0f, Band::High, 0.001f, {{{2800, 0.005f, 0.6f}}});
        return finish(name, std::move(x), {0.7f, 0.0003f, 0.02f});
    });
}

// Per-sample recipes below: the sample at time t of a clip of `seconds`.
template <class At> Buf render(float seconds, At at) {
    Buf x = silence(seconds);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = at(static_cast<float>(i) / kRate);
    return x;
}

// A state-variable band pass swept by the recipe.
struct SweptBand {
    float low = 0.0f, band = 0.0f;
    float operator()(float x, float hz, float damping) {
        const float f = 2.0f * std::sin(kPi * std::min(hz, 0.2f * kRate) / kRate);
        low += f * band;
        const float high = x - low - damping * band;
        band += f * high;
        return band;
    }
};

ClipRef squish() {
    return levelled("press/squish", [](const std::string& name) {
        Rng rng(seedOf(name));
        SweptBand body, wet;
        // Silicone folding in: a band of noise sweeping down, and a low wet pocket of air.
        return finish(name,
                      render(0.34f,
                             [&](float t) {
                                 const float env = std::exp(-t / 0.09f) * std::min(1.0f, t / 0.008f);
                                 float v = body(rng.bi(), 1400.0f * std::exp(-t / 0.12f) + 260.0f, 0.35f) *
                                           env * 0.8f;
                                 const float blup = 150.0f + 90.0f * std::exp(-t / 0.05f);
                                 v += std::sin(kTwoPi * blup * t) * std::exp(-t / 0.07f) * 0.6f;
                                 return v + wet(rng.bi(), 3200.0f, 0.9f) * std::exp(-t / 0.02f) * 0.25f;
                             }),
                      {0.8f, 0.006f, 0.05f, true});
    });
}

ClipRef squeeze() {
    return levelled("press/squeeze", [](const std::string& name) {
        Rng rng(seedOf(name));
        SweptBand creak;
        float phase = 0.0f;
        // Rubber stick-slip: grains at a rising rate through a squeaky resonance, swelling then easing off.
        return finish(name,
                      render(0.6f,
                             [&](float t) {
                                 // Loudest as the fingers close on it, easing off as it flattens.
                                 const float env = std::min(1.0f, t / 0.01f) * (1.0f - 0.5f * t / 0.55f) *
                                                   std::clamp((0.55f - t) / 0.12f, 0.0f, 1.0f);
                                 phase += (70.0f + 120.0f * t) / kRate;
                                 const float grain = phase - std::floor(phase) < 0.18f ? 1.0f : 0.0f;
                                 const float x = grain * (0.6f + 0.4f * rng.bi()) + 0.15f * rng.bi();
                                 return creak(x, 900.0f + 500.0f * t, 0.12f) * env;
                             }),
                      {0.8f, 0.006f, 0.02f, true});
    });
}

ClipRef squeezeRelease() {
    return levelled("press/release", [](const std::string& name) {
        Rng rng(seedOf(name));
        SweptBand air, low;
        // Air drawn back in as the ball swells: breathy noise rising, a faint low thup at the end.
        return finish(name,
                      render(0.45f,
                             [&](float t) {
                                 // Strongest as the grip opens, then fading as the ball fills.
                                 const float env = std::min(1.0f, t / 0.01f) * std::exp(-t / 0.2f) *
                                                   std::clamp((0.42f - t) / 0.1f, 0.0f, 1.0f);
                                 float v = air(rng.bi(), 700.0f + 2400.0f * t, 0.8f) * env * 0.9f;
                                 if (t > 0.3f)
                                     v += low(rng.bi(), 120.0f, 0.5f) * std::exp(-(t - 0.3f) / 0.05f) * 0.4f;
                                 return v;
                             }),
                      {0.8f, 0.006f, 0.02f, true});
    });
}

ClipRef boing() {
    return levelled("press/boing", [](const std::string& name) {
        float phase = 0.0f;
        // A spring plucked: its pitch wobbles fast and settles, a twang over a round body.
        return finish(
            name,
            render(1.3f,
                   [&](float t) {
                       const float wobble = 0.32f * std::exp(-t / 0.22f) * std::sin(kTwoPi * 11.0f * t);
                       phase += 190.0f * (1.0f + wobble) * (1.0f + 0.3f * std::exp(-t / 0.08f)) / kRate;
                       const float p = kTwoPi * phase;
                       const float env = std::exp(-t / 0.28f) * std::min(1.0f, t / 0.004f);
                       return (std::sin(p) + 0.35f * std::sin(2.0f * p) + 0.12f * std::sin(3.0f * p)) * env;
                   }),
            {0.8f, 0.004f, 0.2f});
    });
}

} // namespace fb::sounds
