// The game's sounds, synthesised: no sample files. Each clip is a named function of its parameters, made on
// first request and then cached while anybody holds it, so the same call returns the same clip. Every one is
// deterministic (seeded noise), mono 44.1 kHz, faded in and out (loops are seamless instead), and made at its
// kind's loudness (see levels below). One file per family of recipes (press.cpp, cutting.cpp...); the
// building blocks are platform/audio/synth.h.
//
// [SECTION] press: pops, clicks, clacks, slides
// [SECTION] cutting: sand, soap, pipes, zipper, slime, juicer, creak, motor, thud
// [SECTION] music: piano, keyboard, xylophone, music box, bell, chime, wooden click
// [SECTION] motion: pins, rolling balls, plastic ticks, clacks, fan, cars, bugs, bites, padlock, jelly boing
// [SECTION] nature: popcorn, splash, voices, petals and leaves, plush, water
// [SECTION] impact: pump, balloons, nails, hammer, punch, plates, glass, caps, fireworks, fizz, bulbs, giggle
// [SECTION] kit: spinner whirr, ring and roller hums
// [SECTION] the library by text name (scene data): "pop/soft/3", "piano/A4", "xylophone/72", "click"
// [SECTION] levels: each clip's kind, the kind's loudness, and the rules every clip keeps
#pragma once
#include "platform/audio/clip.h"
#include "platform/audio/score.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fb::sounds {

// [SECTION] press: pops, clicks, clacks, slides
enum class PopKind {
    Soft,   // silicone pop-it bubble: a round, low "bup"
    Hard,   // a stiffer bubble: brighter and shorter
    Wrap,   // bubble wrap: a dry snap
    Bubble, // a water bubble reaching the surface: a rising "bloop"
};
constexpr int kPopVariants = 6;
ClipRef pop(PopKind kind, int variant = 1); // variant 1..kPopVariants

enum class ClickKind { Soft, Hard };
constexpr int kClickVariants = 4;
ClipRef click(ClickKind kind, int variant = 1);

enum class ClackKind { Switch, Rocker };
constexpr int kClackVariants = 3;
ClipRef clack(ClackKind kind, int variant = 1);

constexpr int kSlideVariants = 3;
ClipRef slide(int variant = 1); // a slider run, ending on its detent
ClipRef squish();               // "press/squish": wet silicone pressed in
ClipRef squeeze();              // "press/squeeze": a rubber ball creaking as it flattens
ClipRef squeezeRelease();       // "press/release": air drawn back into the ball
ClipRef boing();                // "press/boing": a springy wobble

// [SECTION] cutting: sand, soap, pipes, zipper, slime, juicer, creak, motor, thud
enum class CutKind { Sand, Soap };
constexpr int kCutVariants = 3;
ClipRef cut(CutKind kind, int variant = 1);
constexpr int kPipeCrackVariants = 4;
ClipRef pipeCrack(int variant = 1);
ClipRef zipper();      // one run of the slider along the teeth
ClipRef squelchLoop(); // slime under the finger (loopable)
ClipRef juicerLoop();  // motor and pulp (loopable)
ClipRef creakLoop();   // a metal pipe bending (loopable)
ClipRef motorLoop();   // a workshop machine's geared motor (loopable)
ClipRef thud();        // something soft and springy landing
ClipRef pourLoop();    // juice running into a glass (loopable)
constexpr int kPodSqueakVariants = 3;
ClipRef podSqueak(int variant = 1); // a pea pod squeezed
ClipRef ratchet();                  // a nut run along its bolt by a ratchet
ClipRef noteCounterLoop();          // bank notes flicking through a counter (loopable)

// [SECTION] music: tuned instruments at true pitch, equal temperament, A4 (MIDI 69) = 440 Hz
float midiToHz(int midi);
ClipRef pianoNote(int midi);    // MIDI 21..108
ClipRef keyboardNote(int midi); // a toy electronic keyboard, MIDI 36..96
ClipRef xylophone(int midi);    // a tuned bar, modal; MIDI 53..96
constexpr int kMusicBoxTracks = 4;
ClipRef musicBox(int track = 1); // a short tune on a music-box comb
ClipRef bell();
ClipRef breathChime(); // a soft, slow chime to breathe by
// The wooden click balls make when they knock together (named "click").
ClipRef woodClick();

