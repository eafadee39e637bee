#include "platform/window/window.h"

#include "platform/core/log.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/textures.h"
#include "platform/ui/ui_quads.h"
#include "platform/window/tilt_keys.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <system_error>
#include <vector>

namespace fb {

bool displayPresent() {
    return std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// With no display server at all, SDL's offscreen driver still gives a GL context.
void pickVideoDriver() {
    if (!displayPresent()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

// Started once and kept for the process: quitting it unloads the GL driver, and the driver's allocations then
// show up as leaks of an unknown module under the sanitizers.
bool initVideo() {
    static bool up = false;
    if (up) return true;
    pickVideoDriver();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::write(std::string("SDL video could not start: ") + SDL_GetError());
        return false;
    }
    // Held for the process too: SDL unloads the GL library with its last window otherwise.
    if (SDL_GL_LoadLibrary(nullptr) != 0) Log::write(std::string("No GL library: ") + SDL_GetError());
    up = true;
    return true;
}

struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool desktop = false;
};

// The window's icon from a PNG; a missing or unreadable file leaves the system's default.
void setIcon(SDL_Window* window, const std::string& path) {
    if (path.empty()) return;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return;
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(data, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(data);
}

// GLES 3.0 first (what phones and browsers have), then desktop GL 3.3 core; each with multisampling if asked,
// then without. FB_GL=core skips GLES, to check the desktop path.
GlWindow createGlWindow(const char* title, int w, int h, Uint32 flags, int samples) {
    GlWindow out;
    const char* force = std::getenv("FB_GL");
    const int firstApi = force && std::string(force) == "core" ? 1 : 0;
    for (int api = firstApi; api < 2 && !out.window; ++api)
        for (int ms = samples > 0 ? 0 : 1; ms < 2 && !out.window; ++ms) {
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                                api == 0 ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, api == 0 ? 0 : 3);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, ms == 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, ms == 0 ? samples : 0);
            SDL_Window* win = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                               flags | SDL_WINDOW_OPENGL);
            if (!win) continue;
            SDL_GLContext ctx = SDL_GL_CreateContext(win);
            if (!ctx) {
                SDL_DestroyWindow(win);
                continue;
            }
            out.window = win;
            out.context = ctx;
            out.desktop = api == 1;
        }
    if (!out.window) Log::write(std::string("No OpenGL ES 3 or GL 3.3 context: ") + SDL_GetError());
    return out;
}

