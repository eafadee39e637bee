// Impact: things struck, burst and broken.
#include "sounds/sounds.h"

#include "platform/audio/synth.h"
#include "sounds/levelled.h"

namespace fb::sounds {

using namespace fb::synth;

// Out-of-range variants take the nearest end, so 0 gives pump 1. As elsewhere in these recipes,
// one generator seeded from the clip's name supplies each draw in turn; adding or moving a draw
// therefore changes the sound of everything drawn after it.
ClipRef pump(int variant) {
    const int v = std::clamp(variant, 1, kPumpVariants);
    return levelled(variantName("pump", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = v == 1 ? 0.55f : 0.45f;
        // The extra 0.03 s lies past the end of the stroke and leaves room for the valve click's
        // tail.
        Buf x = silence(dur + 0.03f);
        Biquad air, body;
        body.lowpass(300.0f);
        float sq = 0.0f;
        for (int i = 0; i < frames(dur); ++i) {
            const float t = static_cast<float>(i) / kRate, u = t / dur;
            float env, fc;
            if (v == 1) {
                // The seal bites and air rushes at once, easing as the pressure evens out; then the valve
                // lets go.
                env = std::min(1.0f, t / 0.008f) * (1.0f - 0.35f * u) * std::min(1.0f, (dur - t) / 0.06f);
                // The band's centre climbs from 900 Hz to 2600 Hz over 0.4 s, then stays there for
                // the last 0.15 s of the stroke.
                fc = 900.0f + 1700.0f * std::min(1.0f, t / 0.4f);
            } else {
                // The return stroke is weaker from the start, and its envelope reaches zero
                // exactly at u = 1, so it needs no separate release.
                env = std::min(1.0f, t / 0.008f) * std::pow(1.0f - u, 0.8f) * 0.7f;
                fc = 1400.0f - 500.0f * u;
            }
            // The filter is retuned every 32 samples to save work. Sample 0 is included, so the
            // centre is set before any noise goes through.
            if (i % 32 == 0) air.bandpass(fc, 0.9f);
            // Both filters must get the same draw: the low body then belongs to the same rush of
            // air, and the generator advances once per sample.
            const float n = rng.bi();
            x[i] += (air(n) + body(n) * 0.3f) * env;
            if (v == 2) {
                // The rubber plunger squeaks on the way back.
                sq += kTwoPi * (1100.0f + 200.0f * u + 20.0f * std::sin(kTwoPi * 9.0f * t)) / kRate;
                // The fourth power keeps the squeak to the middle of the stroke: the factor is 0
                // at both ends, 0.25 at u = 0.25 and 1 at u = 0.5.
                x[i] += 0.12f * std::sin(sq) * std::pow(std::sin(kPi * u), 4.0f);
            }
        }
        // The piston's seal takes hold with a thud: the stroke's loudest moment is its first.
        addNoise(x, rng, 0, 0.006f, 1.0f, Band::Low, 900.0f);
        addMode(x, 0, 160.0f, 0.015f, 2.0f);
        // The click starts 10 ms before the stroke ends, which leaves 40 ms of buffer after it.
        if (v == 1)
            addTick(x, rng, frames(dur - 0.01f), 0.3f, 3000.0f, Band::High, 0.001f, {{{2400, 0.004f, 0.5f}}});
        return finish(name, std::move(x), {0.7f, 0.0005f, 0.02f});
    });
}

// Variants differ by name, and so by noise, and by tau, the decay time of the bang. The rest of
// the recipe is the same for all of them.
ClipRef balloonBurst(int variant) {
    const int v = std::clamp(variant, 1, kBalloonVariants);
    return levelled(variantName("balloon", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.6f);
        const float tau = spread(v, kBalloonVariants, 0.01f, 0.016f, rng);
        OnePole lp;
        // A bang whose brightness collapses in a few milliseconds, a thump, and the skin flapping.
        float e = 1.0f;
        // Multiplying by k once per sample brings e down to about 37% after tau seconds, without
        // an exp call for each sample.
        const float k = std::exp(-1.0f / (tau * kRate));
        // After 9.2 time constants e is about 0.0001, so stopping there is inaudible. With tau at
        // 0.016 s the loop lasts about 0.15 s, well inside the 0.6 s buffer.
        for (int i = 0; i < frames(tau * 9.2f); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The cutoff starts at 12000 Hz, is near 5360 Hz after 10 ms and settles towards 1500
            // Hz.
            if (i % 8 == 0) lp.cutoff(1500.0f + 10500.0f * std::exp(-t / 0.01f));
            x[i] += lp.lp(rng.bi()) * e * 1.6f;
            e *= k;
        }
        addChirp(x, 0, 80.0f, 45.0f, 0.05f, 0.05f, 0.8f, 0.0005f);
        addNoise(x, rng, frames(0.003f), 0.07f, 0.3f, Band::Pass, 500.0f, 1.5f);
        // The reflection needs its own copy, taken once the bang, thump and flap are all in x. It
        // is dulled and laid back 23 ms later, while the direct sound keeps its brightness.
        Buf room(x);
        filterLow(room, 3000.0f);
        mix(x, room, 0.25f, frames(0.023f));
        return finish(name, std::move(x), {0.95f, 0.0001f, 0.08f, true});
    });
}

