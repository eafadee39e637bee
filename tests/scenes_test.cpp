// Every scene of the build loads headless, runs, survives touches everywhere and reloads cleanly.
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"
#include "scenes/scene_list.h"

#include <gtest/gtest.h>

using namespace fb;

TEST(EveryScene, LoadsRunsTakesTouchesAndReloads) {
    registerGame();
    ASSERT_FALSE(SceneList::all().empty());
    for (const auto& def : SceneList::all()) {
        SCOPED_TRACE(def.name);
        resetPrefsInMemory();
        World w;
        w.setFixedFrameTime(1.0f / 60.0f);
        ASSERT_TRUE(w.loadSceneNow(def.name));
        for (int i = 0; i < 30; ++i) w.step();
        // Prod a grid of points across the screen, as a restless player would.
        const Vec2 s = w.screenSize();
        for (int gy = 1; gy < 6; ++gy)
            for (int gx = 1; gx < 4; ++gx) {
                const Vec2 p(s.x * gx / 4.0f, s.y * gy / 6.0f);
                w.input().setPointer(true, p);
                w.step();
                w.input().movePointer(p + Vec2(40, -30));
                w.step();
                w.input().setPointer(false, p + Vec2(40, -30));
                w.step();
            }
        // The scene may have moved on by itself (a toy that completes, a menu button hit): that is fine.
        w.loadScene(def.name);
        w.step();
        EXPECT_EQ(w.activeSceneName(), def.name);
        for (int i = 0; i < 30; ++i) w.step();
    }
}
