/*
 * Turns a benchmark name into an ordered list of figures, then measures each one and prints it as
 * a table row. The order matters, because the ratio columns divide by medians remembered from
 * earlier rows: the lit quad must precede the rows compared with it, and the depth-only run must
 * precede the full comparison. Each figure gets its own world.
 */
#include "app/bench.h"

#include "app/bench_scenes.h"
#include "platform/window/window.h"

#include "scenes/catalogue.h"

#include <chrono>

namespace fb {

namespace {

using Clock = std::chrono::steady_clock;
// Made while the program starts, before main: the start of "first frame after start".
const Clock::time_point gProcessStart = Clock::now();

BenchFigure scene(const std::string& name) {
    return {"scene/" + name, BenchFigure::Kind::Scene, name};
}

} // namespace

std::vector<BenchFigure> benchFigures(std::string_view what) {
    using K = BenchFigure::Kind;
    // The floor figures lead every valid selection, even a single scene, so the `x_quad` column
    // has its divisor.
    std::vector<BenchFigure> out = {{"floor/clear", K::Clear, ""},
                                    {"floor/lit-quad", K::LitQuad, ""},
                                    {"floor/material-quad", K::MaterialQuad, ""}};
    auto comparison = [&] {
        out.push_back({"comparison/depth-only", K::ComparisonDepth, ""});
        out.push_back({"comparison", K::Comparison, ""});
    };
    if (what == "all") {
        comparison();
        for (const SceneDef& s : SceneList::all())
            if (!findToy(s.name)) out.push_back(scene(s.name)); // the menus, before the toys
        for (const ToyEntry* t : listedToys())
            out.push_back(scene(t->scene));
    } else if (what == "comparison") {
        comparison();
    } else if (SceneList::indexOf(what) >= 0) {
        out.push_back(scene(std::string(what)));
    } else {
        // An unknown name gives an empty list, without even the floor figures.
        out.clear();
    }
    return out;
}

// Returns 1 as soon as a window or GL context cannot be had, and 0 otherwise, even if some scene
// failed to load and was skipped.
int runBenchTable(const std::vector<BenchFigure>& figures, int frames, uint32_t seed, std::FILE* out,
                  bool passes) {
    using K = BenchFigure::Kind;
    // Zero means not measured yet, so the ratio prints as a dash; -1 marks that no frame has been
    // presented.
    double quadMs = 0.0, depthMs = 0.0, firstFrameMs = -1.0;
    bool headed = false;
    for (const BenchFigure& f : figures) {
        World w;
        // The same seed for every figure makes each world's random sequence start alike, whatever
        // ran before it.
        w.random().seed(seed);
        BenchOptions b;
        b.frames = frames;
        b.pipelined = false;
        b.passes = passes && (f.kind == K::Scene || f.kind == K::Comparison || f.kind == K::MaterialQuad);
        if (f.kind == K::Clear) b.draw = BenchDraw::Clear;
        if (f.kind == K::LitQuad) b.draw = BenchDraw::LitQuad;
        if (f.kind == K::MaterialQuad) buildMaterialQuadScene(w);
        if (f.kind == K::ComparisonDepth || f.kind == K::Comparison) buildComparisonScene(w);
        if (f.kind == K::ComparisonDepth) b.draw = BenchDraw::DepthOnly;
        if (f.kind == K::Scene && !w.loadSceneNow(f.scene)) {
            std::fprintf(out, "%-28s the scene did not load\n", f.name.c_str());
            continue;
        }
        const double before = std::chrono::duration<double, std::milli>(Clock::now() - gProcessStart).count();
        const FrameStats st = benchWindow(w, b);
        if (!st.ok) {
            std::fprintf(stderr, "fidgetbox: no window or GL context for the benchmark\n");
            return 1;
        }
        // Only the first successful figure counts: time from process start to the call, plus that
        // run's own startup.
        if (firstFrameMs < 0.0) firstFrameMs = before + st.startupMs;
        if (f.kind == K::LitQuad) quadMs = st.medianMs;
        if (f.kind == K::ComparisonDepth) depthMs = st.medianMs;
        if (!headed) {
            std::fprintf(out, "bench: %d frames a figure at %dx%d, no vsync; times in ms\n", frames, b.width,
                         b.height);
            std::fprintf(out, "%-28s %8s %8s %8s %8s %8s %8s %8s\n", "figure", "median", "p90", "p99",
                         "p99/med", "x_quad", "x_depth", "open_ms");
            headed = true;
        }
        char quad[16] = "-", depth[16] = "-";
        // With a quad median of 0.50 ms, a 3.00 ms scene prints 6.00. The lit quad itself prints
        // 1.00, and the clear row before it a dash.
        if (quadMs > 0.0) std::snprintf(quad, sizeof quad, "%.2f", st.medianMs / quadMs);
        if (f.kind == K::Comparison && depthMs > 0.0)
            std::snprintf(depth, sizeof depth, "%.2f", st.medianMs / depthMs);
        std::fprintf(out, "%-28s %8.2f %8.2f %8.2f %8.2f %8s %8s %8.1f\n", f.name.c_str(), st.medianMs,
                     st.p90Ms, st.p99Ms, st.medianMs > 0.0 ? st.p99Ms / st.medianMs : 0.0, quad, depth,
                     st.startupMs);
        if (b.passes) {
            std::fprintf(out, "  passes:");
            for (int p = 0; p < GlRenderer::kPassCount; ++p)
                std::fprintf(out, " %s %.2f", GlRenderer::passName(p), st.passMs[p]);
            std::fprintf(out, " rest %.2f; %d draws, %d triangles, %d UI quads\n", st.restMs, st.drawCalls,
                         st.triangles, st.uiQuads);
        }
        // Pushes each finished row out at once, so a long run shows progress and keeps its rows if
        // a later figure stops it.
        std::fflush(out);
    }
    if (firstFrameMs >= 0.0)
        std::fprintf(out, "start: first frame presented %.1f ms after the process started\n", firstFrameMs);
    return 0;
}

} // namespace fb
