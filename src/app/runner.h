// The game binary's entry: the window, the headless runner, the scene list and the benchmark mode.
//
//   fidgetbox [--fullscreen|--windowed]   opens the window and plays
//   fidgetbox --headless [--scene NAME] [--frames N] [--dt SECONDS] [--seed N] [--prefs PATH]
//             [--input FILE] [--dump FILE] [--screenshot FILE]
//   fidgetbox --list-scenes
//   fidgetbox --bench all|comparison|SCENE [--frames N]   frame-time table (app/bench.h)
//   fidgetbox --card-pictures DIR   draws every listed toy's card picture into DIR (a build step)
//   fidgetbox --icons DIR           draws the game's icon in its sizes into DIR (a build step)
//   fidgetbox --help | --version
//
// Headless runs start at the main menu (or --scene), run the input script if one is given, then
// --frames more frames (default: 1 without a script, 0 with one), at a fixed frame time (default 1/60 s).
#pragma once
#include "platform/core/world.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fb {

struct RunOptions {
    bool headless = false;
    bool listScenes = false;
    bool help = false;
    bool version = false;
    bool verbose = false;    // the sound libraries' own messages too
    bool fullscreen = false; // --fullscreen, or --windowed (the default); the last of them counts
    std::string scene;
    int frames = -1; // -1: the default above
    float dt = 1.0f / 60.0f;
    uint32_t seed = 12345;
    bool prefsGiven = false;
    std::string prefs;
    std::string input;
    std::string dump;
    std::string screenshot;
    std::string bench;
    bool benchPasses = false; // --passes: each figure's time by pass too
    std::string cardPictures;
    std::string icons;
    int width = 1080, height = 1920;
};

// The most frames one count may ask for (--frames, a script's `frames N` and `drag ... FRAMES`).
inline constexpr long long kMaxFrames = 100000000;

// Text from outside, ready for a message: in double quotes, control characters as \x1b, cut after `limit`
// bytes with the full length said.
std::string quoted(std::string_view s, size_t limit = 80);

// What --help prints, and the one line shown after a bad option.
extern const char* const kUsage;
extern const char* const kUsageLine;

// Parses the command line; false with a one-line message on a bad option.
bool parseRunOptions(int argc, char** argv, RunOptions& out, std::string& error);

// Runs an input script against a world. False with a message naming the line on an unknown command, a
// missing object or an unclosed quote; `exitCode` (if given) gets 0, 1, or 2 for a count out of range.
bool runInputScript(World& w, const std::string& scriptText, std::string& error, int* exitCode = nullptr);

// The whole observable state of a run as one JSON object.
std::string dumpWorld(World& w);

int runMain(int argc, char** argv);

} // namespace fb
