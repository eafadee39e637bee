// Motion: bowling pins, rolling balls, plastic ball ticks, a hollow wooden clack, the fan, and the
// tap-and-count and mechanism toys.
#include "sounds/sounds.h"

#include "platform/audio/synth.h"
#include "sounds/levelled.h"

namespace fb::sounds {

using namespace fb::synth;

ClipRef pinHit(int variant) {
    const int v = std::clamp(variant, 1, kPinVariants);
    return levelled(variantName("pin", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.6f);
        // A hollow maple pin: a bright clonk, and in the bigger hits other pins clattering after it.
        auto clonk = [&](int at, float amp, float k) {
            addTick(x, rng, at, amp, 5000.0f, Band::Low, 0.002f,
                    {{{420 * k, 0.09f, 1.0f}},
                     {{980 * k, 0.05f, 0.7f}},
                     {{1720 * k, 0.03f, 0.45f}},
                     {{2650 * k, 0.015f, 0.25f}}});
        };
        clonk(0, 1.0f, rng.range(0.92f, 1.08f));
        for (int i = 1; i < v; ++i)
            clonk(frames(rng.range(0.04f, 0.3f)), rng.range(0.2f, 0.5f), rng.range(0.85f, 1.15f));
        return finish(name, std::move(x), {0.9f, 0.0003f, 0.05f});
    });
}

ClipRef laneRollLoop() {
    return levelled("roll/lane", [](const std::string& name) {
        Rng rng(seedOf(name));
        Biquad body, boards;
        body.lowpass(180.0f);
        boards.lowpass(900.0f);
        // A heavy ball on maple: a low rumble, the boards' joints ticking past, a slow swell as it turns.
        Buf x = noiseLayer(1.0f, [&](float t) {
            const float seam = rng.uni() < 40.0f / kRate ? rng.bi() * 4.0f : 0.0f;
            return body(rng.bi()) * 1.6f * (0.85f + 0.15f * std::sin(kTwoPi * 2.0f * t)) +
                   boards(seam) * 0.25f;
        });
        addHarmonics(x, 49, 3, [](int n) { return 0.12f / static_cast<float>(n * n); });
        return finishLoop(name, std::move(x), 0.6f);
    });
}

ClipRef marbleRoll() {
    return levelled("roll/marble", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 3.2f;
        Buf x = silence(dur);
        Biquad roll;
        roll.bandpass(1400.0f, 0.9f);
        // A small hard ball down a wooden track: a bright purr with the ticks of the rail, fading out.
        for (size_t i = 0; i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float env = std::min(1.0f, t / 0.008f) * (1.0f - 0.35f * t / dur);
            x[i] = roll(rng.bi()) * 0.5f * env * (0.8f + 0.2f * std::sin(kTwoPi * 9.0f * t));
        }
        for (float t = 0.02f; t < dur - 0.1f; t += rng.range(0.05f, 0.11f))
            addTick(x, rng, frames(t), rng.range(0.15f, 0.3f), 3000.0f, Band::High, 0.001f,
                    {{{2100, 0.006f, 0.6f}}, {{4300, 0.003f, 0.3f}}});
        return finish(name, std::move(x), {0.7f, 0.01f, 0.25f});
    });
}

ClipRef plasticTick(int variant) {
    const int v = std::clamp(variant, 1, kTickVariants);
    return levelled(variantName("tick/plastic", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        const float k = spread(v, kTickVariants, 0.88f, 1.14f, rng);
        Buf x = silence(0.13f);
        // A hollow plastic ball dropping onto others: a soft tick and one small bounce.
        auto tick = [&](int at, float amp) {
            addTick(x, rng, at, amp, 3500.0f, Band::Low, 0.0015f,
                    {{{1850 * k, 0.012f, 0.7f}}, {{3300 * k, 0.007f, 0.35f}}, {{5200 * k, 0.004f, 0.15f}}});
        };
        tick(0, 1.0f);
        tick(frames(rng.range(0.035f, 0.05f)), 0.3f);
        return finish(name, std::move(x), {0.7f, 0.0003f, 0.01f});
    });
}

