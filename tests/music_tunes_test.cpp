// The music toys' notes are in tune (equal temperament, A4 = 440 Hz) and the tunes put every note where
// their scores say.
#include "platform/audio/audio.h"
#include "platform/audio/score.h"
#include "sounds/sounds.h"
#include "tests/toy_harness.h"
#include "toys/music/keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace fb {
namespace {

// The frequency of the strongest partial near `guess` (within a semitone) in x[from, from + n): a
// Hann-windowed DFT scanned in steps of 2 cents, then in twentieths of a cent around the best.
double peakHz(const std::vector<float>& x, size_t from, size_t n, double guess) {
    n = std::min(n, x.size() - from);
    std::vector<double> seg(n);
    for (size_t i = 0; i < n; ++i)
        seg[i] = x[from + i] *
                 (0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
    auto power = [&](double f) {
        const double w = 2.0 * M_PI * f / 44100.0, cw = std::cos(w), sw = std::sin(w);
        double c = 1.0, s = 0.0, re = 0.0, im = 0.0;
        for (double v : seg) {
            re += v * c;
            im += v * s;
            const double nc = c * cw - s * sw;
            s = s * cw + c * sw;
            c = nc;
        }
        return re * re + im * im;
    };
    auto scan = [&](double lo, double hi, double step) {
        double best = lo, bestPower = -1.0;
        for (double c = lo; c <= hi; c += step)
            if (const double p = power(guess * std::pow(2.0, c / 1200.0)); p > bestPower)
                bestPower = p, best = c;
        return best;
    };
    const double coarse = scan(-100.0, 100.0, 2.0);
    return guess * std::pow(2.0, scan(coarse - 2.0, coarse + 2.0, 0.05) / 1200.0);
}

double cents(double hz, int midi) {
    return 1200.0 * std::log2(hz / (440.0 * std::pow(2.0, (midi - 69) / 12.0)));
}

// Largest error seen by any test here, reported at the end.
double& worst() {
    static double w = 0.0;
    return w;
}

void expectInTune(const std::vector<float>& x, size_t from, size_t n, int midi, const std::string& what) {
    const double err = cents(peakHz(x, from, n, 440.0 * std::pow(2.0, (midi - 69) / 12.0)), midi);
    worst() = std::max(worst(), std::abs(err));
    EXPECT_LT(std::abs(err), 3.0) << what << " is " << err << " cents off";
}

TEST(MusicTunes, EverySceneNoteIsWithinThreeCentsOfItsPitch) {
    testing::ToyHarness h;
    std::set<std::string> clips;
    for (const char* scene : {"Piano", "FlyingKeys", "Keyboard", "Xylophone"}) {
        h.load(scene);
        h.w.forEachObject([&](Object& o) {
            if (auto* s = o.get<AudioSource>(); s && s->clip()) {
                const std::string& n = s->clip()->name;
                if (n.starts_with("piano/") || n.starts_with("keyboard/") || n.starts_with("xylophone/"))
                    clips.insert(n);
            }
        });
    }
    ASSERT_GE(clips.size(), 30u);
    for (const std::string& name : clips) {
        ClipRef c = Clips::get(name);
        const int midi = sounds::noteNumber(name.substr(name.find('/') + 1));
        // The first 0.15 s after the strike: before the toy keyboard's vibrato, while a bar still rings.
        expectInTune(c->samples, 441, 6615, midi, name);
    }
}

TEST(MusicTunes, EachTuneNoteStartsOnTimeAndInTune) {
    for (int n = 1; n <= sounds::kTunes; ++n) {
        const sounds::Tune& t = sounds::tuneScore(n);
        SCOPED_TRACE(t.title);
        const float length = scoreLength(t.notes);
        EXPECT_GE(length, 8.0f);
        EXPECT_LE(length, 15.0f);
        // The tune clip is the score on its instrument, plus its ring.
        EXPECT_GE(sounds::tune(n)->length(), length);
        auto voice = [&t](int midi) { return sounds::instrumentNote(t.instrument, midi); };
        const std::vector<float> all = renderScore(t.notes, voice);
        for (size_t i = 0; i < t.notes.size(); ++i) {
            // One note as it sits in the mix: the tune less the tune without it.
            std::vector<ScoreNote> rest = t.notes;
            rest.erase(rest.begin() + static_cast<long>(i));
            const std::vector<float> without = renderScore(rest, voice);
            std::vector<float> note(all.size());
            float peak = 0.0f;
            for (size_t k = 0; k < all.size(); ++k) {
                note[k] = all[k] - (k < without.size() ? without[k] : 0.0f);
                peak = std::max(peak, std::abs(note[k]));
            }
            size_t onset = 0;
            while (onset < note.size() && std::abs(note[onset]) < 0.1f * peak)
                ++onset;
            const ScoreNote& s = t.notes[i];
            EXPECT_NEAR(static_cast<double>(onset) / 44100.0, s.at, 0.005) << "note " << i;
            const size_t window = static_cast<size_t>(std::min(0.2f, s.length) * 44100.0f);
            expectInTune(note, onset + 220, window, s.midi,
                         std::string(t.title) + " note " + std::to_string(i));
        }
    }
    std::printf("largest pitch error: %.2f cents\n", worst());
}

} // namespace
} // namespace fb
