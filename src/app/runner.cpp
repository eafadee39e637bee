/*
 * Turns the command line into one run of the game and an exit code. runMain parses the options and
 * picks a single mode: print something, make pictures, benchmark, run headless or play in a
 * window. A headless run loads a scene, lets an input script drive the world's input and steps,
 * then writes the screenshot and the JSON dump from the state it ends in. Helpers report failure
 * as false with a message filled in, and the mode functions turn that into text on stderr and an
 * exit code.
 */
#include "app/runner.h"

#include "app/bench.h"
#include "app/cards.h"
#include "app/json.h"
#include "app/readout.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/program_cache.h"
#include "platform/render/text.h"
#include "platform/services/services.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"

#include "scenes/catalogue.h"
#include "shell/desktop_keys.h"
// CLI11 brings std::quoted in; the runner's own quoted() is called as fb::quoted.
#include <CLI/CLI.hpp>
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace fb {

// ---------------------------------------------------------------------------------------------------
// Options

namespace {

// The whole text has to be the number: "12x", "", "+5" and a value too large for the type are
// refused. After "12x" out already holds 12, so use it only on success.
bool toInt(std::string_view s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool toFloat(std::string_view s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The one count rule of --frames, `frames N` and `drag ... FRAMES`.
bool toFrameCount(std::string_view s, long long least, long long& out) {
    return toInt(s, out) && out >= least && out <= kMaxFrames;
}

// Pass the same least as to toFrameCount, so that the message names the bound that was tested.
std::string frameCountRule(long long least) {
    return "a count from " + std::to_string(least) + " to " + std::to_string(kMaxFrames);
}

} // namespace

// Makes text fit to show in a one-line message: quotes and backslashes are escaped and control
// bytes become hex, a tab turning into \x09. The limit counts bytes of the input, so the escaped
// result can be longer.
std::string quoted(std::string_view s, size_t limit) {
    size_t cut = std::min(s.size(), limit);
    // Bytes of the form 10xxxxxx continue a character. With a limit of 10 and a two-byte character
    // at bytes 9 and 10, the cut moves back to 9 and drops the character whole. The size test
    // keeps s[cut] in range when nothing is cut.
    while (cut > 0 && cut < s.size() && (static_cast<unsigned char>(s[cut]) & 0xc0) == 0x80)
        --cut; // never half a UTF-8 character
    std::string out = "\"";
    for (unsigned char c : s.substr(0, cut)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    if (cut < s.size()) out += "... (" + std::to_string(s.size()) + " bytes)";
    return out;
}

const char* const kUsage =
    "usage: fidgetbox [--scene NAME] [--fullscreen | --windowed]\n"
    "                                                 play in a window (F11 or Alt+Enter toggles)\n"
    "       fidgetbox --headless [--scene NAME] [--frames N] [--dt SECONDS] [--seed N] [--prefs PATH]\n"
    "                 [--input FILE] [--dump FILE] [--screenshot FILE]\n"
    "       fidgetbox --list-scenes                   index<TAB>name, one scene a line\n"
    "       fidgetbox --bench all|comparison|SCENE [--frames N] [--passes]\n"
    "                 frame times at 540 x 960, one figure a line: floor/clear, floor/lit-quad,\n"
    "                 floor/material-quad, then comparison/depth-only and comparison, then scene/NAME\n"
    "                 (all: the menus and every listed toy); columns median p90 p99 (ms), p99/med,\n"
    "                 x_quad (median over the lit quad's), x_depth (comparison over its depth-only\n"
    "                 pass), open_ms (window, context and first frame); --passes adds a line a\n"
    "                 figure: the median of each pass, each finished before the next\n"
    "       fidgetbox --card-pictures DIR             draw the selection's card pictures\n"
    "       fidgetbox --icons DIR                     draw the game's icon in its sizes\n"
    "       fidgetbox --help | --version\n"
    "       any of them with --verbose (-v): the sound libraries' own messages too\n"
    "\n"
    "Input scripts place the pointer in pixels of the 1080 x 1920 headless screen, origin bottom-left;\n"
    "--screenshot draws that screen at 540 x 960 from the top-left, so its pixel (x, y) is the\n"
    "script's point (2x, 1920 - 2y). Exit codes: 0 done, 1 a script or write failed or no display to\n"
    "play on, 2 a bad option.\n";

const char* const kUsageLine =
    "usage: fidgetbox [--headless] [--scene NAME] [OPTION]... (fidgetbox --help lists them)\n";

// Checks in stages: what the library rejects, then unknown words, then missing values, then
// ranges. The first failure fills error and returns false, and by then o may be partly filled, so
// a caller should not use it.
bool parseRunOptions(int argc, char** argv, RunOptions& o, std::string& error) {
    // CLI11 splits the line (also --name=value); every value is taken as text and checked below, so the
    // messages stay this runner's own.
    CLI::App app;
    // Called without a name this removes CLI11's built-in help flag, which leaves -h and --help
    // free for the flag added next.
    app.set_help_flag();
    // Unknown words are collected instead of thrown, so the check after the parse can name them in
    // its own message.
    app.allow_extras();
    app.add_flag("-h,--help", o.help);
    app.add_flag("-V,--version", o.version);
    app.add_flag("-v,--verbose", o.verbose);
    app.add_flag("--headless", o.headless);
    app.add_flag("--list-scenes", o.listScenes);
    app.add_flag("--passes", o.benchPasses);
    CLI::Option* full = app.add_flag("--fullscreen");
    CLI::Option* windowed = app.add_flag("--windowed");
    // Ties an option's name to the string that receives its text; opt is filled in when the option
    // is registered and later tells whether it was given.
    struct Valued {
        const char* name;
        std::string* to;
        CLI::Option* opt = nullptr;
    };
    std::string frames, dt, seed;
    // The order matters: the checks below reach --frames, --dt, --seed and --prefs as entries 1 to
    // 4, so a new option belongs after those.
    Valued valued[] = {{"--scene", &o.scene},
                       {"--frames", &frames},
                       {"--dt", &dt},
                       {"--seed", &seed},
                       {"--prefs", &o.prefs},
                       {"--input", &o.input},
                       {"--dump", &o.dump},
                       {"--screenshot", &o.screenshot},
                       {"--card-pictures", &o.cardPictures},
                       {"--bench", &o.bench},
                       {"--icons", &o.icons}};
    // A missing value is said below, not by the library; the last of a repeated option counts.
    for (Valued& v : valued)
        v.opt = app.add_option(v.name, *v.to)
                    ->expected(0, 1)
                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    try {
        // Writes through the references bound above, into o and the local strings.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        error = std::string("bad command line (") + e.what() + ")";
        return false;
    }
    if (const auto extra = app.remaining(); !extra.empty()) {
        error = "unknown option " + fb::quoted(extra.front());
        return false;
    }
    // An empty name or path is never meant, so it counts as missing too.
    for (const Valued& v : valued)
        if (v.opt->count() > 0 && v.to->empty()) {
            error = "option " + fb::quoted(v.name) + " needs a value";
            return false;
        }
    // Tells an absent option from a given one; an empty path has already been refused, so true
    // comes with a usable text.
    o.prefsGiven = valued[4].opt->count() > 0;
    // Walks the options in the order typed, so the last of the two wins: --fullscreen --windowed
    // ends windowed. With neither, o.fullscreen keeps its default.
    for (const CLI::Option* opt : app.parse_order())
        if (opt == full || opt == windowed) o.fullscreen = opt == full;
    long long n = 0;
    // Numbers are parsed only when given, which leaves the defaults in o alone otherwise.
    if (valued[1].opt->count() > 0) {
        // The comma expression in the return sets the message and yields false in one statement,
        // here and in the checks below.
        if (!toFrameCount(frames, 0, n))
            return error = "--frames needs " + frameCountRule(0) + ", not " + fb::quoted(frames), false;
        o.frames = static_cast<int>(n);
    }
    // Written as !(dt > 0) and not dt <= 0 so that "nan", which from_chars accepts, is refused as
    // well.
    if (valued[2].opt->count() > 0 && (!toFloat(dt, o.dt) || !(o.dt > 0.0f) || o.dt > 10.0f))
        return error = "--dt needs seconds above 0, not " + fb::quoted(dt), false;
    if (valued[3].opt->count() > 0) {
        // The upper bound is the largest uint32_t, so the cast below loses nothing.
        if (!toInt(seed, n) || n < 0 || n > 0xffffffffLL)
            return error = "--seed needs a number, not " + fb::quoted(seed), false;
        o.seed = static_cast<uint32_t>(n);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Input scripts

namespace {

// What the commands of one script share: the world they act on, where an error goes, and the line
// being run, so that messages can name it.
struct ScriptContext {
    World& w;
    std::string& error;
    int* exitCode;
    int line = 0;

    // Returns false so that a command can fail in one return statement. exitCode may be null when
    // the caller wants only the message.
    bool fail(const std::string& msg, int code = 1) {
        error = "input line " + std::to_string(line) + ": " + msg;
        if (exitCode) *exitCode = code;
        return false;
    }
    // A count out of range is a bad value, refused like the same count given to --frames.
    bool failCount(const std::string& msg) { return fail(msg, 2); }
    // Script time passes only through here; each frame is one step of the world, with nothing
    // drawn.
    void frames(long long n) {
        for (long long i = 0; i < n; ++i)
            w.step();
    }
    // Where the player would touch the named object: the middle of a UI element, or the world position
    // seen by the main camera.
    bool screenPointOf(const std::string& name, Vec2& out) {
        Object* o = w.find(name);
        if (!o) return fail("no active object named " + fb::quoted(name));
        if (Ui* ui = w.findSystem<Ui>()) {
            // Laid out first, so the rectangle reflects changes made since the last step.
            ui->layout();
            // An object without a screen rectangle falls through to the camera below, so UI and
            // world objects are named in the same way.
            if (auto r = ui->screenRect(*o)) {
                out = r->center();
                return true;
            }
        }
        Camera* cam = w.mainCamera();
        if (!cam) return fail("no camera to see " + fb::quoted(name));
        // Where a finger would land: the middle of its collider, as the test harness aims.
        Vec3 at = o->position();
        // The collider's centre is in the object's own space, so it has to go through the object's
        // transform to become a world point.
        if (auto* c = o->get<Collider>()) at = o->transformPoint(c->center);
        const Vec3 s = cam->worldToScreen(at);
        out = Vec2(s.x, s.y);
        return true;
    }
};

// Splits on blanks; a name may be quoted to hold spaces. False when a quote is not closed.
bool words(const std::string& line, std::vector<std::string>& out) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        // The cast is needed because isspace is undefined for negative char values, which UTF-8
        // bytes can be.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            // Quotes have no escape, and the closing one ends the word even without a blank after
            // it: "a b"c gives two words, a b and c. An empty pair gives an empty word.
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t j = i;
            // Only a quote at the start of a word is special; one in the middle, as in a"b, is
            // kept as an ordinary character.
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])))
                ++j;
            out.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return true;
}

} // namespace

// Runs the script line by line and stops at the first bad one, with the effects of earlier lines
// kept. Most commands only change the input state; frames, tap and drag also step the world. A
// down therefore needs a following frames before the game can react to it. Blank lines and
// comments do nothing but still count for the line numbers in messages.
bool runInputScript(World& w, const std::string& text, std::string& error, int* exitCode) {
    ScriptContext cx{w, error, exitCode};
    if (exitCode) *exitCode = 0;
    std::istringstream in(text);
    std::string raw;
    Input& input = w.input();
    // Remembers the last pointer place across lines, because up takes no coordinates and releases
    // there.
    Vec2 pointer(0.0f);
    while (std::getline(in, raw)) {
        ++cx.line;
        // The comment is cut before the words are split, so a # inside quotes starts one too.
        const size_t hash = raw.find('#');
        std::vector<std::string> t;
        if (!words(hash == std::string::npos ? raw : raw.substr(0, hash), t))
            return cx.fail("a quote is not closed");
        if (t.empty()) continue;
        const std::string& cmd = t[0];
        // Counts the arguments without the command itself. In the tests below it comes first, and
        // || stops there on a mismatch, so num and toInt do not index past the end of t.
        auto argc = [&](size_t n) { return t.size() == n + 1; };
        auto num = [&](size_t i, float& f) { return toFloat(t[i], f); };
        float x = 0, y = 0, z = 0;
        long long n = 0;
        if (cmd == "frames") {
            if (!argc(1)) return cx.fail("frames needs a count");
            if (!toFrameCount(t[1], 0, n))
                return cx.failCount("frames needs " + frameCountRule(0) + ", not " + fb::quoted(t[1]));
            cx.frames(n);
        } else if (cmd == "down" || cmd == "move") {
            if (!argc(2) || !num(1, x) || !num(2, y)) return cx.fail(cmd + " needs X Y");
            pointer = {x, y};
            if (cmd == "down")
                input.setPointer(true, pointer);
            else
                input.movePointer(pointer);
        } else if (cmd == "up" || cmd == "release") {
            if (!argc(0)) return cx.fail(cmd + " takes nothing");
            input.setPointer(false, pointer);
        } else if (cmd == "touch") {
            if (!argc(4) || !toInt(t[1], n) || n < 1 || !num(3, x) || !num(4, y))
                return cx.fail("touch needs ID (1 or more) down|move|up X Y");
            const std::string& ph = t[2];
            if (ph != "down" && ph != "move" && ph != "up")
                return cx.fail("touch phase must be down, move or up");
            // Down and move both pass true; only up lifts the finger.
            input.setTouch(static_cast<int>(n), ph != "up", {x, y});
        } else if (cmd == "tap" || cmd == "press") {
            if (!argc(1)) return cx.fail(cmd + " needs NAME");
            // Stores the point in pointer, so an up after press releases where the press landed.
            if (!cx.screenPointOf(t[1], pointer)) return false;
            input.setPointer(true, pointer);
            if (cmd == "tap") {
                // The press and the release each get a frame of their own, so the world steps once
                // with the pointer down. press skips this and leaves the pointer held.
                cx.frames(1);
                input.setPointer(false, pointer);
                cx.frames(1);
            }
        } else if (cmd == "drag") {
            float dx = 0, dy = 0;
            if (!argc(4) || !num(2, dx) || !num(3, dy)) return cx.fail("drag needs NAME DX DY FRAMES");
            // At least one move is required: pointer is set only inside the loop, and without a
            // pass the release would use the place of an earlier command.
            if (!toFrameCount(t[4], 1, n))
                return cx.failCount("drag needs NAME DX DY FRAMES with FRAMES " + frameCountRule(1) +
                                    ", not " + fb::quoted(t[4]));
            Vec2 start;
            if (!cx.screenPointOf(t[1], start)) return false;
            input.setPointer(true, start);
            cx.frames(1);
            for (long long i = 1; i <= n; ++i) {
                // Measured from the start each time and not added up, so rounding does not build
                // up and the last move has the full offset. With DX 100 and 4 frames the moves are
                // at +25, +50, +75 and +100; with the press and release frames the drag takes 6
                // steps.
                pointer = start + Vec2(dx, dy) * (static_cast<float>(i) / static_cast<float>(n));
                input.movePointer(pointer);
                cx.frames(1);
            }
            input.setPointer(false, pointer);
            cx.frames(1);
        } else if (cmd == "button") {
            if (!argc(1)) return cx.fail("button needs NAME");
            // Clicks the button directly, without moving the pointer or stepping the world.
            Button* b = findButton(w, t[1]);
            if (!b || !clickButton(*b)) return cx.fail("no active button named " + fb::quoted(t[1]));
        } else if (cmd == "tilt") {
            if (!argc(3) || !num(1, x) || !num(2, y) || !num(3, z)) return cx.fail("tilt needs X Y Z");
            input.setAcceleration({x, y, z});
        } else {
            return cx.fail("unknown command " + fb::quoted(cmd));
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Dump

namespace {

// A null list still writes its key with an empty array, so readers find the key in each dump.
void events(JsonWriter& j, std::string_view key, const std::vector<ServiceEvent>* list) {
    j.key(key).beginArray();
    if (list)
        for (const auto& e : *list)
            j.beginObject().field("frame", e.frame).field("what", e.what).endObject();
    j.endArray();
}

} // namespace

// Writes the world's present state as one JSON object, without stepping it. Parts that are missing
// become null, an empty array or 0 while their keys stay, so dumps of different scenes have the
// same shape.
std::string dumpWorld(World& w) {
    JsonWriter j;
    j.beginObject();
    j.key("scene")
        .beginObject()
        .field("name", w.activeSceneName())
        .field("index", w.activeSceneIndex())
        .endObject();

    j.key("objects").beginArray();
    w.forEachObject([&](Object& o) {
        j.beginObject();
        j.field("path", o.path()).field("name", o.name).field("tag", o.tag).field("active", o.activeSelf());
        const Vec3 p = o.localPosition(), r = o.localEulerAngles(), s = o.localScale();
        j.vec("position", &p.x, 3).vec("rotation", &r.x, 3).vec("scale", &s.x, 3);
        j.key("collider");
        // A Collider is preferred to a Collider2D; the casts give both branches one pointer type.
        // The value is the enabled flag, so false means a collider that is switched off and null
        // means none.
        if (const Component* c = o.get<Collider>() ? static_cast<Component*>(o.get<Collider>())
                                                   : static_cast<Component*>(o.get<Collider2D>()))
            j.value(c->enabled());
        else
            j.null();
        j.key("blend");
        if (auto* sk = o.get<SkinnedMeshRenderer>()) {
            j.beginArray();
            for (float b : sk->blendWeights)
                j.value(b);
            j.endArray();
        } else {
            j.null();
        }
        j.key("sprite");
        std::string sprite;
        // A SpriteRenderer wins over an Image on the same object, and an empty sprite name is
        // written as null.
        if (auto* sr = o.get<SpriteRenderer>())
            sprite = sr->sprite;
        else if (auto* img = o.get<Image>())
            sprite = img->sprite;
        if (sprite.empty())
            j.null();
        else
            j.value(sprite);
        j.key("material");
        auto* rend = o.get<Renderer>();
        if (rend && rend->material)
            j.value(rend->material->name);
        else
            j.null();
        writeReadout(j, readout(o));
        j.endObject();
    });
    j.endArray();

    j.key("sounds").beginObject().key("events").beginArray();
    // Both branches must close "events" and leave "playing" open, because the shared endArray
    // after them closes it. Without an audio system both arrays come out empty.
    if (Audio* a = w.findSystem<Audio>()) {
        for (const auto& e : a->events())
            j.beginObject()
                .field("frame", e.frame)
                .field("kind", e.kind)
                .field("source", e.source)
                .field("clip", e.clip)
                .field("pitch", e.pitch)
                .field("volume", e.volume)
                .endObject();
        j.endArray().key("playing").beginArray();
        for (const auto& p : a->playingNow())
            j.beginObject()
                .field("source", p.source)
                .field("clip", p.clip)
                .field("oneShot", p.oneShot)
                .endObject();
    } else {
        j.endArray().key("playing").beginArray();
    }
    j.endArray().endObject();

    Services& sv = w.system<Services>();
    // Any of the recorders may be absent, which gives an empty list here and a count of 0 under
    // "dropped".
    events(j, "haptics", sv.recordedHaptics() ? &sv.recordedHaptics()->events : nullptr);
    events(j, "analytics", sv.recordedAnalytics() ? &sv.recordedAnalytics()->events : nullptr);
    events(j, "ads", sv.simulatedAds() ? &sv.simulatedAds()->events : nullptr);
    events(j, "links", sv.recordedLinks() ? &sv.recordedLinks()->events : nullptr);
    // Events the bounded recorders let go of, oldest first.
    j.key("dropped").beginObject();
    j.field("haptics", sv.recordedHaptics() ? sv.recordedHaptics()->dropped : 0L);
    j.field("analytics", sv.recordedAnalytics() ? sv.recordedAnalytics()->dropped : 0L);
    j.field("ads", sv.simulatedAds() ? sv.simulatedAds()->dropped : 0L);
    j.field("links", sv.recordedLinks() ? sv.recordedLinks()->dropped : 0L);
    j.endObject();

    j.key("prefs").beginObject();
    for (const auto& e : prefs().entries()) {
        j.key(e.key);
        // Each entry keeps its stored type, so an integer 1 and the string "1" remain different in
        // the dump.
        switch (e.type) {
        case PrefStore::Entry::Type::Int:
            j.value(e.i);
            break;
        case PrefStore::Entry::Type::Float:
            j.value(e.f);
            break;
        case PrefStore::Entry::Type::String:
            j.value(e.s);
            break;
        }
    }
    j.endObject();

    j.key("log").beginArray();
    for (const auto& l : Log::lines())
        j.value(l);
    j.endArray();
    j.field("frames", w.time().frameCount);
    j.endObject();
    return j.str();
}

// ---------------------------------------------------------------------------------------------------
// Entry

namespace {

// Returns the exit code for bad options, so a caller can report and leave in one statement.
int usage(const std::string& msg) {
    std::fprintf(stderr, "fidgetbox: %s\n", msg.c_str());
    return 2;
}

// A bad option also shows how the command line goes.
int badOption(const std::string& msg) {
    usage(msg);
    std::fputs(kUsageLine, stderr);
    return 2;
}

// False with the reason when the file cannot be read to its end (a directory opens, then fails to read).
bool readFile(const std::string& path, std::string& out, std::string& why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // errno is read at once, before another library call can change it.
    if (!f) return why = std::strerror(errno), false;
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    const bool ok = !std::ferror(f);
    // Taken before fclose, which may set errno itself.
    if (!ok) why = std::strerror(errno);
    std::fclose(f);
    return ok;
}

// False when any byte failed to reach the file, including at the final flush (a full disk, /dev/full).
bool writeFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // ok stands last here and in the return, so a failed write does not short-circuit the flush or
    // the close and the file is closed on each path.
    ok = std::fflush(f) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}

// The input file is read before preferences are opened or a world is made, so an unreadable one
// ends the run with nothing started. Loading, script, extra frames, screenshot and dump then
// follow in that order, so both outputs show the final state.
int runHeadless(const RunOptions& o) {
    std::string script, why;
    if (!o.input.empty() && !readFile(o.input, script, why))
        return usage("cannot read input file " + fb::quoted(o.input) + " (" + why + ")");
    Log::setEcho(true);
    openPrefs(o.prefsGiven ? o.prefs : std::string());
    World w;
    w.setScreenSize({static_cast<float>(o.width), static_cast<float>(o.height)});
    w.setFixedFrameTime(o.dt);
    // Screen size, frame time and seed come before the load, so the scene is set up under them.
    w.random().seed(o.seed);
    // front() needs a list that is not empty; runMain has checked that before it gets here.
    if (!w.loadSceneNow(o.scene.empty() ? std::string_view(SceneList::all().front().name) : o.scene))
        return usage("unknown scene " + fb::quoted(o.scene));
    int rc = 0;
    if (!script.empty()) {
        std::string err;
        if (!runInputScript(w, script, err, &rc)) std::fprintf(stderr, "fidgetbox: %s\n", err.c_str());
    }
    // After a failed script no more frames run, but the screenshot and dump below are still
    // written and show the world where it stopped.
    if (rc == 0) {
        // Without --frames a run with an input file adds none, since the script steps for itself,
        // and a run without one steps once. An explicit --frames 0 is kept.
        const int frames = o.frames >= 0 ? o.frames : (o.input.empty() ? 1 : 0);
        for (int i = 0; i < frames; ++i)
            w.step();
    }
    if (!o.screenshot.empty()) {
        // Half the screen in each direction: 1080 x 1920 becomes 540 x 960.
        if (!renderScreenshot(w, o.screenshot, o.width / 2, o.height / 2)) {
            std::fprintf(stderr, "fidgetbox: could not render or write %s\n",
                         fb::quoted(o.screenshot).c_str());
            // Keeps the first failure's code, so a script that ended with 2 is not turned into 1
            // by a failed write.
            rc = rc ? rc : 1;
        }
    }
    if (!o.dump.empty()) {
        if (!writeFile(o.dump, dumpWorld(w) + '\n')) {
            std::fprintf(stderr, "fidgetbox: cannot write %s\n", fb::quoted(o.dump).c_str());
            rc = rc ? rc : 1;
        }
    }
    return rc;
}

using Clock = std::chrono::steady_clock;

// Escape and the phone's back key: a toy goes back to the selection, the selection to the main menu, the
// main menu closes the game.
void goBack(World& w) {
    // The main menu is found by its index in the scene list, the selection by its name, so
    // reordering or renaming scenes touches this function.
    const int menu = 0;
    if (w.activeSceneIndex() == menu) {
        // SDL_PushEvent copies the event into the queue, so a local one is enough; leaving then
        // takes the same way as any other quit event.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    } else if (w.activeSceneName() == "Selection") {
        w.loadScene(menu);
    } else {
        w.loadScene("Selection");
    }
}

// Sets up the world for play: preferences and the audio default first, then the services, cache
// folders and stored mute, and only then the scene, so loading it already finds them in place.
int runWindowed(const RunOptions& o) {
    // Playing where nobody can see the window would only burn the processor.
    if (!displayPresent()) {
        std::fprintf(stderr, "fidgetbox: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                             "not set); --headless runs without one\n");
        return 1;
    }
    Log::setEcho(true);
    openPrefs(o.prefsGiven ? o.prefs : std::string());
    Audio::setDeviceByDefault(true);
    World w;
    // Seeded from the clock, so each play differs; the --seed option has no effect here.
    w.random().seed(static_cast<uint32_t>(Clock::now().time_since_epoch().count()));
    // Events wait in an outbox only for a build that has somewhere to send them.
    const bool endpoint = std::string_view(FB_ANALYTICS_ENDPOINT) != "";
    w.system<Services>().useDesktopBackends(endpoint ? PrefStore::dataFolder() + "analytics-outbox.jsonl"
                                                     : "");
    Font::setCacheFolder(PrefStore::dataFolder());
    gl::ProgramCache::setFolder(PrefStore::dataFolder());
    // M in the menus is remembered for the whole game, also when it starts straight in a toy.
    applyStoredMute(w);
    if (!w.loadSceneNow(o.scene.empty() ? std::string_view(SceneList::all().front().name) : o.scene))
        return usage("unknown scene " + fb::quoted(o.scene));
    WindowOptions wo;
    wo.maxFrames = o.frames > 0 ? o.frames : 0;
    wo.fullscreen = o.fullscreen;
    // Without an icons folder beside the program's data the path keeps its default.
    if (const std::string icons = programData("icons"); !icons.empty())
        wo.iconPath = icons + "fidgetbox-64.png";
    // Captures w by reference, which holds because w lives in this function until runWindow has
    // returned.
    wo.onBack = [&w] { goBack(w); };
    return runWindow(w, wo);
}

int runBench(const RunOptions& o) {
    const std::vector<BenchFigure> figures = benchFigures(o.bench);
    // An empty list means the text was neither a keyword nor a known scene.
    if (figures.empty()) return usage("unknown scene " + fb::quoted(o.bench));
    openPrefs(o.prefsGiven ? o.prefs : std::string());
    // The caches the game keeps, so the start-up figure is the game's.
    Font::setCacheFolder(PrefStore::dataFolder());
    gl::ProgramCache::setFolder(PrefStore::dataFolder());
    // Both no --frames and --frames 0 give 300, since a median needs frames to measure.
    return runBenchTable(figures, o.frames > 0 ? o.frames : 300, o.seed, stdout, o.benchPasses);
}

} // namespace

// The order of the tests is the order of precedence: with several modes on one line the first
// tested here runs and the others are ignored. Parsing errors come before all of them, so --help
// beside a bad option still reports the option.
int runMain(int argc, char** argv) {
    registerGame();
    RunOptions o;
    std::string err;
    if (!parseRunOptions(argc, argv, o, err)) return badOption(err);
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (o.version) {
        std::printf("fidgetbox %s\n", FB_VERSION);
        return 0;
    }
    // Done before any mode that could start sound.
    if (!o.verbose) Audio::quietSoundLibraries();
    if (o.listScenes) {
        const auto& all = SceneList::all();
        for (size_t i = 0; i < all.size(); ++i)
            std::printf("%zu\t%s\n", i, all[i].name.c_str());
        return 0;
    }
    // Pictures and icons choose their own scenes, so they run before --scene is checked.
    if (!o.cardPictures.empty()) return makeCardPictures(o.cardPictures);
    if (!o.icons.empty()) return makeIcons(o.icons);
    // The modes below fall back to the first scene in the list, so an empty list has to stop here.
    if (SceneList::all().empty()) return usage("the build has no scenes");
    // Refused here, before a mode opens preferences or a window.
    if (!o.scene.empty() && SceneList::indexOf(o.scene) < 0)
        return usage("unknown scene " + fb::quoted(o.scene));
    if (!o.bench.empty()) return runBench(o);
    if (o.headless) return runHeadless(o);
    return runWindowed(o);
}

} // namespace fb
