// Nature: popcorn, splashes, the creatures' voices, petals, leaves, plush and water.
#include "sounds/sounds.h"

#include "platform/audio/synth.h"
#include "sounds/levelled.h"

namespace fb::sounds {

using namespace fb::synth;

// Each function here builds a clip as a recipe lambda, handed to levelled with the clip's name.
// The recipe seeds its Rng from that name, so the name fixes where its random sequence starts, and
// an added draw shifts the ones after it. It then sums layers of noise, decaying modes, chirps and
// filtered sweeps into a buffer sized in seconds. One-shots end in finish; the bubble loop ends in
// finishLoop.
ClipRef popcorn(int variant) {
    // Keeps v - 1 a valid index into the tables below: 0 plays variant 1, and a number past the
    // end plays the last one.
    const int v = std::clamp(variant, 1, kPopcornVariants);
    return levelled(variantName("popcorn", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.12f);
        // Frequency and decay pair up by index: variant 7 is the brightest and shortest at 2400 Hz
        // and 2.5 ms, variant 8 the longest at 6 ms. Raising kPopcornVariants without adding
        // entries would leave zeros in both tables.
        static const float band[kPopcornVariants] = {900, 1100, 1300, 1500, 1700, 2000, 2400, 1200};
        static const float tau[kPopcornVariants] = {0.005f, 0.004f, 0.0045f, 0.0035f,
                                                    0.004f, 0.003f, 0.0025f, 0.006f};
        // A kernel's hull splits: a puff of noise, the hull's body and a thin shell ring.
        auto kernel = [&](int at, float amp) {
            // Drawn once per kernel, so the noise and both modes shift together and keep their
            // ratios. Variant 3 lands between 1235 and 1365 Hz.
            const float f = band[v - 1] * rng.range(0.95f, 1.05f);
            addNoise(x, rng, at, tau[v - 1], amp, Band::Pass, f, 1.2f);
            addMode(x, at, f * 0.8f, 0.012f, 0.5f * amp, rng.range(0, kTwoPi));
            addMode(x, at, f * 2.7f, 0.005f, 0.25f * amp, rng.range(0, kTwoPi));
        };
        kernel(frames(0.002f), 1.0f);
        // Two of the variants pop twice: a second kernel at 40% strength, 12 to 25 ms later, with
        // its own frequency and phases.
        if (v == 3 || v == 7) kernel(frames(rng.range(0.012f, 0.025f)), 0.4f);
        return finish(name, std::move(x), {0.85f, 0.0002f, 0.02f});
    });
}

ClipRef splash(int variant) {
    const int v = std::clamp(variant, 1, kSplashVariants);
    return levelled(variantName("splash", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(1.1f), spray = silence(1.1f);
        // Variants past the first are pitched a fifth lower in frequency: the thump drops from 90
        // to 72 Hz and the bubbles start at 240 to 1280 Hz.
        const float k = v == 1 ? 1.0f : 0.8f;
        // Something hits the water: the slap, a cloud of bubbles ringing up, and the spray falling back.
        OnePole lp;
        float e = 1.0f;
        // Per-sample factor for a 50 ms time constant. The loop below runs nine of those, so e is
        // down to about 0.0001 when it stops and the cut makes no step.
        const float decay = std::exp(-1.0f / (0.05f * kRate));
        for (int i = 0; i < frames(0.45f); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The cutoff closes from 6000 Hz towards 800 Hz. It is refreshed every 16 samples
            // rather than on each one, and i = 0 counts, so it is set before the first sample goes
            // through.
            if (i % 16 == 0) lp.cutoff(800.0f + 5200.0f * std::exp(-t / 0.03f));
            x[i] += lp.lp(rng.bi()) * e * 1.5f;
            e *= decay;
        }
        addMode(x, 0, 90.0f * k, 0.04f, 0.5f);
        for (int i = 0; i < 25; ++i) {
            // Turns an even draw into exponentially spread start times, crowded just after the
            // slap and thinning out. The 0.99 keeps the logarithm finite: a draw of 1 gives
            // log(0.01), a start near 0.70 s, still inside the 1.1 s buffer.
            const float t = 0.01f - 0.15f * std::log(1.0f - rng.uni() * 0.99f);
            const float f0 = rng.range(300.0f, 1600.0f) * k;
            addChirp(x, frames(t), f0, f0 * rng.range(1.3f, 2.0f), rng.range(0.02f, 0.05f),
                     rng.range(0.015f, 0.04f), rng.range(0.15f, 0.5f) * std::exp(-t / 0.4f), 0.002f);
        }
        for (size_t i = 0; i < spray.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            spray[i] = rng.bi() * std::min(1.0f, t / 0.02f) * std::exp(-t / 0.25f);
        }
        // The spray has a buffer of its own so this high pass can strip its lows without touching
        // the thump and bubbles already in x. It has to run before the mix.
        filterHigh(spray, 2500.0f);
        mix(x, spray, 0.25f);
        for (int i = 0; i < 12; ++i)
            addMode(x, frames(rng.range(0.1f, 0.8f)), rng.range(1500.0f, 4000.0f), 0.005f,
                    rng.range(0.05f, 0.15f));
        return finish(name, std::move(x), {0.9f, 0.0002f, 0.1f, true});
    });
}

