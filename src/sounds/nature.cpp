// Nature: popcorn, splashes and the creatures' voices.
#include "sounds/sounds.h"

#include "platform/audio/synth.h"

namespace fb::sounds {

using namespace fb::synth;

ClipRef popcorn(int variant) {
    const int v = std::clamp(variant, 1, kPopcornVariants);
    return cached(variantName("popcorn", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.12f);
        static const float band[kPopcornVariants] = {900, 1100, 1300, 1500, 1700, 2000, 2400, 1200};
        static const float tau[kPopcornVariants] = {0.005f, 0.004f, 0.0045f, 0.0035f,
                                                    0.004f, 0.003f, 0.0025f, 0.006f};
        // A kernel's hull splits: a puff of noise, the hull's body and a thin shell ring.
        auto kernel = [&](int at, float amp) {
            const float f = band[v - 1] * rng.range(0.95f, 1.05f);
            addNoise(x, rng, at, tau[v - 1], amp, Band::Pass, f, 1.2f);
            addMode(x, at, f * 0.8f, 0.012f, 0.5f * amp, rng.range(0, kTwoPi));
            addMode(x, at, f * 2.7f, 0.005f, 0.25f * amp, rng.range(0, kTwoPi));
        };
        kernel(frames(0.002f), 1.0f);
        if (v == 3 || v == 7) kernel(frames(rng.range(0.012f, 0.025f)), 0.4f);
        return finish(name, std::move(x), {0.85f, 0.0002f, 0.02f});
    });
}

ClipRef splash(int variant) {
    const int v = std::clamp(variant, 1, kSplashVariants);
    return cached(variantName("splash", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(1.1f), spray = silence(1.1f);
        const float k = v == 1 ? 1.0f : 0.8f;
        // Something hits the water: the slap, a cloud of bubbles ringing up, and the spray falling back.
        OnePole lp;
        float e = 1.0f;
        const float decay = std::exp(-1.0f / (0.05f * kRate));
        for (int i = 0; i < frames(0.45f); ++i) {
            const float t = static_cast<float>(i) / kRate;
            if (i % 16 == 0) lp.cutoff(800.0f + 5200.0f * std::exp(-t / 0.03f));
            x[i] += lp.lp(rng.bi()) * e * 1.5f;
            e *= decay;
        }
        addMode(x, 0, 90.0f * k, 0.04f, 0.5f);
        for (int i = 0; i < 25; ++i) {
            const float t = 0.01f - 0.15f * std::log(1.0f - rng.uni() * 0.99f);
            const float f0 = rng.range(300.0f, 1600.0f) * k;
            addChirp(x, frames(t), f0, f0 * rng.range(1.3f, 2.0f), rng.range(0.02f, 0.05f),
                     rng.range(0.015f, 0.04f), rng.range(0.15f, 0.5f) * std::exp(-t / 0.4f), 0.002f);
        }
        for (size_t i = 0; i < spray.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            spray[i] = rng.bi() * std::min(1.0f, t / 0.02f) * std::exp(-t / 0.25f);
        }
        filterHigh(spray, 2500.0f);
        mix(x, spray, 0.25f);
        for (int i = 0; i < 12; ++i)
            addMode(x, frames(rng.range(0.1f, 0.8f)), rng.range(1500.0f, 4000.0f), 0.005f,
                    rng.range(0.05f, 0.15f));
        return finish(name, std::move(x), {0.9f, 0.0002f, 0.1f, true});
    });
}

ClipRef cry() {
    return cached("cry", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(1.9f);
        // "Waaaah", then two sobs.
        auto pitch = [](float t) {
            if (t < 1.15f) {
                const float rise = t < 0.2f ? 420.0f + 140.0f * t / 0.2f
                                            : 560.0f - 180.0f * std::max(0.0f, t - 0.7f) / 0.45f;
                return rise * (1.0f + 0.04f * std::sin(kTwoPi * 6.0f * t));
            }
            const float s = std::fmod(t - 1.25f + 10.0f, 0.25f);
            return 480.0f - 320.0f * s;
        };
        auto vowel = [](float t) {
            if (t < 1.15f) return lerp(kVowelU, kVowelA, std::min(1.0f, t / 0.08f));
            return kVowelUh;
        };
        auto level = [](float t) {
            if (t < 1.15f) return std::min({1.0f, t / 0.06f, (1.15f - t) / 0.15f});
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
    return cached("laugh", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(1.5f);
        // Six "ha"s, each an aspirated h into a voiced a, running down in pitch and strength.
        constexpr float kPeriod = 0.19f, kStart = 0.02f;
        auto syllable = [](float t, int& i) {
            i = static_cast<int>((t - kStart) / kPeriod);
            return t - kStart - i * kPeriod;
        };
        auto pitch = [&](float t) {
            int i;
            const float s = syllable(t, i);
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
            if (t < kStart || i >= 6 || s < 0.035f || s > 0.13f) return 0.0f;
            return std::min({1.0f, (s - 0.035f) / 0.01f, (0.13f - s) / 0.04f}) * (1.0f - 0.1f * i);
        };
        auto breath = [&](float t) {
            int i;
            const float s = syllable(t, i);
            if (t < kStart || i >= 6) return 0.0f;
            return s < 0.045f ? 0.5f * std::min(1.0f, s / 0.01f) * (1.0f - 0.1f * i) : 0.04f * level(t);
        };
        voice(x, rng, pitch, vowel, level, breath, 1.3f);
        return finish(name, std::move(x), {0.85f, 0.005f, 0.05f});
    });
}

} // namespace fb::sounds