// Tunes: a note list played on a library instrument, at the notes' times and true pitch.
enum class Instrument { Piano, ToyKeyboard, MusicBox };
ClipRef instrumentNote(Instrument instrument, int midi); // one note (a music-box tine: MIDI 60..108)
// Renders the notes into a clip called `name` (not cached: a list of the caller's own).
ClipRef renderTune(Instrument instrument, std::span<const ScoreNote> notes, std::string name);
// The music buttons' playlist: short old tunes, long out of copyright, 8 to 15 s each ("tune/1".."tune/6").
constexpr int kTunes = 6;
ClipRef tune(int n);
struct Tune {
    const char* title;
    Instrument instrument;
    std::vector<ScoreNote> notes;
};
const Tune& tuneScore(int n); // n in 1..kTunes (clamped)

// [SECTION] motion: pins, rolling balls, plastic ticks, clacks, fan, cars, bugs, bites, padlock, jelly boing
constexpr int kPinVariants = 4;
ClipRef pinHit(int variant = 1); // bowling pins
ClipRef laneRollLoop(); // a bowling ball rolling on maple (loopable; volume and pitch follow its speed)
ClipRef marbleRoll();   // a small ball down a wooden track, about 3 s
constexpr int kTickVariants = 4;
ClipRef plasticTick(int variant = 1); // a hollow plastic ball dropping onto others
ClipRef hollowClack();                // a wooden stick landing in a box
ClipRef fanRunLoop();                 // loopable; pitch follows speed
ClipRef fanRunDown();                 // the fan coasting to a stop (not a loop)
ClipRef carDrive();                   // a toy car pulling away with a little engine burr
constexpr int kSquishVariants = 3;
ClipRef insectSquish(int variant = 1); // a bug squashed flat
constexpr int kCrunchVariants = 4;
ClipRef biteCrunch(int variant = 1); // a bite into something crisp
ClipRef padlockClick();              // a key seating in its lock
ClipRef padlockClunk();              // a shackle springing open or slammed shut
ClipRef springBoing();               // "jelly/boing": a jelly figure springing up

// [SECTION] nature: popcorn, splash, voices, petals and leaves, plush, water
constexpr int kPopcornVariants = 8;
ClipRef popcorn(int variant = 1);
constexpr int kSplashVariants = 2;
ClipRef splash(int variant = 1);
ClipRef cry();         // a cartoon "waaah"
ClipRef laugh();       // a cartoon "ha-ha-ha"
ClipRef petalPluck();  // "leaf/pluck": a petal snapped off its head
ClipRef leafRustle();  // "leaf/rustle": leaves and stems tumbling
ClipRef plushSquish(); // "plush/squish": a stuffed toy squeezed, fabric and a puff of air
ClipRef fishFlick();   // "fish/flick": a tail whipping round in the water
ClipRef bubbleLoop();  // "bubbles": an aquarium's air stone (loopable)

// [SECTION] impact: pump, balloons, nails, hammer, punch, plates, glass, caps, fireworks, fizz, bulbs, giggle
constexpr int kPumpVariants = 2;
ClipRef pump(int variant = 1); // 1: the push stroke, 2: the pull
constexpr int kBalloonVariants = 3;
ClipRef balloonBurst(int variant = 1);
constexpr int kNailVariants = 4;
ClipRef nailHit(int variant = 1); // hammer on a nail; later variants sit deeper in the wood
constexpr int kHammerVariants = 3;
ClipRef hammerHit(int variant = 1); // hammer on wood
constexpr int kPunchVariants = 3;
ClipRef punch(int variant = 1);
constexpr int kShatterVariants = 2;
ClipRef plateShatter(int variant = 1);
constexpr int kGlassCrackVariants = 2;
ClipRef glassCrack(int variant = 1);
constexpr int kCapVariants = 4;
ClipRef capPop(int variant = 1); // a bottle cap coming off
constexpr int kFireworkVariants = 4;
ClipRef firework(int variant = 1);
ClipRef rubberSqueak(); // a new balloon stretched onto its nozzle
ClipRef airHiss();      // air rushing into a balloon
ClipRef critterBoing(); // "boing": a soft mallet bonking a critter on its spring
ClipRef electricFizz(); // "fizz": current sputtering through a broken screen, with sparks
constexpr int kBulbSmashVariants = 3;
ClipRef bulbSmash(int variant = 1); // a light bulb popping and tinkling apart
ClipRef giggle();                   // a cartoon "hee-hee"

