// The benchmark mode: which figures it measures, its percentiles, and the shape of its table (a few frames,
// no timing checked).
#include "app/bench.h"
#include "platform/window/window.h"

#include "scenes/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

using namespace fb;

namespace {

std::vector<std::string> names(const std::vector<BenchFigure>& f) {
    std::vector<std::string> out;
    for (const BenchFigure& x : f)
        out.push_back(x.name);
    return out;
}

// Standard output and exit code of the binary.
std::string runBinary(const std::string& args, int& code) {
    // Under the sanitizers: Mesa's software driver keeps a buffer of its window to the end, which is not
    // ours.
    const std::string suppressions = ::testing::TempDir() + "fb_bench_test.supp";
    // The temporary stream closes at the end of this statement, so the suppressions are on disk
    // before the binary starts.
    std::ofstream(suppressions) << "leak:swrast_dri.so\n";
    // The variable is set for this one command only. The shell splits args into words, and
    // dropping stderr leaves just the table in the result.
    const std::string cmd = "LSAN_OPTIONS=suppressions=" + suppressions + " " + std::string(FB_BINARY_PATH) +
                            " " + args + " 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    // Reads until the pipe ends, so the child is never cut off while still writing. A failed popen
    // skips the loop and gives empty output.
    while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = p ? pclose(p) : -1;
    // A child killed by a signal, or one that never started, gives -1, which can't be mistaken for
    // an exit code.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string part;
    // With a space, extraction swallows whole runs of whitespace, so padded columns give no empty
    // parts. With another separator, getline keeps empty parts in the middle but adds none after a
    // final separator: "a\nb\n" gives two lines.
    while (sep == ' ' ? static_cast<bool>(in >> part) : static_cast<bool>(std::getline(in, part, sep)))
        out.push_back(part);
    return out;
}

} // namespace

TEST(Bench, FiguresStartOnTheFloorAndAllHoldsEveryListedToy) {
    registerGame();
    const auto all = names(benchFigures("all"));
    const std::vector<std::string> lead = {"floor/clear", "floor/lit-quad", "floor/material-quad",
                                           "comparison/depth-only", "comparison"};
    // Has to stop the test on failure, because the next check takes five elements from the start.
    ASSERT_GE(all.size(), lead.size());
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 5), lead);
    // A count of exactly one catches a toy listed twice as well as a missing one.
    for (const ToyEntry* t : listedToys())
        EXPECT_EQ(std::count(all.begin(), all.end(), std::string("scene/") + t->scene), 1) << t->scene;
    EXPECT_EQ(std::count(all.begin(), all.end(), "scene/MainMenu"), 1);

    const std::string toy = listedToys().front()->scene;
    // A single scene still brings the three floor figures before it, but not the depth-only one,
    // which belongs to the comparison. Unknown and empty names give no figures at all, not even
    // the floor.
    EXPECT_EQ(names(benchFigures(toy)), (std::vector<std::string>{"floor/clear", "floor/lit-quad",
                                                                  "floor/material-quad", "scene/" + toy}));
    EXPECT_EQ(names(benchFigures("comparison")), lead);
    EXPECT_TRUE(benchFigures("NoSuchScene").empty());
    EXPECT_TRUE(benchFigures("").empty());
}

TEST(Bench, PercentilesAreNearestRank) {
    struct Case {
        std::vector<double> times;
        double median, p90, p99, max;
    };
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i)
        hundred.push_back(i); // unsorted on purpose
    // With ten values, p90 is the 9th in order (1) and p99 rounds 9.9 up to the 10th (50), so a
    // single slow frame shows in p99 but not in p90. For an even count the median is the upper of
    // the two middle values: 51 for 1 to 100, not 50 or 50.5.
    const Case cases[] = {
        {{5.0}, 5.0, 5.0, 5.0, 5.0},
        {{3.0, 1.0, 2.0}, 2.0, 3.0, 3.0, 3.0},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 50}, 1.0, 1.0, 50.0, 50.0},
        {hundred, 51.0, 90.0, 99.0, 100.0},
    };
    for (const Case& c : cases) {
        std::vector<double> t = c.times;
        FrameStats st;
        frameTimeStats(t, st);
        // Exact comparison of doubles works here because each expected figure is one of the input
        // values, not an interpolated one.
        EXPECT_EQ(st.medianMs, c.median);
        EXPECT_EQ(st.p90Ms, c.p90);
        EXPECT_EQ(st.p99Ms, c.p99);
        EXPECT_EQ(st.maxMs, c.max);
    }
}

TEST(Bench, PrintsOneRowAFigureWithItsRatios) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    int code = 0;
    const std::string out = runBinary("--bench comparison --frames 3", code);
    ASSERT_EQ(code, 0) << out;
    const auto lines = split(out, '\n');
    // Heading, column names, five figure rows and the start line make eight; the fixed indexes
    // below depend on it.
    ASSERT_EQ(lines.size(), 8u) << out;
    // Finding the text at position 0 tests only how the line begins, so the rest of the heading
    // may change freely.
    EXPECT_EQ(lines[0].rfind("bench: 3 frames a figure at 540x960", 0), 0u) << lines[0];
    EXPECT_EQ(split(lines[1], ' '), (std::vector<std::string>{"figure", "median", "p90", "p99", "p99/med",
                                                              "x_quad", "x_depth", "open_ms"}));
    const char* rows[] = {"floor/clear", "floor/lit-quad", "floor/material-quad", "comparison/depth-only",
                          "comparison"};
    for (int i = 0; i < 5; ++i) {
        const auto cols = split(lines[2 + i], ' ');
        ASSERT_EQ(cols.size(), 8u) << lines[2 + i];
        EXPECT_EQ(cols[0], rows[i]);
        const double median = std::stod(cols[1]), p90 = std::stod(cols[2]), p99 = std::stod(cols[3]);
        EXPECT_GT(median, 0.0);
        EXPECT_LE(median, p90);
        EXPECT_LE(p90, p99);
        // Only what comes after the lit quad has a ratio to it, and only the comparison one to its depth.
        EXPECT_EQ(cols[5] == "-", i == 0) << lines[2 + i];
        // The lit quad is measured against itself, so its ratio is exactly 1.00 whatever the
        // timing.
        if (i == 1) {
            EXPECT_EQ(cols[5], "1.00");
        }
        EXPECT_EQ(cols[6] == "-", i != 4) << lines[2 + i];
    }
    EXPECT_EQ(lines[7].rfind("start: first frame presented ", 0), 0u) << lines[7];

    const std::string one = runBinary("--bench MainMenu --frames 2", code);
    EXPECT_EQ(code, 0);
    // The newline before and the space after pin the name to the whole first column of a row, so a
    // longer name or a mention elsewhere doesn't match.
    EXPECT_NE(one.find("\nfloor/lit-quad "), std::string::npos) << one;
    EXPECT_NE(one.find("\nscene/MainMenu "), std::string::npos) << one;
    // Only the exit code matters here: an unknown scene must end with 2, which differs both from
    // success and from the -1 of a crash.
    runBinary("--bench NoSuchScene --frames 2", code);
    EXPECT_EQ(code, 2);
}
