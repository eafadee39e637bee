// Building blocks for synthesised clips: seeded noise, filters, damped modes, grains, envelopes, the
// finishing pass (DC removal, fades, loop seams, peak normalisation), loudness and levelling, loop layers, a
// formant voice and the cache that makes each named clip once. Recipes built from them live with the game.
#pragma once
#include "platform/audio/clip.h"
#include "platform/core/hash.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fb::synth {

constexpr float kRate = 44100.0f;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
using Buf = std::vector<float>;

inline int frames(float seconds) {
    return std::max(0, static_cast<int>(seconds * kRate + 0.5f));
}
inline Buf silence(float seconds) {
    return Buf(static_cast<size_t>(frames(seconds)), 0.0f);
}

// [SECTION] noise: PCG32, so a seed gives the same clip on every machine
class Rng {
  public:
    explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { next(); }
    uint32_t next() {
        const uint64_t old = s_;
        s_ = old * 6364136223846793005ull + 1442695040888963407ull;
        const uint32_t x = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (x >> rot) | (x << ((32u - rot) & 31u));
    }
    float uni() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); } // [0, 1)
    float bi() { return uni() * 2.0f - 1.0f; }                                     // [-1, 1)
    float range(float a, float b) { return a + (b - a) * uni(); }
    int irange(int a, int b) { return a + static_cast<int>(uni() * static_cast<float>(b - a + 1)); } // [a, b]

  private:
    uint64_t s_;
};

// [SECTION] filters
struct OnePole {
    float a = 1.0f, z = 0.0f;
    void cutoff(float hz) { a = 1.0f - std::exp(-kTwoPi * std::min(hz, kRate * 0.45f) / kRate); }
    float lp(float x) { return z += a * (x - z); }
    float hp(float x) { return x - lp(x); }
};

