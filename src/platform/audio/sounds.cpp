/*
 * Synthesises the sound effects, loops and instrument notes in code. A generator clamps its
 * argument, forms a text name and hands both to cached(), which runs the maker once and afterwards
 * returns the same shared clip. Where chance is used, the name also seeds the random generator, so
 * a clip does not depend on which clips were made before it. Makers add noise, decaying modes and
 * chirps into a buffer, and finish or finishLoop turns that buffer into the clip. byName parses a
 * text name and calls the matching generator, and catalogue lists names in the form byName reads.
 */
#include "platform/audio/sounds.h"

#include "platform/audio/synth.h"

#include <array>
#include <charconv>
#include <functional>
#include <unordered_map>

namespace fb::sounds {

using namespace fb::synth;

namespace {

// [SECTION] cache and names
std::unordered_map<std::string, ClipRef>& cache() {
    // A function-local static is built at the first call, so a clip can be asked for even while
    // other globals are still being initialised.
    static std::unordered_map<std::string, ClipRef> c;
    return c;
}

// The maker receives the same string that serves as the key, and seeds from it. It runs before
// this function returns, so makers may capture the caller's locals by reference. The cache keeps
// its own reference to the clip, which therefore lives at least until clearCache().
template <class Make> ClipRef cached(const std::string& name, Make make) {
    auto& c = cache();
    if (auto it = c.find(name); it != c.end()) return it->second;
    ClipRef clip = make(name);
    c.emplace(name, clip);
    return clip;
}

// Folds the bytes in one at a time, xor and then multiply, with unsigned wrap-around. The cast
// keeps a byte above 127 from being sign-extended over the high bits. Names of equal length that
// differ only in their last byte cannot collide, because multiplying by an odd number can be
// undone modulo 2^64. Renaming a clip changes its seed and so its sound.
uint64_t seedOf(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (char ch : s)
        h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
    return h;
}

std::string variantName(const char* base, int v) {
    return std::string(base) + "/" + std::to_string(v);
}

const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// Sharps are the only accidentals written, so one pitch has one cache name. 60 gives index 0 and
// octave 60 / 12 - 1 = 4, "C4"; 21 gives "A0". midi must not be negative, since it indexes the
// table; the generators clamp it first.
std::string noteName(int midi) {
    return std::string(kNoteNames[midi % 12]) + std::to_string(midi / 12 - 1);
}

// A variant number picks a spot in a range, spread evenly with a little seeded jitter.
float spread(int v, int n, float lo, float hi, Rng& rng) {
    // v counts from 1, so 1 lands on lo and n on hi; a lone variant takes the middle. With n = 5,
    // v = 3 and a range of 420 to 660, u is 0.5 and the result 540 before the jitter. The jitter
    // of 2 percent either way can carry a value slightly past the ends of the range.
    const float u = n > 1 ? static_cast<float>(v - 1) / (n - 1) : 0.5f;
    return (lo + (hi - lo) * u) * rng.range(0.98f, 1.02f);
}

// Sparse random impulses (grains of sand, crumbs, sparks), `rate` per second times `density(t)`.
template <class Density>
void addImpulses(Buf& x, Rng& rng, int from, int to, float rate, Density density, float ampLo = 0.2f) {
    // Both ends are clamped to the buffer, so callers may pass a range that runs past it.
    to = std::min(to, static_cast<int>(x.size()));
    // Each sample is an independent draw with chance rate / kRate times the density: 2600 a second
    // at 44100 Hz is about 0.06 per sample. A density of zero or below gives no impulse. Time for
    // the density is counted from `from`, not from the start of the buffer.
    for (int i = std::max(from, 0); i < to; ++i) {
        const float t = static_cast<float>(i - from) / kRate;
        if (rng.uni() < rate / kRate * density(t))
            x[i] += rng.range(ampLo, 1.0f) * (rng.uni() < 0.5f ? -1 : 1);
    }
}

// Filters the buffer in place. The filter is new for each call, so no state is carried from one
// buffer to the next. The default q of 0.7071 is the Butterworth value, flat up to the cutoff
// without a resonant bump.
void filterLow(Buf& x, float hz, float q = 0.7071f) {
    Biquad f;
    f.lowpass(hz, q);
    for (float& v : x)
        v = f(v);
}
void filterHigh(Buf& x, float hz, float q = 0.7071f) {
    Biquad f;
    f.highpass(hz, q);
    for (float& v : x)
        v = f(v);
}
// The band is about hz / q wide: 2400 Hz at a q of 0.7 lets through some 3400 Hz, while a higher q
// starts to ring at the centre.
void filterBand(Buf& x, float hz, float q) {
    Biquad f;
    f.bandpass(hz, q);
    for (float& v : x)
        v = f(v);
}

// A short mechanical transient: a noise tick plus a few body modes.
void addTick(Buf& x, Rng& rng, int at, float amp, float noiseHz, Band band, float noiseTau,
             std::initializer_list<std::array<float, 3>> modes) {
    // Each mode is {frequency, decay time, level}, with the level relative to amp, so a quieter
    // tick keeps its balance. Every mode draws a random phase, which keeps their peaks from piling
    // up on the same sample. Adding a mode uses one more draw and so changes whatever the same
    // clip draws afterwards.
    addNoise(x, rng, at, noiseTau, amp, band, noiseHz);
    for (const auto& m : modes)
        addMode(x, at, m[0], m[1], m[2] * amp, rng.range(0.0f, kTwoPi));
}

// [SECTION] formant voice (cry, laugh)
struct Formants {
    // Centre frequencies in hertz of the three resonators that voice() runs side by side.
    float f1, f2, f3;
};
// laugh() glides from kI to kA and cry() from kU to kA, with kUh for the sobs. The numbers are
// before voice() applies its formantScale.
constexpr Formants kA{820, 1250, 2600}, kU{380, 800, 2400}, kUh{650, 1250, 2500}, kI{300, 2300, 3000};
// u is not clamped here: a value outside 0 to 1 extrapolates. Callers cap the upper side with min.
Formants lerp(Formants a, Formants b, float u) {
    return {a.f1 + (b.f1 - a.f1) * u, a.f2 + (b.f2 - a.f2) * u, a.f3 + (b.f3 - a.f3) * u};
}

// Renders a voice from per-sample pitch, vowel and loudness curves: a band-limited sawtooth with breath
// noise through three formant resonators, raised a little for a cartoon size.
template <class Pitch, class Vowel, class Level, class Breath>
void voice(Buf& x, Rng& rng, Pitch pitch, Vowel vowel, Level level, Breath breath, float formantScale) {
    // The curves are called with the time in seconds. The result is assigned to x, not added, so
    // the voice has to be the first layer in a buffer.
    Biquad b1, b2, b3;
    float phase = 0.0f;
    const int n = static_cast<int>(x.size());
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Retuning the resonators every 32 samples, under a millisecond at 44100 Hz, is fine
        // enough for a gliding vowel and saves most of the coefficient work. Sample 0 is included,
        // so the filters are set before their first use.
        if (i % 32 == 0) {
            const Formants f = vowel(t);
            b1.bandpass(f.f1 * formantScale, 6.0f);
            b2.bandpass(f.f2 * formantScale, 8.0f);
            b3.bandpass(f.f3 * formantScale, 10.0f);
        }
        const float f0 = pitch(t);
        const float dt = f0 / kRate;
        // The phase is accumulated from the current pitch rather than computed as pitch times t,
        // so a changing pitch bends the wave without jumps. The step is well below one cycle,
        // which is why a single subtraction is enough to wrap.
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        // PolyBLEP sawtooth: bright like a voice, without the aliasing of a naive ramp.
        float s = 2.0f * phase - 1.0f;
        // Rounds off the saw's jump over one sample step on each side. Right after the wrap p is 0
        // and s goes from -1 to 0; just before it p is close to 0 as well and s goes from 1 to 0.
        // The two sides thus meet in the middle instead of leaping by 2.
        if (phase < dt) {
            const float p = phase / dt;
            s -= p + p - p * p - 1.0f;
        } else if (phase > 1.0f - dt) {
            const float p = (phase - 1.0f) / dt;
            s -= p * p + p + p + 1.0f;
        }
        // Loudness and breath are separate curves: breath noise can sound while the level is zero,
        // which is how laugh() makes its h.
        const float lv = level(t);
        const float src = s * lv + rng.bi() * breath(t);
        // The resonators work in parallel on the same source, with weights falling from the first
        // formant to the third.
        x[i] = b1(src) * 1.0f + b2(src) * 0.7f + b3(src) * 0.3f;
    }
}

// [SECTION] tuned-instrument helpers
float tauFor(int midi, float atC4, float perOctave) {
    // Decay time at a pitch, multiplied by perOctave for every octave above C4. With 1.3 and 0.75,
    // note 72 gets 0.975 s and note 48 gets 1.73 s; callers clamp the result.
    return atC4 * std::pow(perOctave, static_cast<float>(midi - 60) / 12.0f);
}

// Music-box tines: cantilevers whose second mode sits at 6.27 times the first. One set of resonators per
// tine, struck again each time a pin plucks it, as on a real comb.
class Comb {
  public:
    // A pluck records strikes in the bank, while its short noise click goes straight into x. The
    // tones are not in x until render() is called, so render() has to follow the last pluck, on
    // the same buffer.
    void pluck(Rng& rng, Buf& x, int at, int midi, float amp) {
        auto it =
            std::find_if(tines_.begin(), tines_.end(), [midi](const Tine& t) { return t.midi == midi; });
        if (it == tines_.end()) {
            const float f = midiToHz(midi);
            // The formula alone would let low tines ring too long and high ones vanish: note 48
            // would get 1.73 s and is held to 1.6.
            const float tau = std::clamp(tauFor(midi, 1.3f, 0.75f), 0.35f, 1.6f);
            // The modes start with level 0 and sound only when struck; the indices returned by add
            // are kept for that. The second mode lies 0.6 Hz above the first, so the two beat
            // about once in 1.7 seconds, and it decays more slowly. The mode at 6.27 times the
            // pitch lasts 6 percent as long, which leaves it as a brief ping at the start.
            tines_.push_back(
                {midi,
                 {bank_.add(f, tau, 0.0f), bank_.add(f + 0.6f, tau * 1.6f, 0.0f),
                  bank_.add(f * 6.27f, tau * 0.06f, 0.0f), bank_.add(f * 2.0f, tau * 0.3f, 0.0f)}});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            it = tines_.end() - 1;
        }
        // Strike levels in the order in which the modes were added above; the two lists must stay
        // in step.
        static const float mix[4] = {0.6f, 0.4f, 0.3f, 0.08f};
        for (int i = 0; i < 4; ++i)
            bank_.strike(it->modes[i], at, amp * mix[i]);
        addNoise(x, rng, at, 0.0005f, amp * 0.25f, Band::High, 3500.0f);
    }
    void render(Buf& x) const { bank_.render(x, 0); }