// The four curves passed to voice share one timeline: the wail until 1.15 s, then sobs at 1.25 and
// 1.5 s. Move a boundary in one and the others must follow.
ClipRef cry() {
    return levelled("cry", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(1.9f);
        // "Waaaah", then two sobs.
        auto pitch = [](float t) {
            if (t < 1.15f) {
                // Climbs from 420 to 560 Hz in 0.2 s, holds until 0.7 s, then sinks to 380 Hz at
                // 1.15 s. The line after adds a 4% vibrato at 6 Hz.
                const float rise = t < 0.2f ? 420.0f + 140.0f * t / 0.2f
                                            : 560.0f - 180.0f * std::max(0.0f, t - 0.7f) / 0.45f;
                return rise * (1.0f + 0.04f * std::sin(kTwoPi * 6.0f * t));
            }
            // Time since the latest sob began, on the 0.25 s spacing of the sobs. fmod keeps the
            // sign of its argument, so 10, forty whole periods, is added to keep it positive: t =
            // 1.2 gives 0.2, not -0.05.
            const float s = std::fmod(t - 1.25f + 10.0f, 0.25f);
            return 480.0f - 320.0f * s;
        };
        auto vowel = [](float t) {
            if (t < 1.15f) return lerp(kVowelU, kVowelA, std::min(1.0f, t / 0.015f));
            return kVowelUh;
        };
        auto level = [](float t) {
            // The lowest of ceiling, 12 ms attack and 150 ms release wins. The release reaches
            // zero exactly at 1.15 s, so the change of branch makes no jump.
            if (t < 1.15f) return std::min({1.0f, t / 0.012f, (1.15f - t) / 0.15f});
            for (float s : {1.25f, 1.5f})
                if (t >= s && t < s + 0.15f)
                    return std::min({1.0f, (t - s) / 0.02f, (s + 0.15f - t) / 0.06f}) * 0.7f;
            return 0.0f;
        };
        auto breath = [&level](float t) { return 0.08f * level(t); };
        voice(x, rng, pitch, vowel, level, breath, 1.25f);
        return finish(name, std::move(x), {0.85f, 0.005f, 0.05f});
    });
}