// RBJ biquad, transposed direct form II.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    void set(float nb0, float nb1, float nb2, float na0, float na1, float na2) {
        b0 = nb0 / na0, b1 = nb1 / na0, b2 = nb2 / na0, a1 = na1 / na0, a2 = na2 / na0;
    }
    void lowpass(float hz, float q = 0.7071f) {
        const float w = kTwoPi * std::min(hz, kRate * 0.45f) / kRate, c = std::cos(w),
                    al = std::sin(w) / (2 * q);
        set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
    }
    void highpass(float hz, float q = 0.7071f) {
        const float w = kTwoPi * std::min(hz, kRate * 0.45f) / kRate, c = std::cos(w),
                    al = std::sin(w) / (2 * q);
        set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
    }
    // Lifts (or cuts) everything above `hz` by `db`, RBJ's shelf with a slope of 1.
    void highshelf(float hz, float db) {
        const float A = std::pow(10.0f, db / 40.0f), w = kTwoPi * std::min(hz, kRate * 0.45f) / kRate,
                    c = std::cos(w), al = std::sin(w) / 2.0f * std::sqrt(2.0f), s = 2.0f * std::sqrt(A) * al;
        set(A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c),
            A * ((A + 1) + (A - 1) * c - s), (A + 1) - (A - 1) * c + s, 2 * ((A - 1) - (A + 1) * c),
            (A + 1) - (A - 1) * c - s);
    }
    // Unity gain at the centre.
    void bandpass(float hz, float q) {
        const float w = kTwoPi * std::min(hz, kRate * 0.45f) / kRate, c = std::cos(w),
                    al = std::sin(w) / (2 * q);
        set(al, 0, -al, 1 + al, -2 * c, 1 - al);
    }
    float operator()(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// [SECTION] modes: a damped sinusoid A e^(-t/tau) sin(2 pi f t + phase) by a two-term recurrence
struct Mode {
    double c = 0, r2 = 0, y1 = 0, y2 = 0;
    Mode(float hz, float tau, float amp, float phase = 0.0f) {
        const double w = 6.283185307179586 * hz / kRate,
                     r = std::exp(-1.0 / (static_cast<double>(tau) * kRate));
        c = 2.0 * r * std::cos(w);
        r2 = r * r;
        y1 = amp / r * std::sin(-w + phase);
        y2 = amp / r2 * std::sin(-2.0 * w + phase);
    }
    float next() {
        const double y = c * y1 - r2 * y2;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

// Adds a mode from sample `at` until it has decayed by 60 dB (or the buffer ends): for short grains; long,
// exposed tails go through a ModeBank, which runs them to -80 dB.
inline void addMode(Buf& x, int at, float hz, float tau, float amp, float phase = 0.0f) {
    if (hz <= 0.0f || hz >= kRate * 0.48f || amp == 0.0f) return;
    Mode m(hz, tau, amp, phase);
    const int end = std::min(static_cast<int>(x.size()), at + frames(tau * 6.9f)); // to -60 dB
    for (int i = std::max(at, 0); i < end; ++i)
        x[i] += m.next();
}

// A mode pair a little apart, so the partial beats and decays in two stages like a real string or bar.
inline void addPair(Buf& x, int at, float hz, float tau, float amp, float beatHz, float phase = 0.0f) {
    addMode(x, at, hz, tau, amp * 0.6f, phase);
    addMode(x, at, hz + beatHz, tau * 1.6f, amp * 0.4f, phase);
}

// Many modes rendered together: their recurrences run side by side in SIMD lanes, which is what makes the
// tuned instruments cheap to make. Each mode may stop early with a quick release (a damper).
class ModeBank {
  public:
    // Returns the mode's index (for strike), or -1 if it cannot sound.
    int add(float hz, float tau, float amp, float phase = 0.0f) {
        if (hz <= 0.0f || hz >= kRate * 0.48f) return -1;
        const double w = 6.283185307179586 * hz / kRate,
                     r = std::exp(-1.0 / (static_cast<double>(tau) * kRate));
        const size_t k = count_++;
        if (k / 4 >= lanes_.size()) lanes_.push_back({});
        Lane& l = lanes_[k / 4];
        const size_t j = k % 4;
        float c = 0.0f, r2 = 0.0f; // vector lanes cannot be bound to references everywhere
        tune(c, r2, w, r);
        l.c[j] = c;
        l.r2[j] = r2;
        l.y1[j] = static_cast<float>(amp / r * std::sin(-w + phase));
        l.y2[j] = static_cast<float>(amp / (r * r) * std::sin(-2.0 * w + phase));
        l.gain[j] = static_cast<float>(std::sin(w));
        maxTau_ = std::max(maxTau_, tau);
        return static_cast<int>(k);
    }
    // Excites a mode again at sample `at` (a tine plucked by the next pin), adding a sine of amplitude `amp`.
    void strike(int mode, int at, float amp) {
        if (mode >= 0) hits_.push_back({at, mode, amp});
        lastHit_ = std::max(lastHit_, at);
    }
    void pair(float hz, float tau, float amp, float beatHz, float phase = 0.0f) {
        add(hz, tau, amp * 0.6f, phase);
        add(hz + beatHz, tau * 1.6f, amp * 0.4f, phase);
    }
    // Adds the modes into `x` from sample `at`, until they have decayed by 80 dB or the buffer ends; after
    // `damp` seconds (if > 0) everything dies away with a time constant of `dampTau`.
    void render(Buf& x, int at, float damp = 0.0f, float dampTau = 0.05f) const {
        std::vector<Lane> ls = lanes_;
        // Four samples at a time straight from the state (y[n-1], y[n-2]): the recurrence's latency is paid
        // once per block instead of once per sample.
        for (Lane& l : ls) {
            l.a[0] = l.c, l.b[0] = -l.r2;
            l.a[1] = l.c * l.a[0] - l.r2, l.b[1] = l.c * l.b[0];
            for (int k = 2; k < 4; ++k) {
                l.a[k] = l.c * l.a[k - 1] - l.r2 * l.a[k - 2];
                l.b[k] = l.c * l.b[k - 1] - l.r2 * l.b[k - 2];
            }
        }
        std::vector<Hit> hits = hits_;
        std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.at < b.at; });
        size_t h = 0;
        int end = std::min(static_cast<int>(x.size()), std::max(at, lastHit_) + frames(maxTau_ * 9.2f));
        const int dampAt = damp > 0.0f ? at + frames(damp) : end;
        if (damp > 0.0f) end = std::min(end, dampAt + frames(dampTau * 9.2f));
        const float k = std::exp(-1.0f / (dampTau * kRate));
        float e = 1.0f;
        int i = std::max(at, 0);
        while (i < end) {
            for (; h < hits.size() && hits[h].at <= i; ++h) {
                Lane& l = ls[static_cast<size_t>(hits[h].mode) / 4];
                l.y1[hits[h].mode % 4] += hits[h].amp * l.gain[hits[h].mode % 4];
            }
            const int stop = h < hits.size() ? std::min(end, hits[h].at) : end;
            for (; i + 4 <= stop; i += 4) {
                V4 s0 = {0, 0, 0, 0}, s1 = s0, s2 = s0, s3 = s0;
                for (Lane& l : ls) {
                    const V4 y1 = l.y1, y2 = l.y2;
                    s0 += l.a[0] * y1 + l.b[0] * y2;
                    s1 += l.a[1] * y1 + l.b[1] * y2;
                    const V4 n2 = l.a[2] * y1 + l.b[2] * y2;
                    const V4 n3 = l.a[3] * y1 + l.b[3] * y2;
                    s2 += n2;
                    s3 += n3;
                    l.y2 = n2;
                    l.y1 = n3;
                }
                const V4* s[4] = {&s0, &s1, &s2, &s3};
                for (int j = 0; j < 4; ++j) {
                    x[i + j] += ((*s[j])[0] + (*s[j])[1] + (*s[j])[2] + (*s[j])[3]) * e;
                    if (i + j >= dampAt) e *= k;
                }
            }
            for (; i < stop; ++i) {
                V4 sum = {0, 0, 0, 0};
                for (Lane& l : ls) {
                    const V4 y = l.c * l.y1 - l.r2 * l.y2;
                    l.y2 = l.y1;
                    l.y1 = y;
                    sum += y;
                }
                x[i] += (sum[0] + sum[1] + sum[2] + sum[3]) * e;
                if (i >= dampAt) e *= k;
            }
        }
    }

  private:
    // The lanes run in float, where 2 r cos(w) lies so near 2 that rounding alone would put a bass note
    // several cents out: of the floats four steps either side, the pair whose pitch is truest is kept.
    static void tune(float& c, float& r2, double w, double r) {
        const float c0 = static_cast<float>(2.0 * r * std::cos(w)), r0 = static_cast<float>(r * r);
        double best = 1e9;
        float ci = c0;
        for (int k = 0; k < 4; ++k)
            ci = std::nextafter(ci, 0.0f);
        for (int i = 0; i < 9; ++i, ci = std::nextafter(ci, 4.0f)) {
            float ri = r0;
            for (int k = 0; k < 4; ++k)
                ri = std::nextafter(ri, 0.0f);
            for (int j = 0; j < 9; ++j, ri = std::nextafter(ri, 2.0f)) {
                // Judged by the four-sample step render() takes, made in float as it makes it.
                float a[4], b[4];
                a[0] = ci, b[0] = -ri;
                a[1] = ci * a[0] - ri, b[1] = ci * b[0];
                for (int k = 2; k < 4; ++k) {
                    a[k] = ci * a[k - 1] - ri * a[k - 2];
                    b[k] = ci * b[k - 1] - ri * b[k - 2];
                }
                const double trace = static_cast<double>(a[3]) + b[2],
                             det = static_cast<double>(a[3]) * b[2] - static_cast<double>(b[3]) * a[2];
                const double err =
                    w < kPi / 8
                        ? std::fabs(std::acos(std::clamp(trace / (2.0 * std::sqrt(det)), -1.0, 1.0)) -
                                    4.0 * w)
                        : std::fabs(
                              std::acos(std::min(1.0, ci / (2.0 * std::sqrt(static_cast<double>(ri))))) - w);
                if (err < best) best = err, c = ci, r2 = ri;
            }
        }
    }
    typedef float V4 __attribute__((vector_size(16)));
    struct Lane {
        V4 c{}, r2{}, y1{}, y2{}, gain{};
        V4 a[4]{}, b[4]{}; // block coefficients, made when rendering
    };
    struct Hit {
        int at, mode;
        float amp;
    };
    std::vector<Lane> lanes_;
    std::vector<Hit> hits_;
    int lastHit_ = 0;
    size_t count_ = 0;
    float maxTau_ = 0.0f;
};

// [SECTION] grains
// A burst of filtered noise: attack of one tenth of a millisecond, then decay with `tau`.
enum class Band { Low, High, Pass };
inline void addNoise(Buf& x, Rng& rng, int at, float tau, float amp, Band band, float hz, float q = 0.8f) {
    Biquad f;
    if (band == Band::Low)
        f.lowpass(hz, q);
    else if (band == Band::High)
        f.highpass(hz, q);
    else
        f.bandpass(hz, q);
    const int end = std::min(static_cast<int>(x.size()), at + frames(tau * 6.9f));
    const float k = std::exp(-1.0f / (tau * kRate));
    const int attack = std::max(1, frames(0.0001f));
    float e = amp;
    for (int i = std::max(at, 0), n = 0; i < end; ++i, ++n) {
        const float ramp = n < attack ? static_cast<float>(n + 1) / attack : 1.0f;
        x[i] += f(rng.bi()) * e * ramp;
        e *= k;
    }
}

// A sine whose frequency glides exponentially from f0 to f1 over `glide` seconds, with a short attack and
// an exponential decay.
inline void addChirp(Buf& x, int at, float f0, float f1, float glide, float tau, float amp,
                     float attack = 0.001f) {
    const int end = std::min(static_cast<int>(x.size()), at + frames(tau * 6.9f + attack));
    const float k = std::exp(-1.0f / (tau * kRate));
    const int na = std::max(1, frames(attack));
    const int glideN = std::max(1, frames(glide));
    const float step = std::pow(f1 / f0, 1.0f / static_cast<float>(glideN));
    float e = amp, phase = 0.0f, f = f0;
    for (int i = std::max(at, 0), n = 0; i < end; ++i, ++n) {
        if (n < glideN) f *= step;
        phase += kTwoPi * f / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        const float ramp = n < na ? 0.5f - 0.5f * std::cos(kPi * n / na) : 1.0f;
        x[i] += std::sin(phase) * e * ramp;
        if (n >= na) e *= k;
    }
}

// [SECTION] envelopes and mixing
// A raised-cosine onset over `seconds` from sample `at` (the strike of a soft mallet or a hammer).
inline void onset(Buf& x, int at, float seconds) {
    const int n = std::max(1, frames(seconds));
    for (int i = 0; i < n && at + i < static_cast<int>(x.size()); ++i)
        if (at + i >= 0) x[at + i] *= 0.5f - 0.5f * std::cos(kPi * i / n);
    for (int i = 0; i < at && i < static_cast<int>(x.size()); ++i)
        x[i] = 0.0f;
}

inline void mix(Buf& to, const Buf& from, float gain, int at = 0) {
    for (size_t i = 0; i < from.size() && at + i < to.size(); ++i)
        to[at + i] += from[i] * gain;
}

// [SECTION] finishing
struct Finish {
    float peak = 0.9f;
    float fadeIn = 0.0005f; // seconds
    float fadeOut = 0.01f;
    bool dcBlock = false; // for sounds with thumps and sweeps that leave an offset
};

inline void normalise(Buf& x, float peak) {
    float m4[4] = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= x.size(); i += 4)
        for (int j = 0; j < 4; ++j)
            m4[j] = std::max(m4[j], std::fabs(x[i + j]));
    float m = std::max(std::max(m4[0], m4[1]), std::max(m4[2], m4[3]));
    for (; i < x.size(); ++i)
        m = std::max(m, std::fabs(x[i]));
    if (m > 1e-9f) {
        const float g = peak / m;
        for (float& v : x)
            v *= g;
    }
}