  private:
    struct Tine {
        int midi;
        std::array<int, 4> modes;
    };
    // Shared by all tines, so one render() call produces the whole tune.
    ModeBank bank_;
    std::vector<Tine> tines_;
};

} // namespace

// Equal temperament around A4: 69 gives 440 Hz, 81 gives 880 and 60 about 261.6.
float midiToHz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] pops, clicks and switches

ClipRef pop(PopKind kind, int variant) {
    // Clamping comes before the name is formed, so an out-of-range variant shares the clip of the
    // nearest valid one instead of adding another cache entry. The other generators with variants
    // do the same.
    const int v = std::clamp(variant, 1, kPopVariants);
    static const char* names[] = {"pop/soft", "pop/hard", "pop/wrap", "pop/bubble"};
    // The kind's numeric value indexes names, so that array must follow the order of the enum.
    return cached(variantName(names[static_cast<int>(kind)], v), [&](const std::string& name) {
        // Draws are taken in the order the layers are written. A draw inserted early changes the
        // rest of this clip but no other clip, since each name has its own generator.
        Rng rng(seedOf(name));
        const int n = kPopVariants;
        switch (kind) {
        case PopKind::Soft: {
            Buf x = silence(0.14f);
            const float f = spread(v, n, 420.0f, 660.0f, rng);
            // The dome snaps through: a round tone dropping in pitch, with a puff of air.
            addChirp(x, 0, f * 1.25f, f * 0.6f, 0.03f, 0.022f, 1.0f, 0.0015f);
            // A weaker, shorter overtone falls along with the main tone, so the attack is bright
            // and the rest is round.
            addChirp(x, 0, f * 2.6f, f * 1.7f, 0.02f, 0.008f, 0.25f, 0.001f);
            addNoise(x, rng, 0, 0.006f, 0.35f, Band::Pass, 1800.0f, 1.2f);
            addNoise(x, rng, frames(0.002f), 0.012f, 0.25f, Band::Low, 700.0f);
            return finish(name, std::move(x), {0.9f, 0.0003f, 0.02f});
        }
        case PopKind::Hard: {
            // Shorter than the soft pop, pitched higher and with twice the noise level in its
            // burst, which makes it read as a harder shell.
            Buf x = silence(0.1f);
            const float f = spread(v, n, 700.0f, 1050.0f, rng);
            addChirp(x, 0, f * 1.3f, f * 0.65f, 0.02f, 0.015f, 1.0f, 0.0008f);
            addMode(x, 0, f * 2.7f, 0.006f, 0.35f);
            addNoise(x, rng, 0, 0.004f, 0.7f, Band::Pass, 3500.0f, 0.9f);
            return finish(name, std::move(x), {0.9f, 0.0002f, 0.015f});
        }
        case PopKind::Wrap: {
            Buf x = silence(0.09f);
            const float f = spread(v, n, 2000.0f, 3000.0f, rng);
            // One cell giving way: a high noise burst, two modes tied to the variant's pitch and a
            // fixed 180 Hz thump. Everything scales with amp, so the second snap below is the same
            // event, quieter.
            auto snap = [&](int at, float amp) {
                addNoise(x, rng, at, 0.0025f, amp, Band::High, 1500.0f);
                addMode(x, at, f, 0.006f, 0.5f * amp, rng.range(0, kTwoPi));
                addMode(x, at, f * 1.7f, 0.004f, 0.3f * amp, rng.range(0, kTwoPi));
                addMode(x, at, 180.0f, 0.01f, 0.3f * amp);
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
            // The overtone rises by 1.9 times, the middle of the main tone's 1.7 to 2.1, so it
            // stays close to an octave above throughout.
            addChirp(x, 0, f * 2.0f, f * 3.8f, 0.05f, 0.012f, 0.1f, 0.002f);
            return finish(name, std::move(x), {0.85f, 0.001f, 0.02f});
        }
        }
        // The lambda's return type is deduced, so this fallback has to be the same type as the
        // returns in the switch.
        return ClipRef();
    });
}

// Both kinds scale their mode frequencies by k, so variants differ in apparent size while the
// ratios between modes, and with them the character, stay put. For the lowest variant k is about
// 0.85, which takes the hard click's 2300 Hz mode to about 1955 Hz.
ClipRef click(ClickKind kind, int variant) {
    const int v = std::clamp(variant, 1, kClickVariants);
    return cached(variantName(kind == ClickKind::Soft ? "click/soft" : "click/hard", v),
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
                          // The release is the same tick at 45 percent, 9 to 16 ms later. It calls
                          // the lambda again, so it gets its own noise and phases and is not an
                          // exact echo.
                          tick(frames(rng.range(0.009f, 0.016f)), 0.45f);
                          return finish(name, std::move(x), {0.85f, 0.0002f, 0.008f});
                      }
                      Buf x = silence(0.05f);
                      // A single dull tick: low-passed noise and two modes below 2 kHz, without
                      // the second contact of the hard click.
                      addTick(x, rng, 0, 1.0f, 2500.0f, Band::Low, 0.002f,
                              {{{900 * k, 0.012f, 0.7f}}, {{1700 * k, 0.006f, 0.3f}}});
                      return finish(name, std::move(x), {0.85f, 0.0003f, 0.008f});
                  });
}

// The one click without variants. Its cache name is the bare "click", which byName treats
// separately from "click/soft" and "click/hard".
ClipRef woodClick() {
    return cached("click", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.15f);
        // Hard wooden balls knocking: a bright, quickly damped knock.
        const float f = 1450.0f;
        // The ratios 1, 2.76 and 5.4 are those of a freely vibrating bar, here 1450, about 4000
        // and 7830 Hz. Each higher mode decays faster, so the knock darkens as it dies.
        addMode(x, 0, f, 0.035f, 1.0f);
        addMode(x, 0, f * 2.76f, 0.014f, 0.45f, 1.0f);
        addMode(x, 0, f * 5.4f, 0.006f, 0.2f, 2.0f);
        addNoise(x, rng, 0, 0.0008f, 0.5f, Band::Low, 6000.0f);
        // Runs after the noise has been added, so it acts on the whole attack; pianoNote() does
        // this the other way round.
        onset(x, 0, 0.0004f);
        return finish(name, std::move(x), {0.9f, 0.0002f, 0.015f});
    });
}

// The switch and the rocker use the same k but different mechanics: the switch is one full hit
// with high ringing modes, the rocker two contacts with the weight on the second.
ClipRef clack(ClackKind kind, int variant) {
    const int v = std::clamp(variant, 1, kClackVariants);
    return cached(
        variantName(kind == ClackKind::Switch ? "clack/switch" : "clack/rocker", v),
        [&](const std::string& name) {
            Rng rng(seedOf(name));
            const float k = spread(v, kClackVariants, 0.9f, 1.12f, rng);
            if (kind == ClackKind::Switch) {
                Buf x = silence(0.12f);
                // The toggle's spring pings as the lever snaps over and the body takes the hit.
                addTick(x, rng, 0, 1.0f, 1500.0f, Band::High, 0.0015f,
                        {{{340 * k, 0.02f, 0.6f}}, {{1150 * k, 0.012f, 0.5f}}, {{2600 * k, 0.006f, 0.3f}}});
                // These two high modes are the spring. They bypass addTick and so take no random
                // phase.
                addMode(x, 0, 5200 * k, 0.015f, 0.2f);
                addMode(x, 0, 7400 * k, 0.008f, 0.12f);
                return finish(name, std::move(x), {0.9f, 0.0002f, 0.015f});
            }
            Buf x = silence(0.16f);
            // A rocker touches down on one side, then seats with a heavier thunk.
            addTick(x, rng, 0, 0.3f, 3000.0f, Band::Low, 0.002f, {{{1800 * k, 0.006f, 0.8f}}});
            // Comes 12 to 20 ms after the first touch, at full level against 0.3, and with modes
            // down to 260 Hz.
            addTick(x, rng, frames(rng.range(0.012f, 0.02f)), 1.0f, 4000.0f, Band::Low, 0.003f,
                    {{{260 * k, 0.03f, 0.8f}}, {{720 * k, 0.015f, 0.5f}}, {{1500 * k, 0.008f, 0.3f}}});
            return finish(name, std::move(x), {0.9f, 0.0002f, 0.02f});
        });
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] friction and cutting

ClipRef slide(int variant) {
    const int v = std::clamp(variant, 1, kSlideVariants);
    return cached(variantName("slide", v), [&](const std::string& name) {
        Rng rng(seedOf(name));
        // One length per variant, indexed by v - 1: kSlideVariants must not exceed the number of
        // entries.
        static const float lengths[] = {0.28f, 0.35f, 0.22f};
        const float dur = lengths[v - 1];
        // The extra 0.05 s gives the closing tick, which starts 0.02 s before the end of the rub,
        // about 0.07 s to ring.
        Buf x = silence(dur + 0.05f);
        const int body = frames(dur);
        Biquad bp, lp;
        bp.bandpass(spread(v, kSlideVariants, 1900.0f, 2600.0f, rng), 0.8f);
        lp.lowpass(400.0f);
        // Low-passed noise serves as a slow random control signal. The filter removes most of its
        // energy, hence the gain of 3 where it is used; the clamp there keeps the rub from
        // stopping or becoming too loud.
        OnePole jitter;
        jitter.cutoff(40.0f);
        for (int i = 0; i < body; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The smallest of three terms makes a trapezoid: 30 ms up, flat at 1, 30 ms down. At t
            // = 0.015 it is 0.5. The same pattern shapes many layers further down.
            const float env = std::min({1.0f, t / 0.03f, (dur - t) / 0.03f});
            // Stick-slip: the rub comes and goes a few dozen times a second.
            const float rub = std::clamp(0.6f + 3.0f * jitter.lp(rng.bi()), 0.15f, 1.2f);
            // One noise sample feeds both filters, so the scrape and the low rumble belong to the
            // same motion; only the scrape is modulated by the rub.
            const float n = rng.bi();
            x[i] += (bp(n) * rub + lp(n) * 0.25f) * env;
        }
        // The detent at the end of the run.
        addTick(x, rng, frames(dur - 0.02f), 0.5f, 2000.0f, Band::High, 0.001f, {{{2800, 0.005f, 0.6f}}});
        return finish(name, std::move(x), {0.7f, 0.005f, 0.02f});
    });
}