// Here the variant is a depth and not just another take: 1 is the first blow, and higher numbers
// are a nail further in.
ClipRef nailHit(int variant) {
    const int v = std::clamp(variant, 1, kNailVariants);
    return levelled(variantName("nail", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.6f);
        // Steel on steel rings; the deeper the nail, the less it rings and the more the wood answers.
        const float d = static_cast<float>(v - 1);
        // At v = 1 the factors are 1, 1 and 0.6; at v = 4 they are 0.88, 0.46 and 1.2. They are
        // linear in d, so ring stays positive only up to v = 6, where it is 0.1.
        const float k = 1.0f - 0.04f * d, ring = 1.0f - 0.18f * d, wood = 0.6f + 0.2f * d;
        addNoise(x, rng, 0, 0.0015f, 0.8f, Band::High, 1000.0f);
        // Each row holds a frequency in Hz, a decay time in seconds and a level; the body table
        // below has the same layout.
        const float metal[][3] = {
            {2450, 0.18f, 1.0f}, {4120, 0.12f, 0.6f}, {5830, 0.07f, 0.4f}, {7300, 0.05f, 0.25f}};
        // The ring factor scales both decay and level, so a deep nail sounds shorter as well as
        // quieter. The random phases keep the partials from all starting at the same point of
        // their cycle.
        for (const auto& p : metal)
            addMode(x, 0, p[0] * k, p[1] * ring, p[2] * ring, rng.range(0, kTwoPi));
        // The wood keeps its pitch and decay at every depth; only its level follows the variant.
        const float body[][3] = {{190, 0.05f, 0.7f}, {460, 0.03f, 0.5f}, {900, 0.015f, 0.3f}};
        for (const auto& p : body)
            addMode(x, 0, p[0], p[1], p[2] * wood, rng.range(0, kTwoPi));
        return finish(name, std::move(x), {0.9f, 0.0002f, 0.08f});
    });
}

ClipRef hammerHit(int variant) {
    const int v = std::clamp(variant, 1, kHammerVariants);
    return levelled(variantName("hammer", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.35f);
        // One factor moves the four body partials together, so a variant sounds like a larger or
        // smaller block with the same ratios between its tones.
        const float k = spread(v, kHammerVariants, 0.88f, 1.12f, rng);
        addTick(x, rng, 0, 1.0f, 3000.0f, Band::Low, 0.004f,
                {{{150 * k, 0.07f, 1.0f}},
                 {{380 * k, 0.04f, 0.7f}},
                 {{820 * k, 0.02f, 0.4f}},
                 {{1500 * k, 0.01f, 0.2f}}});
        // This faint steel tone is not scaled by k: the block changes between variants, the hammer
        // does not.
        addMode(x, 0, 3100.0f, 0.03f, 0.1f);
        return finish(name, std::move(x), {0.9f, 0.0002f, 0.05f});
    });
}

ClipRef punch(int variant) {
    const int v = std::clamp(variant, 1, kPunchVariants);
    return levelled(variantName("punch", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.35f);
        // The factor shifts the thump's sweep and the slap's band together. The low noise further
        // down stays at 400 Hz in each variant.
        const float k = spread(v, kPunchVariants, 0.85f, 1.15f, rng);
        // A deep body thump under a fleshy slap.
        addChirp(x, 0, 140.0f * k, 55.0f * k, 0.06f, 0.06f, 1.0f, 0.001f);
        addNoise(x, rng, 0, 0.01f, 0.7f, Band::Pass, 1200.0f * k, 0.8f);
        addNoise(x, rng, 0, 0.03f, 0.5f, Band::Low, 400.0f);
        return finish(name, std::move(x), {0.95f, 0.0002f, 0.05f, true});
    });
}

