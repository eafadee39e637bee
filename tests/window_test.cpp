// The window loop: no frames while nobody can see the window, input taken up again once it is back, and
// frames paced to the display when the swap does not wait. The pacing is checked on made-up clocks, never
// timed.
#include "platform/window/window.h"

#include "platform/core/camera.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace fb;

TEST(FrameGate, HiddenOrMinimisedStopsDrawingUntilShownOrRestored) {
    struct Step {
        int event;
        bool drawing, changed;
    };
    const Step steps[] = {
        {SDL_WINDOWEVENT_EXPOSED, true, false},      {SDL_WINDOWEVENT_MINIMIZED, false, true},
        {SDL_WINDOWEVENT_FOCUS_LOST, false, false},  {SDL_WINDOWEVENT_MOVED, false, false},
        {SDL_WINDOWEVENT_RESTORED, true, true},      {SDL_WINDOWEVENT_HIDDEN, false, true},
        {SDL_WINDOWEVENT_HIDDEN, false, false},      {SDL_WINDOWEVENT_SHOWN, true, true},
        {SDL_WINDOWEVENT_MINIMIZED, false, true},    {SDL_WINDOWEVENT_MAXIMIZED, true, true},
        {SDL_WINDOWEVENT_FOCUS_GAINED, true, false},
    };
    FrameGate g;
    for (const Step& s : steps) {
        EXPECT_EQ(g.onWindowEvent(s.event), s.changed) << s.event;
        EXPECT_EQ(g.drawing(), s.drawing) << s.event;
    }
}

TEST(FrameGate, PacesToTheRefreshOnASteadyGridWithoutCatchingUp) {
    FrameGate g;
    g.setRefresh(0, false);
    EXPECT_DOUBLE_EQ(g.periodSeconds(), 1.0 / 60.0);
    g.setRefresh(50, false);
    const double p = 0.02;
    struct Frame {
        double now, wait;
    };
    const Frame frames[] = {
        {10.000, 0.0},       // the first frame starts at once
        {10.005, 0.015},     // a quick frame waits out its period
        {10.041, 0.0},       // a little late: no wait, and the grid stays (next due at 10.06)
        {10.050, 0.010},     // so the next one is back on it
        {11.000, 0.0},       // a stall: start again from here rather than rush through the missed ones
        {11.001, p - 0.001}, //
    };
    for (const Frame& f : frames)
        EXPECT_NEAR(g.waitBeforeFrame(f.now), f.wait, 1e-9) << f.now;

    // Coming back from hidden owes no frames for the time away.
    g.onWindowEvent(SDL_WINDOWEVENT_HIDDEN);
    g.onWindowEvent(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(g.waitBeforeFrame(11.002), 0.0);
    EXPECT_NEAR(g.waitBeforeFrame(11.003), p - 0.001, 1e-9);
}

TEST(FrameGate, VsyncThatDoesNotWaitIsPacedAfterAll) {
    struct Case {
        double frameSeconds;
        bool stillVsynced;
    };
    for (const Case c : {Case{1.0 / 60.0, true}, Case{0.001, false}}) {
        FrameGate g;
        g.setRefresh(60, true);
        double now = 5.0, waited = 0.0;
        for (int i = 0; i < FrameGate::kProbeFrames; ++i, now += c.frameSeconds)
            waited += g.waitBeforeFrame(now);
        EXPECT_EQ(waited, 0.0);
        EXPECT_EQ(g.vsynced(), c.stillVsynced) << c.frameSeconds;
        EXPECT_EQ(g.waitBeforeFrame(now) > 0.0, !c.stillVsynced) << c.frameSeconds;
    }
}

namespace {
struct CountSteps : Behaviour {
    int steps = 0;
    void update() override { ++steps; }
};

void push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_WINDOWEVENT) e.window.event = windowEvent;
    if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = 20;
        e.button.y = 20;
    }
    SDL_PushEvent(&e);
}
} // namespace

TEST(Window, HiddenWindowDrawsAndStepsNothingAndInputResumesOnRestore) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    World w;
    w.create("Camera")->add<Camera>();
    auto* counter = w.create("Counter")->add<CountSteps>();
    WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.vsync = false;
    o.msaaSamples = 0;
    o.fixedFrameTime = 1.0f / 60.0f;
    Window win;
    ASSERT_TRUE(win.open(w, o));
    EXPECT_GT(win.pacePeriod(), 0.0);
    EXPECT_LE(win.pacePeriod(), 1.0 / 20.0);
    ASSERT_TRUE(win.frame());
    push(SDL_MOUSEBUTTONDOWN);
    ASSERT_TRUE(win.frame());
    EXPECT_TRUE(w.input().pointerHeld());
    const long drawn = win.frames();
    const int steps = counter->steps;

    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(win.frame());
    EXPECT_FALSE(win.drawing());
    EXPECT_EQ(win.frames(), drawn);
    EXPECT_EQ(counter->steps, steps);

    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(win.frame());
    EXPECT_TRUE(win.drawing());
    EXPECT_EQ(win.frames(), drawn + 1);
    EXPECT_EQ(counter->steps, steps + 1);
    EXPECT_FALSE(w.input().pointerHeld()) << "a finger held while hiding would stay down for good";
    push(SDL_MOUSEBUTTONDOWN);
    ASSERT_TRUE(win.frame());
    EXPECT_TRUE(w.input().pointerHeld());
    win.close();
}

// F11 and Alt+Enter toggle full screen, and the world's screen (what the layout and pick rays use) follows
// the drawable each way; a window opened full screen starts so.
TEST(Window, FullScreenTogglesAndTheLayoutFollowsTheDrawable) {
    if (!glContextAvailable()) GTEST_SKIP() << "no GL context here";
    auto key = [](SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    World w;
    w.create("Camera")->add<Camera>();
    WindowOptions o;
    o.width = 64;
    o.height = 96;
    o.vsync = false;
    o.msaaSamples = 0;
    o.fixedFrameTime = 1.0f / 60.0f;
    Window win;
    ASSERT_TRUE(win.open(w, o));
    ASSERT_TRUE(win.frame());
    EXPECT_FALSE(win.fullscreen());
    const Vec2 windowed = win.drawableSize();
    EXPECT_EQ(w.screenSize(), windowed);
    struct Toggle {
        SDL_Keycode key;
        Uint16 mod;
        bool full;
    } toggles[] = {{SDLK_F11, 0, true},
                   {SDLK_F11, 0, false},
                   {SDLK_RETURN, KMOD_LALT, true},
                   {SDLK_RETURN, KMOD_LALT, false},
                   {SDLK_RETURN, 0, false}};
    for (const Toggle& t : toggles) {
        key(t.key, t.mod);
        ASSERT_TRUE(win.frame());
        EXPECT_EQ(win.fullscreen(), t.full);
        EXPECT_EQ(w.screenSize(), win.drawableSize());
        if (t.full) {
            EXPECT_NE(win.drawableSize(), windowed) << "full screen is the display's size";
        } else {
            EXPECT_EQ(win.drawableSize(), windowed);
        }
    }
    win.close();

    o.fullscreen = true;
    ASSERT_TRUE(win.open(w, o));
    ASSERT_TRUE(win.frame());
    EXPECT_TRUE(win.fullscreen());
    EXPECT_EQ(w.screenSize(), win.drawableSize());
    EXPECT_NE(win.drawableSize(), windowed);
    win.close();
}