// Each kind is built from sparse impulses for the grain and continuous noise for the body, both
// under one envelope. Sand is dense and soft; soap has about a third of the impulse rate, sits
// higher and ends with a knock.
ClipRef cut(CutKind kind, int variant) {
    const int v = std::clamp(variant, 1, kCutVariants);
    return cached(
        variantName(kind == CutKind::Sand ? "cut/sand" : "cut/soap", v), [&](const std::string& name) {
            Rng rng(seedOf(name));
            if (kind == CutKind::Sand) {
                const float dur = spread(v, kCutVariants, 0.5f, 0.7f, rng);
                // Two buffers, because grains and bed need different filters; they are summed
                // after filtering.
                Buf grains = silence(dur), bed = silence(dur);
                // The envelope is used twice: as the density of the impulses, so grains grow
                // sparser towards the end, and as the plain level of the bed.
                const auto env = [dur](float t) { return std::min({1.0f, t / 0.04f, (dur - t) / 0.12f}); };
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
            // x is 0.12 s longer than the cut, to leave room for the knock that comes at its end.
            Buf x = silence(dur + 0.12f), hiss = silence(dur);
            const auto env = [dur](float t) { return std::min({1.0f, t / 0.02f, (dur - t) / 0.06f}); };
            // Crisp, crunchy flakes as the blade goes through, over a smooth hiss.
            addImpulses(x, rng, 0, frames(dur), 900.0f, env, 0.3f);
            // Filtering has to precede the knock added further down: a band around 4500 Hz would
            // remove most of its 220 Hz mode.
            filterBand(x, 4500.0f, 1.0f);
            for (size_t i = 0; i < hiss.size(); ++i)
                hiss[i] = rng.bi() * env(static_cast<float>(i) / kRate);
            filterHigh(hiss, 3000.0f);
            // The hiss buffer is shorter than x and covers just the cut, so it stops before the
            // knock has rung out.
            mix(x, hiss, 0.2f);
            // The blade meets the board.
            const int end = frames(dur - 0.01f);
            addMode(x, end, 220.0f, 0.03f, 0.5f);
            addNoise(x, rng, end, 0.006f, 0.4f, Band::Low, 800.0f);
            return finish(name, std::move(x), {0.7f, 0.005f, 0.03f});
        });
}

// One loud snap 2 ms in, followed by a random number of quieter ticks that share its recipe but
// have a single random mode each.
ClipRef pipeCrack(int variant) {
    const int v = std::clamp(variant, 1, kPipeCrackVariants);
    return cached(variantName("crack/pipe", v), [&](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.35f);
        const float k = spread(v, kPipeCrackVariants, 0.85f, 1.15f, rng);
        // A brittle shell snaps, then crumbs break off.
        addTick(x, rng, frames(0.002f), 1.0f, 600.0f, Band::High, 0.004f,
                {{{1300 * k, 0.02f, 0.5f}}, {{2100 * k, 0.012f, 0.4f}}, {{3400 * k, 0.008f, 0.3f}}});
        const int crumbs = rng.irange(6, 12);
        for (int i = 0; i < crumbs; ++i) {
            // A crumb's level follows its time: at 0.08 s the factor is about 0.37, at 0.25 s
            // about 0.04. The latest start leaves 0.1 s of the buffer for its decay.
            const float t = rng.range(0.01f, 0.25f);
            const float a = std::exp(-t / 0.08f) * rng.range(0.2f, 0.6f);
            addTick(x, rng, frames(t), a, 1500.0f, Band::High, 0.0015f,
                    {{{rng.range(1500, 5000), 0.004f, 0.6f}}});
        }
        return finish(name, std::move(x), {0.9f, 0.0003f, 0.03f});
    });
}

ClipRef zipper() {
    return cached("zipper", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 0.7f;
        Buf x = silence(dur + 0.02f), rub = silence(dur);
        // Teeth part faster as the pull gets going, then slow as it runs out.
        float t = 0.0f;
        // Walks from tooth to tooth instead of from sample to sample. The rate climbs from 60 to
        // 220 a second over the first 0.15 s, holds, and falls to 115 at the end, so steps shrink
        // from about 17 ms to 4.5 ms and widen again. The pieces meet at 220; changing one without
        // the other makes the speed jump.
        while (t < dur) {
            const float rate = t < 0.15f   ? 60.0f + 160.0f * t / 0.15f
                               : t < 0.55f ? 220.0f
                                           : 220.0f - 700.0f * (t - 0.55f);
            // The level starts to fall 56 ms before the end and approaches 0.3, not zero, so the
            // last teeth can still be heard.
            const float a = rng.range(0.6f, 1.0f) * std::min(1.0f, (dur - t) / 0.08f + 0.3f);
            addNoise(x, rng, frames(t), 0.0006f, a, Band::High, 2500.0f);
            addMode(x, frames(t), 3200.0f * rng.range(0.9f, 1.1f), 0.002f, 0.4f * a, rng.range(0, kTwoPi));
            // The floor of 60 bounds the step, so the loop keeps advancing even if the curve above
            // is retuned downwards. The random factor breaks up the exact spacing, which would
            // otherwise sound like a steady tone.
            t += 1.0f / std::max(rate, 60.0f) * rng.range(0.85f, 1.15f);
        }
        // A quiet continuous rub under the teeth, filtered in its own buffer so that the teeth
        // keep their high clicks.
        for (size_t i = 0; i < rub.size(); ++i) {
            const float s = static_cast<float>(i) / kRate;
            rub[i] = rng.bi() * std::min({1.0f, s / 0.04f, (dur - s) / 0.06f});
        }
        filterBand(rub, 1800.0f, 0.7f);
        mix(x, rub, 0.12f);
        return finish(name, std::move(x), {0.8f, 0.002f, 0.02f});
    });
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] loops. Tones are whole numbers of cycles per loop; noise layers get a crossfaded seam.

namespace {
// Seconds rendered beyond the end of a loop and then folded in. Layers built outside noiseLayer()
// must allow the same extra length before they call foldSeam().
constexpr float kSeam = 0.1f;

// Fills a loop's noise layer: `fill(i, t)` is called for length + seam samples, then the seam is folded.
template <class Fill> Buf noiseLayer(float seconds, Fill fill) {
    // fill runs once per sample in order, so it may carry filter state and draw random numbers.
    // Its time runs on past `seconds` into the seam. A periodic modulation inside it therefore
    // needs a whole number of cycles in `seconds`, or it would be out of step where the seam
    // overlaps the start.
    const int len = frames(seconds);
    Buf x(static_cast<size_t>(len + frames(kSeam)));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = fill(static_cast<float>(i) / kRate);
    foldSeam(x, len);
    return x;
}

// A steady sine by rotation: exact enough over a loop, and far cheaper than calling sin per sample.
void addSine(Buf& x, float hz, float amp) {
    // Each sample turns the point (re, im) by the angle w, and im is the sine. Double precision
    // keeps the amplitude from drifting over many thousands of turns. The wave starts at phase
    // zero, so the loop closes if hz times its length in seconds is a whole number.
    const double w = 6.283185307179586 * hz / kRate, cw = std::cos(w), sw = std::sin(w);
    double re = 1.0, im = 0.0;
    for (float& v : x) {
        v += static_cast<float>(amp * im);
        // The new re waits in r because the next line still needs the old one.
        const double r = re * cw - im * sw;
        im = re * sw + im * cw;
        re = r;
    }
}

// Harmonics of `f0` with amplitude a(n). f0 divides the sample rate, so one period is made and repeated,
// and a loop of whole seconds closes exactly.
template <class Amp> void addHarmonics(Buf& x, int f0, int count, Amp a) {
    // The integer division must be exact. At 44100 Hz, 147 gives 300 samples, 98 gives 450 and
    // 1225 gives 36; an f0 that does not divide evenly would be detuned and leave a step at the
    // loop point.
    const int period = static_cast<int>(kRate) / f0;
    Buf cycle(static_cast<size_t>(period), 0.0f);
    // Harmonics stop at 0.45 of the sample rate, just under the half at which they would fold back
    // as false tones.
    for (int n = 1; n <= count && n * f0 < kRate * 0.45f; ++n)
        for (int i = 0; i < period; ++i)
            cycle[i] += a(n) * std::sin(kTwoPi * static_cast<float>(n * i) / period);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += cycle[i % static_cast<size_t>(period)];
}
} // namespace

ClipRef whirrLoop() {
    return cached("whirr", [](const std::string& name) {
        Rng rng(seedOf(name));
        Biquad air, hiss;
        air.bandpass(900.0f, 0.6f);
        hiss.highpass(4000.0f);
        // The arms sweep the air twelve times a second; bearings hiss underneath.
        Buf x = noiseLayer(1.0f, [&](float t) {
            // Squaring the cosine doubles its rate: cos(12 pi t) goes through six cycles a second,
            // its square through twelve. The air's level then moves between 0.55 and 1.
            const float c = std::cos(kPi * 12.0f * t);
            return air(rng.bi()) * (0.55f + 0.45f * c * c) * 1.2f + hiss(rng.bi()) * 0.08f;
        });
        // One entry per harmonic; the count of 6 passed below must match.
        static const float amps[] = {0.3f, 0.15f, 0.1f, 0.06f, 0.035f, 0.025f};
        addHarmonics(x, 147, 6, [](int n) { return amps[n - 1]; });
        // Applied after the harmonics so that noise and tone swell together, between 0.7 and 1.
        // Four cycles fit the one-second loop exactly.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] *= 0.85f + 0.15f * std::sin(kTwoPi * 4.0f * static_cast<float>(i) / kRate);
        return finishLoop(name, std::move(x), 0.6f);
    });
}

// Both kinds are one-second loops of low rumble under a slow swell. The ring adds beating sine
// pairs, the roller random grit and a 98 Hz tone.
ClipRef humLoop(HumKind kind) {
    return cached(kind == HumKind::Ring ? "hum/ring" : "hum/roller", [&](const std::string& name) {
        Rng rng(seedOf(name));
        if (kind == HumKind::Ring) {
            Biquad rumble;
            rumble.lowpass(600.0f);
            Buf x = noiseLayer(1.0f, [&](float t) {
                return rumble(rng.bi()) * (0.7f + 0.3f * std::sin(kTwoPi * 6.0f * t)) * 0.5f;
            });
            // A metal ring rolling on a finger: its modes, each a pair one hertz apart, beat slowly.
            const std::array<std::array<float, 2>, 3> modes{{{330, 0.5f}, {907, 0.25f}, {1727, 0.12f}}};
            // For 330 Hz this adds 330 and 331 at half level each. They start in phase, cancel
            // half a second later and are in phase again at one second, so the beat closes with
            // the loop.
            for (const auto& m : modes)
                for (float d : {0.0f, 1.0f})
                    addSine(x, m[0] + d, m[1] * 0.5f);
            return finishLoop(name, std::move(x), 0.55f);
        }
        Biquad rumble, grit;
        rumble.lowpass(500.0f);
        grit.lowpass(2000.0f);
        Buf x = noiseLayer(1.0f, [&](float t) {
            // About 300 random impulses a second, up to 3 high because the low-pass that follows
            // flattens such short spikes strongly.
            const float g = rng.uni() < 300.0f / kRate ? rng.bi() * 3.0f : 0.0f;
            return rumble(rng.bi()) * 0.6f * (0.75f + 0.25f * std::sin(kTwoPi * 4.0f * t)) + grit(g) * 0.3f;
        });
        addHarmonics(x, 98, 3, [](int n) { return 0.3f / static_cast<float>(n * n); });
        // The swell also covers the noise, which already has one at the same 4 Hz; both start at
        // phase zero, so they reinforce each other.
        for (size_t i = 0; i < x.size(); ++i)
            x[i] *= 0.8f + 0.2f * std::sin(kTwoPi * 4.0f * static_cast<float>(i) / kRate);
        return finishLoop(name, std::move(x), 0.55f);
    });
}

