// Music: tuned instruments at true pitch, the music box, bell, chime and the wooden click.
#include "sounds/sounds.h"

#include "platform/audio/synth.h"
#include "sounds/levelled.h"

#include <algorithm>
#include <array>
#include <vector>

namespace fb::sounds {

using namespace fb::synth;

namespace {

// Music-box tines: cantilevers whose second mode sits at 6.27 times the first. One set of resonators per
// tine, struck again each time a pin plucks it, as on a real comb.
class Comb {
  public:
    void pluck(Rng& rng, Buf& x, int at, int midi, float amp) {
        auto it =
            std::find_if(tines_.begin(), tines_.end(), [midi](const Tine& t) { return t.midi == midi; });
        if (it == tines_.end()) {
            const float f = midiToHz(midi);
            const float tau = std::clamp(tauFor(midi, 1.3f, 0.75f), 0.35f, 1.6f);
            tines_.push_back(
                {midi,
                 {bank_.add(f, tau, 0.0f), bank_.add(f + 0.6f, tau * 1.6f, 0.0f),
                  bank_.add(f * 6.27f, tau * 0.06f, 0.0f), bank_.add(f * 2.0f, tau * 0.3f, 0.0f)}});
            it = tines_.end() - 1;
        }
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
    ModeBank bank_;
    std::vector<Tine> tines_;
};

} // namespace

float midiToHz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

ClipRef woodClick() {
    return levelled("click", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(0.3f);
        // Hard wooden balls knocking: a bright, quickly damped knock.
        const float f = 1450.0f;
        addMode(x, 0, f, 0.035f, 1.0f);
        addMode(x, 0, f * 2.76f, 0.014f, 0.45f, 1.0f);
        addMode(x, 0, f * 5.4f, 0.006f, 0.2f, 2.0f);
        addNoise(x, rng, 0, 0.0008f, 0.5f, Band::Low, 6000.0f);
        onset(x, 0, 0.0004f);
        return finish(name, std::move(x), {0.9f, 0.0002f, 0.015f});
    });
}

ClipRef pianoNote(int midi) {
    const int m = std::clamp(midi, 21, 108);
    return levelled("piano/" + noteName(m), [m](const std::string& name) {
        Rng rng(seedOf(name));
        const float f = midiToHz(m);
        const float dur = std::clamp(1.8f - (m - 60) * 0.03f, 0.8f, 2.2f);
        Buf x = silence(dur);
        // Stiff strings: partials a little sharp of the harmonics, more so higher up. The fundamental is kept
        // exact so the note is at true pitch.
        const float B = 0.00015f * std::pow(2.0f, (m - 21) / 18.0f);
        const float tau1 = std::clamp(tauFor(m, 1.4f, 0.7f), 0.25f, 3.0f);
        const float strike = 1.0f / 8.5f; // hammer position along the string
        ModeBank bank;
        for (int n = 1; n <= 14; ++n) {
            const float fn = n * f * std::sqrt((1 + B * n * n) / (1 + B));
            if (fn > 8000.0f) break;
            const float hammer = 1.0f / (1.0f + (fn / 2500.0f) * (fn / 2500.0f));
            const float comb = 0.15f + 0.85f * std::fabs(std::sin(kPi * n * strike));
            const float amp = hammer * comb / std::pow(static_cast<float>(n), 1.1f);
            const float tau = tau1 / (1.0f + 0.06f * static_cast<float>(n * n) * std::min(1.0f, f / 260.0f));
            // Three strings per note, not quite in unison: the partial beats and decays in two stages.
            if (n <= 4)
                bank.pair(fn, tau, amp, fn * 0.0008f);
            else
                bank.add(fn, tau, amp);
        }
        bank.render(x, 0);
        onset(x, 0, 0.002f);
        addNoise(x, rng, 0, 0.012f, 0.12f, Band::Low, 800.0f);
        // The damper falls over 0.2 s: a quicker release is heard as a tick.
        return finish(name, std::move(x), {0.85f, 0.0005f, 0.2f});
    });
}

ClipRef keyboardNote(int midi) {
    const int m = std::clamp(midi, 36, 96);
    return levelled("keyboard/" + noteName(m), [m](const std::string& name) {
        const float f = midiToHz(m);
        const float dur = 0.8f;
        Buf x = silence(dur);
        // One band-limited cycle of a hollow pulse wave (as many harmonics as fit under 15 kHz), read with a
        // gentle delayed vibrato.
        constexpr int kTable = 2048;
        const int harmonics = std::clamp(static_cast<int>(15000.0f / f), 1, 15);
        static std::array<std::vector<float>, 16> tables;
        std::vector<float>& table = tables[harmonics];
        if (table.empty()) {
            table.assign(kTable + 1, 0.0f);
            for (int n = 1; n <= harmonics; ++n) {
                const float amp = (n % 2 ? 1.0f : 0.25f) / static_cast<float>(n);
                for (int i = 0; i <= kTable; ++i)
                    table[i] += amp * std::sin(kTwoPi * n * i / kTable);
            }
        }
        float phase = 0.0f, vib = 1.0f, decay = 0.3f;
        const float kDecay = std::exp(-1.0f / (0.08f * kRate)), kRelease = std::exp(-1.0f / (0.06f * kRate));
        float release = 1.0f;
        for (size_t i = 0; i < x.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            if (i % 32 == 0)
                vib = 1.0f +
                      0.003f * std::min(1.0f, std::max(0.0f, t - 0.15f) / 0.2f) * std::sin(kTwoPi * 5.0f * t);
            phase += f * vib / kRate;
            if (phase >= 1.0f) phase -= 1.0f;
            const float pos = phase * kTable;
            const int j = static_cast<int>(pos);
            const float s = table[j] + (table[j + 1] - table[j]) * (pos - j);
            const float attack = std::min(1.0f, t / 0.004f);
            decay *= kDecay;
            if (t >= 0.55f) release *= kRelease;
            x[i] = s * attack * (0.7f + decay) * release;
        }
        // Held tones sound louder than struck ones at the same peak: kept a little lower.
        return finish(name, std::move(x), {0.6f, 0.0005f, 0.03f});
    });
}

ClipRef xylophone(int midi) {
    const int m = std::clamp(midi, 53, 96);
    return levelled("xylophone/" + noteName(m), [m](const std::string& name) {
        Rng rng(seedOf(name));
        const float f = midiToHz(m);
        const float tau1 = std::clamp(tauFor(m + 12, 0.55f, 0.7f), 0.12f, 0.8f);
        const float dur = std::min(1.6f, tau1 * 6.0f + 0.05f);
        Buf x = silence(dur);
        // A bar cut so its first overtone sits at three times the fundamental; the higher modes are not
        // tuned and die quickly. The resonator tube carries the fundamental a little longer.
        ModeBank b;
        b.add(f, tau1, 1.0f);
        b.add(f, tau1 * 1.8f, 0.3f);
        b.add(f * 3.0f, tau1 * 0.35f, 0.35f);
        b.add(f * 5.8f, tau1 * 0.15f, 0.12f);
        b.add(f * 9.1f, tau1 * 0.08f, 0.06f);
        b.render(x, 0);
        onset(x, 0, 0.0007f);
        addNoise(x, rng, 0, 0.0008f, 0.15f, Band::High, 2000.0f);
        return finish(name, std::move(x), {0.85f, 0.0003f, 0.1f});
    });
}

ClipRef musicBox(int track) {
    const int tr = std::clamp(track, 1, kMusicBoxTracks);
    return levelled(variantName("musicbox", tr), [tr](const std::string& name) {
        Rng rng(seedOf(name));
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
        static const float beat[kMusicBoxTracks] = {0.32f, 0.3f, 0.28f, 0.3f};
        const auto& tune = tunes[tr - 1];
        float total = 0.0f;
        for (const Note& n : tune)
            total += n.beats * beat[tr - 1];
        Buf x = silence(total + 1.4f);
        float t = 0.0f;
        Comb comb;
        for (const Note& n : tune) {
            // The pins pluck a touch unevenly, as on a turning drum.
            if (n.midi)
                comb.pluck(rng, x, frames(t + rng.range(0.0f, 0.008f)), n.midi + 12, rng.range(0.8f, 1.0f));
            t += n.beats * beat[tr - 1];
        }
        comb.render(x);
        return finish(name, std::move(x), {0.8f, 0.0005f, 0.3f});
    });
}

ClipRef bell() {
    return levelled("bell", [](const std::string& name) {
        Rng rng(seedOf(name));
        Buf x = silence(3.0f);
        const float f = 1046.5f; // C6
        // Bell partials (hum, prime, minor-third tierce, quint, nominal and above), each a beating pair.
        static const float parts[][3] = {{0.5f, 0.25f, 2.4f},  {1.0f, 1.0f, 1.8f},   {1.19f, 0.55f, 1.2f},
                                         {1.5f, 0.25f, 0.9f},  {2.0f, 0.6f, 0.9f},   {2.5f, 0.25f, 0.5f},
                                         {2.67f, 0.2f, 0.45f}, {3.0f, 0.15f, 0.35f}, {4.2f, 0.1f, 0.2f},
                                         {5.4f, 0.06f, 0.12f}};
        ModeBank b;
        for (const auto& p : parts)
            b.pair(f * p[0], p[2], p[1], f * p[0] * 0.0015f, rng.range(0, kTwoPi));
        b.render(x, 0);
        onset(x, 0, 0.0005f);
        addNoise(x, rng, 0, 0.002f, 0.3f, Band::High, 1500.0f);
        return finish(name, std::move(x), {0.8f, 0.0003f, 0.3f});
    });
}

namespace {

// A tune written as (MIDI, beats) pairs, 0 for a rest, at `beat` seconds a beat; each note is held to the
// next.
std::vector<ScoreNote> melody(std::initializer_list<std::pair<int, float>> notes, float beat,
                              float velocity = 1.0f, float hold = 0.95f) {
    std::vector<ScoreNote> out;
    float t = 0.0f;
    for (auto [midi, beats] : notes) {
        if (midi > 0) out.push_back({t, midi, beats * beat * hold, velocity});
        t += beats * beat;
    }
    return out;
}

void add(std::vector<ScoreNote>& to, const std::vector<ScoreNote>& more) {
    to.insert(to.end(), more.begin(), more.end());
    std::stable_sort(to.begin(), to.end(),
                     [](const ScoreNote& a, const ScoreNote& b) { return a.at < b.at; });
}

std::vector<Tune> makeTunes() {
    std::vector<Tune> out;
    {
        // Twinkle, twinkle, little star: the melody over a plain left hand.
        const float b = 0.4f;
        Tune t{
            "Twinkle Twinkle", Instrument::Piano,
            melody({{72, 1}, {72, 1}, {79, 1}, {79, 1}, {81, 1}, {81, 1}, {79, 2}, {77, 1}, {77, 1}, {76, 1},
                    {76, 1}, {74, 1}, {74, 1}, {72, 2}, {79, 1}, {79, 1}, {77, 1}, {77, 1}, {76, 1}, {76, 1},
                    {74, 2}, {79, 1}, {79, 1}, {77, 1}, {77, 1}, {76, 1}, {76, 1}, {74, 2}},
                   b)};
        add(t.notes, melody({{48, 2},
                             {53, 2},
                             {48, 2},
                             {43, 2},
                             {48, 2},
                             {43, 2},
                             {48, 2},
                             {43, 2},
                             {48, 2},
                             {53, 2},
                             {48, 2},
                             {43, 2}},
                            b, 0.45f));
        out.push_back(std::move(t));
    }
    {
        // Ode to joy.
        const float b = 0.35f;
        out.push_back(
            {"Ode to Joy", Instrument::ToyKeyboard,
             melody({{76, 1}, {76, 1}, {77, 1}, {79, 1},    {79, 1},    {77, 1},    {76, 1}, {74, 1},
                     {72, 1}, {72, 1}, {74, 1}, {76, 1},    {76, 1.5f}, {74, 0.5f}, {74, 2}, {76, 1},
                     {76, 1}, {77, 1}, {79, 1}, {79, 1},    {77, 1},    {76, 1},    {74, 1}, {72, 1},
                     {72, 1}, {74, 1}, {76, 1}, {74, 1.5f}, {72, 0.5f}, {72, 2}},
                    b, 1.0f, 0.85f)});
    }
    {
        // Brahms' lullaby, on the comb: the tines ring on past the next pin.
        const float b = 0.42f;
        out.push_back(
            {"Lullaby", Instrument::MusicBox,
             melody({{88, 0.5f}, {88, 0.5f}, {91, 2},    {88, 0.5f}, {88, 0.5f}, {91, 2}, {88, 0.5f},
                     {91, 0.5f}, {96, 1},    {95, 1.5f}, {93, 0.5f}, {93, 1},    {91, 1}, {86, 0.5f},
                     {88, 0.5f}, {89, 1},    {86, 1},    {86, 0.5f}, {88, 0.5f}, {89, 2}, {86, 0.5f},
                     {89, 0.5f}, {95, 0.5f}, {93, 0.5f}, {91, 1},    {95, 1},    {96, 2}},
                    b, 1.0f, 3.0f)});
    }
    {
        // Frere Jacques.
        const float b = 0.33f;
        Tune t{
            "Frere Jacques", Instrument::Piano,
            melody({{72, 1},    {74, 1},    {76, 1}, {72, 1}, {72, 1},    {74, 1},    {76, 1},    {72, 1},
                    {76, 1},    {77, 1},    {79, 2}, {76, 1}, {77, 1},    {79, 2},    {79, 0.5f}, {81, 0.5f},
                    {79, 0.5f}, {77, 0.5f}, {76, 1}, {72, 1}, {79, 0.5f}, {81, 0.5f}, {79, 0.5f}, {77, 0.5f},
                    {76, 1},    {72, 1},    {72, 1}, {67, 1}, {72, 2},    {72, 1},    {67, 1},    {72, 2}},
                   b)};
        add(t.notes,
            melody({{48, 4}, {48, 4}, {48, 4}, {48, 4}, {48, 4}, {48, 4}, {48, 4}, {48, 4}}, b, 0.4f));
        out.push_back(std::move(t));
    }
    {
        // Mary had a little lamb.
        const float b = 0.36f;
        out.push_back(
            {"Little Lamb", Instrument::ToyKeyboard,
             melody({{76, 1}, {74, 1}, {72, 1}, {74, 1}, {76, 1}, {76, 1}, {76, 2}, {74, 1}, {74, 1},
                     {74, 2}, {76, 1}, {79, 1}, {79, 2}, {76, 1}, {74, 1}, {72, 1}, {74, 1}, {76, 1},
                     {76, 1}, {76, 1}, {76, 1}, {74, 1}, {74, 1}, {76, 1}, {74, 1}, {72, 4}},
                    b, 1.0f, 0.85f)});
    }
    {
        // Row, row, row your boat, in six-eight: a beat is a dotted crotchet.
        const float b = 0.75f, third = 1.0f / 3.0f;
        out.push_back({"Row Your Boat", Instrument::MusicBox,
                       melody({{84, 1},         {84, 1},     {84, 2 * third}, {86, third}, {88, 1},
                               {88, 2 * third}, {86, third}, {88, 2 * third}, {89, third}, {91, 2},
                               {96, third},     {96, third}, {96, third},     {91, third}, {91, third},
                               {91, third},     {88, third}, {88, third},     {88, third}, {84, third},
                               {84, third},     {84, third}, {91, 2 * third}, {89, third}, {88, 2 * third},
                               {86, third},     {84, 2}},
                              b, 1.0f, 2.0f)});
    }
    return out;
}

// One tine of the comb, plucked once.
ClipRef musicBoxNote(int midi) {
    const int m = std::clamp(midi, 60, 108);
    return levelled("musicbox/note/" + noteName(m), [m](const std::string& name) {
        Rng rng(seedOf(name));
        const float f = midiToHz(m);
        const float tau = std::clamp(tauFor(m - 12, 1.3f, 0.75f), 0.35f, 1.6f);
        Buf x = silence(std::min(4.0f, tau * 5.0f));
        ModeBank b;
        b.add(f, tau, 0.6f);
        b.add(f, tau * 1.6f, 0.4f, 0.3f);
        b.add(f * 6.27f, tau * 0.06f, 0.3f);
        b.add(f * 2.0f, tau * 0.3f, 0.08f);
        b.render(x, 0);
        addNoise(x, rng, 0, 0.0005f, 0.25f, Band::High, 3500.0f);
        onset(x, 0, 0.0004f);
        return finish(name, std::move(x), {0.8f, 0.0002f, 0.05f});
    });
}

} // namespace

ClipRef instrumentNote(Instrument instrument, int midi) {
    switch (instrument) {
    case Instrument::Piano:
        return pianoNote(midi);
    case Instrument::ToyKeyboard:
        return keyboardNote(midi);
    case Instrument::MusicBox:
        return musicBoxNote(midi);
    }
    return nullptr;
}

ClipRef renderTune(Instrument instrument, std::span<const ScoreNote> notes, std::string name) {
    ScoreOptions o;
    // A piano's damper falls fast, the keyboard's tone stops, a comb's tines are left to ring.
    o.release = instrument == Instrument::MusicBox ? 0.4f : instrument == Instrument::Piano ? 0.12f : 0.05f;
    o.tail = instrument == Instrument::Piano ? 1.2f : 1.0f;
    Buf x = renderScore(
        notes, [instrument](int midi) { return instrumentNote(instrument, midi); }, o);
    // A caller's own tune is music whatever its name: at the notes' level, like the playlist's.
    return level(finish(std::move(name), std::move(x), {0.85f, 0.0005f, 0.3f}), Kind::Note);
}

const Tune& tuneScore(int n) {
    static const std::vector<Tune> tunes = makeTunes();
    return tunes[static_cast<size_t>(std::clamp(n, 1, kTunes) - 1)];
}

ClipRef tune(int n) {
    const int k = std::clamp(n, 1, kTunes);
    // Levelled by renderTune already.
    return synth::cached(variantName("tune", k), [k](const std::string& name) {
        const Tune& t = tuneScore(k);
        return renderTune(t.instrument, t.notes, name);
    });
}

ClipRef breathChime() {
    return levelled("chime/breath", [](const std::string& name) {
        Buf x = silence(4.5f);
        // A soft mallet on a small bowl, a fifth and then its upper note, slowly beating.
        for (auto [f, at] : {std::pair{392.0f, 0.0f}, std::pair{587.33f, 0.3f}}) {
            Buf note = silence(4.5f - at);
            ModeBank b;
            b.pair(f, 2.2f, 1.0f, 0.7f);
            b.pair(f * 2.76f, 0.9f, 0.3f, 1.1f);
            b.add(f * 5.4f, 0.35f, 0.1f);
            b.render(note, 0);
            onset(note, 0, 0.025f);
            mix(x, note, at > 0 ? 0.8f : 1.0f, frames(at));
        }
        return finish(name, std::move(x), {0.7f, 0.002f, 0.6f});
    });
}

} // namespace fb::sounds
