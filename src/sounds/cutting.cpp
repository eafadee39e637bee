// Cutting: blades through sand and soap, pipes cracking, a zipper, slime and a juicer.
#include "sounds/sounds.h"

#include "platform/audio/synth.h"
#include "sounds/levelled.h"

#include <algorithm>

namespace fb::sounds {

using namespace fb::synth;

ClipRef cut(CutKind kind, int variant) {
    const int v = std::clamp(variant, 1, kCutVariants);
    return levelled(
        variantName(kind == CutKind::Sand ? "cut/sand" : "cut/soap", v), [&](const std::string& name) {
            Rng rng(seedOf(name));
            if (kind == CutKind::Sand) {
                const float dur = spread(v, kCutVariants, 0.5f, 0.7f, rng);
                // Room after the stroke for the last grains to die away.
                Buf grains = silence(dur + 0.06f), bed = silence(dur);
                const auto env = [dur](float t) { return std::min({1.0f, t / 0.006f, (dur - t) / 0.12f}); };
                // Countless grains giving way, soft and close.
                addImpulses(grains, rng, 0, frames(dur), 2600.0f, env, 0.1f);
                filterBand(grains, 2400.0f, 0.7f);
                filterLow(grains, 5000.0f);
                for (size_t i = 0; i < bed.size(); ++i)
                    bed[i] = rng.bi() * env(static_cast<float>(i) / kRate);
                filterLow(bed, 1400.0f);
                mix(grains, bed, 0.35f);
                return finish(name, std::move(grains), {0.6f, 0.01f, 0.04f});
            }
            const float dur = spread(v, kCutVariants, 0.4f, 0.55f, rng);
            Buf x = silence(dur + 0.12f), hiss = silence(dur);
            const auto env = [dur](float t) { return std::min({1.0f, t / 0.02f, (dur - t) / 0.06f}); };
            // Crisp, crunchy flakes as the blade goes through, over a smooth hiss.
            addImpulses(x, rng, 0, frames(dur), 900.0f, env, 0.3f);
            filterBand(x, 4500.0f, 1.0f);
            for (size_t i = 0; i < hiss.size(); ++i)
                hiss[i] = rng.bi() * env(static_cast<float>(i) / kRate);
            filterHigh(hiss, 3000.0f);
            mix(x, hiss, 0.2f);
            // The blade bites in, and at the end meets the board.
            addNoise(x, rng, 0, 0.012f, 1.8f, Band::Pass, 4000.0f, 0.9f);
            const int end = frames(dur - 0.01f);
            addMode(x, end, 220.0f, 0.03f, 0.15f);
            addNoise(x, rng, end, 0.006f, 0.15f, Band::Low, 800.0f);
            return finish(name, std::move(x), {0.7f, 0.005f, 0.03f});
        });
}

ClipRef pipeCrack(int variant) {
    const int v = std::clamp(variant, 1, kPipeCrackVariants);
    return levelled(variantName("crack/pipe", v), [&](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.35f);
        const float k = spread(v, kPipeCrackVariants, 0.85f, 1.15f, rng);
        // A brittle shell snaps, the hollow pipe thunks under it, then crumbs break off.
        addTick(x, rng, frames(0.002f), 0.8f, 1800.0f, Band::Pass, 0.004f,
                {{{1300 * k, 0.02f, 0.5f}}, {{2100 * k, 0.012f, 0.4f}}, {{3400 * k, 0.008f, 0.3f}}});
        addChirp(x, frames(0.002f), 330.0f * k, 170.0f * k, 0.02f, 0.03f, 1.1f, 0.0008f);
        addNoise(x, rng, frames(0.002f), 0.01f, 0.5f, Band::Low, 450.0f);
        const int crumbs = rng.irange(6, 12);
        for (int i = 0; i < crumbs; ++i) {
            const float t = rng.range(0.01f, 0.25f);
            const float a = std::exp(-t / 0.08f) * rng.range(0.2f, 0.6f);
            addTick(x, rng, frames(t), a, 2500.0f, Band::Pass, 0.0015f,
                    {{{rng.range(1500, 5000), 0.004f, 0.6f}}});
        }
        return finish(name, std::move(x), {0.9f, 0.0003f, 0.03f});
    });
}