ClipRef hollowClack() {
    return levelled("clack/hollow", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.45f);
        // A stick landing in a wooden box: the knock, the box's hollow body ringing, a small rattle after.
        addTick(
            x, rng, 0, 1.0f, 4000.0f, Band::Low, 0.002f,
            {{{310, 0.08f, 1.0f}}, {{760, 0.045f, 0.6f}}, {{1480, 0.025f, 0.4f}}, {{2300, 0.012f, 0.2f}}});
        addTick(x, rng, frames(0.06f), 0.35f, 3000.0f, Band::Low, 0.0015f, {{{820, 0.03f, 0.5f}}});
        addTick(x, rng, frames(0.11f), 0.15f, 3000.0f, Band::Low, 0.0015f, {{{900, 0.02f, 0.4f}}});
        return finish(name, std::move(x), {0.85f, 0.0003f, 0.05f});
    });
}

ClipRef fanRunLoop() {
    return levelled("fan/run", [](const std::string& name) {
        Rng rng(seedOf(name));
        OnePole a, b;
        a.cutoff(1200.0f);
        b.cutoff(1200.0f);
        // Air pushed by three blades at twenty turns a second: a 60 Hz beat in the rush.
        Buf x = noiseLayer(1.0f, [&](float t) {
            return b.lp(a.lp(rng.bi())) * 2.5f * (1.0f + 0.15f * std::sin(kTwoPi * 60.0f * t));
        });
        addHarmonics(x, 60, 3, [](int n) { return 0.25f / static_cast<float>(n * n); });
        addHarmonics(x, 100, 2, [](int n) { return 0.05f / static_cast<float>(n); });
        return finishLoop(name, std::move(x), 0.55f);
    });
}

ClipRef fanRunDown() {
    return levelled("fan/rundown", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 3.0f;
        Buf x = silence(dur);
        OnePole a, b;
        float phase = 0.0f, speed = 1.0f, hum = 0.05f;
        const float slow = std::exp(-1.0f / (0.9f * kRate)), off = std::exp(-1.0f / (0.05f * kRate));
        for (size_t i = 0; i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Power off: the blades coast down and the rush thins out with them.
            speed *= slow;
            hum *= off;
            const float turns = 20.0f * speed;
            if (i % 64 == 0) {
                a.cutoff(200.0f + 1000.0f * speed);
                b.cutoff(200.0f + 1000.0f * speed);
            }
            phase += kTwoPi * 3.0f * turns / kRate;
            if (phase > kTwoPi) phase -= kTwoPi;
            const float sn = std::sin(phase), cs = std::cos(phase);
            const float air = b.lp(a.lp(rng.bi())) * 2.5f * (1.0f + 0.15f * sn);
            const float blade = 0.25f * sn + 0.12f * sn * cs;
            x[i] = (air + blade) * speed * std::sqrt(speed) + hum * std::sin(kTwoPi * 100.0f * t);
        }
        return finish(name, std::move(x), {0.55f, 0.005f, 0.2f});
    });
}

} // namespace fb::sounds

// [SECTION] the tap-and-count and mechanism toys

namespace fb::sounds {

ClipRef carDrive() {
    return levelled("car/drive", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 1.1f;
        Buf x = silence(dur);
        Biquad body, tyres;
        body.lowpass(700.0f, 1.2f);
        tyres.bandpass(2200.0f, 0.7f);
        float phase = 0.9f; // the first firing comes at once
        for (size_t i = 0; i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // A tiny two-stroke revving up as the car pulls away, then fading into the distance.
            const float rev =
                38.0f + 55.0f * (1.0f - std::exp(-t / 0.35f)) + 4.0f * std::sin(kTwoPi * 7.0f * t);
            phase += rev / kRate;
            if (phase >= 1.0f) phase -= 1.0f;
            const float pulse = std::exp(-phase * 9.0f) - 0.11f;
            const float env = std::min(1.0f, t / 0.002f) * std::exp(-t / 0.55f);
            x[i] = (body(pulse + 0.25f * rng.bi()) * 1.4f + tyres(rng.bi()) * 0.08f * (t / dur)) * env;
        }
        return finish(name, std::move(x), {0.7f, 0.002f, 0.15f, true});
    });
}

