// The README's list of toys stays true: it must read as the catalogue says, and name exactly the scenes the
// game lists with --list-scenes (besides the two menus). A failure prints the list to paste.
#include "scenes/catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

using namespace fb;

TEST(Readme, ListsEveryToyTheGameHas) {
    std::ifstream in(FB_SOURCE_DIR "/README.md");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string readme = ss.str();
    const std::string open = "<!-- toys: made from scenes/toys.inc, checked by tests/readme_test.cpp -->\n",
                      close = "<!-- /toys -->";
    const size_t a = readme.find(open), b = readme.find(close);
    ASSERT_NE(a, std::string::npos) << "the README has no list of toys";
    ASSERT_NE(b, std::string::npos);
    const std::string listed = readme.substr(a + open.size(), b - a - open.size());

    std::string expected;
    std::set<std::string> scenes;
    for (const ToyEntry& t : toyCatalogue()) {
        expected += std::string("- ") + t.title + " (`" + t.scene + "`)";
        if (t.reach == Reach::Rewarded) expected += ", unlocked on its card";
        if (t.reach == Reach::Hidden) expected += std::string(", opened from `") + t.parent + "`";
        expected += "\n";
        scenes.insert(t.scene);
    }
    EXPECT_EQ(listed, expected) << "The README's list should read:\n" << expected;

    std::FILE* p = popen(FB_BINARY_PATH " --list-scenes", "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> fromGame;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        s = s.substr(s.find('\t') + 1);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        if (s != "MainMenu" && s != "Selection") fromGame.insert(s);
    }
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(fromGame, scenes);
}