ClipRef zipper() {
    return levelled("zipper", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 0.7f;
        Buf x = silence(dur + 0.02f), rub = silence(dur);
        // Teeth part faster as the pull gets going, then slow as it runs out.
        float t = 0.0f;
        while (t < dur) {
            const float rate = t < 0.05f   ? 160.0f + 60.0f * t / 0.05f
                               : t < 0.55f ? 220.0f
                                           : 220.0f - 700.0f * (t - 0.55f);
            // The slider bites into the first tooth hardest.
            const float a =
                (t == 0.0f ? 1.3f : rng.range(0.6f, 1.0f)) * std::min(1.0f, (dur - t) / 0.08f + 0.3f);
            addNoise(x, rng, frames(t), 0.0006f, a, Band::High, 2500.0f);
            addMode(x, frames(t), 3200.0f * rng.range(0.9f, 1.1f), 0.002f, 0.4f * a, rng.range(0, kTwoPi));
            t += 1.0f / std::max(rate, 60.0f) * rng.range(0.85f, 1.15f);
        }
        for (size_t i = 0; i < rub.size(); ++i) {
            const float s = static_cast<float>(i) / kRate;
            rub[i] = rng.bi() * std::min({1.0f, s / 0.008f, (dur - s) / 0.06f});
        }
        filterBand(rub, 1800.0f, 0.7f);
        mix(x, rub, 0.12f);
        return finish(name, std::move(x), {0.8f, 0.002f, 0.02f});
    });
}

ClipRef squelchLoop() {
    return levelled("squelch", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float len = 2.0f;
        Biquad wet;
        wet.lowpass(700.0f);
        OnePole slow;
        slow.cutoff(3.0f);
        Buf x = noiseLayer(
            len, [&](float) { return wet(rng.bi()) * (0.1f + 2.0f * std::fabs(slow.lp(rng.bi()))); });
        Buf grains = silence(len + kSeam);
        // Wet pockets of air squeezed out: resonant noise sweeping in pitch, with a little bubble or two.
        const int count = 14;
        for (int g = 0; g < count; ++g) {
            const float at = (static_cast<float>(g) + rng.range(0.1f, 0.9f)) * len / count;
            const float dur = rng.range(0.06f, 0.16f);
            const float fa = rng.range(250.0f, 420.0f), fb = rng.range(700.0f, 1400.0f);
            const bool up = rng.uni() < 0.6f;
            Biquad f;
            const int start = frames(at), n = frames(dur);
            for (int i = 0; i < n && start + i < static_cast<int>(grains.size()); ++i) {
                const float u = static_cast<float>(i) / n;
                if (i % 16 == 0) f.bandpass(up ? fa + (fb - fa) * u : fb + (fa - fb) * u, 6.0f);
                const float env = std::min(1.0f, u / 0.12f) * (1.0f - u) * (1.0f - u);
                grains[start + i] += f(rng.bi()) * env * 4.0f;
            }
            for (int b = rng.irange(0, 2); b > 0; --b) {
                const float f0 = rng.range(600.0f, 1500.0f);
                addChirp(grains, start + frames(rng.range(0.0f, dur)), f0, f0 * 1.6f, 0.02f,
                         rng.range(0.01f, 0.02f), 0.25f, 0.002f);
            }
        }
        foldSeam(grains, frames(len));
        mix(x, grains, 1.0f);
        return finishLoop(name, std::move(x), 0.6f);
    });
}

