// The game's sounds, synthesised: no sample files. Each clip is a named function of its parameters, made on
// first request and then cached, so the same call returns the same clip. Every one is deterministic (seeded
// noise), mono 44.1 kHz, faded in and out (loops are seamless instead), and normalised to a set peak.
//
// [SECTION] pops, clicks and switches
// [SECTION] friction and cutting
// [SECTION] loops: spinner, rings, rollers, slime, juicer, fan
// [SECTION] tuned instruments: piano, keyboard, xylophone, music box, bell, chime
// [SECTION] impacts: wood, pins, hammer, punch, glass, caps, balloons, fireworks, popcorn, splash, pump
// [SECTION] voices
// [SECTION] lookup by text name (scene data): "pop/soft/3", "piano/A4", "xylophone/72", "click"
#pragma once
#include "platform/audio/clip.h"

#include <string>
#include <string_view>
#include <vector>

namespace fb::sounds {

// [SECTION] pops, clicks and switches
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
// The wooden click balls make when they knock together (registered as "click").
ClipRef woodClick();

enum class ClackKind { Switch, Rocker };
constexpr int kClackVariants = 3;
ClipRef clack(ClackKind kind, int variant = 1);

// [SECTION] friction and cutting
constexpr int kSlideVariants = 3;
ClipRef slide(int variant = 1); // a slider run, ending on its detent
enum class CutKind { Sand, Soap };
constexpr int kCutVariants = 3;
ClipRef cut(CutKind kind, int variant = 1);
constexpr int kPipeCrackVariants = 4;
ClipRef pipeCrack(int variant = 1);
ClipRef zipper(); // one run of the slider along the teeth

// [SECTION] loops (loopable clips: play them with loop on; pitch follows speed)
ClipRef whirrLoop(); // spinner bearings and arms, at a nominal speed
enum class HumKind { Ring, Roller };
ClipRef humLoop(HumKind kind);
ClipRef squelchLoop(); // slime under the finger
ClipRef juicerLoop();  // motor and pulp
ClipRef fanRunLoop();
ClipRef fanRunDown(); // the fan coasting to a stop (not a loop)

// [SECTION] tuned instruments, at true pitch: equal temperament, A4 (MIDI 69) = 440 Hz
float midiToHz(int midi);
ClipRef pianoNote(int midi);    // MIDI 21..108
ClipRef keyboardNote(int midi); // a toy electronic keyboard, MIDI 36..96
ClipRef xylophone(int midi);    // a tuned bar, modal; MIDI 53..96
constexpr int kMusicBoxTracks = 4;
ClipRef musicBox(int track = 1); // a short tune on a music-box comb
ClipRef bell();
ClipRef breathChime(); // a soft, slow chime to breathe by

// [SECTION] impacts
constexpr int kPinVariants = 4;
ClipRef pinHit(int variant = 1); // bowling pins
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
constexpr int kPopcornVariants = 8;
ClipRef popcorn(int variant = 1);
constexpr int kSplashVariants = 2;
ClipRef splash(int variant = 1);

// [SECTION] voices
ClipRef cry();   // a cartoon "waaah"
ClipRef laugh(); // a cartoon "ha-ha-ha"

// [SECTION] lookup by text name
// Names: "pop/<soft|hard|wrap|bubble>/N", "click/<soft|hard>/N", "click" (wooden), "clack/<switch|rocker>/N",
// "slide/N", "cut/<sand|soap>/N", "crack/pipe/N", "crack/glass/N", "zipper", "whirr", "hum/<ring|roller>",
// "squelch", "juicer", "fan/run", "fan/rundown", "piano/<midi|note>", "keyboard/<midi|note>",
// "xylophone/<midi|note>", "musicbox/N", "bell", "chime/breath", "pin/N", "pump/N", "balloon/N", "nail/N",
// "hammer/N", "punch/N", "shatter/N", "cap/N", "firework/N", "popcorn/N", "splash/N", "cry", "laugh".
// A note is a letter, an optional '#' or 'b', and an octave: "A4", "C#5", "Bb3". A trailing "/N" may be left
// out for variant 1. Null for a name that is not in the library.
ClipRef byName(std::string_view name);
// Every name of the library with its variants, and the instruments over their usual ranges.
const std::vector<std::string>& catalogue();
// MIDI number of a note name ("A4" is 69); -1 if it is not one.
int noteNumber(std::string_view note);
// Forgets every clip made so far (benchmarks); clips still held elsewhere live on.
void clearCache();

} // namespace fb::sounds