inline ClipRef finish(std::string name, Buf x, const Finish& f = {}) {
    if (f.dcBlock) {
        float x1 = 0.0f, y1 = 0.0f;
        for (float& v : x) {
            const float y = v - x1 + 0.9995f * y1;
            x1 = v;
            v = y1 = y;
        }
    }
    const int n = static_cast<int>(x.size());
    const int fi = std::min(n / 2, std::max(1, frames(f.fadeIn)));
    // Never shorter than 20 ms: a quicker fade cuts a ringing tail off with a tick of its own.
    const int fo = std::min(n / 2, std::max(frames(0.02f), frames(f.fadeOut)));
    for (int i = 0; i < fi; ++i)
        x[i] *= 0.5f - 0.5f * std::cos(kPi * i / fi);
    for (int i = 0; i < fo; ++i)
        x[n - 1 - i] *= 0.5f - 0.5f * std::cos(kPi * i / fo);
    normalise(x, f.peak);
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->samples = std::move(x);
    return c;
}

// A loop rendered `seam` samples longer than `length`: the overhang is crossfaded (equal power, for noise)
// into the start, so the last sample runs on into the first.
inline void foldSeam(Buf& x, int length) {
    const int seam = static_cast<int>(x.size()) - length;
    for (int i = 0; i < seam; ++i) {
        const float a = std::sin(0.5f * kPi * (i + 0.5f) / seam);
        const float b = std::cos(0.5f * kPi * (i + 0.5f) / seam);
        x[i] = x[i] * a + x[length + i] * b;
    }
    x.resize(static_cast<size_t>(length));
}

