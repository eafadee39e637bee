// Kit: the spinner's whirr and the hums of rings and rollers.
#include "sounds/sounds.h"

#include "platform/audio/synth.h"
#include "sounds/levelled.h"

#include <array>

namespace fb::sounds {

using namespace fb::synth;

// The clip is one second of noise with tones added on top. The 12, 4 and 147 Hz rates are whole
// numbers, so each fits whole cycles into that second and meets itself where the loop repeats; a
// rate like 4.5 would jump there.
ClipRef whirrLoop() {
    return levelled("whirr", [](const std::string& name) {
        Rng rng(seedOf(name));
        Biquad air, hiss;
        air.bandpass(900.0f, 0.6f);
        hiss.highpass(4000.0f);
        // The arms sweep the air twelve times a second; bearings hiss underneath.
        Buf x = noiseLayer(1.0f, [&](float t) {
            // Squaring the cosine doubles its 6 Hz to twelve swells a second, with the gain
            // running from 0.55 to 1.
            const float c = std::cos(kPi * 12.0f * t);
            return air(rng.bi()) * (0.55f + 0.45f * c * c) * 1.2f + hiss(rng.bi()) * 0.08f;
        });
        static const float amps[] = {0.3f, 0.15f, 0.1f, 0.06f, 0.035f, 0.025f};
        // The harmonic count must not exceed the entries in amps, which is indexed from n = 1.
        addHarmonics(x, 147, 6, [](int n) { return amps[n - 1]; });
        for (size_t i = 0; i < x.size(); ++i)
            x[i] *= 0.85f + 0.15f * std::sin(kTwoPi * 4.0f * static_cast<float>(i) / kRate);
        return finishLoop(name, std::move(x), 0.6f);
    });
}

ClipRef humLoop(HumKind kind) {
    // The name is both cache key and noise seed, so each kind needs its own.
    return levelled(kind == HumKind::Ring ? "hum/ring" : "hum/roller", [&](const std::string& name) {
        Rng rng(seedOf(name));
        if (kind == HumKind::Ring) {
            Biquad rumble;
            rumble.lowpass(600.0f);
            Buf x = noiseLayer(1.0f, [&](float t) {
                return rumble(rng.bi()) * (0.7f + 0.3f * std::sin(kTwoPi * 6.0f * t)) * 0.5f;
            });
            // A metal ring rolling on a finger: its modes, each a pair one hertz apart, beat slowly.
            const std::array<std::array<float, 2>, 3> modes{{{330, 0.5f}, {907, 0.25f}, {1727, 0.12f}}};
            // The first pair is 330 and 331 Hz at 0.25 each, swelling to 0.5 once per loop.
            for (const auto& m : modes)
                for (float d : {0.0f, 1.0f})
                    addSine(x, m[0] + d, m[1] * 0.5f);
            return finishLoop(name, std::move(x), 0.55f);
        }
        Biquad rumble, grit;
        rumble.lowpass(500.0f);
        grit.lowpass(2000.0f);
        Buf x = noiseLayer(1.0f, [&](float t) {
            // A per-sample chance of 300 / kRate gives about 300 random clicks a second, whatever
            // the sample rate.
            const float g = rng.uni() < 300.0f / kRate ? rng.bi() * 3.0f : 0.0f;
            return rumble(rng.bi()) * 0.6f * (0.75f + 0.25f * std::sin(kTwoPi * 4.0f * t)) + grit(g) * 0.3f;
        });
        addHarmonics(x, 98, 3, [](int n) { return 0.3f / static_cast<float>(n * n); });
        // This swell is in step with the rumble's own, so the rumble dips to 0.5 * 0.6 = 0.3 while
        // the tones dip only to 0.6.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] *= 0.8f + 0.2f * std::sin(kTwoPi * 4.0f * static_cast<float>(i) / kRate);
        return finishLoop(name, std::move(x), 0.55f);
    });
}

} // namespace fb::sounds