// Tone and rubbing noise are built sample by sample under one envelope, so they swell and fade as
// a single sound.
ClipRef rubberSqueak() {
    return levelled("squeak", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 0.32f;
        Buf x = silence(dur + 0.02f);
        // Latex stretched over a nozzle: a rubbing tone that rises and wobbles, rough with stick-slip.
        float ph = 0.0f;
        Biquad rub;
        rub.bandpass(1900.0f, 2.0f);
        for (int i = 0; i < frames(dur); ++i) {
            const float t = static_cast<float>(i) / kRate, u = t / dur;
            // The pitch climbs from 700 to 1350 Hz with a wobble of 60 Hz either way, 23 times a
            // second.
            const float f = 700.0f + 650.0f * u + 60.0f * std::sin(kTwoPi * 23.0f * t);
            // Phase is summed step by step because f changes with each sample; sin(kTwoPi * f * t)
            // would bend the pitch wrongly. The overtones use multiples of the same phase and stay
            // locked to it.
            ph += kTwoPi * f / kRate;
            const float env = std::min(1.0f, t / 0.008f) * std::pow(1.0f - u, 0.6f);
            // The roughness swings the level between 0.5 and 1, 61 times a second, and never
            // silences the tone.
            const float grit = 0.75f + 0.25f * std::sin(kTwoPi * 61.0f * t);
            x[i] += (std::sin(ph) + 0.35f * std::sin(2.0f * ph) + 0.15f * std::sin(3.0f * ph)) * env * grit;
            x[i] += rub(rng.bi()) * env * 0.25f;
        }
        return finish(name, std::move(x), {0.6f, 0.004f, 0.03f});
    });
}

ClipRef airHiss() {
    return levelled("hiss", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 0.5f;
        Buf x = silence(dur + 0.02f);
        // Air rushing down a hose into the balloon: bright at first, duller as the pressure evens out.
        Biquad air, low;
        low.lowpass(500.0f);
        for (int i = 0; i < frames(dur); ++i) {
            const float t = static_cast<float>(i) / kRate, u = t / dur;
            // The centre slides from 5200 Hz down to 2800 Hz. The low filter keeps its fixed
            // cutoff and is set once before the loop.
            if (i % 32 == 0) air.bandpass(5200.0f - 2400.0f * u, 0.7f);
            const float env = std::min(1.0f, t / 0.006f) * std::pow(1.0f - u, 1.4f);
            const float n = rng.bi();
            x[i] += (air(n) + 0.35f * low(n)) * env;
        }
        return finish(name, std::move(x), {0.55f, 0.002f, 0.04f});
    });
}

ClipRef critterBoing() {
    return levelled("boing", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 0.55f;
        Buf x = silence(dur + 0.02f);
        // A soft mallet's bonk on a plush critter, and the spring it bounces on.
        addNoise(x, rng, 0, 0.006f, 0.5f, Band::Low, 700.0f);
        addChirp(x, 0, 180.0f, 110.0f, 0.03f, 0.05f, 0.6f, 0.001f);
        float ph = 0.0f;
        for (int i = 0; i < frames(dur); ++i) {
            const float t = static_cast<float>(i) / kRate, u = t / dur;
            // The spring starts near 440 Hz and drops quickly towards 260 Hz. The wobble of up to
            // 35 Hz shrinks with u, so the spring comes to rest.
            const float f =
                260.0f + 180.0f * std::exp(-t / 0.06f) + 35.0f * std::sin(kTwoPi * 14.0f * t) * (1.0f - u);
            ph += kTwoPi * f / kRate;
            const float env = std::min(1.0f, t / 0.01f) * std::exp(-t / 0.16f);
            x[i] += (std::sin(ph) + 0.3f * std::sin(2.0f * ph)) * env * 0.7f;
        }
        return finish(name, std::move(x), {0.85f, 0.0005f, 0.05f, true});
    });
}