// Turns a loop round (it is a circle: nothing changes but where it starts) so it begins at the last zero
// crossing before its loudest 5 ms: started by a touch, it answers at once and without a click.
inline void startAtLoudest(Buf& x) {
    const int n = static_cast<int>(x.size()), w = std::min(n, frames(0.005f));
    if (w < 2) return;
    double sum = 0.0, best = -1.0;
    int loudest = 0; // where the loudest window starts
    for (int i = 0; i < n + w; ++i) {
        const float v = x[i % n];
        sum += v * v;
        if (i >= w) sum -= x[(i - w) % n] * x[(i - w) % n];
        if (i >= w - 1 && sum > best) best = sum, loudest = (i - w + 1) % n;
    }
    for (int k = 0; k < n; ++k) {
        const int i = (loudest - k + n) % n, before = (i - 1 + n) % n;
        if ((x[before] < 0.0f) != (x[i] < 0.0f)) {
            std::rotate(x.begin(), x.begin() + i, x.end());
            return;
        }
    }
}

inline ClipRef finishLoop(std::string name, Buf x, float peak) {
    // No DC filter: its state would break the seam. Loops are built from zero-mean parts.
    float mean = 0.0f;
    for (float v : x)
        mean += v;
    mean /= std::max<size_t>(1, x.size());
    for (float& v : x)
        v -= mean;
    startAtLoudest(x);
    normalise(x, peak);
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->samples = std::move(x);
    c->loopable = true;
    return c;
}