ClipRef laugh() {
    return levelled("laugh", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(1.5f);
        // Six "ha"s, each an aspirated h into a voiced a, running down in pitch and strength.
        constexpr float kPeriod = 0.19f, kStart = 0.02f;
        // Splits t into a syllable number, written to i, and the time since that syllable began.
        // Before kStart the cast truncates to 0 and the returned time is negative, which is why
        // level and breath test t < kStart themselves.
        auto syllable = [](float t, int& i) {
            i = static_cast<int>((t - kStart) / kPeriod);
            return t - kStart - i * kPeriod;
        };
        auto pitch = [&](float t) {
            int i;
            const float s = syllable(t, i);
            // Each syllable starts 25 Hz below the last and droops 12% over its first 120 ms: the
            // third goes from 510 to about 449 Hz.
            return (560.0f - 25.0f * i) * (1.0f - 0.12f * std::min(1.0f, s / 0.12f));
        };
        auto vowel = [&](float t) {
            int i;
            const float s = syllable(t, i);
            return lerp(kVowelI, kVowelA, std::min(1.0f, s / 0.05f));
        };
        auto level = [&](float t) {
            int i;
            const float s = syllable(t, i);
            // The voice sounds only from 35 to 130 ms of each 190 ms syllable, leaving the start
            // to the breath. The sixth ends by 1.10 s, well inside the buffer.
            if (t < kStart || i >= 6 || s < 0.035f || s > 0.13f) return 0.0f;
            return std::min({1.0f, (s - 0.035f) / 0.01f, (0.13f - s) / 0.04f}) * (1.0f - 0.1f * i);
        };
        auto breath = [&](float t) {
            int i;
            const float s = syllable(t, i);
            if (t < kStart || i >= 6) return 0.0f;
            // The h lasts 45 ms, 10 ms into the voiced part, so the two overlap instead of leaving
            // a hole. After that the breath follows level, and so falls silent between syllables.
            return s < 0.045f ? 0.5f * std::min(1.0f, s / 0.01f) * (1.0f - 0.1f * i) : 0.04f * level(t);
        };
        voice(x, rng, pitch, vowel, level, breath, 1.3f);
        return finish(name, std::move(x), {0.85f, 0.005f, 0.05f});
    });
}

ClipRef petalPluck() {
    return levelled("leaf/pluck", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.22f);
        // The stem's fibres give: a dry tick, a short tear of papery noise, and the petal's light flutter.
        addTick(x, rng, 0, 0.8f, 3200.0f, Band::High, 0.0012f,
                {{{1900, 0.006f, 0.5f}}, {{3100, 0.004f, 0.3f}}});
        Biquad tear;
        tear.bandpass(2600.0f, 1.4f);
        const int n = frames(0.05f);
        for (int i = 0; i < n; ++i) {
            // u runs from 0 to 1 over the 50 ms tear: a rise over the first tenth, then a straight
            // fall to nothing. The tear starts 3 ms in, behind the tick.
            const float u = static_cast<float>(i) / n;
            x[frames(0.003f) + i] += tear(rng.bi()) * std::min(1.0f, u / 0.1f) * (1.0f - u) * 1.6f;
        }
        addNoise(x, rng, frames(0.05f), 0.05f, 0.18f, Band::Pass, 1200.0f, 0.7f);
        return finish(name, std::move(x), {0.8f, 0.0003f, 0.04f, true});
    });
}

ClipRef leafRustle() {
    return levelled("leaf/rustle", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float len = 0.6f;
        Buf x = silence(len);
        // Leaves brushing each other: many crisp grains, denser at first, through a bright band.
        addImpulses(x, rng, 0, frames(len), 900.0f,
                    [](float t) { return std::exp(-t / 0.22f) * std::min(1.0f, t / 0.006f); });
        // Filters the whole buffer, so it belongs after the grains and before the body and the
        // knock: their 900 and 240 Hz would be mostly lost in a band around 3400 Hz.
        filterBand(x, 3400.0f, 0.8f);
        Biquad body;
        body.bandpass(900.0f, 0.6f);
        for (size_t i = 0; i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            x[i] += body(rng.bi()) * 0.25f * std::exp(-t / 0.15f) * std::min(1.0f, t / 0.006f);
        }
        // A stem or two knocking on the soil.
        addMode(x, frames(rng.range(0.15f, 0.3f)), 240.0f, 0.02f, 0.15f);
        return finish(name, std::move(x), {0.75f, 0.002f, 0.08f, true});
    });
}