void destroyGlWindow(GlWindow& g) {
    if (g.context) SDL_GL_DeleteContext(g.context);
    if (g.window) SDL_DestroyWindow(g.window);
    g = GlWindow{};
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// FrameGate

bool FrameGate::onWindowEvent(int ev) {
    const bool was = drawing_;
    if (ev == SDL_WINDOWEVENT_HIDDEN || ev == SDL_WINDOWEVENT_MINIMIZED) drawing_ = false;
    if (ev == SDL_WINDOWEVENT_SHOWN || ev == SDL_WINDOWEVENT_RESTORED || ev == SDL_WINDOWEVENT_MAXIMIZED ||
        ev == SDL_WINDOWEVENT_EXPOSED)
        drawing_ = true;
    if (drawing_ && !was) next_ = -1.0; // a fresh start: no frames owed for the time away
    return drawing_ != was;
}

void FrameGate::setRefresh(double hz, bool vsynced) {
    period_ = 1.0 / (hz > 0.0 ? hz : 60.0);
    vsynced_ = vsynced;
    probed_ = 0;
    next_ = -1.0;
}

double FrameGate::waitBeforeFrame(double now) {
    if (vsynced_ && probed_ < kProbeFrames) {
        if (probed_++ == 0) probeStart_ = now;
        // Frames arriving at more than twice the display's rate were never held by the swap.
        if (probed_ == kProbeFrames && now - probeStart_ < 0.5 * (kProbeFrames - 1) * period_)
            vsynced_ = false;
    }
    if (vsynced_) return 0.0;
    // Late by more than a period (a slow frame, a stall): start the grid again from now rather than rush.
    if (next_ < 0.0 || now > next_ + period_) next_ = now;
    const double wait = std::max(0.0, next_ - now);
    next_ += period_;
    return wait;
}

// ---------------------------------------------------------------------------------------------------
// Window

struct Window::Impl {
    World* world = nullptr;
    FrameGate gate;
    WindowOptions opt;
    GlWindow gl;
    GlRenderer renderer;
    UiQuadBuilder uiQuads;
    // The frame before this one, which the next must not start before the GPU has finished: a swap that
    // does not wait (the offscreen driver's, a compositor's) would let frames queue without bound, and a
    // software rasteriser keeps every queued frame's buffers (2 MB a frame at 540 x 960).
    GLsync inFlight = nullptr;
    void throttle() {
        if (inFlight) {
            glClientWaitSync(inFlight, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
            glDeleteSync(inFlight);
        }
        inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    void dropThrottle() {
        if (inFlight) glDeleteSync(inFlight);
        inFlight = nullptr;
    }
    int samples = 0; // of the offscreen target frames are drawn into; 0: straight into the window
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int msW = 0, msH = 0;
    bool open = false;

    // The multisampled target at width x height, made or remade as the window's size needs; false (and
    // multisampling off) when the driver cannot make it.
    bool multisampleTarget(int width, int height) {
        if (msFbo && msW == width && msH == height) return true;
        dropMultisampleTarget();
        glGenFramebuffers(1, &msFbo);
        glGenRenderbuffers(1, &msColor);
        glGenRenderbuffers(1, &msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::write("No multisampled target; drawing without multisampling");
            dropMultisampleTarget();
            samples = 0;
            return false;
        }
        msW = width;
        msH = height;
        return true;
    }
    void dropMultisampleTarget() {
        if (msFbo) glDeleteFramebuffers(1, &msFbo);
        for (GLuint* rb : {&msColor, &msDepth})
            if (*rb) glDeleteRenderbuffers(1, rb);
        msFbo = msColor = msDepth = 0;
        msW = msH = 0;
    }
    bool fullscreen = false;
    int windowedW = 0, windowedH = 0; // the window's size before it went full screen
    long frames = 0;
    int drawW = 0, drawH = 0;
    // Fingers by SDL id: -1 is the primary pointer, 1.. further touches.
    struct Finger {
        SDL_FingerID id;
        int slot;
    };
    std::vector<Finger> fingers;
    bool mouseDown = false;
    // Tilt: the device's accelerometer when it has one, else the arrow keys tip a phone lying flat.
    SDL_Sensor* accelerometer = nullptr;
    TiltKeys tiltKeys;

    void openAccelerometer() {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
        for (int i = 0; i < SDL_NumSensors() && !accelerometer; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer = SDL_SensorOpen(i);
    }
    // True when the key is one of the arrows (its state is then recorded).
    bool tiltKey(SDL_Keycode k, bool down) {
        switch (k) {
        case SDLK_LEFT:
            tiltKeys.left = down;
            return true;
        case SDLK_RIGHT:
            tiltKeys.right = down;
            return true;
        case SDLK_UP:
            tiltKeys.up = down;
            return true;
        case SDLK_DOWN:
            tiltKeys.down = down;
            return true;
        default:
            return false;
        }
    }

    // Full screen on or off. Leaving it asks for the windowed size again: some drivers (and an X server
    // with no window manager) never report the size coming back, and the layout would keep the display's.
    void applyFullscreen(bool on) {
        if (on && !fullscreen) SDL_GetWindowSize(gl.window, &windowedW, &windowedH);
        fullscreen = on;
        SDL_SetWindowFullscreen(gl.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!on && windowedW > 0 && windowedH > 0) SDL_SetWindowSize(gl.window, windowedW, windowedH);
        refreshSize();
    }
    void refreshSize() {
        SDL_GL_GetDrawableSize(gl.window, &drawW, &drawH);
        if (drawW > 0 && drawH > 0) world->setScreenSize(Vec2(float(drawW), float(drawH)));
    }
    Vec2 fromWindow(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(gl.window, &ww, &wh);
        const float sx = ww > 0 ? float(drawW) / ww : 1.0f, sy = wh > 0 ? float(drawH) / wh : 1.0f;
        return Vec2(x * sx, (wh - y) * sy);
    }
    Vec2 fromNormalized(float x, float y) const { return Vec2(x * drawW, (1.0f - y) * drawH); }
    bool primaryTaken() const {
        if (mouseDown) return true;
        for (const Finger& f : fingers)
            if (f.slot < 0) return true;
        return false;
    }
    int freeSlot() const {
        for (int s = 1;; ++s) {
            bool used = false;
            for (const Finger& f : fingers)
                used = used || f.slot == s;
            if (!used) return s;
        }
    }
    void handle(const SDL_Event& e, bool& quit);
};

void Window::Impl::handle(const SDL_Event& e, bool& quit) {
    Input& in = world->input();
    switch (e.type) {
    case SDL_QUIT:
        quit = true;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            refreshSize();
        if (gate.onWindowEvent(e.window.event)) {
            if (gate.drawing()) {
                world->resumeClock();
                refreshSize();
            }
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || !gate.drawing()) {
            in.releaseAll();
            mouseDown = false;
            fingers.clear();
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        in.releaseAll();
        mouseDown = false;
        fingers.clear();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN && primaryTaken()) break;
        mouseDown = e.type == SDL_MOUSEBUTTONDOWN;
        in.setPointer(mouseDown, fromWindow(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (mouseDown || !primaryTaken()) in.movePointer(fromWindow(e.motion.x, e.motion.y));
        break;
    case SDL_FINGERDOWN: {
        const Vec2 p = fromNormalized(e.tfinger.x, e.tfinger.y);
        const int slot = primaryTaken() ? freeSlot() : -1;
        fingers.push_back({e.tfinger.fingerId, slot});
        if (slot < 0)
            in.setPointer(true, p);
        else
            in.setTouch(slot, true, p);
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Vec2 p = fromNormalized(e.tfinger.x, e.tfinger.y);
        const bool up = e.type == SDL_FINGERUP;
        for (size_t i = 0; i < fingers.size(); ++i) {
            if (fingers[i].id != e.tfinger.fingerId) continue;
            if (fingers[i].slot < 0) {
                if (up)
                    in.setPointer(false, p);
                else
                    in.movePointer(p);
            } else {
                in.setTouch(fingers[i].slot, !up, p);
            }
            if (up) fingers.erase(fingers.begin() + static_cast<long>(i));
            break;
        }
        break;
    }
    case SDL_SENSORUPDATE:
        if (accelerometer && e.sensor.which == SDL_SensorGetInstanceID(accelerometer))
            in.setAcceleration(accelerometerReading(e.sensor.data));
        break;
    case SDL_MOUSEWHEEL: {
        const float y = e.wheel.preciseY;
        in.addWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -y : y);
        break;
    }
    case SDL_KEYUP:
        if (!accelerometer && tiltKey(e.key.keysym.sym, false)) in.setAcceleration(simulatedTilt(tiltKeys));
        break;
    case SDL_KEYDOWN: {
        const SDL_Keycode k = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        const bool plain = (e.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI)) == 0;
        // The menus' keys go to the world as well; the arrows still tilt (a toy tilted by them keeps them).
        switch (k) {
        case SDLK_UP:
            in.pressKey(Key::Up);
            break;
        case SDLK_DOWN:
            in.pressKey(Key::Down);
            break;
        case SDLK_LEFT:
            in.pressKey(Key::Left);
            break;
        case SDLK_RIGHT:
            in.pressKey(Key::Right);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (plain) in.pressKey(Key::Enter);
            break;
        case SDLK_m:
            if (plain && !e.key.repeat) in.pressKey(Key::M);
            break;
        default:
            break;
        }
        if (!accelerometer && tiltKey(k, true)) {
            in.setAcceleration(simulatedTilt(tiltKeys));
        } else if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
            applyFullscreen(!fullscreen);
        } else if ((k == SDLK_ESCAPE || k == SDLK_AC_BACK) && !e.key.repeat) {
            if (opt.onBack) opt.onBack();
        }
        break;
    }
    default:
        break;
    }
}

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() {
    close();
}

bool Window::open(World& world, const WindowOptions& options) {
    close();
    Impl& m = *impl_;
    m.world = &world;
    m.opt = options;
    // The sprite atlas is drawn on the CPU and the renderer needs it at init: drawn on the side while the
    // video system and the GL driver load, and waited for before the renderer starts. Without a thread to
    // spare (the browser build has none) the renderer draws it itself.
#ifndef __EMSCRIPTEN__
    std::future<void> atlas;
    try {
        atlas = std::async(std::launch::async, [] { prepareSpriteAtlasImage(); });
    } catch (const std::system_error&) {
    }
#endif
    if (!initVideo()) return false;
    // Touches arrive as fingers only, and the mouse as the mouse only: no synthesised doubles.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // One window, never multisampled itself: whether to multisample is known only once a context says what
    // draws, and a second window and context to change its mind cost a software rasteriser a tenth of a
    // second. Multisampling, where wanted, is an offscreen target each frame is resolved from.
    m.gl = createGlWindow(options.title.c_str(), options.width, options.height, flags, 0);
    if (!m.gl.window) {
        close();
        return false;
    }
    // A software rasteriser multisamples at about twice the cost of a frame; there it is left off.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    const bool software = name.find("llvmpipe") != std::string::npos ||
                          name.find("softpipe") != std::string::npos ||
                          name.find("SwiftShader") != std::string::npos;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m.samples = software && !options.msaaOnSoftware ? 0 : std::min<int>(options.msaaSamples, maxSamples);
    if (m.samples < 2) m.samples = 0;
    // Some drivers refuse to set the interval (GLX with ES); that only means no vsync control, and the loop
    // paces itself to the display's rate instead.
    const bool vsynced = options.vsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m.gl.window);
    const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0;
    m.gate.setRefresh(known ? mode.refresh_rate : 0, vsynced);
    m.gate.setDrawing(!options.hidden && !(SDL_GetWindowFlags(m.gl.window) & SDL_WINDOW_MINIMIZED));
#ifndef __EMSCRIPTEN__
    if (atlas.valid()) atlas.wait();
#endif
    if (!m.renderer.init(m.gl.desktop)) {
        close();
        return false;
    }
    setIcon(m.gl.window, options.iconPath);
    m.fullscreen = options.fullscreen;
    m.windowedW = options.width;
    m.windowedH = options.height;
    m.refreshSize();
    m.openAccelerometer();
    // Until a reading comes, the phone lies flat.
    if (!m.accelerometer) world.input().setAcceleration(simulatedTilt(m.tiltKeys));
    if (options.fixedFrameTime > 0.0f) world.setFixedFrameTime(options.fixedFrameTime);
    m.open = true;
    m.frames = 0;
    return true;
}

bool Window::frame() {
    Impl& m = *impl_;
    if (!m.open) return false;
    bool quit = false;
    SDL_Event e;
    if (!m.gate.drawing()) {
        // Nobody looks: sleep in the event queue until something happens, draw and step nothing.
        if (m.opt.hostPaced ? SDL_PollEvent(&e) : SDL_WaitEventTimeout(&e, 100)) m.handle(e, quit);
        while (!quit && SDL_PollEvent(&e))
            m.handle(e, quit);
        if (quit) return false;
        if (!m.gate.drawing()) return true;
    }
    const double wait =
        m.opt.hostPaced
            ? 0.0
            : m.gate.waitBeforeFrame(double(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency());
    if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    while (SDL_PollEvent(&e))
        m.handle(e, quit);
    if (quit) return false;
    if (!m.gate.drawing()) return true;
    if (m.opt.beforeFrame) m.opt.beforeFrame(*m.world);
    if (m.opt.fixedFrameTime > 0.0f)
        m.world->step(m.opt.fixedFrameTime);
    else
        m.world->step();
    render(*m.world, m.drawW, m.drawH);
    SDL_GL_SwapWindow(m.gl.window);
    m.throttle();
    ++m.frames;
    return m.opt.maxFrames <= 0 || m.frames < m.opt.maxFrames;
}

void Window::close() {
    Impl& m = *impl_;
    if (m.gl.window) {
        SDL_GL_MakeCurrent(m.gl.window, m.gl.context);
        m.dropMultisampleTarget();
        m.dropThrottle();
        m.renderer.shutdown();
        destroyGlWindow(m.gl);
    }
    if (m.accelerometer) {
        SDL_SensorClose(m.accelerometer);
        m.accelerometer = nullptr;
    }
    m.tiltKeys = {};
    m.open = false;
    m.fingers.clear();
    m.mouseDown = false;
}

bool Window::isOpen() const {
    return impl_->open;
}
Vec2 Window::drawableSize() const {
    return Vec2(float(impl_->drawW), float(impl_->drawH));
}
bool Window::desktopGl() const {
    return impl_->gl.desktop;
}
bool Window::fullscreen() const {
    return impl_->fullscreen;
}
GlRenderer& Window::renderer() {
    return impl_->renderer;
}
void Window::render(World& world, int width, int height) {
    Impl& m = *impl_;
    const UiDrawList& ui = m.uiQuads.build(world, m.renderer.maxTextureSize());
    if (m.samples == 0 || !m.multisampleTarget(width, height)) {
        m.renderer.render(world, width, height, 0, &ui);
        return;
    }
    m.renderer.render(world, width, height, m.msFbo, &ui);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
long Window::frames() const {
    return impl_->frames;
}
bool Window::drawing() const {
    return impl_->gate.drawing();
}
double Window::pacePeriod() const {
    return impl_->gate.periodSeconds();
}

void Window::setFullscreen(bool on) {
    Impl& m = *impl_;
    if (!m.gl.window || m.fullscreen == on) return;
    m.applyFullscreen(on);
}

// ---------------------------------------------------------------------------------------------------
// runWindow

int runWindow(World& world, WindowOptions options) {
    Window w;
    if (!w.open(world, options)) return 1;
    while (w.frame()) {
    }
    w.close();
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// renderScreenshot

bool glContextAvailable() {
    if (!initVideo()) return false;
    GlWindow gl = createGlWindow("probe", 16, 16, SDL_WINDOW_HIDDEN, 0);
    const bool ok = gl.window != nullptr;
    destroyGlWindow(gl);
    return ok;
}

struct OffscreenShots::Impl {
    GlWindow gl;
    GlRenderer renderer;
    UiQuadBuilder uiQuads;
    bool rendererUp = false;
};

OffscreenShots::OffscreenShots() = default;

OffscreenShots::~OffscreenShots() {
    if (!impl_) return;
    if (impl_->gl.window) SDL_GL_MakeCurrent(impl_->gl.window, impl_->gl.context);
    if (impl_->rendererUp) impl_->renderer.shutdown();
    destroyGlWindow(impl_->gl);
}

bool OffscreenShots::open() {
    if (impl_) return impl_->rendererUp;
    if (!initVideo()) return false;
    impl_ = std::make_unique<Impl>();
    impl_->gl = createGlWindow("offscreen", 16, 16, SDL_WINDOW_HIDDEN, 0);
    if (!impl_->gl.window) return false;
    impl_->rendererUp = impl_->renderer.init(impl_->gl.desktop);
    return impl_->rendererUp;
}

bool OffscreenShots::draw(World& world, int width, int height, std::vector<uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    if (!open()) return false;
    // Another batch may have drawn in between, in a context of its own.
    SDL_GL_MakeCurrent(impl_->gl.window, impl_->gl.context);
    // Multisampled colour and depth, resolved into a plain colour buffer for reading.
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const GLsizei samples = std::min<GLint>(4, maxSamples);
    GLuint rb[3] = {0, 0, 0}, fbo[2] = {0, 0};
    glGenRenderbuffers(3, rb);
    glGenFramebuffers(2, fbo);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[2]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    const bool msOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[2]);
    const bool resolveOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    bool ok = false;
    if (msOk && resolveOk) {
        const Vec2 saved = world.screenSize();
        world.setScreenSize(Vec2(float(width), float(height)));
        impl_->renderer.render(world, width, height, fbo[0],
                               &impl_->uiQuads.build(world, impl_->renderer.maxTextureSize()));
        world.setScreenSize(saved);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[1]);
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // GL rows start at the bottom, pictures at the top; the alpha channel is dropped.
        rgb.resize(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t* src = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
                uint8_t* d = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                d[0] = src[0];
                d[1] = src[1];
                d[2] = src[2];
            }
        ok = glGetError() == GL_NO_ERROR;
        if (!ok) Log::write("GL reported an error while drawing offscreen");
    } else {
        Log::write("Offscreen framebuffer incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, fbo);
    glDeleteRenderbuffers(3, rb);
    return ok;
}

namespace {
// Encoded in memory and written with every error checked: stb's own file writer reports success even when
// the bytes never reach the disk (a full disk, /dev/full).
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> png;
    auto append = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 3, rgb.data(), width * 3)) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = std::fflush(f) == 0 && ok;
    return std::fclose(f) == 0 && ok;
}
} // namespace

const GlRenderer::FrameInfo* OffscreenShots::lastFrame() const {
    return impl_ && impl_->rendererUp ? &impl_->renderer.lastFrame() : nullptr;
}

bool renderScreenshot(World& world, const std::string& pngPath, int width, int height) {
    OffscreenShots shots;
    std::vector<uint8_t> rgb;
    if (!shots.draw(world, width, height, rgb)) return false;
    const bool ok = writePng(pngPath, width, height, rgb);
    if (!ok) Log::write("Screenshot '" + pngPath + "' was not written");
    return ok;
}

// ---------------------------------------------------------------------------------------------------
// benchWindow

void frameTimeStats(std::vector<double>& times, FrameStats& out) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // Nearest rank: the smallest time that at least that share of the frames do not exceed.
    auto rank = [&](double share) {
        const auto k = static_cast<size_t>(std::ceil(share * static_cast<double>(n)));
        return times[std::clamp<size_t>(k, 1, n) - 1];
    };
    out.medianMs = times[n / 2];
    out.p90Ms = rank(0.90);
    out.p99Ms = rank(0.99);
    out.maxMs = times.back();
}

namespace {

// The lit-quad floor: the least per-pixel lighting a lit frame could cost, apart from the game's own shaders
// so it stays put while those change.
const char* kQuadVS = R"(
layout(location = 0) in vec2 aPos;
out vec3 vNormal;
out vec3 vPos;
void main() {
    vPos = vec3(aPos, 0.0);
    vNormal = vec3(aPos * 0.3, 1.0); // a gentle bulge, so every pixel lights differently
    gl_Position = vec4(aPos, 0.5, 1.0);
}
)";
const char* kQuadFS = R"(
in vec3 vNormal;
in vec3 vPos;
uniform vec3 uLight;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 h = normalize(uLight + normalize(vec3(0.0, 0.0, 2.0) - vPos));
    float diffuse = max(dot(n, uLight), 0.0);
    float gloss = pow(max(dot(n, h), 0.0), 32.0);
    fragColor = vec4(vec3(0.94, 0.92, 0.9) * (0.3 + 0.7 * diffuse) + 0.2 * gloss, 1.0);
}
)";

