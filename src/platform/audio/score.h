// Scores: a list of timed notes rendered into one clip with any voice that makes a clip per MIDI note (a
// sampled or synthesised instrument). Each note sounds from its start for its length, then its damper falls;
// notes overlap freely, so chords and ringing tails mix as on the real instrument.
//
//   std::vector<ScoreNote> tune = {{0.0f, 60, 0.5f}, {0.5f, 64, 0.5f}};
//   synth::Buf x = renderScore(tune, [](int midi) { return myInstrument(midi); });
#pragma once
#include "platform/audio/clip.h"
#include "platform/audio/synth.h"

#include <functional>
#include <span>

namespace fb {

struct ScoreNote {
    float at = 0.0f;       // seconds from the start of the clip
    int midi = 60;         // equal temperament, A4 (69) = 440 Hz
    float length = 0.5f;   // seconds until the damper falls
    float velocity = 1.0f; // linear gain of the note's clip
};

using NoteVoice = std::function<ClipRef(int midi)>;

struct ScoreOptions {
    float release = 0.08f; // the damper: time constant of the fall after a note's length
    float tail = 1.0f;     // seconds kept after the last note's end, for the ring to die away
};

// The notes mixed at their times, unnormalised (gain 1 per note times its velocity). A note whose voice has
// no clip is silent. The clip of a note is mixed from its first sample at the note's time, so an
// instrument's onset lands where the score puts it.
synth::Buf renderScore(std::span<const ScoreNote> notes, const NoteVoice& voice,
                       const ScoreOptions& options = {});

// Seconds from the start to the end of the last note (without the tail).
float scoreLength(std::span<const ScoreNote> notes);

} // namespace fb