// The lambda captures nothing: variants share the whole recipe and differ only through the seed
// taken from their name.
ClipRef plateShatter(int variant) {
    const int v = std::clamp(variant, 1, kShatterVariants);
    return levelled(variantName("shatter", v), [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(1.3f);
        // The plate breaks, shards fly (dense at first), and a few pieces skitter and tinkle after.
        addNoise(x, rng, 0, 0.006f, 1.0f, Band::High, 800.0f);
        addMode(x, 0, 320.0f, 0.03f, 0.4f);
        ModeBank shards;
        for (int i = 0; i < 60; ++i) {
            // Exponentially spread times with a scale of 0.12 s crowd the shards near the break.
            // The factor 0.999 keeps the logarithm away from zero: a draw of 1 gives about 0.83 s.
            const float t = std::min(1.0f, -0.12f * std::log(1.0f - rng.uni() * 0.999f));
            const float a = rng.range(0.1f, 0.6f) * std::exp(-t / 0.4f);
            const int at = frames(t);
            // The mode is added with no level of its own and sounds through its strike at the
            // shard's moment.
            shards.strike(shards.add(rng.range(2000.0f, 9500.0f), rng.range(0.01f, 0.06f), 0.0f), at, a);
            // About half the shards get a second tone at 60% of the level, at the same instant, so
            // they don't all ring as a single pure note.
            if (rng.uni() < 0.5f)
                shards.strike(shards.add(rng.range(2000.0f, 9500.0f), rng.range(0.01f, 0.04f), 0.0f), at,
                              a * 0.6f);
            addNoise(x, rng, at, 0.001f, a, Band::High, 3000.0f);
        }
        for (int i = 0; i < 8; ++i)
            shards.strike(shards.add(rng.range(3000.0f, 7000.0f), rng.range(0.02f, 0.05f), 0.0f),
                          frames(rng.range(0.4f, 1.1f)), rng.range(0.05f, 0.15f));
        // Strikes only collect in the bank until this call puts them into x, so it must follow the
        // last strike and come before finish.
        shards.render(x, 0);
        return finish(name, std::move(x), {0.9f, 0.0001f, 0.08f});
    });
}

ClipRef glassCrack(int variant) {
    const int v = std::clamp(variant, 1, kGlassCrackVariants);
    return levelled(variantName("crack/glass", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.5f);
        // The second variant is the same pane tuned 12% lower: its lowest ring is 2728 Hz instead
        // of 3100 Hz.
        const float k = v == 1 ? 1.0f : 0.88f;
        // A sharp snap, a thin ring of the pane, and the crack running on for a moment.
        addNoise(x, rng, 0, 0.002f, 1.0f, Band::High, 2000.0f);
        addMode(x, 0, 3100 * k, 0.12f, 0.35f);
        addMode(x, 0, 4700 * k, 0.08f, 0.25f, 1.0f);
        addMode(x, 0, 6900 * k, 0.05f, 0.15f, 2.0f);
        // The number of small cracks is drawn once as the loop starts. Their times are drawn
        // independently, so they may overlap or come out of order.
        for (int i = rng.irange(4, 7); i > 0; --i)
            addTick(x, rng, frames(rng.range(0.005f, 0.08f)), rng.range(0.15f, 0.45f), 3000.0f, Band::High,
                    0.0008f, {{{rng.range(4000, 8000), 0.004f, 0.5f}}});
        return finish(name, std::move(x), {0.85f, 0.0001f, 0.08f});
    });
}

ClipRef capPop(int variant) {
    const int v = std::clamp(variant, 1, kCapVariants);
    return levelled(variantName("cap", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.4f), fizz = silence(0.4f);
        const float k = spread(v, kCapVariants, 0.85f, 1.15f, rng);
        // The seal gives with a "pok", then the gas fizzes out.
        addNoise(x, rng, 0, 0.004f, 0.6f, Band::Pass, 1200.0f * k, 1.0f);
        addChirp(x, 0, 900.0f * k, 350.0f * k, 0.015f, 0.012f, 0.8f, 0.0005f);
        const int from = frames(0.005f);
        for (int i = from; i < static_cast<int>(fizz.size()); ++i) {
            const float t = static_cast<float>(i - from) / kRate;
            const float env = std::min(1.0f, t / 0.005f) * std::exp(-t / 0.12f);
            // Dividing by kRate makes the chance per sample give about 1500 stronger pops a second
            // at any sample rate, over a steady half-level hiss.
            fizz[i] = (rng.bi() * 0.5f + (rng.uni() < 1500.0f / kRate ? rng.bi() * 4.0f : 0.0f)) * env;
        }
        filterHigh(fizz, 3500.0f);
        mix(x, fizz, 0.25f);
        if (v >= 3) addMode(x, 0, 5600.0f * k, 0.04f, 0.15f); // a metal cap clinks
        return finish(name, std::move(x), {0.9f, 0.0002f, 0.05f});
    });
}