ClipRef squelchLoop() {
    return cached("squelch", [](const std::string& name) {
        Rng rng(seedOf(name));
        // Twice the length of the other loops, so the random gurgles repeat less obviously.
        const float len = 2.0f;
        Biquad wet;
        wet.lowpass(700.0f);
        // Noise slowed to about 3 Hz and rectified is the loudness of the wet layer, so it wanders
        // without a beat. It does not repeat over the loop, which is why this layer depends on the
        // folded seam.
        OnePole slow;
        slow.cutoff(3.0f);
        Buf x = noiseLayer(
            len, [&](float) { return wet(rng.bi()) * (0.1f + 2.0f * std::fabs(slow.lp(rng.bi()))); });
        // Built by hand with the same extra length as a noise layer, because the gurgles are
        // placed by time rather than filled sample by sample.
        Buf grains = silence(len + kSeam);
        // Wet pockets of air squeezed out: resonant noise sweeping in pitch, with a little bubble or two.
        const int count = 14;
        for (int g = 0; g < count; ++g) {
            // Each gurgle gets its own slot of 2 / 14 = 0.143 s and lands somewhere in the middle
            // 80 percent of it. That spreads them without clusters or long gaps, while the timing
            // stays irregular.
            const float at = (static_cast<float>(g) + rng.range(0.1f, 0.9f)) * len / count;
            const float dur = rng.range(0.06f, 0.16f);
            const float fa = rng.range(250.0f, 420.0f), fb = rng.range(700.0f, 1400.0f);
            const bool up = rng.uni() < 0.6f;
            // New for each gurgle, so one does not start with the ringing of the one before.
            Biquad f;
            const int start = frames(at), n = frames(dur);
            // The bound on the buffer is needed: the last gurgle can start at 1.99 s and last 0.16
            // s, past the 2.1 s available.
            for (int i = 0; i < n && start + i < static_cast<int>(grains.size()); ++i) {
                const float u = static_cast<float>(i) / n;
                // Sweeps between fa and fb, upwards in about 60 percent of the gurgles. The centre
                // is renewed every 16 samples, and sample 0 sets it before the filter is first
                // used.
                if (i % 16 == 0) f.bandpass(up ? fa + (fb - fa) * u : fb + (fa - fb) * u, 6.0f);
                // Rises over the first 12 percent and falls with the square of what is left: 0.25
                // at the halfway point and zero at the end, so it stops without a click.
                const float env = std::min(1.0f, u / 0.12f) * (1.0f - u) * (1.0f - u);
                grains[start + i] += f(rng.bi()) * env * 4.0f;
            }
            for (int b = rng.irange(0, 2); b > 0; --b) {
                const float f0 = rng.range(600.0f, 1500.0f);
                addChirp(grains, start + frames(rng.range(0.0f, dur)), f0, f0 * 1.6f, 0.02f,
                         rng.range(0.01f, 0.02f), 0.25f, 0.002f);
            }
        }
        // Gurgles that run past two seconds are carried round to the start. This must happen
        // before the mix, while the buffer still has its extra tail.
        foldSeam(grains, frames(len));
        mix(x, grains, 1.0f);
        return finishLoop(name, std::move(x), 0.6f);
    });
}

