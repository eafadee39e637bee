// The player's window (SDL2 with a GLES 3 context, or GL 3.3 core where GLES is missing), screenshots
// without a display, and a frame-time benchmark.
//
// [SECTION] Window: open, one frame per call, close
// [SECTION] runWindow: the desktop main loop
// [SECTION] renderScreenshot: a PNG of the world's current state, also with SDL_VIDEODRIVER=offscreen
// [SECTION] benchWindow: frame times of a scene
//
// Input: the mouse is the primary pointer (touch 0); fingers are touches, the first of them the primary
// pointer when the mouse is up. Positions go to world.input() in drawable pixels with the origin at the
// bottom-left, and the world's screen size is kept equal to the drawable size, so the camera, the UI and
// pick rays all agree with what is shown. Tilt: the accelerometer, else the arrow keys (tilt_keys.h).
// F11 and Alt+Enter toggle full screen; Escape and the Android back
// key call WindowOptions::onBack. FB_GL=core in the environment skips GLES and asks for desktop GL 3.3 core.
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
    int width = 540; // window size in screen points; the drawable may be larger on high-DPI screens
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
    std::function<void()> onBack;
    // Runs at the start of every frame, before the world steps (the runner's own commands).
    std::function<void(World&)> beforeFrame;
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
    // One frame: events, the world's step, drawing, presenting. Never waits for anything but the swap.
    // False once the window was closed or maxFrames were run.
    bool frame();
    void close();
    bool isOpen() const;

    Vec2 drawableSize() const;
    bool desktopGl() const;
    void setFullscreen(bool on);
    bool fullscreen() const;
    GlRenderer& renderer();
    long frames() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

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
};
// Opens a width x height window (no vsync), draws one frame (counted in startupMs), then steps the world by
// 1/60 s and draws it `frames` times, each frame timed from its step to the finished swap; then, if asked,
// `frames` more without waiting.
FrameStats benchWindow(World& world, const BenchOptions& options);
FrameStats benchWindow(World& world, int frames, int width = 540, int height = 960);
// The median, p90, p99 and max of frame times (reordered in place); the rest of FrameStats untouched.
void frameTimeStats(std::vector<double>& times, FrameStats& out);

} // namespace fb