ClipRef firework(int variant) {
    const int v = std::clamp(variant, 1, kFireworkVariants);
    return levelled(variantName("firework", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        // The length has to hold the last echo: with k at 1.15 it starts at about 0.54 s and,
        // lasting 1.6 s, ends near 2.14 s.
        Buf x = silence(2.2f);
        const float k = spread(v, kFireworkVariants, 0.85f, 1.15f, rng);
        // The burst: a crack that darkens fast, a low boom, echoes off far walls, and for some a crackle.
        Buf bang = silence(1.6f); // long enough for the boom to die away
        OnePole lp;
        float e = 1.0f;
        const float decay = std::exp(-1.0f / (0.08f * kRate));
        for (size_t i = 0; i < bang.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The cutoff falls from 8000 Hz to about 3130 Hz after 40 ms and on towards 300 Hz,
            // faster than the level, which has a 0.08 s decay.
            if (i % 16 == 0) lp.cutoff(300.0f + 7700.0f * std::exp(-t / 0.04f));
            bang[i] = lp.lp(rng.bi()) * e * 2.0f;
            e *= decay;
        }
        addChirp(bang, 0, 70.0f * k, 40.0f * k, 0.2f, 0.25f, 0.9f, 0.002f);
        const int at = frames(0.02f);
        mix(x, bang, 1.0f, at);
        // The echoes use a muffled copy of the whole burst, boom included. With k at 1 they arrive
        // 0.18 s and 0.45 s after it, the second at half the level of the first.
        Buf far(bang);
        filterLow(far, 900.0f);
        mix(x, far, 0.3f, at + frames(0.18f * k));
        mix(x, far, 0.15f, at + frames(0.45f * k));
        // Even variants crackle. The pops are spread evenly over 0.25 to 1.8 s and thin out by
        // level: one at 0.95 s has about 37% of the strength of one at 0.25 s.
        if (v % 2 == 0) {
            for (int i = 0; i < 120; ++i) {
                const float t = rng.range(0.25f, 1.8f);
                addNoise(x, rng, frames(t), 0.0015f, rng.range(0.1f, 0.4f) * std::exp(-(t - 0.25f) / 0.7f),
                         Band::High, 2000.0f);
            }
        }
        return finish(name, std::move(x), {0.95f, 0.0002f, 0.2f, true});
    });
}

ClipRef electricFizz() {
    return levelled("fizz", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 0.9f;
        Buf x = silence(dur), buzz = silence(dur);
        // A broken screen's current: a mains buzz that sputters, and sparks snapping over it.
        addHarmonics(buzz, 100, 24, [](int n) { return (n % 2 ? 1.0f : 0.5f) / static_cast<float>(n); });
        float gate = 1.0f;
        for (int i = 0; i < static_cast<int>(buzz.size()); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The gate holds for 441 samples at a time, then is drawn again: 70% of the spans are
            // strong and the rest nearly drop out, which makes the sputter.
            if (i % 441 == 0) gate = rng.uni() < 0.7f ? rng.range(0.5f, 1.0f) : rng.range(0.0f, 0.2f);
            const float env = std::min(1.0f, t / 0.01f) * std::exp(-t / 0.45f);
            // The tanh comes before the envelope and gate, so the distortion stays equally harsh
            // as the buzz fades. Applied after them, quiet passages would turn clean.
            buzz[i] = std::tanh(buzz[i] * 3.0f) * env * gate;
        }
        filterHigh(buzz, 180.0f);
        mix(x, buzz, 0.35f);
        for (int i = 0; i < 40; ++i) {
            // Sparks crowd towards the start. The latest draw gives about 0.83 s, and the cap at
            // 0.88 s leaves room for the longest spark of 2 ms.
            const float t = std::min(dur - 0.02f, -0.18f * std::log(1.0f - rng.uni() * 0.99f));
            addNoise(x, rng, frames(t), rng.range(0.0006f, 0.002f),
                     rng.range(0.3f, 1.0f) * std::exp(-t / 0.4f), Band::High, rng.range(2500.0f, 6000.0f));
        }
        return finish(name, std::move(x), {0.85f, 0.001f, 0.1f, true});
    });
}

