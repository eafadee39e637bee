// What the sound tests measure of a clip: peak, loudness, how soon it is at full strength, how it ends,
// its spectrum and the fundamental of a tuned note.
#pragma once
#include "platform/audio/clip.h"
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace fb::testing::sound {

inline float peak(const AudioClip& c) {
    float m = 0.0f;
    for (float s : c.samples)
        m = std::max(m, std::fabs(s));
    return m;
}

inline float loudness(const AudioClip& c) {
    return synth::loudness(c.samples);
}

// Seconds from the start until the clip's RMS over `window` first comes within 3 dB of its highest: when a
// player hears it at full strength (a sample peak alone would pick one lucky grain of noise).
inline float timeToPeak(const AudioClip& c, float window = 0.005f) {
    const std::vector<float>& x = c.samples;
    const size_t w = static_cast<size_t>(window * c.sampleRate);
    std::vector<double> e(x.size());
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        sum += static_cast<double>(x[i]) * x[i];
        if (i >= w) sum -= static_cast<double>(x[i - w]) * x[i - w];
        e[i] = sum;
        best = std::max(best, sum);
    }
    // A window's strength is its middle's.
    for (size_t i = 0; i < x.size(); ++i)
        if (e[i] >= 0.5 * best) return static_cast<float>(i > w / 2 ? i - w / 2 : 0) / c.sampleRate;
    return 0.0f;
}

// The highest sample of the last `seconds`, in dB under the clip's peak.
inline float endLevelDb(const AudioClip& c, float seconds = 0.005f) {
    const size_t n = c.samples.size(), k = std::min(n, static_cast<size_t>(seconds * c.sampleRate));
    float m = 0.0f;
    for (size_t i = n - k; i < n; ++i)
        m = std::max(m, std::fabs(c.samples[i]));
    return 20.0f * std::log10(std::max(m, 1e-9f) / std::max(peak(c), 1e-9f));
}

// In-place radix-2 FFT; `a.size()` is a power of two.
inline void fft(std::vector<std::complex<double>>& a, bool inverse = false) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = 2.0 * M_PI / static_cast<double>(len) * (inverse ? 1 : -1);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t j = 0; j < len / 2; ++j, w *= wl) {
                const auto u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
            }
        }
    }
}

inline size_t pow2AtLeast(size_t n) {
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

struct Spectrum {
    float centroid = 0.0f; // Hz, weighted by magnitude
    float low = 0.0f;      // share of the energy between 150 and 400 Hz: the body of a snap
};
// Over the clip's first 1.5 s.
inline Spectrum spectrum(const AudioClip& c) {
    const size_t n = std::min<size_t>(c.samples.size(), 65536);
    std::vector<std::complex<double>> a(pow2AtLeast(n));
    for (size_t i = 0; i < n; ++i)
        a[i] = c.samples[i];
    fft(a);
    double mag = 0.0, weighted = 0.0, energy = 0.0, low = 0.0;
    for (size_t k = 1; k < a.size() / 2; ++k) {
        const double hz = static_cast<double>(k) * c.sampleRate / static_cast<double>(a.size());
        const double m = std::abs(a[k]);
        mag += m;
        weighted += m * hz;
        energy += m * m;
        if (hz >= 150.0 && hz <= 400.0) low += m * m;
    }
    return {static_cast<float>(weighted / std::max(mag, 1e-12)),
            static_cast<float>(low / std::max(energy, 1e-12))};
}

// The phase of the partial at `hz` over a Hann window of `w` samples from `at`.
inline double phaseAt(const std::vector<float>& x, size_t at, size_t w, double hz, int rate) {
    std::complex<double> z(0.0);
    const double step = 2.0 * M_PI * hz / rate;
    for (size_t i = 0; i < w && at + i < x.size(); ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(w));
        z += x[at + i] * hann * std::polar(1.0, -step * static_cast<double>(at + i));
    }
    return std::arg(z);
}

// The fundamental of a tuned note, in Hz, over a steady stretch of at least 120 ms (and 16 periods) from
// 50 ms in: the lag of the autocorrelation's first strong peak, then refined from how the phase of that
// partial turns across the stretch (a piano's stretched overtones would pull a period alone sharp).
inline float fundamental(const AudioClip& c) {
    const int rate = c.sampleRate;
    const size_t from = static_cast<size_t>(0.05 * rate);
    if (c.samples.size() <= from + 64) return 0.0f;
    // A first guess from the zero-padded autocorrelation of 120 ms.
    size_t n = std::min<size_t>(static_cast<size_t>(0.12 * rate), c.samples.size() - from);
    std::vector<std::complex<double>> a(pow2AtLeast(2 * n));
    for (size_t i = 0; i < n; ++i)
        a[i] = c.samples[from + i];
    fft(a);
    for (auto& v : a)
        v = std::norm(v);
    fft(a, true);
    std::vector<double> r(n / 2);
    for (size_t k = 0; k < r.size(); ++k)
        r[k] = a[k].real() / static_cast<double>(n - k);
    const size_t lo = static_cast<size_t>(rate / 5000),
                 hi = std::min(r.size() - 2, static_cast<size_t>(rate / 25));
    // Past the central peak first: skip the lags while the autocorrelation is still falling from lag 0.
    size_t k0 = lo;
    while (k0 < hi && r[k0 + 1] < r[k0])
        ++k0;
    double best = 0.0;
    for (size_t k = k0; k <= hi; ++k)
        best = std::max(best, r[k]);
    size_t lag = k0;
    for (size_t k = k0 + 1; k < hi; ++k)
        if (r[k] >= 0.9 * best && r[k] >= r[k - 1] && r[k] >= r[k + 1]) {
            lag = k;
            break;
        }
    const double y0 = r[lag - 1], y1 = r[lag], y2 = r[lag + 1], den = y0 - 2 * y1 + y2;
    double f = rate / (static_cast<double>(lag) + (den != 0 ? 0.5 * (y0 - y2) / den : 0.0));
    // Refined: the phase turned between two windows `d` apart, each step with a longer `d`.
    const size_t total =
        std::min(c.samples.size() - from, std::max<size_t>(n, static_cast<size_t>(16.0 * rate / f)));
    const size_t w = std::max<size_t>(static_cast<size_t>(4.0 * rate / f), total / 3);
    for (double periods : {2.0, 8.0, 1e9}) {
        const size_t d = std::min(static_cast<size_t>(periods * rate / f), total > w ? total - w : 0);
        if (d == 0) break;
        const double turned = phaseAt(c.samples, from + d, w, f, rate) - phaseAt(c.samples, from, w, f, rate);
        const double wrapped = std::remainder(turned, 2.0 * M_PI);
        f += wrapped * rate / (2.0 * M_PI * static_cast<double>(d));
    }
    return static_cast<float>(f);
}

inline float cents(float hz, float want) {
    return 1200.0f * std::log2(hz / want);
}

} // namespace fb::testing::sound