ClipRef juicerLoop() {
    return levelled("juicer", [](const std::string& name) {
        Rng rng(seedOf(name));
        Biquad rattle, pulp;
        rattle.bandpass(1500.0f, 1.2f);
        pulp.lowpass(900.0f);
        Buf x = noiseLayer(1.0f, [&](float t) {
            const float c = std::cos(kPi * 10.0f * t);
            return rattle(rng.bi()) * 0.25f * c * c + pulp(rng.bi()) * 0.25f;
        });
        // The motor: a buzzy 100 Hz with its harmonics and a thin whine.
        addHarmonics(x, 100, 20, [](int n) { return 0.35f / std::pow(static_cast<float>(n), 1.3f); });
        addHarmonics(x, 1225, 1, [](int) { return 0.03f; });
        Buf drops = silence(1.0f + kSeam);
        for (int i = 0; i < 20; ++i) {
            const float f0 = rng.range(400.0f, 1100.0f);
            addChirp(drops, frames(rng.range(0.0f, 1.0f)), f0, f0 * 1.5f, 0.02f, 0.012f, 0.2f, 0.002f);
        }
        foldSeam(drops, frames(1.0f));
        mix(x, drops, 1.0f);
        return finishLoop(name, std::move(x), 0.6f);
    });
}

ClipRef creakLoop() {
    return levelled("creak", [](const std::string& name) {
        Rng rng(seedOf(name));
        // Metal bending: stick-slip, a run of small resonant catches whose pace wanders.
        const int len = frames(1.0f);
        Buf x(static_cast<size_t>(len + frames(kSeam)), 0.0f);
        float t = 0.0f;
        while (t < 1.0f + kSeam) {
            const float pace = 38.0f + 22.0f * std::sin(2.0f * kPi * 2.0f * t) + rng.range(-6.0f, 6.0f);
            const float amp = rng.range(0.5f, 1.0f);
            addMode(x, frames(t), 410.0f + rng.range(-25.0f, 25.0f), 0.007f, amp);
            addMode(x, frames(t), 1130.0f + rng.range(-60.0f, 60.0f), 0.003f, amp * 0.35f);
            t += 1.0f / pace;
        }
        foldSeam(x, len);
        return finishLoop(name, std::move(x), 0.55f);
    });
}

ClipRef motorLoop() {
    return levelled("motor", [](const std::string& name) {
        Rng rng(seedOf(name));
        Biquad gears;
        gears.bandpass(2200.0f, 1.5f);
        Buf x = noiseLayer(1.0f, [&](float tt) {
            const float c = std::cos(kPi * 24.0f * tt);
            return gears(rng.bi()) * (0.08f + 0.06f * c * c);
        });
        // A geared motor: a low hum with strong harmonics and the whine of its gears.
        addHarmonics(x, 60, 24, [](int n) { return 0.32f / std::pow(static_cast<float>(n), 1.1f); });
        addSine(x, 960.0f, 0.05f);
        addSine(x, 1440.0f, 0.025f);
        return finishLoop(name, std::move(x), 0.6f);
    });
}

ClipRef thud() {
    return levelled("thud", [](const std::string& name) {
        Rng rng(seedOf(name));
        // Something soft and springy landing: a low knock, then two smaller bounces.
        Buf x = silence(0.45f);
        const float at[] = {0.0f, 0.13f, 0.22f};
        const float amp[] = {1.0f, 0.35f, 0.12f};
        for (int i = 0; i < 3; ++i) {
            addMode(x, frames(at[i]), 72.0f, 0.07f, amp[i]);
            addMode(x, frames(at[i]), 150.0f, 0.03f, amp[i] * 0.5f);
            addNoise(x, rng, frames(at[i]), 0.015f, amp[i] * 0.3f, Band::Low, 500.0f);
        }
        return finish(name, std::move(x), {0.8f, 0.001f, 0.05f, true});
    });
}