// [SECTION] measuring
// How loud a clip sounds, in dB: K-weighted as broadcast loudness meters weigh (a +4 dB shelf above 1.7 kHz,
// a high pass at 38 Hz), then the mean square over the loudest `window` seconds (a clip shorter than the
// window counts as padded with silence: a brief tick sounds quieter than a held note of the same peak),
// as -0.691 + 10 log10(mean square). A full-scale 1 kHz sine reads about -3.
inline float loudness(const float* x, size_t n, float window = 0.1f) {
    Biquad shelf, low;
    shelf.highshelf(1681.0f, 4.0f);
    low.highpass(38.0f, 0.5f);
    const size_t w = static_cast<size_t>(std::max(1, frames(window)));
    std::vector<float> sq(n);
    for (size_t i = 0; i < n; ++i) {
        const float y = low(shelf(x[i]));
        sq[i] = y * y;
    }
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < n; ++i) {
        sum += sq[i];
        if (i >= w) sum -= sq[i - w];
        best = std::max(best, sum);
    }
    return -0.691f + 10.0f * static_cast<float>(std::log10(std::max(best / static_cast<double>(w), 1e-12)));
}
inline float loudness(const Buf& x, float window = 0.1f) {
    return loudness(x.data(), x.size(), window);
}

// Holds every sample under `ceiling`: the gain goes down smoothly over the millisecond before each peak
// that would pass it, and back up over `release` seconds. Only the loudest transients are touched.
inline void limit(Buf& x, float ceiling, float release = 0.02f) {
    const size_t n = x.size();
    if (n == 0) return;
    std::vector<float> g(n);
    for (size_t i = 0; i < n; ++i)
        g[i] = std::min(1.0f, ceiling / std::max(std::fabs(x[i]), 1e-9f));
    // Backwards: the gain is already down when the peak arrives (a millisecond's look-ahead).
    const float attack = 1.0f - std::exp(-3.0f / std::max(1, frames(0.001f)));
    for (size_t i = n - 1; i-- > 0;)
        g[i] = std::min(g[i], g[i + 1] + (1.0f - g[i + 1]) * attack);
    const float back = 1.0f - std::exp(-1.0f / (release * kRate));
    float e = 1.0f;
    for (size_t i = 0; i < n; ++i) {
        e = std::min(g[i], e + (1.0f - e) * back);
        x[i] *= e;
    }
}