ClipRef juicerLoop() {
    return cached("juicer", [](const std::string& name) {
        Rng rng(seedOf(name));
        Biquad rattle, pulp;
        rattle.bandpass(1500.0f, 1.2f);
        pulp.lowpass(900.0f);
        Buf x = noiseLayer(1.0f, [&](float t) {
            // The squared cosine gives ten rattles a second, each fading fully to zero, whereas
            // the pulp noise beside it stays steady.
            const float c = std::cos(kPi * 10.0f * t);
            return rattle(rng.bi()) * 0.25f * c * c + pulp(rng.bi()) * 0.25f;
        });
        // The motor: a buzzy 100 Hz with its harmonics and a thin whine.
        addHarmonics(x, 100, 20, [](int n) { return 0.35f / std::pow(static_cast<float>(n), 1.3f); });
        // A single harmonic, used as a plain sine; 1225 divides 44100, so it too closes over the
        // loop.
        addHarmonics(x, 1225, 1, [](int) { return 0.03f; });
        // Drops may start right up to the end of the second. Their tails ring into the seam and
        // are folded back to the start, so none is cut at the loop point.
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

ClipRef fanRunLoop() {
    return cached("fan/run", [](const std::string& name) {
        Rng rng(seedOf(name));
        // Two one-pole filters in series fall twice as steeply as one, 12 dB per octave. The gain
        // of 2.5 makes up for the level they take away.
        OnePole a, b;
        a.cutoff(1200.0f);
        b.cutoff(1200.0f);
        // Air pushed by three blades at twenty turns a second: a 60 Hz beat in the rush.
        Buf x = noiseLayer(1.0f, [&](float t) {
            return b.lp(a.lp(rng.bi())) * 2.5f * (1.0f + 0.15f * std::sin(kTwoPi * 60.0f * t));
        });
        addHarmonics(x, 60, 3, [](int n) { return 0.25f / static_cast<float>(n * n); });
        // The 100 Hz hum starts at 0.05, the same level at which fanRunDown() begins, so switching
        // from one clip to the other does not make the hum jump.
        addHarmonics(x, 100, 2, [](int n) { return 0.05f / static_cast<float>(n); });
        return finishLoop(name, std::move(x), 0.55f);
    });
}

// Picks up where fanRunLoop() leaves off: at speed 1 the cutoffs are 1200 Hz and the blades beat
// at 60 Hz, as in the loop. From there pitch, brightness and level all follow the one falling
// speed.
ClipRef fanRunDown() {
    return cached("fan/rundown", [](const std::string& name) {
        Rng rng(seedOf(name));
        const float dur = 3.0f;
        Buf x = silence(dur);
        OnePole a, b;
        float phase = 0.0f, speed = 1.0f, hum = 0.05f;
        // Per-sample factors for two decays: the blades lose speed with a time constant of 0.9 s,
        // the electric hum with 0.05 s. After 0.9 s the speed is 0.37, by which time the hum is
        // long gone.
        const float slow = std::exp(-1.0f / (0.9f * kRate)), off = std::exp(-1.0f / (0.05f * kRate));
        for (size_t i = 0; i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Power off: the blades coast down and the rush thins out with them.
            speed *= slow;
            hum *= off;
            const float turns = 20.0f * speed;
            // The cutoffs slide from 1200 towards 200 Hz. Renewing them every 64 samples is ample
            // for a change this slow.
            if (i % 64 == 0) {
                a.cutoff(200.0f + 1000.0f * speed);
                b.cutoff(200.0f + 1000.0f * speed);
            }
            // Three blades at `turns` a second. The phase is accumulated because the rate changes
            // all the time; multiplying the current rate by t would bend the pitch wrongly.
            phase += kTwoPi * 3.0f * turns / kRate;
            if (phase > kTwoPi) phase -= kTwoPi;
            const float sn = std::sin(phase), cs = std::cos(phase);
            const float air = b.lp(a.lp(rng.bi())) * 2.5f * (1.0f + 0.15f * sn);
            // sn * cs is half the sine of twice the phase, so the second term is the second
            // harmonic at 0.06. That is close to the 0.25 / 4 which the running loop gives it, and
            // costs no further sin call.
            const float blade = 0.25f * sn + 0.12f * sn * cs;
            // Speed to the power 1.5: at a speed of 0.37 the level is about 0.22. The hum is added
            // outside this factor because it has its own, faster decay.
            x[i] = (air + blade) * speed * std::sqrt(speed) + hum * std::sin(kTwoPi * 100.0f * t);
        }
        return finish(name, std::move(x), {0.55f, 0.005f, 0.2f});
    });
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] tuned instruments

ClipRef pianoNote(int midi) {
    // 21 to 108 is the range of a full keyboard, A0 to C8. byName rejects notes outside it,
    // whereas a direct call gets the nearest one.
    const int m = std::clamp(midi, 21, 108);
    return cached("piano/" + noteName(m), [m](const std::string& name) {
        Rng rng(seedOf(name));
        const float f = midiToHz(m);
        // Higher notes die sooner and get shorter clips: 1.8 s at note 60, 1.08 s at 84, and never
        // below 0.8 or above 2.2.
        const float dur = std::clamp(1.8f - (m - 60) * 0.03f, 0.8f, 2.2f);
        Buf x = silence(dur);
        // Stiff strings: partials a little sharp of the harmonics, more so higher up. The fundamental is kept
        // exact so the note is at true pitch.
        const float B = 0.00015f * std::pow(2.0f, (m - 21) / 18.0f);
        // The decay of the fundamental, from which the partials below derive theirs: 1.4 s at C4,
        // 0.7 times as much for each octave up, within 0.25 to 3 s.
        const float tau1 = std::clamp(tauFor(m, 1.4f, 0.7f), 0.25f, 3.0f);
        const float strike = 1.0f / 8.5f; // hammer position along the string
        ModeBank bank;
        for (int n = 1; n <= 14; ++n) {
            // Dividing by 1 + B makes the factor exactly 1 for n = 1. At note 60 B is about
            // 0.00067, so the tenth partial comes out near 2702 Hz instead of 2616, some 3 percent
            // sharp.
            const float fn = n * f * std::sqrt((1 + B * n * n) / (1 + B));
            // The partials rise with n, so the first one above 8 kHz ends the series; top notes
            // get just one or a few.
            if (fn > 8000.0f) break;
            // A soft felt hammer excites high partials less: the factor is a half at 2500 Hz and a
            // fifth at 5000.
            const float hammer = 1.0f / (1.0f + (fn / 2500.0f) * (fn / 2500.0f));
            // A string struck at a node of a partial barely excites it. With the strike at 1 / 8.5
            // of the length, partials 8 and 9 are the weak ones, at about 0.31; the 0.15 keeps any
            // from vanishing.
            const float comb = 0.15f + 0.85f * std::fabs(std::sin(kPi * n * strike));
            const float amp = hammer * comb / std::pow(static_cast<float>(n), 1.1f);
            // Higher partials decay faster, by the square of n: from about C4 upwards the fourth
            // lasts roughly half as long as tau1. Below 260 Hz the effect is scaled down, so bass
            // notes keep their overtones.
            const float tau = tau1 / (1.0f + 0.06f * static_cast<float>(n * n) * std::min(1.0f, f / 260.0f));
            // Three strings per note, not quite in unison: the partial beats and decays in two stages.
            if (n <= 4)
                bank.pair(fn, tau, amp, fn * 0.0008f);
            else
                bank.add(fn, tau, amp);
        }
        bank.render(x, 0);
        // The onset is shaped before the hammer noise goes in, so the thump keeps its full attack.
        onset(x, 0, 0.002f);
        addNoise(x, rng, 0, 0.012f, 0.12f, Band::Low, 800.0f);
        return finish(name, std::move(x), {0.85f, 0.0005f, 0.08f});
    });
}

// Uses no random numbers: the wave is fully determined by the note.
ClipRef keyboardNote(int midi) {
    const int m = std::clamp(midi, 36, 96);
    return cached("keyboard/" + noteName(m), [m](const std::string& name) {
        const float f = midiToHz(m);
        const float dur = 0.8f;
        Buf x = silence(dur);
        // One band-limited cycle of a hollow pulse wave (as many harmonics as fit under 15 kHz), read with a
        // gentle delayed vibrato.
        constexpr int kTable = 2048;
        // Note 60 would have room for 57 harmonics and is capped at 15; note 96, at 2093 Hz, gets
        // 7. High notes thus lose overtones instead of aliasing.
        const int harmonics = std::clamp(static_cast<int>(15000.0f / f), 1, 15);
        // One table per harmonic count, so index 15 needs 16 slots. Tables are filled on first use
        // and shared by notes with the same count; clearCache() does not touch them.
        static std::array<std::vector<float>, 16> tables;
        std::vector<float>& table = tables[harmonics];
        if (table.empty()) {
            // The extra entry repeats the start of the cycle, so that interpolation can read
            // table[j + 1] at j = 2047.
            table.assign(kTable + 1, 0.0f);
            for (int n = 1; n <= harmonics; ++n) {
                // Odd harmonics fall as 1 / n and even ones are at a quarter of that, which gives
                // the hollow tone.
                const float amp = (n % 2 ? 1.0f : 0.25f) / static_cast<float>(n);
                for (int i = 0; i <= kTable; ++i)
                    table[i] += amp * std::sin(kTwoPi * n * i / kTable);
            }
        }
        float phase = 0.0f, vib = 1.0f, decay = 0.3f;
        // The opening accent fades with a time constant of 0.08 s, and the release with 0.06 s.
        const float kDecay = std::exp(-1.0f / (0.08f * kRate)), kRelease = std::exp(-1.0f / (0.06f * kRate));
        float release = 1.0f;
        for (size_t i = 0; i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The vibrato waits 0.15 s, then grows over 0.2 s to 0.3 percent either way at 5 Hz,
            // about 5 cents.
            if (i % 32 == 0)
                vib = 1.0f +
                      0.003f * std::min(1.0f, std::max(0.0f, t - 0.15f) / 0.2f) * std::sin(kTwoPi * 5.0f * t);
            phase += f * vib / kRate;
            if (phase >= 1.0f) phase -= 1.0f;
            // kTable is a power of two, so the product is exact and a phase below 1 stays below
            // 2048.
            const float pos = phase * kTable;
            const int j = static_cast<int>(pos);
            const float s = table[j] + (table[j + 1] - table[j]) * (pos - j);
            const float attack = std::min(1.0f, t / 0.004f);
            // The accent starts at 0.3 on top of a steady 0.7, so a note opens at full level and
            // settles to 70 percent.
            decay *= kDecay;
            // Release begins at 0.55 s and has 0.25 s left, about four time constants, which
            // brings it down to roughly 1.5 percent.
            if (t >= 0.55f) release *= kRelease;
            x[i] = s * attack * (0.7f + decay) * release;
        }
        // Held tones sound louder than struck ones at the same peak: kept a little lower.
        return finish(name, std::move(x), {0.6f, 0.0005f, 0.03f});
    });
}

ClipRef xylophone(int midi) {
    const int m = std::clamp(midi, 53, 96);
    return cached("xylophone/" + noteName(m), [m](const std::string& name) {
        Rng rng(seedOf(name));
        const float f = midiToHz(m);
        // The decay is read an octave above the note: note 60 gives 0.55 * 0.7 = 0.385 s. The
        // clamp keeps the lowest bars from ringing on and the highest from being mere ticks.
        const float tau1 = std::clamp(tauFor(m + 12, 0.55f, 0.7f), 0.12f, 0.8f);
        // Six time constants bring the main mode down to about 0.25 percent. Note 84 gets about
        // 1.18 s; lower bars run into the cap of 1.6 s.
        const float dur = std::min(1.6f, tau1 * 6.0f + 0.05f);
        Buf x = silence(dur);
        // A bar cut so its first overtone sits at three times the fundamental; the higher modes are not
        // tuned and die quickly. The resonator tube carries the fundamental a little longer.
        ModeBank b;
        // The same frequency is added twice with different decays, so the fundamental falls fast
        // at first and then leaves a quieter, longer tail.
        b.add(f, tau1, 1.0f);
        b.add(f, tau1 * 1.8f, 0.3f);
        b.add(f * 3.0f, tau1 * 0.35f, 0.35f);
        b.add(f * 5.8f, tau1 * 0.15f, 0.12f);
        b.add(f * 9.1f, tau1 * 0.08f, 0.06f);
        b.render(x, 0);
        onset(x, 0, 0.0007f);
        // The mallet's contact click comes after onset, which therefore does not soften it.
        addNoise(x, rng, 0, 0.0008f, 0.15f, Band::High, 2000.0f);
        return finish(name, std::move(x), {0.85f, 0.0003f, 0.05f});
    });
}

ClipRef musicBox(int track) {
    const int tr = std::clamp(track, 1, kMusicBoxTracks);
    return cached(variantName("musicbox", tr), [tr](const std::string& name) {
        Rng rng(seedOf(name));
        // A tune is a list of pitches and lengths played one after another; there are no chords.
        // Lengths are in beats and become seconds through the track's entry in beat.
        struct Note {
            int midi; // 0: rest
            float beats;
        };
        // Old tunes, long out of copyright: a nursery song, a lullaby, a hymn to joy and a minuet.
        static const std::vector<Note> tunes[kMusicBoxTracks] = {
            {{72, 1},
             {72, 1},
             {79, 1},
             {79, 1},
             {81, 1},
             {81, 1},
             {79, 2},
             {77, 1},
             {77, 1},
             {76, 1},
             {76, 1},
             {74, 1},
             {74, 1},
             {72, 2}},
            {{76, 0.5f}, {76, 0.5f}, {79, 2},    {76, 0.5f}, {76, 0.5f}, {79, 2}, {76, 0.5f},
             {79, 0.5f}, {84, 1},    {83, 1.5f}, {81, 0.5f}, {81, 1},    {79, 1}, {74, 0.5f},
             {76, 0.5f}, {77, 1},    {74, 1},    {74, 0.5f}, {76, 0.5f}, {77, 2}},
            {{76, 1},
             {76, 1},
             {77, 1},
             {79, 1},
             {79, 1},
             {77, 1},
             {76, 1},
             {74, 1},
             {72, 1},
             {72, 1},
             {74, 1},
             {76, 1},
             {76, 1.5f},
             {74, 0.5f},
             {74, 2}},
            {{86, 1},
             {79, 0.5f},
             {81, 0.5f},
             {83, 0.5f},
             {84, 0.5f},
             {86, 1},
             {79, 1},
             {79, 1},
             {88, 1},
             {84, 0.5f},
             {86, 0.5f},
             {88, 0.5f},
             {90, 0.5f},
             {91, 1},
             {79, 1},
             {79, 1}},
        };
        // Seconds per beat, one entry per track in the order of tunes. The first tune has 16 beats
        // of 0.32 s, so it takes 5.12 s.
        static const float beat[kMusicBoxTracks] = {0.32f, 0.3f, 0.28f, 0.3f};
        const auto& tune = tunes[tr - 1];
        float total = 0.0f;
        for (const Note& n : tune)
            total += n.beats * beat[tr - 1];
        // The 1.4 s at the end let the last tines ring out.
        Buf x = silence(total + 1.4f);
        float t = 0.0f;
        Comb comb;
        for (const Note& n : tune) {
            // The pins pluck a touch unevenly, as on a turning drum.
            if (n.midi)
                comb.pluck(rng, x, frames(t + rng.range(0.0f, 0.008f)), n.midi + 12, rng.range(0.8f, 1.0f));
            // t moves on by the written length, for rests too. The random delay is not added to t,
            // so the unevenness does not build up and the tempo holds.
            t += n.beats * beat[tr - 1];
        }
        // Rendered once after all plucks: a tine struck several times has its strikes collected in
        // the same modes.
        comb.render(x);
        return finish(name, std::move(x), {0.8f, 0.0005f, 0.3f});
    });
}

// A single clip without variants, made from pairs of modes whose ratios to f are listed below.
ClipRef bell() {
    return cached("bell", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(3.0f);
        const float f = 1046.5f; // C6
        // Bell partials (hum, prime, minor-third tierce, quint, nominal and above), each a beating pair.
        static const float parts[][3] = {{0.5f, 0.25f, 2.4f},  {1.0f, 1.0f, 1.8f},   {1.19f, 0.55f, 1.2f},
                                         {1.5f, 0.25f, 0.9f},  {2.0f, 0.6f, 0.9f},   {2.5f, 0.25f, 0.5f},
                                         {2.67f, 0.2f, 0.45f}, {3.0f, 0.15f, 0.35f}, {4.2f, 0.1f, 0.2f},
                                         {5.4f, 0.06f, 0.12f}};
        // Each row is {ratio, level, decay}, while pair takes the decay before the level, so the
        // indices are swapped in the call. The detuning grows with frequency, from about 0.8 Hz on
        // the lowest partial, so higher partials beat faster.
        ModeBank b;
        for (const auto& p : parts)
            b.pair(f * p[0], p[2], p[1], f * p[0] * 0.0015f, rng.range(0, kTwoPi));
        b.render(x, 0);
        onset(x, 0, 0.0005f);
        addNoise(x, rng, 0, 0.002f, 0.3f, Band::High, 1500.0f);
        return finish(name, std::move(x), {0.8f, 0.0003f, 0.3f});
    });
}

ClipRef breathChime() {
    return cached("chime/breath", [](const std::string& name) {
        Buf x = silence(4.5f);
        // A soft mallet on a small bowl, a fifth and then its upper note, slowly beating.
        for (auto [f, at] : {std::pair{392.0f, 0.0f}, std::pair{587.33f, 0.3f}}) {
            // Each note gets its own buffer so that its onset is shaped at frame 0 before it is
            // placed. Its length is cut by the start time, which makes both notes end with x.
            Buf note = silence(4.5f - at);
            ModeBank b;
            // The separation here is in hertz and does not depend on the pitch, so both notes
            // swell at the same slow rate.
            b.pair(f, 2.2f, 1.0f, 0.7f);
            b.pair(f * 2.76f, 0.9f, 0.3f, 1.1f);
            b.add(f * 5.4f, 0.35f, 0.1f);
            b.render(note, 0);
            onset(note, 0, 0.025f);
            // 587.33 over 392 is close to 1.5, a fifth. The upper note enters 0.3 s later and a
            // little quieter.
            mix(x, note, at > 0 ? 0.8f : 1.0f, frames(at));
        }
        return finish(name, std::move(x), {0.7f, 0.002f, 0.6f});
    });
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] impacts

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
        // The main hit keeps k within 8 percent of 1; the later pins range over 15 percent, so
        // they sound like other pins.
        clonk(0, 1.0f, rng.range(0.92f, 1.08f));
        // Variant v adds v - 1 further pins: none for 1, two for 3. Here the variant number is the
        // size of the hit rather than a place in a range.
        for (int i = 1; i < v; ++i)
            clonk(frames(rng.range(0.04f, 0.3f)), rng.range(0.2f, 0.5f), rng.range(0.85f, 1.15f));
        return finish(name, std::move(x), {0.9f, 0.0003f, 0.05f});
    });
}