ClipRef pourLoop() {
    return levelled("pour", [](const std::string& name) {
        Rng rng(seedOf(name));
        // Juice running into a glass: a soft rushing stream with small bubbles gulping up through it.
        Biquad stream, body;
        stream.bandpass(1800.0f, 0.7f);
        body.lowpass(500.0f);
        Buf x = noiseLayer(1.0f, [&](float t) {
            const float swell = 0.8f + 0.2f * std::sin(2.0f * kPi * 3.0f * t);
            return (stream(rng.bi()) * 0.22f + body(rng.bi()) * 0.3f) * swell;
        });
        Buf bubbles = silence(1.0f + kSeam);
        for (int i = 0; i < 34; ++i) {
            const float f0 = rng.range(500.0f, 1400.0f);
            addChirp(bubbles, frames(rng.range(0.0f, 1.0f)), f0, f0 * 1.8f, 0.015f, 0.01f,
                     rng.range(0.1f, 0.3f), 0.002f);
        }
        foldSeam(bubbles, frames(1.0f));
        mix(x, bubbles, 1.0f);
        return finishLoop(name, std::move(x), 0.6f);
    });
}

ClipRef podSqueak(int variant) {
    variant = std::clamp(variant, 1, kPodSqueakVariants);
    return levelled(variantName("squeak/pod", variant), [variant](const std::string& name) {
        Rng rng(seedOf(name));
        // A fresh pod pressed between fingers: a short rubbery squeak, its pitch rising as the skin
        // stretches.
        const float f0 = spread(variant, kPodSqueakVariants, 620.0f, 900.0f, rng);
        const float len = rng.range(0.09f, 0.14f);
        Buf x = silence(len * 4.2f + 0.05f); // the squeak rings out to silence
        addChirp(x, 0, f0, f0 * 1.35f, len, len * 0.6f, 1.0f, 0.004f);
        addChirp(x, 0, f0 * 2.01f, f0 * 2.7f, len, len * 0.4f, 0.35f, 0.004f);
        addNoise(x, rng, 0, len * 0.5f, 0.18f, Band::Pass, f0 * 3.0f, 1.5f);
        return finish(name, std::move(x), {0.8f, 0.002f, 0.03f, true});
    });
}

ClipRef ratchet() {
    return levelled("ratchet", [](const std::string& name) {
        Rng rng(seedOf(name));
        // A nut run along a bolt by a ratchet: a quick run of metal clicks, each a pawl dropping into a
        // tooth.
        Buf x = silence(0.36f);
        for (int i = 0; i < 6; ++i) {
            const float at = 0.05f * static_cast<float>(i) + rng.range(-0.004f, 0.004f);
            const float amp = i == 5 ? 0.7f : rng.range(0.75f, 1.0f);
            addTick(x, rng, frames(at), amp, 5200.0f, Band::High, 0.0025f,
                    {{2900.0f, 0.012f, 0.5f}, {4700.0f, 0.006f, 0.35f}, {1350.0f, 0.02f, 0.25f}});
        }
        return finish(name, std::move(x), {0.85f, 0.0005f, 0.02f, true});
    });
}

ClipRef noteCounterLoop() {
    return levelled("counter", [](const std::string& name) {
        Rng rng(seedOf(name));
        // A note counter: paper notes flicking past a roller at speed over a small motor's hum.
        const int len = frames(1.0f);
        Buf x(static_cast<size_t>(len + frames(kSeam)), 0.0f);
        for (float t = 0.0f; t < 1.0f + kSeam; t += 1.0f / 32.0f)
            addNoise(x, rng, frames(t + rng.range(-0.002f, 0.002f)), 0.006f, rng.range(0.5f, 0.8f),
                     Band::Pass, 3200.0f, 1.2f);
        foldSeam(x, len);
        addHarmonics(x, 90, 12, [](int n) { return 0.12f / static_cast<float>(n); });
        return finishLoop(name, std::move(x), 0.55f);
    });
}

} // namespace fb::sounds
