// The player's window (SDL2 with a GLES 3 context, or GL 3.3 core where GLES is missing), screenshots
// without a display, and a frame-time benchmark.
//
// [SECTION] Window: open, one frame per call, close
// [SECTION] FrameGate: whether the loop draws, and when the next frame may start
// [SECTION] runWindow: the desktop main loop
// [SECTION] renderScreenshot: a PNG of the world's current state, also with SDL_VIDEODRIVER=offscreen
// [SECTION] benchWindow: frame times of a scene
//
// Input: the mouse is the primary pointer (touch 0); fingers are touches, the first of them the primary
// pointer when the mouse is up. Positions go to world.input() in drawable pixels with the origin at the
// bottom-left, and the world's screen size is kept equal to the drawable size, so the camera, the UI and
// pick rays all agree with what is shown. Tilt: the accelerometer, else the arrow keys (tilt_keys.h). The
// arrows, Enter and M also reach the world as keys (Input::keyPressed), the mouse wheel as Input::wheel().
// F11 and Alt+Enter toggle full screen; Escape and the Android back
// key call WindowOptions::onBack. FB_GL=core in the environment skips GLES and asks for desktop GL 3.3 core.
// A hidden or minimised window draws and steps nothing (FrameGate) and the audio plays on as it was; without
// a swap that waits for the display, frames are paced to its refresh rate (60 Hz when it says none).
#pragma once
#include "platform/core/world.h"
#include "platform/render/renderer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fb {

struct WindowOptions {
    std::string title = "Fidget Box";
    std::string iconPath; // a PNG shown as the window's icon; none when empty or unreadable
    int width = 540;      // window size in screen points; the drawable may be larger on high-DPI screens
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool hidden = false;
    bool vsync = true;
    int msaaSamples = 4;         // 0 for none; falls back to none when the system has no multisampling
    bool msaaOnSoftware = false; // multisample on a software rasteriser too (it doubles the frame time there)
    // 0 runs the world on the real clock; a value steps it by that much every frame.
    float fixedFrameTime = 0.0f;
    int maxFrames = 0; // stop after that many frames (0: until closed)
    // The host calls frame() once per display refresh (a browser's animation callback): frame() then never
    // sleeps or waits for events.
    bool hostPaced = false;
    std::function<void()> onBack;
    // Runs at the start of every frame, before the world steps (the runner's own commands).
    std::function<void(World&)> beforeFrame;
};

// [SECTION] FrameGate: whether the loop draws, and when the next frame may start
// The window loop's pure logic, apart from SDL so tests drive it with made-up events and times. A hidden or
// minimised window draws nothing until it is shown or restored again; without vsync the frames start no
// closer than one refresh period apart, on a steady grid that does not try to catch up after a slow frame.
class FrameGate {
  public:
    // An SDL_WINDOWEVENT_* code: hidden and minimised stop the drawing; shown, restored, maximised and
    // exposed bring it back. True when this changed whether the window draws.
    bool onWindowEvent(int sdlWindowEvent);
    bool drawing() const { return drawing_; }
    void setDrawing(bool on) { drawing_ = on; }
    // The display's rate (0 or less: 60 Hz) and whether the swap already waits for it.
    void setRefresh(double hz, bool vsynced);
    double periodSeconds() const { return period_; }
    // Seconds to sleep before a frame that would start at `now` (any steady clock in seconds); also books
    // that frame's start. 0 with vsync, unless the first frames show the swap does not really wait (some
    // drivers accept an interval and ignore it): then it paces like without.
    double waitBeforeFrame(double now);
    bool vsynced() const { return vsynced_; }
    static constexpr int kProbeFrames = 30;

  private:
    bool drawing_ = true;
    bool vsynced_ = false;
    int probed_ = 0; // vsynced frames seen so far, up to kProbeFrames
    double probeStart_ = 0.0;
    double period_ = 1.0 / 60.0;
    double next_ = -1.0; // when the next frame is due; below 0 before the first
};

