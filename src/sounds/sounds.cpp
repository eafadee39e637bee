// The library's one name table, and everything that reads names from it.
#include "sounds/sounds.h"

#include "platform/audio/synth.h"
#include "sounds/levelled.h"

#include <charconv>

namespace fb::sounds {

namespace {

using Takes = Sound::Takes;

// A row for a sound without an argument. make still takes an int so that the whole table shares
// one function pointer type; the table's lambdas ignore it.
constexpr Sound single(std::string_view name, ClipRef (*make)(int)) {
    return {name, Takes::Nothing, 0, 0, 0, 0, make};
}
// Variants count from 1, so count is also the highest number byName accepts and the last one
// catalogue lists.
constexpr Sound variants(std::string_view name, int count, ClipRef (*make)(int)) {
    return {name, Takes::Variant, 1, count, 0, 0, make};
}
// Takes MIDI lo..hi; the catalogue lists listLo..listHi.
constexpr Sound notes(std::string_view name, int lo, int hi, int listLo, int listHi, ClipRef (*make)(int)) {
    // The two ranges differ on purpose of use: lo..hi is what byName will play, listLo..listHi
    // only what catalogue prints. Piano plays 21 to 108 but lists 48 to 84.
    return {name, Takes::Note, lo, hi, listLo, listHi, make};
}

// byName looks names up here and catalogue lists them in this order. Names must be unique, as row
// returns the first match, and the lambdas must capture nothing to convert to plain function
// pointers. A new one-shot also needs its first segment in kFirstSegment, or kindOf finds no kind
// and level leaves its loudness alone.
const Sound kLibrary[] = {
    // press
    variants("pop/soft", kPopVariants, [](int v) { return pop(PopKind::Soft, v); }),
    variants("pop/hard", kPopVariants, [](int v) { return pop(PopKind::Hard, v); }),
    variants("pop/wrap", kPopVariants, [](int v) { return pop(PopKind::Wrap, v); }),
    variants("pop/bubble", kPopVariants, [](int v) { return pop(PopKind::Bubble, v); }),
    variants("click/soft", kClickVariants, [](int v) { return click(ClickKind::Soft, v); }),
    variants("click/hard", kClickVariants, [](int v) { return click(ClickKind::Hard, v); }),
    variants("clack/switch", kClackVariants, [](int v) { return clack(ClackKind::Switch, v); }),
    variants("clack/rocker", kClackVariants, [](int v) { return clack(ClackKind::Rocker, v); }),
    variants("slide", kSlideVariants, slide),
    single("press/squish", [](int) { return squish(); }),
    single("press/squeeze", [](int) { return squeeze(); }),
    single("press/release", [](int) { return squeezeRelease(); }),
    single("press/boing", [](int) { return boing(); }),
    // cutting
    variants("cut/sand", kCutVariants, [](int v) { return cut(CutKind::Sand, v); }),
    variants("cut/soap", kCutVariants, [](int v) { return cut(CutKind::Soap, v); }),
    variants("crack/pipe", kPipeCrackVariants, pipeCrack),
    single("zipper", [](int) { return zipper(); }),
    single("squelch", [](int) { return squelchLoop(); }),
    single("juicer", [](int) { return juicerLoop(); }),
    single("creak", [](int) { return creakLoop(); }),
    single("motor", [](int) { return motorLoop(); }),
    single("thud", [](int) { return thud(); }),
    single("pour", [](int) { return pourLoop(); }),
    variants("squeak/pod", kPodSqueakVariants, podSqueak),
    single("ratchet", [](int) { return ratchet(); }),
    single("counter", [](int) { return noteCounterLoop(); }),
    // music
    notes("piano", 21, 108, 48, 84, pianoNote),
    notes("keyboard", 36, 96, 48, 84, keyboardNote),
    notes("xylophone", 53, 96, 60, 84, xylophone),
    variants("musicbox", kMusicBoxTracks, musicBox),
    single("bell", [](int) { return bell(); }),
    single("chime/breath", [](int) { return breathChime(); }),
    single("click", [](int) { return woodClick(); }),
    variants("tune", kTunes, tune),
    // motion
    variants("pin", kPinVariants, pinHit),
    single("roll/lane", [](int) { return laneRollLoop(); }),
    single("roll/marble", [](int) { return marbleRoll(); }),
    variants("tick/plastic", kTickVariants, plasticTick),
    single("clack/hollow", [](int) { return hollowClack(); }),
    single("fan/run", [](int) { return fanRunLoop(); }),
    single("fan/rundown", [](int) { return fanRunDown(); }),
    single("car/drive", [](int) { return carDrive(); }),
    variants("squish", kSquishVariants, insectSquish),
    variants("crunch", kCrunchVariants, biteCrunch),
    single("padlock/click", [](int) { return padlockClick(); }),
    single("padlock/clunk", [](int) { return padlockClunk(); }),
    single("jelly/boing", [](int) { return springBoing(); }),
    // nature
    variants("popcorn", kPopcornVariants, popcorn),
    variants("splash", kSplashVariants, splash),
    single("cry", [](int) { return cry(); }),
    single("laugh", [](int) { return laugh(); }),
    single("leaf/pluck", [](int) { return petalPluck(); }),
    single("leaf/rustle", [](int) { return leafRustle(); }),
    single("plush/squish", [](int) { return plushSquish(); }),
    single("fish/flick", [](int) { return fishFlick(); }),
    single("bubbles", [](int) { return bubbleLoop(); }),
    // impact
    variants("pump", kPumpVariants, pump),
    variants("balloon", kBalloonVariants, balloonBurst),
    variants("nail", kNailVariants, nailHit),
    variants("hammer", kHammerVariants, hammerHit),
    variants("punch", kPunchVariants, punch),
    variants("shatter", kShatterVariants, plateShatter),
    variants("crack/glass", kGlassCrackVariants, glassCrack),
    variants("cap", kCapVariants, capPop),
    variants("firework", kFireworkVariants, firework),
    single("squeak", [](int) { return rubberSqueak(); }),
    single("hiss", [](int) { return airHiss(); }),
    single("boing", [](int) { return critterBoing(); }),
    single("fizz", [](int) { return electricFizz(); }),
    variants("smash/bulb", kBulbSmashVariants, bulbSmash),
    single("giggle", [](int) { return giggle(); }),
    // kit
    single("whirr", [](int) { return whirrLoop(); }),
    single("hum/ring", [](int) { return humLoop(HumKind::Ring); }),
    single("hum/roller", [](int) { return humLoop(HumKind::Roller); }),
};

// Exact, case-sensitive match by a walk through the table. The pointer leads into static storage,
// so it stays valid; null means no such row.
const Sound* row(std::string_view name) {
    for (const Sound& s : kLibrary)
        if (s.name == name) return &s;
    return nullptr;
}

// "N" as a number in [lo, hi], else -1.
int number(std::string_view s, int lo, int hi) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string has to be the number: "3x" stops early and is refused, as are an empty
    // string, a leading space or a plus sign. Callers pass a lo of 0 or 1, so -1 cannot be
    // mistaken for a result.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || v < lo || v > hi) return -1;
    return v;
}

// Takes a MIDI number or a note name, so "60" and "C4" mean the same key. Digits are tried first;
// "128" fails there and again in noteNumber, which wants a letter. The row's own range is applied
// last, to both spellings.
int pitchOf(std::string_view s, int lo, int hi) {
    int m = number(s, 0, 127);
    if (m < 0) m = noteNumber(s);
    return m >= lo && m <= hi ? m : -1;
}

const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

} // namespace