ClipRef bulbSmash(int variant) {
    const int v = std::clamp(variant, 1, kBulbSmashVariants);
    return levelled(variantName("smash/bulb", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.8f);
        const float k = spread(v, kBulbSmashVariants, 0.9f, 1.12f, rng);
        // The vacuum gives with a soft pop, then thin glass breaks into small pieces that tinkle down.
        addChirp(x, 0, 420.0f * k, 160.0f * k, 0.02f, 0.02f, 0.7f, 0.0005f);
        addNoise(x, rng, 0, 0.004f, 0.8f, Band::High, 1500.0f);
        ModeBank bits;
        for (int i = 0; i < 36; ++i) {
            // The pieces fall faster than a plate's shards: the scale is 0.09 s and the latest
            // time about 0.62 s, which leaves the final tinkles time to ring inside 0.8 s.
            const float t = std::min(0.7f, -0.09f * std::log(1.0f - rng.uni() * 0.999f));
            const float a = rng.range(0.08f, 0.45f) * std::exp(-t / 0.3f);
            bits.strike(bits.add(rng.range(4500.0f, 11000.0f) * k, rng.range(0.008f, 0.03f), 0.0f), frames(t),
                        a);
            addNoise(x, rng, frames(t), 0.0008f, a * 0.7f, Band::High, 5000.0f);
        }
        // The glass tones reach the buffer only here; the clicks of the same pieces were written
        // directly in the loop.
        bits.render(x, 0);
        return finish(name, std::move(x), {0.85f, 0.0001f, 0.06f});
    });
}

// Four small functions of time describe the laugh, and voice takes them as its controls. They
// share syllable, so pitch, vowel, loudness and breath agree on where each "hee" begins.
ClipRef giggle() {
    return levelled("giggle", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.95f);
        // Five quick, high "hee"s, rising then falling, from a small cartoon throat.
        constexpr float kPeriod = 0.13f, kStart = 0.02f;
        constexpr int kCount = 5;
        // Splits a time into the syllable's index and the seconds since it began: t = 0.35 gives i
        // = 2 and 0.07. Before kStart the cast still yields 0 and the result is negative, so level
        // and breath test for that themselves.
        auto syllable = [](float t, int& i) {
            i = static_cast<int>((t - kStart) / kPeriod);
            return t - kStart - static_cast<float>(i) * kPeriod;
        };
        auto pitch = [&](float t) {
            int i;
            const float s = syllable(t, i);
            // The base pitches run 720, 780, 840, 780 and 720 Hz. Within a syllable the pitch
            // bends up by as much as 8% at 45 ms and is back at 90 ms.
            const float contour = 720.0f + 60.0f * static_cast<float>(i < 2 ? i : 4 - i);
            return contour * (1.0f + 0.08f * std::sin(kPi * std::min(1.0f, s / 0.09f)));
        };
        auto vowel = [&](float t) {
            int i;
            const float s = syllable(t, i);
            return lerp(kVowelUh, kVowelI, std::min(1.0f, s / 0.03f));
        };
        auto level = [&](float t) {
            int i;
            const float s = syllable(t, i);
            // The first 20 ms of a syllable have no voice, which leaves them to the breath of the
            // "h". Each syllable is 8% of full level quieter than the last, so the fifth peaks at
            // 0.68.
            if (t < kStart || i >= kCount || s < 0.02f || s > 0.095f) return 0.0f;
            return std::min({1.0f, (s - 0.02f) / 0.008f, (0.095f - s) / 0.03f}) * (1.0f - 0.08f * i);
        };
        auto breath = [&](float t) {
            int i;
            const float s = syllable(t, i);
            if (t < kStart || i >= kCount) return 0.0f;
            // The breath lasts until 30 ms, 10 ms into the voiced part, so the "h" runs into the
            // vowel without a gap. After that a trace of it follows level.
            return s < 0.03f ? 0.45f * std::min(1.0f, s / 0.008f) : 0.05f * level(t);
        };
        voice(x, rng, pitch, vowel, level, breath, 1.55f);
        return finish(name, std::move(x), {0.85f, 0.004f, 0.04f});
    });
}

} // namespace fb::sounds
