// The headless runner: scripts, exit codes and the dump's stable keys.
#include "app/runner.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

using namespace fb;

namespace {

int runBinary(const std::string& args) {
    const std::string cmd = std::string(FB_BINARY_PATH) + " " + args + " > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string tempPath(const std::string& name) {
    return testing::TempDir() + "fb-runner-" + name;
}

struct Probe : Behaviour {
    int downs = 0, drags = 0, ups = 0;
    void update() override {
        if (world().input().pointerDown()) ++downs;
        if (world().input().pointerHeld() && !world().input().pointerDown()) ++drags;
        if (world().input().pointerUp()) ++ups;
    }
};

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
    ASSERT_TRUE(runInputScript(w, "# a comment\ntap Target\nframes 3\ndrag Target 100 0 4\n", err)) << err;
    EXPECT_EQ(p->downs, 2);
    EXPECT_EQ(p->ups, 2);
    EXPECT_EQ(p->drags, 4);
    EXPECT_EQ(w.time().frameCount, 2 + 3 + 6);
    // The tap landed on the object's screen point; the drag ended 100 px to the right of it.
    const Vec3 s = w.mainCamera()->worldToScreen({1, 1, 0});
    EXPECT_NEAR(w.input().pointerPosition().x, s.x + 100, 1e-3f);
    ASSERT_TRUE(runInputScript(w, "touch 1 down 10 10\nframes 1\ntilt 0 -1 0.5\n", err)) << err;
    EXPECT_EQ(w.input().touchCount(), 1);
    EXPECT_FLOAT_EQ(w.input().acceleration().z, 0.5f);
}

TEST(InputScript, ErrorsNameTheLine) {
    World w;
    sceneWithTarget(w);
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
    for (const auto& c : cases) {
        std::string err;
        EXPECT_FALSE(runInputScript(w, c.script, err)) << c.script;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST(Runner, ExitCodesAndDump) {
    const std::string prefs = tempPath("prefs.sqlite");
    EXPECT_EQ(runBinary("--list-scenes"), 0);
    EXPECT_EQ(runBinary("--headless --frobnicate"), 2);
    EXPECT_EQ(runBinary("--headless --scene NoSuchScene"), 2);
    EXPECT_EQ(runBinary("--headless --frames many"), 2);
    const std::string bad = tempPath("bad.txt");
    std::ofstream(bad) << "frames 1\nwiggle\n";
    EXPECT_EQ(runBinary("--headless --prefs " + prefs + " --input " + bad), 1);
    const std::string dump = tempPath("dump.json");
    ASSERT_EQ(runBinary("--headless --frames 5 --prefs " + prefs + " --dump " + dump), 0);
    std::ifstream f(dump);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string json = ss.str();
    for (const char* key : {"\"scene\":", "\"objects\":", "\"sounds\":", "\"haptics\":", "\"analytics\":",
                            "\"ads\":", "\"links\":", "\"prefs\":", "\"log\":", "\"frames\":5"})
        EXPECT_NE(json.find(key), std::string::npos) << key;
}