std::span<const Sound> library() {
    return kLibrary;
}

// Middle C, 60, gives index 0 and octave 60 / 12 - 1 = 4, so "C4"; 21 gives "A0". Black keys come
// out as sharps. midi must not be negative, or the remainder would index before the table.
std::string noteName(int midi) {
    return std::string(kNoteNames[midi % 12]) + std::to_string(midi / 12 - 1);
}

// Reads a letter in either case, an optional # or b, and an octave, and returns the MIDI number or
// -1. It reads back what noteName writes for 0 to 127, and also takes flats.
int noteNumber(std::string_view s) {
    // The shortest name is a letter and a digit. This check is also what makes reading s[1] below
    // valid.
    if (s.size() < 2) return -1;
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = static_cast<char>(s[0] >= 'a' && s[0] <= 'g' ? s[0] - 32 : s[0]);
    if (letter < 'A' || letter > 'G') return -1;
    // Semitones above C, because octave numbers change at C and not at A.
    int n = base[letter - 'A'];
    size_t i = 1;
    // Only the second character can be an accidental, so a leading b is always the note: "b3" is
    // 59, while "bb3" is B flat, 58.
    if (s[i] == '#')
        ++n, ++i;
    else if (s[i] == 'b')
        --n, ++i;
    int octave = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data() + i, end, octave);
    // Refuses a name with no octave, such as "C#", and one with anything after it, such as "C4x".
    // A minus sign is read, so "C-1" gives 0.
    if (ec != std::errc() || p != end || i == s.size()) return -1;
    // Octaves -1..9 hold every MIDI note; checked first, so a huge octave cannot overflow.
    if (octave < -1 || octave > 9) return -1;
    // An accidental may cross into the next octave: "Cb4" is 60 - 1 = 59, the same key as B3. It
    // may also leave the MIDI range, so the sum is checked again: "G9" is 127 and passes, "G#9" is
    // 128 and does not.
    const int midi = (octave + 1) * 12 + n;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