inline float peakOf(const Buf& x) {
    float m = 0.0f;
    for (float v : x)
        m = std::max(m, std::fabs(v));
    return m;
}

// Scales `x` to a loudness of `db`. Where that would lift a peak past `ceiling`, the peaks are limited and
// the loudness made up again; a loop is only scaled (a limiter's gain would not run on across its seam), so
// a peakier loop stays quieter and says so by its loudness.
inline void levelTo(Buf& x, float db, float ceiling, bool loop) {
    for (int pass = 0; pass < 6; ++pass) {
        const float g = std::pow(10.0f, (db - loudness(x)) / 20.0f);
        for (float& v : x)
            v *= g;
        if (peakOf(x) <= ceiling) return;
        if (loop) break;
        limit(x, ceiling);
    }
    normalise(x, std::min(ceiling, peakOf(x)));
}

// [SECTION] naming, seeding and the cache
// Clips made so far, by name, for every recipe; not kept alive by the cache.
std::unordered_map<std::string, std::weak_ptr<const AudioClip>>& clipCache();

// The clip called `name`, made by `make(name)` on first request and the same one while anybody holds it (a
// scene's sources, the clip registry until the scene goes): kept for the whole run, every toy's sounds would
// add up to tens of MB. Made again, the same samples.
template <class Make> ClipRef cached(const std::string& name, Make make) {
    auto& c = clipCache();
    if (auto it = c.find(name); it != c.end())
        if (ClipRef live = it->second.lock()) return live;
    ClipRef clip = make(name);
    c[name] = clip;
    return clip;
}

// A clip's noise seed from its name (FNV-1a), so each name sounds the same everywhere.
inline uint64_t seedOf(std::string_view s) {
    return fnv1a(s);
}

inline std::string variantName(const char* base, int v) {
    return std::string(base) + "/" + std::to_string(v);
}

// A variant number picks a spot in a range, spread evenly with a little seeded jitter.
inline float spread(int v, int n, float lo, float hi, Rng& rng) {
    const float u = n > 1 ? static_cast<float>(v - 1) / (n - 1) : 0.5f;
    return (lo + (hi - lo) * u) * rng.range(0.98f, 1.02f);
}

// [SECTION] whole-buffer filters and transients
// Sparse random impulses (grains of sand, crumbs, sparks), `rate` per second times `density(t)`.
template <class Density>
void addImpulses(Buf& x, Rng& rng, int from, int to, float rate, Density density, float ampLo = 0.2f) {
    to = std::min(to, static_cast<int>(x.size()));
    for (int i = std::max(from, 0); i < to; ++i) {
        const float t = static_cast<float>(i - from) / kRate;
        if (rng.uni() < rate / kRate * density(t))
            x[i] += rng.range(ampLo, 1.0f) * (rng.uni() < 0.5f ? -1 : 1);
    }
}

inline void filterLow(Buf& x, float hz, float q = 0.7071f) {
    Biquad f;
    f.lowpass(hz, q);
    for (float& v : x)
        v = f(v);
}
inline void filterHigh(Buf& x, float hz, float q = 0.7071f) {
    Biquad f;
    f.highpass(hz, q);
    for (float& v : x)
        v = f(v);
}
inline void filterBand(Buf& x, float hz, float q) {
    Biquad f;
    f.bandpass(hz, q);
    for (float& v : x)
        v = f(v);
}