// [SECTION] Window
class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (with a log line) when no window or GL context can be made.
    bool open(World& world, const WindowOptions& options);
    // One frame: events, the world's step, drawing, presenting. Without vsync it first waits out the rest of
    // the display's refresh period. While the window is hidden or minimised it only waits for events (up to
    // a tenth of a second) and draws and steps nothing; the input is let go on hiding and taken up again once
    // shown. False once the window was closed or maxFrames were run (frames drawn).
    bool frame();
    void close();
    bool isOpen() const;

    Vec2 drawableSize() const;
    bool desktopGl() const;
    void setFullscreen(bool on);
    bool fullscreen() const;
    GlRenderer& renderer();
    // Draws `world` and its UI into the window (width x height pixels); what each frame does after its step.
    void render(World& world, int width, int height);
    long frames() const;       // frames drawn
    bool drawing() const;      // false while hidden or minimised
    double pacePeriod() const; // seconds between frames when not vsynced

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Whether a window could be shown: a display server is named (DISPLAY, WAYLAND_DISPLAY) or SDL_VIDEODRIVER
// picks a driver. Without one, drawing falls back to SDL's offscreen driver, which no player sees.
bool displayPresent();

// [SECTION] runWindow
// Opens the window and runs frames until it closes; 0 on a normal close, 1 when no window could be made.
int runWindow(World& world, WindowOptions options = {});

// [SECTION] renderScreenshot
// Whether a GL context can be made here at all (tests skip drawing when not).
bool glContextAvailable();
// Draws the world's current state (no step) at width x height into a PNG. The world's screen size is that
// size while drawing and restored after. Uses a hidden window; with no display at all it picks SDL's
// offscreen driver itself. False when no GL context can be made or the file cannot be written.
bool renderScreenshot(World& world, const std::string& pngPath, int width, int height);

// Many pictures drawn in one hidden GL context, so a batch pays for the context and shaders once.
class OffscreenShots {
  public:
    OffscreenShots();
    ~OffscreenShots();
    OffscreenShots(const OffscreenShots&) = delete;
    OffscreenShots& operator=(const OffscreenShots&) = delete;
    // Makes the context on first use; false when no GL context can be made here.
    bool open();
    // Draws the world's current state (no step) at width x height: RGB rows from the top.
    bool draw(World& world, int width, int height, std::vector<uint8_t>& rgb);
    // What the last draw did (draw calls, uploads); null before the first.
    const GlRenderer::FrameInfo* lastFrame() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// [SECTION] benchWindow
struct FrameStats {
    double medianMs = 0.0; // of frames each timed from the step until the GPU has finished it
    double p90Ms = 0.0;
    double p99Ms = 0.0;
    double maxMs = 0.0;
    double startupMs = 0.0; // opening the window and context through the first frame presented
    // Mean frame of a second run that never waits for the GPU, as the game loop runs: drawing one frame
    // overlaps finishing the one before, so this is the frame rate the loop reaches.
    double pipelinedMs = 0.0;
    // With BenchOptions::passes: the median of each pass (GlRenderer::Pass) and of the rest of the frame
    // (the step, the UI layer's quads, the swap).
    double passMs[GlRenderer::kPassCount] = {};
    double restMs = 0.0;
    int drawCalls = 0, triangles = 0, uiQuads = 0; // of the last frame
    int frames = 0;
    bool ok = false;
};
// What each timed frame draws.
enum class BenchDraw {
    Scene,     // the world, as the game draws it
    DepthOnly, // the world's visible opaque meshes into depth alone, seen by the main camera
    Clear,     // a clear of colour and depth, nothing else: the floor of every frame
    LitQuad,   // a clear, then one full-screen quad in a minimal per-pixel lit shader (one light, gloss)
};
struct BenchOptions {
    int frames = 300;
    int width = 540, height = 960;
    BenchDraw draw = BenchDraw::Scene;
    bool pipelined = true; // also run the frames that never wait for the GPU (pipelinedMs)
    bool passes = false;   // time each pass apart (passMs); the frame times then include the waits
};
// Opens a width x height window (no vsync), draws one frame (counted in startupMs), then steps the world by
// 1/60 s and draws it `frames` times, each frame timed from its step to the finished swap; then, if asked,
// `frames` more without waiting.
FrameStats benchWindow(World& world, const BenchOptions& options);
FrameStats benchWindow(World& world, int frames, int width = 540, int height = 960);
// The median, p90, p99 and max of frame times (reordered in place); the rest of FrameStats untouched.
void frameTimeStats(std::vector<double>& times, FrameStats& out);

} // namespace fb