// [SECTION] kit: spinner whirr, ring and roller hums (loopable: play them with loop on; pitch follows speed)
ClipRef whirrLoop(); // spinner bearings and arms, at a nominal speed
enum class HumKind { Ring, Roller };
ClipRef humLoop(HumKind kind);

// [SECTION] the library by text name
// One row per family of names: "zipper" alone, "pop/soft/1".."pop/soft/6", or "piano/<note>". A variant's
// "/N" may be left out for variant 1; a note is a MIDI number or a letter, an optional '#' or 'b' and an
// octave ("A4", "C#5", "Bb3"). Clips are named canonically: "pop/soft/1", "piano/A#3".
struct Sound {
    enum class Takes { Nothing, Variant, Note };
    std::string_view name; // "pop/soft", "click", "piano"
    Takes takes = Takes::Nothing;
    int lo = 0, hi = 0;             // variants 1..hi; notes MIDI lo..hi
    int listLo = 0, listHi = 0;     // notes over the instrument's usual range, as the catalogue lists them
    ClipRef (*make)(int) = nullptr; // given the variant or MIDI note (nothing, for a single clip)
};
// Every row, family by family. byName, catalogue and the docs above all read from it.
std::span<const Sound> library();
// Null for a name that is not in the library.
ClipRef byName(std::string_view name);
// Every name of the library with its variants, and the instruments over their usual ranges.
const std::vector<std::string>& catalogue();
// MIDI number (0..127) of a note name ("A4" is 69); -1 if it is not one.
int noteNumber(std::string_view note);
// The canonical name of a MIDI note 0..127, sharps for black keys: 70 is "A#4".
std::string noteName(int midi);
// Forgets every clip made so far (benchmarks); clips still held elsewhere live on.
void clearCache();

// [SECTION] levels
// Every clip is made at the loudness of its kind (synth::loudness: K-weighted, the loudest 100 ms), so a
// scene plays it at volume 1 and things heard side by side match: the click of a dial beside its ring's hum.
// A scene that plays a source quieter on purpose says so where it builds it; the scene tests hold every
// source to its kind's level.
enum class Kind {
    Pop,   // pops and snaps: bubbles, domes, caps, popcorn
    Click, // small mechanical answers: clicks, clacks, ticks, a ratchet, a key
    Knock, // blows and breakage: hammers, nails, punches, pins, cracks, bursts, shattering
    Rub,   // gestures that last: slides, cuts, pumps, squeezes, rustles, a zip, a spring
    Note,  // tuned instruments, bells, chimes and tunes
    Voice, // cartoon voices
    Loop,  // everything looped: hums, whirrs, motors, beds
};
struct KindLevel {
    Kind kind;
    std::string_view name;
    float loudness; // dB, as synth::loudness measures
};
std::span<const KindLevel> kindLevels();
const KindLevel& levelOf(Kind kind);
// The kind of a clip: loops by their flag, else by the first segment of the name ("pop/wrap/3": a pop),
// with a few whole names told apart ("clack/hollow" is a knock); nothing for a name it does not know.
std::optional<Kind> kindOf(const AudioClip& clip);
// Played in answer to a touch, so at full strength within kTouchPeakSeconds of its start: every clip but
// the few the toys play on their own (a tune's later bars, a breathing chime, a firework's bang).
bool isTouchClip(const AudioClip& clip);
constexpr float kTouchPeakSeconds = 0.02f;
constexpr float kClipCeiling = 0.9f; // no clip's peak goes higher: headroom for overlapping one-shots

} // namespace fb::sounds