// Returns null for a name it cannot resolve. The whole name is tried first because rows such as
// "press/squish" contain a slash themselves. A bare variant name plays variant 1, but a bare note
// row has no default pitch and gives null.
ClipRef byName(std::string_view name) {
    // A whole row name ("zipper", "pop/soft"), else a row name and its argument ("pop/soft/3", "piano/A4").
    if (const Sound* s = row(name)) return s->takes == Takes::Note ? nullptr : s->make(1);
    // Splits at the last slash, so "pop/soft/3" becomes the row "pop/soft" and the argument "3".
    const size_t slash = name.rfind('/');
    if (slash == std::string_view::npos) return nullptr;
    const Sound* s = row(name.substr(0, slash));
    const std::string_view arg = name.substr(slash + 1);
    if (!s) return nullptr;
    switch (s->takes) {
    case Takes::Nothing:
        // A row without an argument refuses one: "zipper/1" is null even though "zipper" plays.
        return nullptr;
    case Takes::Variant: {
        // A trailing slash with nothing after it means variant 1. A number past the row's count
        // gives null here, where makers such as popcorn and splash would clamp it.
        const int v = arg.empty() ? 1 : number(arg, 1, s->hi);
        return v > 0 ? s->make(v) : nullptr;
    }
    case Takes::Note: {
        const int m = pitchOf(arg, s->lo, s->hi);
        // The test is m >= 0 because pitchOf reports failure as -1; a key outside the row's range,
        // such as "piano/20", ends up here as null.
        return m >= 0 ? s->make(m) : nullptr;
    }
    }
    return nullptr;
}

// Built on the first call and kept for the life of the program, so the reference stays valid. Each
// entry is spelled in a form byName accepts.
const std::vector<std::string>& catalogue() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Sound& s : kLibrary) {
            const std::string base(s.name);
            // Only rows without an argument appear under their bare name. Variant rows are listed
            // as "slide/1" and up, note rows as "piano/C3" to "piano/C6".
            if (s.takes == Takes::Nothing) n.push_back(base);
            if (s.takes == Takes::Variant)
                for (int v = 1; v <= s.hi; ++v)
                    n.push_back(base + "/" + std::to_string(v));
            if (s.takes == Takes::Note)
                for (int m = s.listLo; m <= s.listHi; ++m)
                    n.push_back(base + "/" + noteName(m));
        }
        return n;
    }();
    return names;
}