ClipRef pump(int variant) {
    const int v = std::clamp(variant, 1, kPumpVariants);
    return cached(variantName("pump", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        // Variant 1 is the push and any other is the return stroke, which is shorter and quieter.
        const float dur = v == 1 ? 0.55f : 0.45f;
        Buf x = silence(dur + 0.03f);
        Biquad air, body;
        body.lowpass(300.0f);
        float sq = 0.0f;
        for (int i = 0; i < frames(dur); ++i) {
            const float t = static_cast<float>(i) / kRate, u = t / dur;
            float env, fc;
            if (v == 1) {
                // Pressure builds through the push, then the valve lets go.
                env = std::pow(std::min(1.0f, t / 0.35f), 1.5f) * std::min(1.0f, (dur - t) / 0.06f);
                // The hiss climbs from 900 to 2600 Hz as the pressure grows, while the return
                // stroke falls from 1400 to 900.
                fc = 900.0f + 1700.0f * std::min(1.0f, t / 0.4f);
            } else {
                env = std::pow(std::sin(kPi * u), 1.2f) * 0.7f;
                fc = 1400.0f - 500.0f * u;
            }
            if (i % 32 == 0) air.bandpass(fc, 0.9f);
            // The same noise sample drives the hiss and the low body, so both follow the one air
            // stream.
            const float n = rng.bi();
            x[i] += (air(n) + body(n) * 0.3f) * env;
            if (v == 2) {
                // The rubber plunger squeaks on the way back.
                sq += kTwoPi * (1100.0f + 200.0f * u + 20.0f * std::sin(kTwoPi * 9.0f * t)) / kRate;
                x[i] += 0.12f * std::sin(sq) * std::pow(std::sin(kPi * u), 4.0f);
            }
        }
        // The push ends with the click of the valve, 0.01 s before the air stops.
        if (v == 1)
            addTick(x, rng, frames(dur - 0.01f), 0.6f, 3000.0f, Band::High, 0.001f, {{{2400, 0.004f, 0.5f}}});
        return finish(name, std::move(x), {0.7f, 0.003f, 0.02f});
    });
}

ClipRef balloonBurst(int variant) {
    const int v = std::clamp(variant, 1, kBalloonVariants);
    return cached(variantName("balloon", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.6f);
        // The decay time of the bang is what mainly sets the variants apart: 10 to 16 ms.
        const float tau = spread(v, kBalloonVariants, 0.01f, 0.016f, rng);
        OnePole lp;
        // A bang whose brightness collapses in a few milliseconds, a thump, and the skin flapping.
        float e = 1.0f;
        // Level factor per sample. The loop below runs for 9.2 time constants, where the level has
        // fallen by 80 dB, so nothing audible is cut off.
        const float k = std::exp(-1.0f / (tau * kRate));
        for (int i = 0; i < frames(tau * 9.2f); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The cutoff falls from 12000 towards 1500 Hz with a time constant of 10 ms. At that
            // speed it is renewed every 8 samples, more often than in the slower sounds.
            if (i % 8 == 0) lp.cutoff(1500.0f + 10500.0f * std::exp(-t / 0.01f));
            x[i] += lp.lp(rng.bi()) * e * 1.6f;
            e *= k;
        }
        addChirp(x, 0, 80.0f, 45.0f, 0.05f, 0.05f, 0.8f, 0.0005f);
        addNoise(x, rng, frames(0.003f), 0.07f, 0.3f, Band::Pass, 500.0f, 1.5f);
        // A copy taken before mixing, so that the reflection holds the finished dry burst. Dulled
        // and delayed by 23 ms at a quarter of the level, it suggests a nearby wall.
        Buf room(x);
        filterLow(room, 3000.0f);
        mix(x, room, 0.25f, frames(0.023f));
        return finish(name, std::move(x), {0.95f, 0.0001f, 0.08f, true});
    });
}

ClipRef nailHit(int variant) {
    const int v = std::clamp(variant, 1, kNailVariants);
    return cached(variantName("nail", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.6f);
        // Steel on steel rings; the deeper the nail, the less it rings and the more the wood answers.
        const float d = static_cast<float>(v - 1);
        // Variant 1 has ring 1 and wood 0.6; variant 4 has ring 0.46, wood 1.2 and the metal tuned
        // 12 percent lower. ring reaches zero between variants 6 and 7, which limits how many
        // variants these formulas can serve.
        const float k = 1.0f - 0.04f * d, ring = 1.0f - 0.18f * d, wood = 0.6f + 0.2f * d;
        addNoise(x, rng, 0, 0.0015f, 0.8f, Band::High, 1000.0f);
        const float metal[][3] = {
            {2450, 0.18f, 1.0f}, {4120, 0.12f, 0.6f}, {5830, 0.07f, 0.4f}, {7300, 0.05f, 0.25f}};
        // ring scales both decay and level, so a deeper nail is shorter as well as quieter. The
        // wood modes keep their pitch and decay and change in level alone.
        for (const auto& p : metal)
            addMode(x, 0, p[0] * k, p[1] * ring, p[2] * ring, rng.range(0, kTwoPi));
        const float body[][3] = {{190, 0.05f, 0.7f}, {460, 0.03f, 0.5f}, {900, 0.015f, 0.3f}};
        for (const auto& p : body)
            addMode(x, 0, p[0], p[1], p[2] * wood, rng.range(0, kTwoPi));
        return finish(name, std::move(x), {0.9f, 0.0002f, 0.08f});
    });
}

ClipRef hammerHit(int variant) {
    const int v = std::clamp(variant, 1, kHammerVariants);
    return cached(variantName("hammer", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.35f);
        // Scales the four body modes, but not the 3100 Hz one added after them, so heavier and
        // lighter blows share the same faint ring.
        const float k = spread(v, kHammerVariants, 0.88f, 1.12f, rng);
        addTick(x, rng, 0, 1.0f, 3000.0f, Band::Low, 0.004f,
                {{{150 * k, 0.07f, 1.0f}},
                 {{380 * k, 0.04f, 0.7f}},
                 {{820 * k, 0.02f, 0.4f}},
                 {{1500 * k, 0.01f, 0.2f}}});
        addMode(x, 0, 3100.0f, 0.03f, 0.1f);
        return finish(name, std::move(x), {0.9f, 0.0002f, 0.05f});
    });
}

ClipRef punch(int variant) {
    const int v = std::clamp(variant, 1, kPunchVariants);
    return cached(variantName("punch", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.35f);
        // The pitch of the thump and the centre of the slap move together; the low noise at 400 Hz
        // is common to every variant.
        const float k = spread(v, kPunchVariants, 0.85f, 1.15f, rng);
        // A deep body thump under a fleshy slap.
        addChirp(x, 0, 140.0f * k, 55.0f * k, 0.06f, 0.06f, 1.0f, 0.001f);
        addNoise(x, rng, 0, 0.01f, 0.7f, Band::Pass, 1200.0f * k, 0.8f);
        addNoise(x, rng, 0, 0.03f, 0.5f, Band::Low, 400.0f);
        return finish(name, std::move(x), {0.95f, 0.0002f, 0.05f, true});
    });
}

ClipRef plateShatter(int variant) {
    const int v = std::clamp(variant, 1, kShatterVariants);
    // v is not captured: the variants share one recipe and differ through the name, which seeds
    // the random numbers.
    return cached(variantName("shatter", v), [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(1.3f);
        // The plate breaks, shards fly (dense at first), and a few pieces skitter and tinkle after.
        addNoise(x, rng, 0, 0.006f, 1.0f, Band::High, 800.0f);
        addMode(x, 0, 320.0f, 0.03f, 0.4f);
        // Collects the ringing shards; nothing of them is in x until render at the end. The noise
        // ticks go into x directly.
        ModeBank shards;
        for (int i = 0; i < 60; ++i) {
            // An exponential distribution with a mean of about 0.12 s: many shards at first, then
            // fewer. The factor 0.999 keeps the logarithm away from zero, which limits t to about
            // 0.83 s.
            const float t = std::min(1.0f, -0.12f * std::log(1.0f - rng.uni() * 0.999f));
            const float a = rng.range(0.1f, 0.6f) * std::exp(-t / 0.4f);
            const int at = frames(t);
            // add returns the index that strike needs. Each shard is a new mode with one strike,
            // its level falling with its time.
            shards.strike(shards.add(rng.range(2000.0f, 9500.0f), rng.range(0.01f, 0.06f), 0.0f), at, a);
            if (rng.uni() < 0.5f)
                shards.strike(shards.add(rng.range(2000.0f, 9500.0f), rng.range(0.01f, 0.04f), 0.0f), at,
                              a * 0.6f);
            addNoise(x, rng, at, 0.001f, a, Band::High, 3000.0f);
        }
        // The late tinkles are spread evenly over 0.4 to 1.1 s and kept faint, within a buffer of
        // 1.3 s.
        for (int i = 0; i < 8; ++i)
            shards.strike(shards.add(rng.range(3000.0f, 7000.0f), rng.range(0.02f, 0.05f), 0.0f),
                          frames(rng.range(0.4f, 1.1f)), rng.range(0.05f, 0.15f));
        shards.render(x, 0);
        return finish(name, std::move(x), {0.9f, 0.0001f, 0.08f});
    });
}