ClipRef plushSquish() {
    return levelled("plush/squish", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.45f);
        // Stuffing pressed flat: a muffled puff of air out of the fabric, its soft thump and a brush of
        // cloth.
        Biquad puff, cloth;
        puff.lowpass(650.0f, 0.9f);
        cloth.bandpass(2400.0f, 0.9f);
        for (size_t i = 0; i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float env = std::min(1.0f, t / 0.03f) * std::exp(-t / 0.11f);
            x[i] += puff(rng.bi()) * env * 1.4f + cloth(rng.bi()) * env * 0.12f;
            // The phase is the bracket times t, not a running sum, so the heard pitch starts at
            // 155 Hz, passes 95 Hz at 40 ms, dips to about 87 Hz near 80 ms and settles back to
            // 95.
            x[i] +=
                std::sin(kTwoPi * (95.0f + 60.0f * std::exp(-t / 0.04f)) * t) * std::exp(-t / 0.06f) * 0.35f;
        }
        return finish(name, std::move(x), {0.8f, 0.004f, 0.05f, true});
    });
}

ClipRef fishFlick() {
    return levelled("fish/flick", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.3f);
        // A tail whips round: a swish of water rising in pitch, then the bubbles it leaves.
        Biquad swish;
        const int n = frames(0.09f);
        for (int i = 0; i < n; ++i) {
            const float u = static_cast<float>(i) / n;
            // The centre climbs from 500 to nearly 2300 Hz in steps of 16 samples. By the end the
            // square root below has cut the gain to about 0.47.
            if (i % 16 == 0) swish.bandpass(500.0f + 1800.0f * u, 2.5f);
            // A wider band is a louder one: held level as it rises.
            x[i] += swish(rng.bi()) * std::min(1.0f, u / 0.08f) * (1.0f - 0.6f * u) * 3.0f *
                    std::sqrt(500.0f / (500.0f + 1800.0f * u));
        }
        // The jitter of up to 20 ms is less than the 40 ms step, so the bubbles keep their order
        // while each is weaker than the last, from 0.12 down to 0.06.
        for (int k = 0; k < 4; ++k) {
            const float f0 = rng.range(700.0f, 1300.0f);
            addChirp(x, frames(0.05f + 0.04f * k + rng.range(0.0f, 0.02f)), f0, f0 * 1.8f, 0.03f, 0.018f,
                     0.12f - 0.02f * k, 0.002f);
        }
        return finish(name, std::move(x), {0.8f, 0.002f, 0.04f, true});
    });
}

ClipRef bubbleLoop() {
    return levelled("bubbles", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float len = 4.0f;
        Biquad murmur;
        murmur.lowpass(500.0f);
        OnePole slow;
        // Noise slowed to 2 Hz makes the murmur swell and sink at random. The 0.25 added to its
        // absolute value is a floor, so the water never stops.
        slow.cutoff(2.0f);
        // The pump's soft water murmur under a steady stream of small bubbles reaching the surface.
        Buf x =
            noiseLayer(len, [&](float) { return murmur(rng.bi()) * (0.25f + std::fabs(slow.lp(rng.bi()))); });
        // Bubbles may start right up to the loop's end; the extra kSeam seconds give a late one
        // room to ring before foldSeam deals with the overhang.
        Buf pops = silence(len + kSeam);
        for (int i = 0; i < 70; ++i) {
            const float f0 = rng.range(500.0f, 1400.0f);
            addChirp(pops, frames(rng.range(0.0f, len)), f0, f0 * rng.range(1.4f, 2.0f), 0.03f,
                     rng.range(0.01f, 0.025f), rng.range(0.1f, 0.35f), 0.002f);
        }
        foldSeam(pops, frames(len));
        mix(x, pops, 1.0f);
        return finishLoop(name, std::move(x), 0.5f);
    });
}

} // namespace fb::sounds
