/*
 * Mixes timed notes into one buffer. The buffer is sized from the latest note end plus the tail,
 * then each note's clip is added in two stretches: at full velocity while held, then under an
 * exponential fall.
 */
#include "platform/audio/score.h"

#include <algorithm>
#include <cmath>

namespace fb {

float scoreLength(std::span<const ScoreNote> notes) {
    float end = 0.0f;
    for (const ScoreNote& n : notes)
        end = std::max(end, n.at + n.length);
    return end;
}

synth::Buf renderScore(std::span<const ScoreNote> notes, const NoteVoice& voice,
                       const ScoreOptions& options) {
    synth::Buf x = synth::silence(scoreLength(notes) + std::max(0.0f, options.tail));
    const int total = static_cast<int>(x.size());
    // Per-sample factor that multiplies up to e^-1 after `release` seconds. The floor of 0.001
    // avoids a division by zero.
    const float fall = std::exp(-1.0f / (std::max(0.001f, options.release) * synth::kRate));
    // The damper's fall reaches -80 dB after 9.2 time constants: nothing of the note is left to mix after it.
    const int fallFrames = synth::frames(std::max(0.001f, options.release) * 9.2f);
    for (const ScoreNote& n : notes) {
        ClipRef clip = voice ? voice(n.midi) : nullptr;
        if (!clip || clip->samples.empty()) continue;
        const std::vector<float>& s = clip->samples;
        const int at = synth::frames(std::max(0.0f, n.at));
        const int held = synth::frames(std::max(0.0f, n.length));
        // The shortest of clip, room left in the buffer and held time plus fall; zero or less
        // mixes nothing.
        const int len = std::min({static_cast<int>(s.size()), total - at, held + fallFrames});
        int i = 0;
        for (; i < std::min(len, held); ++i)
            x[at + i] += s[i] * n.velocity;
        float e = n.velocity;
        for (; i < len; ++i) {
            e *= fall;
            x[at + i] += s[i] * e;
        }
    }
    return x;
}

} // namespace fb