ClipRef glassCrack(int variant) {
    const int v = std::clamp(variant, 1, kGlassCrackVariants);
    return cached(variantName("crack/glass", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.5f);
        // Variants other than 1 lower the pane's three modes by 12 percent: 3100 Hz becomes 2728.
        const float k = v == 1 ? 1.0f : 0.88f;
        // A sharp snap, a thin ring of the pane, and the crack running on for a moment.
        addNoise(x, rng, 0, 0.002f, 1.0f, Band::High, 2000.0f);
        addMode(x, 0, 3100 * k, 0.12f, 0.35f);
        addMode(x, 0, 4700 * k, 0.08f, 0.25f, 1.0f);
        addMode(x, 0, 6900 * k, 0.05f, 0.15f, 2.0f);
        // The crack running on: a random handful of small ticks within the first 80 ms, each with
        // its own pitch.
        for (int i = rng.irange(4, 7); i > 0; --i)
            addTick(x, rng, frames(rng.range(0.005f, 0.08f)), rng.range(0.15f, 0.45f), 3000.0f, Band::High,
                    0.0008f, {{{rng.range(4000, 8000), 0.004f, 0.5f}}});
        return finish(name, std::move(x), {0.85f, 0.0001f, 0.08f});
    });
}

ClipRef capPop(int variant) {
    const int v = std::clamp(variant, 1, kCapVariants);
    return cached(variantName("cap", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        // The fizz has a separate buffer because it is high-passed as a whole; the pop's lower
        // tones must not go through that filter.
        Buf x = silence(0.4f), fizz = silence(0.4f);
        const float k = spread(v, kCapVariants, 0.85f, 1.15f, rng);
        // The seal gives with a "pok", then the gas fizzes out.
        addNoise(x, rng, 0, 0.004f, 0.6f, Band::Pass, 1200.0f * k, 1.0f);
        addChirp(x, 0, 900.0f * k, 350.0f * k, 0.015f, 0.012f, 0.8f, 0.0005f);
        const int from = frames(0.005f);
        for (int i = from; i < static_cast<int>(fizz.size()); ++i) {
            const float t = static_cast<float>(i - from) / kRate;
            // Starts 5 ms after the pop, reaches full level in another 5 ms and then dies with a
            // time constant of 0.12 s.
            const float env = std::min(1.0f, t / 0.005f) * std::exp(-t / 0.12f);
            // Steady noise plus about 1500 stronger random spikes a second, which turn the hiss
            // into separate bursting bubbles.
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
    return cached(variantName("firework", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(2.2f);
        // k raises the pitch of the boom and also lengthens the echo delays, so the two go
        // together from variant to variant.
        const float k = spread(v, kFireworkVariants, 0.85f, 1.15f, rng);
        // The burst: a crack that darkens fast, a low boom, echoes off far walls, and for some a crackle.
        Buf bang = silence(1.6f); // long enough for the boom to die away
        OnePole lp;
        float e = 1.0f;
        const float decay = std::exp(-1.0f / (0.08f * kRate));
        for (size_t i = 0; i < bang.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The cutoff falls from 8000 towards 300 Hz with a time constant of 0.04 s, half that
            // of the level: the bang turns dull before it turns quiet.
            if (i % 16 == 0) lp.cutoff(300.0f + 7700.0f * std::exp(-t / 0.04f));
            bang[i] = lp.lp(rng.bi()) * e * 2.0f;
            e *= decay;
        }
        addChirp(bang, 0, 70.0f * k, 40.0f * k, 0.2f, 0.25f, 0.9f, 0.002f);
        const int at = frames(0.02f);
        mix(x, bang, 1.0f, at);
        // The echoes are made from a darker copy of the bang, as distance takes away the highs.
        // bang itself stays unchanged.
        Buf far(bang);
        filterLow(far, 900.0f);
        // With k at 1 the echoes come 0.18 and 0.45 s after the bang, the second at half the level
        // of the first.
        mix(x, far, 0.3f, at + frames(0.18f * k));
        mix(x, far, 0.15f, at + frames(0.45f * k));
        // Even variants get the crackle: 120 tiny noise bursts between 0.25 and 1.8 s, fading with
        // a time constant of 0.7 s counted from the first possible one.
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

ClipRef popcorn(int variant) {
    const int v = std::clamp(variant, 1, kPopcornVariants);
    return cached(variantName("popcorn", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.12f);
        // Indexed by v - 1, as is tau below. Raising kPopcornVariants without adding entries would
        // leave zeros at the end of both tables.
        static const float band[kPopcornVariants] = {900, 1100, 1300, 1500, 1700, 2000, 2400, 1200};
        static const float tau[kPopcornVariants] = {0.005f, 0.004f, 0.0045f, 0.0035f,
                                                    0.004f, 0.003f, 0.0025f, 0.006f};
        // A kernel's hull splits: a puff of noise, the hull's body and a thin shell ring.
        auto kernel = [&](int at, float amp) {
            // Drawn anew for each call, so the second burst of a double pop differs slightly in
            // pitch from the first.
            const float f = band[v - 1] * rng.range(0.95f, 1.05f);
            addNoise(x, rng, at, tau[v - 1], amp, Band::Pass, f, 1.2f);
            addMode(x, at, f * 0.8f, 0.012f, 0.5f * amp, rng.range(0, kTwoPi));
            addMode(x, at, f * 2.7f, 0.005f, 0.25f * amp, rng.range(0, kTwoPi));
        };
        kernel(frames(0.002f), 1.0f);
        // Two of the variants pop twice, the second time 12 to 25 ms after the first and quieter.
        if (v == 3 || v == 7) kernel(frames(rng.range(0.012f, 0.025f)), 0.4f);
        return finish(name, std::move(x), {0.85f, 0.0002f, 0.02f});
    });
}

ClipRef splash(int variant) {
    const int v = std::clamp(variant, 1, kSplashVariants);
    return cached(variantName("splash", v), [v](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(1.1f), spray = silence(1.1f);
        // Lowers the slap's tone and the bubbles by a fifth for the bigger splash.
        const float k = v == 1 ? 1.0f : 0.8f;
        // Something hits the water: the slap, a cloud of bubbles ringing up, and the spray falling back.
        OnePole lp;
        float e = 1.0f;
        const float decay = std::exp(-1.0f / (0.05f * kRate));
        // 0.45 s is nine time constants of the 0.05 s decay, so the noise has faded out by the
        // time the loop ends.
        for (int i = 0; i < frames(0.45f); ++i) {
            const float t = static_cast<float>(i) / kRate;
            if (i % 16 == 0) lp.cutoff(800.0f + 5200.0f * std::exp(-t / 0.03f));
            x[i] += lp.lp(rng.bi()) * e * 1.5f;
            e *= decay;
        }
        addMode(x, 0, 90.0f * k, 0.04f, 0.5f);
        for (int i = 0; i < 25; ++i) {
            // Most bubbles come early and a few late: the times follow an exponential distribution
            // with a scale of 0.15 s. The factor 0.99 bounds the logarithm, so the last can start
            // at about 0.70 s.
            const float t = 0.01f - 0.15f * std::log(1.0f - rng.uni() * 0.99f);
            const float f0 = rng.range(300.0f, 1600.0f) * k;
            // Each bubble rises to 1.3 to 2 times its starting pitch, and later ones are weaker.
            addChirp(x, frames(t), f0, f0 * rng.range(1.3f, 2.0f), rng.range(0.02f, 0.05f),
                     rng.range(0.015f, 0.04f), rng.range(0.15f, 0.5f) * std::exp(-t / 0.4f), 0.002f);
        }
        for (size_t i = 0; i < spray.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The spray swells over 20 ms and fades more slowly than the slap, with 0.25 s against
            // 0.05.
            spray[i] = rng.bi() * std::min(1.0f, t / 0.02f) * std::exp(-t / 0.25f);
        }
        filterHigh(spray, 2500.0f);
        mix(x, spray, 0.25f);
        // Scattered droplets: very short high modes with no noise of their own.
        for (int i = 0; i < 12; ++i)
            addMode(x, frames(rng.range(0.1f, 0.8f)), rng.range(1500.0f, 4000.0f), 0.005f,
                    rng.range(0.05f, 0.15f));
        return finish(name, std::move(x), {0.9f, 0.0002f, 0.1f, true});
    });
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] voices

ClipRef cry() {
    return cached("cry", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(1.9f);
        // "Waaaah", then two sobs.
        auto pitch = [](float t) {
            // The wail climbs from 420 to 560 Hz in 0.2 s, holds until 0.7 s and sinks to 380 at
            // 1.15 s, with a 6 Hz vibrato of 4 percent.
            if (t < 1.15f) {
                const float rise = t < 0.2f ? 420.0f + 140.0f * t / 0.2f
                                            : 560.0f - 180.0f * std::max(0.0f, t - 0.7f) / 0.45f;
                return rise * (1.0f + 0.04f * std::sin(kTwoPi * 6.0f * t));
            }
            // Position within the current sob. fmod keeps the sign of its argument, so 10, which
            // is 40 whole periods, is added to keep it positive between 1.15 and 1.25 s. Each sob
            // starts at 480 Hz and falls to 432 after 0.15 s.
            const float s = std::fmod(t - 1.25f + 10.0f, 0.25f);
            return 480.0f - 320.0f * s;
        };
        auto vowel = [](float t) {
            // Opens from u to a in the first 80 ms, which forms the "w" of the wail.
            if (t < 1.15f) return lerp(kU, kA, std::min(1.0f, t / 0.08f));
            return kUh;
        };
        auto level = [](float t) {
            if (t < 1.15f) return std::min({1.0f, t / 0.06f, (1.15f - t) / 0.15f});
            // The sob starts lie 0.25 s apart, the same period the pitch curve uses; moving one
            // requires moving the other. Outside the wail and the two sobs the level is zero.
            for (float s : {1.25f, 1.5f})
                if (t >= s && t < s + 0.15f)
                    return std::min({1.0f, (t - s) / 0.02f, (s + 0.15f - t) / 0.06f}) * 0.7f;
            return 0.0f;
        };
        // Breath is a fixed 8 percent of the level, so there is no hiss in the silent gaps.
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
        // Returns the time within the current syllable and sets i to its number. Before kStart the
        // division truncates to 0 and the returned time is negative; level and breath return zero
        // there, so nothing sounds.
        auto syllable = [](float t, int& i) {
            i = static_cast<int>((t - kStart) / kPeriod);
            return t - kStart - i * kPeriod;
        };
        auto pitch = [&](float t) {
            int i;
            const float s = syllable(t, i);
            // Each syllable starts 25 Hz lower than the one before, from 560 down to 435, and
            // sinks by 12 percent over its first 0.12 s.
            return (560.0f - 25.0f * i) * (1.0f - 0.12f * std::min(1.0f, s / 0.12f));
        };
        auto vowel = [&](float t) {
            int i;
            const float s = syllable(t, i);
            // Glides from i to a within 50 ms, so the h and the start of the vowel are already
            // coloured.
            return lerp(kI, kA, std::min(1.0f, s / 0.05f));
        };
        auto level = [&](float t) {
            int i;
            const float s = syllable(t, i);
            // Voicing lasts from 35 to 130 ms of each 190 ms syllable. The check on i ends the
            // laugh after the sixth, at 1.16 s, although the buffer goes on.
            if (t < kStart || i >= 6 || s < 0.035f || s > 0.13f) return 0.0f;
            return std::min({1.0f, (s - 0.035f) / 0.01f, (0.13f - s) / 0.04f}) * (1.0f - 0.1f * i);
        };
        auto breath = [&](float t) {
            int i;
            const float s = syllable(t, i);
            if (t < kStart || i >= 6) return 0.0f;
            // Breath alone fills the first 35 ms, overlaps the starting voice for 10 ms and then
            // drops to a trace that follows the level.
            return s < 0.045f ? 0.5f * std::min(1.0f, s / 0.01f) * (1.0f - 0.1f * i) : 0.04f * level(t);
        };
        voice(x, rng, pitch, vowel, level, breath, 1.3f);
        return finish(name, std::move(x), {0.85f, 0.005f, 0.05f});
    });
}

// ---------------------------------------------------------------------------------------------------
// [SECTION] lookup by text name

int noteNumber(std::string_view s) {
    // A note needs at least a letter and an octave digit. This also makes s[1] safe to read below.
    if (s.size() < 2) return -1;
    // Semitones above C, indexed by letter. A and B hold 9 and 11 because octave numbers change at
    // C.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = static_cast<char>(s[0] >= 'a' && s[0] <= 'g' ? s[0] - 32 : s[0]);
    if (letter < 'A' || letter > 'G') return -1;
    int n = base[letter - 'A'];
    size_t i = 1;
    // A "b" in first place has been taken as the note B already, so here it means flat: "bb3" is
    // 11 - 1 + 48 = 58.
    if (s[i] == '#')
        ++n, ++i;
    else if (s[i] == 'b')
        --n, ++i;
    int octave = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data() + i, end, octave);
    // The whole remainder must be the octave: "A4x" leaves p short of the end, and "C#" has no
    // digits. A minus sign is accepted, so "C-1" is 0. Accidentals may cross the octave: "Cb4" is
    // 59, the same as "B3".
    if (ec != std::errc() || p != end || i == s.size()) return -1;
    return (octave + 1) * 12 + n;
}

namespace {
// "N" as a number in [lo, hi], else -1.
int number(std::string_view s, int lo, int hi) {
    // from_chars takes no leading space or plus sign, and comparing p with the end rejects
    // trailing text such as "3x".
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v < lo || v > hi) return -1;
    return v;
}

int pitchOf(std::string_view s, int lo, int hi) {
    // Accepts either form: "60" and "C4" both give 60. A number above 127 falls through to
    // noteNumber, which rejects it because it does not begin with a letter.
    int m = number(s, 0, 127);
    if (m < 0) m = noteNumber(s);
    return m >= lo && m <= hi ? m : -1;
}
} // namespace

// Splits at the first two slashes: "pop/soft/3" gives head "pop", mid "soft" and tail "3";
// "piano/A4" gives rest and mid "A4" and an empty tail. A further slash stays in tail and makes
// the number invalid. Unlike the generators, which clamp, this returns null for a number out of
// range, and its signature fits a ClipLibrary.
ClipRef byName(std::string_view name) {
    const size_t slash = name.find('/');
    const std::string_view head = name.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    const size_t slash2 = rest.find('/');
    const std::string_view mid = rest.substr(0, slash2);
    const std::string_view tail =
        slash2 == std::string_view::npos ? std::string_view() : rest.substr(slash2 + 1);

    // "kind/N" with N optional (variant 1).
    auto variant = [](std::string_view s, int count) { return s.empty() ? 1 : number(s, 1, count); };
    // For names of the form "kind/N". A second slash is refused, and a missing number means
    // variant 1, so "slide" and "slide/1" return the same cached clip.
    auto simple = [&](int count, ClipRef (*make)(int)) -> ClipRef {
        if (slash2 != std::string_view::npos) return nullptr;
        const int v = variant(rest, count);
        return v > 0 ? make(v) : nullptr;
    };
    // For names that stand alone: any slash makes them unknown, so "bell/1" is null.
    auto leaf = [&](ClipRef (*make)()) -> ClipRef {
        return slash == std::string_view::npos ? make() : nullptr;
    };

    if (head == "pop") {
        static const std::pair<std::string_view, PopKind> kinds[] = {{"soft", PopKind::Soft},
                                                                     {"hard", PopKind::Hard},
                                                                     {"wrap", PopKind::Wrap},
                                                                     {"bubble", PopKind::Bubble}};
        for (auto [k, kind] : kinds)
            if (mid == k) {
                // variant gives -1 for text that is not a number in range, which becomes null here
                // instead of being clamped.
                const int v = variant(tail, kPopVariants);
                return v > 0 ? pop(kind, v) : nullptr;
            }
        return nullptr;
    }
    if (head == "click") {
        // Has to come before the variants are looked at: without a slash mid is empty and would
        // match neither kind.
        if (slash == std::string_view::npos) return woodClick();
        const int v = variant(tail, kClickVariants);
        if (v < 0) return nullptr;
        if (mid == "soft") return click(ClickKind::Soft, v);
        if (mid == "hard") return click(ClickKind::Hard, v);
        return nullptr;
    }
    if (head == "clack") {
        const int v = variant(tail, kClackVariants);
        // The number is checked before the kind; either one being wrong gives null.
        if (v < 0) return nullptr;
        if (mid == "switch") return clack(ClackKind::Switch, v);
        if (mid == "rocker") return clack(ClackKind::Rocker, v);
        return nullptr;
    }
    if (head == "cut") {
        const int v = variant(tail, kCutVariants);
        if (v < 0) return nullptr;
        if (mid == "sand") return cut(CutKind::Sand, v);
        if (mid == "soap") return cut(CutKind::Soap, v);
        return nullptr;
    }
    if (head == "crack") {
        if (mid == "pipe") {
            const int v = variant(tail, kPipeCrackVariants);
            return v > 0 ? pipeCrack(v) : nullptr;
        }
        if (mid == "glass") {
            const int v = variant(tail, kGlassCrackVariants);
            return v > 0 ? glassCrack(v) : nullptr;
        }
        return nullptr;
    }
    if (head == "hum") {
        // These names take no number. Testing slash2 as well refuses "hum/ring/", whose tail is
        // empty.
        if (tail.size() || slash2 != std::string_view::npos) return nullptr;
        if (mid == "ring") return humLoop(HumKind::Ring);
        if (mid == "roller") return humLoop(HumKind::Roller);
        return nullptr;
    }
    if (head == "fan") {
        // Compared with the whole rest, so anything after a further slash fails to match.
        if (rest == "run") return fanRunLoop();
        if (rest == "rundown") return fanRunDown();
        return nullptr;
    }
    if (head == "chime") return rest == "breath" ? breathChime() : nullptr;
    if (head == "piano" || head == "keyboard" || head == "xylophone") {
        if (slash2 != std::string_view::npos) return nullptr;
        if (head == "piano") {
            const int m = pitchOf(rest, 21, 108);
            // pitchOf returns -1 for a bad note, and the lowest accepted pitch is far above 0, so
            // testing for a positive value is enough. The limits repeat those clamped in the
            // generators and should change together with them.
            return m > 0 ? pianoNote(m) : nullptr;
        }
        if (head == "keyboard") {
            const int m = pitchOf(rest, 36, 96);
            return m > 0 ? keyboardNote(m) : nullptr;
        }
        const int m = pitchOf(rest, 53, 96);
        return m > 0 ? xylophone(m) : nullptr;
    }
    // From here on the kinds have a single level of name, so a table-like list of calls is enough.
    if (head == "slide") return simple(kSlideVariants, slide);
    if (head == "musicbox") return simple(kMusicBoxTracks, musicBox);
    if (head == "pin") return simple(kPinVariants, pinHit);
    if (head == "pump") return simple(kPumpVariants, pump);
    if (head == "balloon") return simple(kBalloonVariants, balloonBurst);
    if (head == "nail") return simple(kNailVariants, nailHit);
    if (head == "hammer") return simple(kHammerVariants, hammerHit);
    if (head == "punch") return simple(kPunchVariants, punch);
    if (head == "shatter") return simple(kShatterVariants, plateShatter);
    if (head == "cap") return simple(kCapVariants, capPop);
    if (head == "firework") return simple(kFireworkVariants, firework);
    if (head == "popcorn") return simple(kPopcornVariants, popcorn);
    if (head == "splash") return simple(kSplashVariants, splash);
    if (head == "zipper") return leaf(zipper);
    if (head == "whirr") return leaf(whirrLoop);
    if (head == "squelch") return leaf(squelchLoop);
    if (head == "juicer") return leaf(juicerLoop);
    if (head == "bell") return leaf(bell);
    if (head == "cry") return leaf(cry);
    if (head == "laugh") return leaf(laugh);
    return nullptr;
}

// Gives up the cache's references. A clip still held elsewhere lives on, and the next request for
// its name builds a separate object from the same seed.
void clearCache() {
    cache().clear();
}

// Built once, at the first call, and returned by reference. It is kept by hand: a new sound needs
// a branch in byName and an entry here.
const std::vector<std::string>& catalogue() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // Lists every variant from 1 to count with its number written out, the form in which the
        // generators name their clips.
        auto variants = [&n](const std::string& base, int count) {
            for (int v = 1; v <= count; ++v)
                n.push_back(base + "/" + std::to_string(v));
        };
        for (const char* k : {"soft", "hard", "wrap", "bubble"})
            variants(std::string("pop/") + k, kPopVariants);
        variants("click/soft", kClickVariants);
        variants("click/hard", kClickVariants);
        n.push_back("click");
        variants("clack/switch", kClackVariants);
        variants("clack/rocker", kClackVariants);
        variants("slide", kSlideVariants);
        variants("cut/sand", kCutVariants);
        variants("cut/soap", kCutVariants);
        variants("crack/pipe", kPipeCrackVariants);
        variants("crack/glass", kGlassCrackVariants);
        for (const char* s : {"zipper", "whirr", "hum/ring", "hum/roller", "squelch", "juicer", "fan/run",
                              "fan/rundown", "bell", "chime/breath", "cry", "laugh"})
            n.push_back(s);
        // The instruments are listed over a narrower range than byName accepts: piano notes 48 to
        // 84 here, against 21 to 108 there.
        for (int m = 48; m <= 84; ++m)
            n.push_back("piano/" + noteName(m));
        for (int m = 48; m <= 84; ++m)
            n.push_back("keyboard/" + noteName(m));
        for (int m = 60; m <= 84; ++m)
            n.push_back("xylophone/" + noteName(m));
        variants("musicbox", kMusicBoxTracks);
        variants("pin", kPinVariants);
        variants("pump", kPumpVariants);
        variants("balloon", kBalloonVariants);
        variants("nail", kNailVariants);
        variants("hammer", kHammerVariants);
        variants("punch", kPunchVariants);
        variants("shatter", kShatterVariants);
        variants("cap", kCapVariants);
        variants("firework", kFireworkVariants);
        variants("popcorn", kPopcornVariants);
        variants("splash", kSplashVariants);
        return n;
    }();
    return names;
}

} // namespace fb::sounds