ClipRef insectSquish(int variant) {
    const int v = std::clamp(variant, 1, kSquishVariants);
    return levelled(variantName("squish", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.3f);
        const float k = spread(v, kSquishVariants, 0.85f, 1.15f, rng);
        // The shell cracks, then the soft body gives with a wet little squelch.
        for (int c = 0; c < 4; ++c)
            addTick(x, rng, frames(rng.range(0.0f, 0.012f)), rng.range(0.4f, 0.8f), 4200.0f * k, Band::High,
                    0.0015f, {{{2600 * k, 0.006f, 0.4f}}});
        addChirp(x, frames(0.008f), 420.0f * k, 140.0f * k, 0.09f, 0.05f, 0.7f, 0.004f);
        addNoise(x, rng, frames(0.01f), 0.05f, 0.5f, Band::Pass, 900.0f * k, 1.6f);
        return finish(name, std::move(x), {0.85f, 0.0003f, 0.04f, true});
    });
}

ClipRef biteCrunch(int variant) {
    const int v = std::clamp(variant, 1, kCrunchVariants);
    return levelled(variantName("crunch", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = spread(v, kCrunchVariants, 0.22f, 0.34f, rng);
        Buf x = silence(dur + 0.05f);
        // Teeth through a crisp bake: a dense burst of cracks thinning out, over a dull jaw thump.
        Buf cracks = silence(dur);
        addImpulses(cracks, rng, 0, frames(dur), 2600.0f,
                    [dur](float t) { return std::exp(-3.5f * t / dur); });
        filterBand(cracks, 2400.0f * rng.range(0.9f, 1.1f), 0.9f);
        mix(x, cracks, 1.0f);
        addNoise(x, rng, 0, 0.03f, 0.4f, Band::Low, 500.0f);
        addChirp(x, 0, 160.0f, 90.0f, 0.04f, 0.03f, 0.35f, 0.002f);
        return finish(name, std::move(x), {0.85f, 0.0005f, 0.03f, true});
    });
}

ClipRef padlockClick() {
    return levelled("padlock/click", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.2f);
        // The key's wards passing the last pin: a crisp steel tick with a short brassy ring.
        addTick(x, rng, 0, 1.0f, 5000.0f, Band::High, 0.0008f,
                {{{3100, 0.012f, 0.6f}}, {{5200, 0.008f, 0.4f}}, {{7400, 0.005f, 0.25f}}});
        addTick(x, rng, frames(0.018f), 0.45f, 4000.0f, Band::High, 0.0006f, {{{2700, 0.01f, 0.4f}}});
        return finish(name, std::move(x), {0.8f, 0.0001f, 0.03f});
    });
}

ClipRef padlockClunk() {
    return levelled("padlock/clunk", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.45f);
        // The bolt lets go (a click) and the heavy shackle slams against its stop in the brass body.
        addTick(x, rng, 0, 0.6f, 4500.0f, Band::High, 0.0008f, {{{3300, 0.01f, 0.5f}}});
        const int at = frames(0.01f);
        addChirp(x, at, 150.0f, 70.0f, 0.05f, 0.06f, 1.0f, 0.001f);
        addTick(x, rng, at, 0.9f, 2500.0f, Band::Low, 0.003f,
                {{{620, 0.05f, 0.7f}}, {{1380, 0.04f, 0.5f}}, {{2240, 0.03f, 0.35f}}, {{3560, 0.02f, 0.2f}}});
        return finish(name, std::move(x), {0.9f, 0.0001f, 0.06f, true});
    });
}

ClipRef springBoing() {
    return levelled("jelly/boing", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 0.7f;
        Buf x = silence(dur);
        float phase = 0.0f;
        // A jelly on a spring: a low twang whose pitch wobbles and settles as it rings down.
        for (size_t i = 0; i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float wobble = 0.35f * std::exp(-t / 0.18f) * std::sin(kTwoPi * 11.0f * t);
            const float f = 210.0f * (1.0f + wobble) * (1.0f + 0.25f * std::exp(-t / 0.05f));
            phase += kTwoPi * f / kRate;
            if (phase > kTwoPi) phase -= kTwoPi;
            const float env = std::min(1.0f, t / 0.004f) * std::exp(-t / 0.22f);
            x[i] = (std::sin(phase) + 0.3f * std::sin(2.0f * phase) + 0.1f * std::sin(3.0f * phase)) * env;
        }
        addNoise(x, rng, 0, 0.004f, 0.3f, Band::Low, 1800.0f);
        return finish(name, std::move(x), {0.8f, 0.0003f, 0.1f, true});
    });
}

} // namespace fb::sounds