namespace {

// Held sounds sit a little under the brief ones: a loop goes on for as long as the finger does, and at
// the same short-term loudness it reads louder and tires sooner. Blows land harder than taps; notes sing
// out over the taps around them.
constexpr KindLevel kLevels[] = {
    {Kind::Pop, "pop", -16.0f},   {Kind::Click, "click", -17.0f}, {Kind::Knock, "knock", -13.0f},
    {Kind::Rub, "rub", -15.0f},   {Kind::Note, "note", -13.0f},   {Kind::Voice, "voice", -14.0f},
    {Kind::Loop, "loop", -18.0f},
};

// A one-shot's kind by the first segment of its name.
constexpr std::pair<std::string_view, Kind> kFirstSegment[] = {
    {"pop", Kind::Pop},       {"popcorn", Kind::Pop},    {"cap", Kind::Pop},

    {"click", Kind::Click},   {"clack", Kind::Click},    {"tick", Kind::Click},     {"padlock", Kind::Click},
    {"ratchet", Kind::Click},

    {"hammer", Kind::Knock},  {"nail", Kind::Knock},     {"punch", Kind::Knock},    {"pin", Kind::Knock},
    {"thud", Kind::Knock},    {"crack", Kind::Knock},    {"balloon", Kind::Knock},  {"shatter", Kind::Knock},
    {"smash", Kind::Knock},   {"firework", Kind::Knock}, {"crunch", Kind::Knock},   {"squish", Kind::Knock},
    {"splash", Kind::Knock},

    {"slide", Kind::Rub},     {"press", Kind::Rub},      {"cut", Kind::Rub},        {"zipper", Kind::Rub},
    {"pump", Kind::Rub},      {"hiss", Kind::Rub},       {"squeak", Kind::Rub},     {"leaf", Kind::Rub},
    {"plush", Kind::Rub},     {"fish", Kind::Rub},       {"car", Kind::Rub},        {"fan", Kind::Rub},
    {"roll", Kind::Rub},      {"fizz", Kind::Rub},       {"jelly", Kind::Rub},      {"boing", Kind::Rub},

    {"piano", Kind::Note},    {"keyboard", Kind::Note},  {"xylophone", Kind::Note}, {"musicbox", Kind::Note},
    {"bell", Kind::Note},     {"chime", Kind::Note},     {"tune", Kind::Note},

    {"cry", Kind::Voice},     {"laugh", Kind::Voice},    {"giggle", Kind::Voice},
};

// Whole names whose first segment says the wrong thing.
constexpr std::pair<std::string_view, Kind> kWholeName[] = {
    {"clack/hollow", Kind::Knock},  // a wooden stick dropped into a box
    {"padlock/clunk", Kind::Knock}, // a shackle slammed shut
};

// Clips the toys play on their own, not in the frame of a touch: their peak may come later.
constexpr std::string_view kNotOnTouch[] = {
    "firework/",    // the bang, when the rocket has flown
    "giggle",       // the jack's laugh, once it has sprung up
    "laugh",        // the panda's laugh, once it is back on its feet
    "chime/breath", // the breathing exercise's paced chime, a soft mallet on a bowl
    "musicbox/",    // tunes: the first note sounds at once, a later chord may be louder
    "tune/",
};

} // namespace

std::span<const KindLevel> kindLevels() {
    return kLevels;
}

// A kind with no entry falls back to the first one, Pop at -16, so a new Kind needs its own line
// in kLevels to get its own loudness.
const KindLevel& levelOf(Kind kind) {
    for (const KindLevel& l : kLevels)
        if (l.kind == kind) return l;
    return kLevels[0];
}

// Sorts a clip by its loop flag and its name, from the most specific rule to the least. A name no
// rule knows gives nullopt, which level takes as leave it alone.
std::optional<Kind> kindOf(const AudioClip& clip) {
    // Comes before the name checks, so a loop counts as Loop whatever it is called and needs no
    // entry in the tables.
    if (clip.loopable) return Kind::Loop;
    const std::string_view name = clip.name;
    // Has to run before the first-segment search, which would otherwise file "clack/hollow" under
    // Click instead of Knock.
    for (auto [whole, kind] : kWholeName)
        if (name == whole) return kind;
    // Without a slash find returns npos and substr keeps the whole name, so "cry" works too.
    // Segments are compared whole, so "popcorn/3" matches "popcorn" and not "pop".
    const std::string_view first = name.substr(0, name.find('/'));
    for (auto [segment, kind] : kFirstSegment)
        if (first == segment) return kind;
    return std::nullopt;
}

bool isTouchClip(const AudioClip& clip) {
    const std::string_view name = clip.name;
    for (std::string_view n : kNotOnTouch)
        if (n.ends_with('/') ? name.starts_with(n) : name == n) return false;
    return true;
}

// Brings a clip to the loudness of its kind; a kind given by the caller overrides the one found
// from the name. A null clip comes back null, and a clip of unknown kind comes back as the same
// object.
ClipRef level(ClipRef made, std::optional<Kind> kind) {
    if (made && !kind) kind = kindOf(*made);
    if (!made || !kind) return made;
    // Levelling rewrites the samples in place, so it works on a copy and other holders of made
    // keep what they had.
    auto c = std::make_shared<AudioClip>(*made);
    synth::levelTo(c->samples, levelOf(*kind).loudness, kClipCeiling, c->loopable);
    return c;
}

// Empties synth's clip cache and nothing else here; the list built by catalogue stays as it is.
void clearCache() {
    synth::clipCache().clear();
}

} // namespace fb::sounds
