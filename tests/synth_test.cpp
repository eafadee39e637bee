// The synthesis toolkit's measuring and levelling: loudness, the limiter, levelling, loop starts and the
// pitch of the mode bank.
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace fb::synth;

Buf sine(float hz, float seconds, float amp) {
    Buf x = silence(seconds);
    addSine(x, hz, amp);
    return x;
}

TEST(SynthLoudness, ReadsLevelsAndBrevity) {
    EXPECT_NEAR(loudness(sine(1000.0f, 0.5f, 1.0f)), -3.0f, 0.5f); // a full-scale 1 kHz sine reads about -3
    EXPECT_NEAR(loudness(sine(1000.0f, 0.5f, 0.5f)) - loudness(sine(1000.0f, 0.5f, 1.0f)), -6.02f, 0.05f);
    // Weighted as the ear is: a bass tone reads quieter than a presence-band one of the same amplitude.
    EXPECT_LT(loudness(sine(40.0f, 0.5f, 1.0f)), loudness(sine(3000.0f, 0.5f, 1.0f)) - 3.0f);
    // A 10 ms tick counts as padded to the 100 ms window: 10 dB under the held tone.
    EXPECT_NEAR(loudness(sine(1000.0f, 0.01f, 1.0f)) - loudness(sine(1000.0f, 0.5f, 1.0f)), -10.0f, 0.5f);
    EXPECT_LT(loudness(Buf{}), -100.0f);
}

TEST(SynthLevelling, LimitsPeaksAndReachesTheTarget) {
    // A click on a quiet tone: levelled up, the click would clip.
    Buf x = sine(500.0f, 0.3f, 0.05f);
    for (int i = 0; i < 40; ++i)
        x[1000 + i] += 0.9f * std::exp(-i / 8.0f);
    Buf limited = x;
    for (float& v : limited)
        v *= 3.0f;
    limit(limited, 0.9f);
    EXPECT_LE(peakOf(limited), 0.9f + 1e-6f);
    EXPECT_NEAR(limited[10000], 3.0f * x[10000], 1e-5f); // 0.2 s after the click the gain is back

    levelTo(x, -12.0f, 0.9f, false);
    EXPECT_NEAR(loudness(x), -12.0f, 0.3f);
    EXPECT_LE(peakOf(x), 0.9f + 1e-6f);
}

TEST(SynthLoops, StartAtAZeroCrossingBeforeTheirLoudestStretch) {
    // Quiet, then a loud burst half-way: the loop turns round to begin just before the burst.
    Buf x = sine(441.0f, 1.0f, 0.1f);
    for (size_t i = 22050; i < 24000; ++i)
        x[i] *= 8.0f;
    const Buf before = x;
    const fb::ClipRef c = finishLoop("test", x, 0.8f);
    const Buf& y = c->samples;
    ASSERT_EQ(y.size(), before.size());
    EXPECT_TRUE((y.back() < 0.0f) != (y.front() < 0.0f) || y.front() == 0.0f);
    EXPECT_GT(std::fabs(*std::max_element(y.begin(), y.begin() + 441,
                                          [](float a, float b) { return std::fabs(a) < std::fabs(b); })),
              0.7f); // at full strength within 10 ms
}

// The bank runs in float; a bass mode still sounds within 2 cents of its frequency (the rounding of its
// coefficients alone put the lowest piano notes 4 cents out).
TEST(SynthModes, BassModesKeepTheirPitch) {
    for (float hz : {27.5f, 30.87f, 41.2f, 110.0f}) {
        Buf x = silence(4.0f);
        ModeBank b;
        b.add(hz, 100.0f, 1.0f, 0.3f);
        b.render(x, 0);
        // Upward zero crossings, interpolated, from the first to the last.
        double first = -1.0, last = -1.0;
        int count = 0;
        for (size_t i = 1; i < x.size(); ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
                const double at = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
                if (first < 0) first = at;
                last = at;
                ++count;
            }
        ASSERT_GT(count, 10);
        const double measured = (count - 1) * kRate / (last - first);
        EXPECT_NEAR(1200.0 * std::log2(measured / hz), 0.0, 2.0) << hz;
    }
}

} // namespace
