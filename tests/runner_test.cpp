// The headless runner: scripts, exit codes and the dump's stable keys.
#include "app/readout.h"
#include "app/runner.h"
#include "platform/anim/animator.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/render/components.h"
#include "platform/services/services.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace fb;

namespace {

// The arguments go to the shell as written, so spaces split words and the shell reads its special
// characters. Output is thrown away; use the overload below when a test needs the text.
int runBinary(const std::string& args) {
    const std::string cmd = std::string(FB_BINARY_PATH) + " " + args + " > /dev/null 2>&1";
    // std::system gives a wait status, not an exit code, so it has to be unpacked. The result is
    // -1 when the shell did not exit normally, which no expected code in these tests equals.
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same name gives the same path in every process and every run, so a file may be left over
// from before, and tests that can run side by side need a distinct name.
std::string tempPath(const std::string& name) {
    return testing::TempDir() + "fb-runner-" + name;
}

// A file that cannot be opened reads as an empty string, the same as an empty file. Binary mode
// keeps the bytes as they were written.
std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Runs the binary with its standard error (and standard output, if asked) kept; returns the exit code.
int runBinary(const std::string& args, std::string& stderrText, std::string* stdoutText = nullptr) {
    // One pair of files for each test process: ctest runs the tests side by side.
    const std::string pid = std::to_string(getpid());
    // Calls within one process reuse this pair: each run's redirections truncate the files, and
    // they are read back before the call returns.
    const std::string err = tempPath("stderr-" + pid + ".txt"), out = tempPath("stdout-" + pid + ".txt");
    const std::string cmd = std::string(FB_BINARY_PATH) + " " + args + " > " + out + " 2> " + err;
    const int status = std::system(cmd.c_str());
    stderrText = readAll(err);
    if (stdoutText) *stdoutText = readAll(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sorts frames by what the pointer did in them, so a script's gestures can be checked as counts of
// frames.
struct Probe : Behaviour {
    int downs = 0, drags = 0, ups = 0;
    void update() override {
        if (world().input().pointerDown()) ++downs;
        // The frame of the press is left out here, so it counts as a down and not also as a drag.
        if (world().input().pointerHeld() && !world().input().pointerDown()) ++drags;
        if (world().input().pointerUp()) ++ups;
    }
};

// Adds to the caller's world and hands the same one back. The target sits off the camera's axis,
// and the fixed frame time keeps the steps independent of the machine's speed.
World& sceneWithTarget(World& w) {
    Object* cam = w.create("Main Camera");
    cam->tag = "MainCamera";
    cam->setPosition({0, 0, -10});
    cam->add<Camera>();
    w.create("Target")->setPosition({1, 1, 0});
    w.setFixedFrameTime(1.0f / 60.0f);
    return w;
}

} // namespace

TEST(InputScript, CommandsDriveThePointer) {
    World w;
    sceneWithTarget(w);
    auto* p = w.create("probe")->add<Probe>();
    std::string err;
    // The tap takes 2 frames (down, up) and the drag takes 6: a press, the 4 frames asked for, and
    // a release.
    ASSERT_TRUE(runInputScript(w, "# a comment\ntap Target\nframes 3\ndrag Target 100 0 4\n", err)) << err;
    EXPECT_EQ(p->downs, 2);
    EXPECT_EQ(p->ups, 2);
    // All four come from the drag; the tap is released in the frame after its press and adds none.
    EXPECT_EQ(p->drags, 4);
    // 2 for the tap, 3 for the wait and 6 for the drag make 11.
    EXPECT_EQ(w.time().frameCount, 2 + 3 + 6);
    // The tap landed on the object's screen point; the drag ended 100 px to the right of it.
    const Vec3 s = w.mainCamera()->worldToScreen({1, 1, 0});
    EXPECT_NEAR(w.input().pointerPosition().x, s.x + 100, 1e-3f);
    // A second script carries on in the same world. The touch gets no up, so it is still counted
    // after the script ends.
    ASSERT_TRUE(runInputScript(w, "touch 1 down 10 10\nframes 1\ntilt 0 -1 0.5\n", err)) << err;
    EXPECT_EQ(w.input().touchCount(), 1);
    EXPECT_FLOAT_EQ(w.input().acceleration().z, 0.5f);
}

TEST(InputScript, ErrorsNameTheLine) {
    World w;
    sceneWithTarget(w);
    // Each text is a fragment looked for inside the message, which may say more around it. The
    // first case puts the bad command second, so it shows that lines are numbered from 1.
    struct Case {
        const char* script;
        const char* says;
    } cases[] = {
        {"frames 1\njump 3\n", "line 2: unknown command \"jump\""},
        {"tap Nobody\n", "no active object named \"Nobody\""},
        {"down 1\n", "down needs X Y"},
        {"frames -4\n", "frames needs a count"},
        {"touch 0 down 1 1\n", "touch needs ID"},
        {"touch 2 hover 1 1\n", "touch phase"},
        {"drag Target 1 1 0\n", "drag needs NAME DX DY FRAMES"},
        {"button Nope\n", "no active button named \"Nope\""},
    };
    // The world is shared by all the cases, while the error text starts empty for each one.
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(runInputScript(w, c.script, err)) << c.script;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST(Runner, ExitCodesAndDump) {
    // Passing a path of our own keeps these runs from using the player's preferences.
    const std::string prefs = tempPath("prefs.sqlite");
    EXPECT_EQ(runBinary("--list-scenes"), 0);
    EXPECT_EQ(runBinary("--headless --frobnicate"), 2);
    EXPECT_EQ(runBinary("--headless --scene NoSuchScene"), 2);
    EXPECT_EQ(runBinary("--headless --frames many"), 2);
    const std::string bad = tempPath("bad.txt");
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the binary opens it.
    std::ofstream(bad) << "frames 1\nwiggle\n";
    // The options are good and the script is what fails, hence 1 and not 2.
    EXPECT_EQ(runBinary("--headless --prefs " + prefs + " --input " + bad), 1);
    const std::string dump = tempPath("dump.json");
    ASSERT_EQ(runBinary("--headless --frames 5 --prefs " + prefs + " --dump " + dump), 0);
    std::ifstream f(dump);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string json = ss.str();
    // The keys are matched as raw text with no space after the colon, so a change in the JSON's
    // spacing fails here too. The last one ties the dump to the five frames asked for.
    for (const char* key : {"\"scene\":", "\"objects\":", "\"sounds\":", "\"haptics\":", "\"analytics\":",
                            "\"ads\":", "\"links\":", "\"prefs\":", "\"log\":", "\"frames\":5"})
        EXPECT_NE(json.find(key), std::string::npos) << key;
}

TEST(Runner, HelpAndVersionGoToStandardOutput) {
    // The help fragments contain the line breaks of the printed text, so wrapping the help
    // differently means changing them here. By the quoted formula, pixel (10, 100) is script point
    // (20, 1720).
    struct Case {
        const char* args;
        std::string says;
    } cases[] = {
        {"--help",
         "Exit codes: 0 done, 1 a script or write failed or no display to\nplay on, 2 a bad option."},
        {"-h", "its pixel (x, y) is the\nscript's point (2x, 1920 - 2y)"},
        {"--version", "fidgetbox " FB_VERSION "\n"},
        {"-V", "fidgetbox " FB_VERSION "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string err, out;
        EXPECT_EQ(runBinary(c.args, err, &out), 0);
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        EXPECT_EQ(err, "");
    }
}

// With no display server, playing stops at once with one line; what needs no window goes on.
TEST(Runner, PlayingNeedsADisplay) {
    const std::string home = tempPath("nodisplay-home");
    // Starts from an empty home, so nothing left by an earlier run can affect the result.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    // The variables are removed for the child process only. SDL_VIDEODRIVER goes too, because an
    // offscreen driver set by the test machine would let the window open after all.
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME=" + home +
                            " XDG_DATA_HOME=" + home + "/data " + FB_BINARY_PATH + " ";
    struct Case {
        const char* args;
        int code;
        const char* says;
    } cases[] = {
        {"--frames 1", 1, "fidgetbox: no display to open the window on"},
        {"--scene Selection", 1, "fidgetbox: no display to open the window on"},
        {"--headless --frames 1", 0, ""},
        {"--list-scenes", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string err = tempPath("nodisplay.txt");
        const int status = std::system((env + c.args + " > /dev/null 2> " + err).c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.code);
        const std::string text = readAll(err);
        if (c.code != 0) {
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the text begins with the message.
            EXPECT_EQ(text.rfind(c.says, 0), 0u) << text;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        }
    }
}

// Playing on a machine with no sound card: the game's own line about sound, none of the libraries'. The
// preferences go to the user's data folder; analytics, with no endpoint in the build, nowhere on disk.
TEST(Runner, PlayingIsQuietAndKeepsOnlyPreferences) {
    const std::string home = tempPath("quiet-home");
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    const std::string err = tempPath("quiet.txt");
    // Under the sanitizers: Mesa's software driver keeps a buffer of its window to the end, which is not
    // ours.
    const std::string suppressions = tempPath("quiet.supp");
    // A leak suppression matches by module name. The file is closed before the run; without a leak
    // checker in the build the option has no effect.
    std::ofstream(suppressions) << "leak:swrast_dri.so\n";
    // The sound variables are unset so that a driver or log level chosen on the test machine
    // cannot hide the libraries' messages. The offscreen driver provides a window without a
    // display.
    const std::string cmd =
        "env -u ALSOFT_DRIVERS -u SDL_AUDIODRIVER -u ALSOFT_LOGLEVEL SDL_VIDEODRIVER=offscreen"
        " LSAN_OPTIONS=suppressions=" +
        suppressions + " HOME=" + home + " XDG_DATA_HOME=" + home + "/data " + FB_BINARY_PATH +
        " --frames 2 > /dev/null 2> " + err;
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::istringstream lines(readAll(err));
    for (std::string line; std::getline(lines, line);) {
        EXPECT_NE(line.rfind("ALSA lib", 0), 0u) << line;
        EXPECT_NE(line.rfind("AL lib:", 0), 0u) << line;
    }
    // The preferences, the font's baked atlas (one file, rebuilt when the font changes) and the linked
    // programs the frames drew with (one file each, a bounded number).
    std::vector<std::string> kept;
    int programs = 0;
    // The walk yields folders as well as files, which is why the bare folder name is among the
    // expected entries.
    for (const auto& e : std::filesystem::recursive_directory_iterator(home + "/data")) {
        const std::string name = std::filesystem::relative(e.path(), home + "/data").string();
        if (name.starts_with("fidgetbox/font-") && name.ends_with(".sdf")) continue;
        if (name.starts_with("fidgetbox/glprog-") && name.ends_with(".bin")) {
            ++programs;
            continue;
        }
        // Whatever is neither a font atlas nor a linked program lands here, so any unexpected file
        // fails the comparison below.
        kept.push_back(name);
    }
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"fidgetbox", "fidgetbox/prefs.sqlite"}));
    EXPECT_LE(programs, 16);
}

// --fullscreen and --windowed: the window mode the game opens in; the last of them counts.
TEST(Runner, FullscreenOrWindowedTheLastCounts) {
    struct Case {
        std::vector<std::string> args;
        bool fullscreen;
    } cases[] = {{{}, false},
                 {{"--fullscreen"}, true},
                 {{"--windowed"}, false},
                 {{"--fullscreen", "--windowed"}, false},
                 {{"--windowed", "--scene", "PopIt", "--fullscreen"}, true}};
    for (const Case& c : cases) {
        // The first word stands for the program's name, as in a real argv. The list must be
        // complete before pointers into its strings are taken, since growing it could move them.
        std::vector<std::string> words = {"fidgetbox"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& s : words)
            argv.push_back(s.data());
        // Fresh options for each case, so the one with no arguments checks the default.
        RunOptions o;
        std::string error;
        ASSERT_TRUE(parseRunOptions(static_cast<int>(argv.size()), argv.data(), o, error)) << error;
        EXPECT_EQ(o.fullscreen, c.fullscreen) << testing::PrintToString(c.args);
    }
}

// What the runner cannot do, it refuses: one line on standard error (a bad option adds the usage line), exit
// code 2 for a bad value, 1 for a script that stops or a write that failed. Nothing from outside is echoed
// whole or raw.
TEST(Runner, RefusesWhatItCannotDo) {
    const std::string prefs = " --prefs " + tempPath("refuse.sqlite");
    const std::string script = tempPath("refuse.txt");
    // 20 × 1048576 = 20971520 bytes, the count the message must give after showing only the first
    // 80.
    const std::string huge(20u << 20, 'w');
    // A count above the cap gives 2 even inside a script, while an unknown command or an unclosed
    // quote gives 1. 100000001 is one past the cap, and 9223372036854775807 is the largest signed
    // 64-bit value. The blank line before the unclosed quote shows that empty lines are numbered
    // too. On Linux /dev/full opens normally but refuses every write.
    struct Case {
        const char* name;
        std::string args;
        std::string script; // written to a file given as --input when not empty
        int code;
        std::string says;
        bool option = false; // a bad option: the usage line follows
    } cases[] = {
        {"--frames over the cap", "--frames 100000001", "", 2,
         "--frames needs a count from 0 to 100000000, not \"100000001\"", true},
        {"a value missing at the end", "--scene", "", 2, "option \"--scene\" needs a value", true},
        {"a value missing before an option", "--dump --frames 3", "", 2, "option \"--dump\" needs a value",
         true},
        {"frames over the cap", "", "frames 9223372036854775807\n", 2,
         "input line 1: frames needs a count from 0 to 100000000, not \"9223372036854775807\""},
        {"drag over the cap", "", "frames 1\ndrag Play 1 1 100000001\n", 2,
         "input line 2: drag needs NAME DX DY FRAMES with FRAMES a count from 1 to 100000000"},
        {"a directory as input", "--input " + testing::TempDir(), "", 2, "cannot read input file"},
        {"a screenshot that cannot be written", "--screenshot /dev/full", "", 1,
         "could not render or write \"/dev/full\""},
        {"a dump that cannot be written", "--dump /dev/full", "", 1, "cannot write \"/dev/full\""},
        {"an unclosed quote", "", "frames 1\n\ntap \"Bubble1\n", 1, "input line 3: a quote is not closed"},
        {"a 20 MB word", "", huge + "\n", 1,
         "unknown command \"" + std::string(80, 'w') + "\"... (20971520 bytes)"},
        {"control characters", "", "\x1b[31mred\x07\n", 1, "unknown command \"\\x1b[31mred\\x07\""},
        {"control characters in an option", "--\x1b[2J", "", 2, "unknown option \"--\\x1b[2J\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string args = "--headless" + prefs + " " + c.args;
        if (!c.script.empty()) {
            // Each case overwrites the same file, which is closed again before the binary reads
            // it.
            std::ofstream(script, std::ios::binary) << c.script;
            args += " --input " + script;
        }
        std::string err;
        EXPECT_EQ(runBinary(args, err), c.code);
        EXPECT_NE(err.find(c.says), std::string::npos) << err.substr(0, 300);
        // Counting line ends catches extra output that the search for the message would miss.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.option ? 2 : 1) << err.substr(0, 300);
        if (c.option) {
            EXPECT_TRUE(err.ends_with(kUsageLine)) << err.substr(0, 300);
        }
        // The limit holds for the 20 MB word too, so the message has to shorten what it quotes.
        EXPECT_LT(err.size(), 300u);
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
    }
    std::remove(script.c_str());
}

// What a player reads is in the dump under its object, and the same values come from readout().
TEST(Dump, ShowsTextSliderLightAndAnimator) {
    World w;
    w.create("Score")->add<Text>()->text = "Total: 12";
    auto* slider = w.create("Volume")->add<Slider>();
    // 0.25, like the 0.5 and 2.5 below, is exact in binary, so the dump can be compared as text
    // without rounding.
    slider->setValue(0.25f);
    auto* lamp = w.create("Lamp")->add<Light>();
    lamp->color = Color(1.0f, 0.5f, 0.0f, 1.0f);
    lamp->intensity = 2.5f;
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Wobble";
    // The curve ends at 1 second, so a step of 0.25 s puts the clip at normalized time 0.25.
    clip->curve("", AnimProperty::PositionY, {{0, 0}, {1, 1}});
    auto* anim = w.create("Octopus")->add<Animator>();
    anim->controller = AnimatorController::single(clip);
    anim->controller->addParameter("happy");
    w.step(0.25f);
    // Set after the last step on purpose of the check below: the dump shows the parameter's
    // present value, with no further frame needed.
    anim->setBool("happy", true);

    const ObjectReadout r = readout(*w.find("Octopus"));
    ASSERT_TRUE(r.animator);
    EXPECT_EQ(r.animator->clip, "Wobble");
    EXPECT_NEAR(r.animator->normalizedTime, 0.25f, 1e-4f);
    // Parts the object has no component for stay empty; in the dump a missing text is written as
    // null.
    EXPECT_FALSE(r.text || r.slider || r.light);
    EXPECT_EQ(readout(*w.find("Score")).text.value_or(""), "Total: 12");

    const std::string json = dumpWorld(w);
    // The state's name is taken from the readout, so this also checks that the dump and the
    // readout agree.
    for (const std::string& part :
         {std::string("\"name\":\"Score\""), std::string("\"text\":\"Total: 12\""),
          std::string("\"slider\":0.25"), std::string("\"light\":{\"color\":[1,0.5,0,1],\"intensity\":2.5}"),
          "\"animator\":{\"state\":\"" + r.animator->state +
              "\",\"clip\":\"Wobble\",\"time\":0.25,\"parameters\":{\"happy\":true}}",
          std::string("\"text\":null"), std::string("\"material\":")})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json.substr(0, 2000);
}

// The headless recorders keep the most recent events and count the rest, and the dump shows the count.
TEST(Dump, RecordersAreBoundedAndCountWhatTheyDrop) {
    World w;
    auto* analytics = w.system<Services>().recordedAnalytics();
    auto* ads = w.system<Services>().simulatedAds();
    // Well past the limit and not a whole multiple of it, so events must be dropped. With a limit
    // of 100 it would be 307.
    const int total = 3 * static_cast<int>(EventRecord::kMaxEvents) + 7;
    for (int i = 0; i < total; ++i) {
        analytics->progressionStart("Scene" + std::to_string(i));
        ads->showInterstitial(AdNetwork::AdMob);
    }
    // An upper bound, not an equality: a recorder may drop several old events at once.
    EXPECT_LE(analytics->events.size(), EventRecord::kMaxEvents);
    // Numbering starts at 0, so the newest event carries total - 1; it must be the old ones that
    // go.
    EXPECT_EQ(analytics->events.back().what, "progression start Scene" + std::to_string(total - 1));
    // Kept and dropped together must account for each call, however the dropping is done.
    EXPECT_EQ(analytics->dropped + static_cast<long>(analytics->events.size()), total);
    EXPECT_EQ(ads->dropped + static_cast<long>(ads->events.size()), total);
    const std::string json = dumpWorld(w);
    // The whole object is matched, so the order of its keys counts. Haptics and links stay at 0
    // because nothing here overfills them.
    EXPECT_NE(json.find("\"dropped\":{\"haptics\":0,\"analytics\":" + std::to_string(analytics->dropped) +
                        ",\"ads\":" + std::to_string(ads->dropped) + ",\"links\":0}"),
              std::string::npos);
}
