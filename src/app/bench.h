// `fidgetbox --bench`: frame times of the floor, the comparison scene and the game's scenes, in one run.
//
// Each figure is a fresh world in a fresh 540 x 960 window (no vsync) drawn N frames, each frame timed from
// its step to the finished swap. The table, one figure a line:
//   floor/clear              a clear of colour and depth, then the swap
//   floor/lit-quad           one full-screen quad in a minimal per-pixel lit shader (platform/window)
//   floor/material-quad      the same quad in the game's lit material and renderer (app/bench_scenes.h)
//   comparison/depth-only    the comparison scene's visible opaque meshes into depth alone
//   comparison               the comparison scene as the game draws it
//   scene/NAME               a scene of the game's list, as it opens
// with the columns median, p90, p99 (ms), p99/med, x_quad (median over the lit quad's), x_depth (the
// comparison scene's median over its depth-only pass) and open_ms (window, context and shaders through the
// first frame presented).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

struct BenchFigure {
    enum class Kind { Clear, LitQuad, MaterialQuad, ComparisonDepth, Comparison, Scene };
    std::string name; // the table's first column
    Kind kind;
    std::string scene; // Kind::Scene: the scene's name
};

// What `--bench WHAT` measures, in order: the floor, then for "all" the comparison scene, the main menu, the
// selection and every listed toy; for "comparison" the comparison scene; for a scene's name that scene.
// Empty when WHAT is none of these.
std::vector<BenchFigure> benchFigures(std::string_view what);

// Measures the figures, `frames` frames each, and prints the table to `out`; 0, or 1 when no GL context can
// be made. With `passes`, each scene's line is followed by one of its passes' medians (each pass waited
// for, so they add up to more than the frame without).
int runBenchTable(const std::vector<BenchFigure>& figures, int frames, uint32_t seed, std::FILE* out,
                  bool passes = false);

} // namespace fb