// A short mechanical transient: a noise tick plus a few body modes.
inline void addTick(Buf& x, Rng& rng, int at, float amp, float noiseHz, Band band, float noiseTau,
                    std::initializer_list<std::array<float, 3>> modes) {
    addNoise(x, rng, at, noiseTau, amp, band, noiseHz);
    for (const auto& m : modes)
        addMode(x, at, m[0], m[1], m[2] * amp, rng.range(0.0f, kTwoPi));
}

// Decay time of a tuned note: `atC4` seconds at middle C, times `perOctave` for each octave up.
inline float tauFor(int midi, float atC4, float perOctave) {
    return atC4 * std::pow(perOctave, static_cast<float>(midi - 60) / 12.0f);
}

// [SECTION] loop layers. Tones are whole numbers of cycles per loop; noise layers get a crossfaded seam.
constexpr float kSeam = 0.1f;

// Fills a loop's noise layer: `fill(i, t)` is called for length + seam samples, then the seam is folded.
template <class Fill> Buf noiseLayer(float seconds, Fill fill) {
    const int len = frames(seconds);
    Buf x(static_cast<size_t>(len + frames(kSeam)));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = fill(static_cast<float>(i) / kRate);
    foldSeam(x, len);
    return x;
}

// A steady sine by rotation: exact enough over a loop, and far cheaper than calling sin per sample.
inline void addSine(Buf& x, float hz, float amp) {
    const double w = 6.283185307179586 * hz / kRate, cw = std::cos(w), sw = std::sin(w);
    double re = 1.0, im = 0.0;
    for (float& v : x) {
        v += static_cast<float>(amp * im);
        const double r = re * cw - im * sw;
        im = re * sw + im * cw;
        re = r;
    }
}

// Harmonics of `f0` with amplitude a(n). f0 divides the sample rate, so one period is made and repeated,
// and a loop of whole seconds closes exactly.
template <class Amp> void addHarmonics(Buf& x, int f0, int count, Amp a) {
    const int period = static_cast<int>(kRate) / f0;
    Buf cycle(static_cast<size_t>(period), 0.0f);
    for (int n = 1; n <= count && n * f0 < kRate * 0.45f; ++n)
        for (int i = 0; i < period; ++i)
            cycle[i] += a(n) * std::sin(kTwoPi * static_cast<float>(n * i) / period);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += cycle[i % static_cast<size_t>(period)];
}

// [SECTION] formant voice
struct Formants {
    float f1, f2, f3;
};
constexpr Formants kVowelA{820, 1250, 2600}, kVowelU{380, 800, 2400}, kVowelUh{650, 1250, 2500},
    kVowelI{300, 2300, 3000};
inline Formants lerp(Formants a, Formants b, float u) {
    return {a.f1 + (b.f1 - a.f1) * u, a.f2 + (b.f2 - a.f2) * u, a.f3 + (b.f3 - a.f3) * u};
}

// Renders a voice from per-sample pitch, vowel and loudness curves: a band-limited sawtooth with breath
// noise through three formant resonators, raised by `formantScale` for a smaller (cartoon) throat.
template <class Pitch, class Vowel, class Level, class Breath>
void voice(Buf& x, Rng& rng, Pitch pitch, Vowel vowel, Level level, Breath breath, float formantScale) {
    Biquad b1, b2, b3;
    float phase = 0.0f;
    const int n = static_cast<int>(x.size());
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        if (i % 32 == 0) {
            const Formants f = vowel(t);
            b1.bandpass(f.f1 * formantScale, 6.0f);
            b2.bandpass(f.f2 * formantScale, 8.0f);
            b3.bandpass(f.f3 * formantScale, 10.0f);
        }
        const float f0 = pitch(t);
        const float dt = f0 / kRate;
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        // PolyBLEP sawtooth: bright like a voice, without the aliasing of a naive ramp.
        float s = 2.0f * phase - 1.0f;
        if (phase < dt) {
            const float p = phase / dt;
            s -= p + p - p * p - 1.0f;
        } else if (phase > 1.0f - dt) {
            const float p = (phase - 1.0f) / dt;
            s -= p * p + p + p + 1.0f;
        }
        const float lv = level(t);
        const float src = s * lv + rng.bi() * breath(t);
        x[i] = b1(src) * 1.0f + b2(src) * 0.7f + b3(src) * 0.3f;
    }
}

} // namespace fb::synth
