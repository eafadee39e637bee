// Motion: bowling pins and the fan.
#include "sounds/sounds.h"

#include "platform/audio/synth.h"

namespace fb::sounds {

using namespace fb::synth;

ClipRef pinHit(int variant) {
    const int v = std::clamp(variant, 1, kPinVariants);
    return cached(variantName("pin", v), [v](const std::string& name) {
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

ClipRef fanRunLoop() {
    return cached("fan/run", [](const std::string& name) {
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
    return cached("fan/rundown", [](const std::string& name) {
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