struct LitQuad {
    GLuint prog = 0, vao = 0, vbo = 0;
    GLint light = -1;

    bool make(bool desktop) {
        // Its own shaders, so the floor stays put while the game's change; the renderer's builder compiles
        // them.
        prog = gl::buildProgram(desktop, kQuadVS, kQuadFS, "");
        if (!prog) {
            Log::write("The lit-quad shader did not build");
            return false;
        }
        light = glGetUniformLocation(prog, "uLight");
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
        return true;
    }
    void draw() const {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glUseProgram(prog);
        glUniform3f(light, 0.36f, 0.48f, 0.8f);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
    }
    void destroy() {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (prog) glDeleteProgram(prog);
        *this = LitQuad{};
    }
};

} // namespace

FrameStats benchWindow(World& world, const BenchOptions& b) {
    FrameStats st;
    const auto t0 = Clock::now();
    WindowOptions o;
    o.width = b.width;
    o.height = b.height;
    o.vsync = false;
    o.resizable = false;
    o.title = "bench";
    Window w;
    if (!w.open(world, o) || b.frames <= 0) return st;
    const Vec2 size = w.drawableSize();
    LitQuad quad;
    if (b.draw == BenchDraw::LitQuad && !quad.make(w.desktopGl())) {
        quad.destroy();
        return st;
    }
    auto drawOne = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        switch (b.draw) {
        case BenchDraw::Scene:
            world.step(1.0f / 60.0f);
            w.render(world, int(size.x), int(size.y));
            break;
        case BenchDraw::DepthOnly:
            world.step(1.0f / 60.0f);
            w.renderer().renderDepthOnly(world, int(size.x), int(size.y), 0);
            break;
        case BenchDraw::Clear:
        case BenchDraw::LitQuad:
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, int(size.x), int(size.y));
            glDepthMask(GL_TRUE);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (b.draw == BenchDraw::LitQuad) quad.draw();
            break;
        }
        SDL_GL_SwapWindow(SDL_GL_GetCurrentWindow());
    };
    std::vector<double> times;
    times.reserve(static_cast<size_t>(b.frames));
    std::vector<double> passTimes[GlRenderer::kPassCount + 1];
    w.renderer().setPassTiming(b.passes);
    // The first frame compiles the shaders' draw code and uploads what the scene holds: it belongs to the
    // start-up figure, not to the frame times.
    drawOne();
    glFinish();
    st.startupMs = msSince(t0);
    for (int i = 0; i < b.frames; ++i) {
        const auto f0 = Clock::now();
        drawOne();
        glFinish();
        times.push_back(msSince(f0));
        if (b.passes) {
            const GlRenderer::FrameInfo& fi = w.renderer().lastFrame();
            double sum = 0.0;
            for (int p = 0; p < GlRenderer::kPassCount; ++p) {
                passTimes[p].push_back(fi.passMs[p]);
                sum += fi.passMs[p];
            }
            passTimes[GlRenderer::kPassCount].push_back(times.back() - sum);
        }
    }
    w.renderer().setPassTiming(false);
    st.drawCalls = w.renderer().lastFrame().drawCalls;
    st.triangles = w.renderer().lastFrame().triangles;
    st.uiQuads = w.renderer().lastFrame().uiQuads;
    if (b.passes) {
        FrameStats one;
        for (int p = 0; p <= GlRenderer::kPassCount; ++p) {
            frameTimeStats(passTimes[p], one);
            (p < GlRenderer::kPassCount ? st.passMs[p] : st.restMs) = one.medianMs;
        }
    }
    if (b.pipelined) {
        glFinish();
        const auto p0 = Clock::now();
        for (int i = 0; i < b.frames; ++i)
            drawOne();
        glFinish();
        st.pipelinedMs = msSince(p0) / b.frames;
    }
    quad.destroy();
    w.close();
    st.frames = b.frames;
    frameTimeStats(times, st);
    st.ok = true;
    return st;
}

FrameStats benchWindow(World& world, int frames, int width, int height) {
    BenchOptions b;
    b.frames = frames;
    b.width = width;
    b.height = height;
    return benchWindow(world, b);
}

} // namespace fb
