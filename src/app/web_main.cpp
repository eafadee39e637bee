// The browser's entry. main() loads the preference folder from IndexedDB and returns; once it is loaded the
// page's one world opens on the canvas and runs one frame per animation callback (no loop of its own, no
// threads). Where the browser gives no storage (a private window) the game plays on with its preferences in
// memory and says so in one console line.
//
// The page (web/shell.html) reaches the game through these exports, also used by the browser test:
//   fb_web_start(storage)    called by the page once the folder is loaded (1) or could not be (0)
//   fb_web_dump()            the world as JSON, the same object the headless runner's --dump writes
//   fb_web_point(name)       where a finger would touch the named object, in CSS pixels from the canvas's
//                            top-left, as "x y"; "" when there is no such object
//   fb_web_first_frame_ms()  when the first frame was presented, in ms after the page started; -1 before
//   fb_web_bench(scene, n)   loads the scene and times n frames, each from its step to the finished drawing:
//                            "median p90" in ms
#include "app/runner.h"
#include "platform/audio/audio.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/text.h"
#include "platform/services/services.h"
#include "platform/store/flush.h"
#include "platform/store/prefs.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "scenes/catalogue.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cstdlib>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <string>
#include <vector>

namespace fb {

namespace {

constexpr const char* kStoreFolder = "/prefs";

struct WebGame {
    World world;
    Window window;
    double firstFrameMs = -1.0;
    std::string reply; // the last answer handed to the page, alive until the next call
};

// The page holds one game for its life; the store must be loaded before it exists.
std::unique_ptr<WebGame>& game() {
    static std::unique_ptr<WebGame> g;
    return g;
}

// Escape: a toy goes back to the selection, the selection to the main menu; a page cannot close itself.
void goBack(World& w) {
    if (w.activeSceneName() == "Selection")
        w.loadScene(0);
    else if (w.activeSceneIndex() != 0)
        w.loadScene("Selection");
}

bool softwareWebGl() {
    // clang-format off
    return EM_ASM_INT({
        try {
            const gl = document.createElement('canvas').getContext('webgl2');
            const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
            const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : '';
            const lose = gl && gl.getExtension('WEBGL_lose_context');
            if (lose) lose.loseContext();
            return /SwiftShader|llvmpipe|softpipe/i.test(name) ? 1 : 0;
        } catch (e) {
            return 0;
        }
    }) != 0;
    // clang-format on
}

void frame() {
    WebGame& g = *game();
    if (!g.window.frame()) {
        emscripten_cancel_main_loop();
        return;
    }
    if (g.firstFrameMs < 0.0 && g.window.frames() > 0) {
        g.firstFrameMs = emscripten_get_now();
        // The first frame baked the font's atlas into the store's folder, if it was not there.
        if (!prefs().path().empty()) flushStoreFile(prefs().path());
    }
}

} // namespace

} // namespace fb

using namespace fb;

extern "C" {

EMSCRIPTEN_KEEPALIVE void fb_web_start(int storage) {
    if (game()) return;
    if (storage) {
        openPrefs(std::string(kStoreFolder) + "/prefs.sqlite");
        // The font's baked atlas is kept beside the preferences, as on the desktop: a reload skips the bake.
        Font::setCacheFolder(kStoreFolder);
    } else
        Log::write("This browser gives the page no storage: preferences are kept in memory until it closes");
    Audio::setDeviceByDefault(true);
    auto g = std::make_unique<WebGame>();
    World& w = g->world;
    w.random().seed(static_cast<uint32_t>(emscripten_get_now() * 1000.0));
    w.system<Services>().useBrowserBackends();
    if (!w.loadSceneNow(SceneList::all().front().name)) return;
    // The canvas takes the size the page's style gives it; the drawing follows it at the screen's density.
    double cssW = 540, cssH = 960;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    WindowOptions wo;
    wo.width = std::max(1, static_cast<int>(cssW));
    wo.height = std::max(1, static_cast<int>(cssH));
    wo.hostPaced = true;
    // Multisampling on a software rasteriser costs about a frame; the desktop leaves it off there too. The
    // browser names its rasteriser only through the debug extension.
    if (softwareWebGl()) wo.msaaSamples = 0;
    wo.onBack = [&w] { goBack(w); };
    if (!g->window.open(w, wo)) {
        Log::write("The game could not start: this browser has no WebGL 2");
        return;
    }
    game() = std::move(g);
    emscripten_set_main_loop(frame, 0, 0);
}

EMSCRIPTEN_KEEPALIVE const char* fb_web_dump() {
    if (!game()) return "null";
    game()->reply = dumpWorld(game()->world);
    return game()->reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* fb_web_point(const char* name) {
    if (!game()) return "";
    WebGame& g = *game();
    World& w = g.world;
    g.reply.clear();
    Object* o = w.find(name);
    if (!o) return "";
    Vec2 p(0.0f);
    bool found = false;
    if (Ui* ui = w.findSystem<Ui>()) {
        ui->layout();
        if (auto r = ui->screenRect(*o)) p = r->center(), found = true;
    }
    if (!found) {
        Camera* cam = w.mainCamera();
        if (!cam) return "";
        // The middle of its collider, where a finger aims.
        Vec3 at = o->position();
        if (auto* c = o->get<Collider>()) at = o->transformPoint(c->center);
        const Vec3 s = cam->worldToScreen(at);
        p = Vec2(s.x, s.y);
    }
    // Drawable pixels from the bottom-left to CSS pixels from the top-left.
    const Vec2 size = g.window.drawableSize();
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    if (size.x <= 0 || size.y <= 0) return "";
    g.reply = std::to_string(p.x / size.x * cssW) + " " + std::to_string((1.0 - p.y / size.y) * cssH);
    return g.reply.c_str();
}

EMSCRIPTEN_KEEPALIVE double fb_web_first_frame_ms() {
    return game() ? game()->firstFrameMs : -1.0;
}

EMSCRIPTEN_KEEPALIVE const char* fb_web_bench(const char* scene, int frames) {
    if (!game() || frames <= 0) return "";
    WebGame& g = *game();
    World& w = g.world;
    if (!w.loadSceneNow(scene)) return "";
    const Vec2 size = g.window.drawableSize();
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    std::vector<double> times;
    times.reserve(static_cast<size_t>(frames));
    // The first frame loads what the scene draws; it is not counted.
    for (int i = 0; i <= frames; ++i) {
        const double t0 = emscripten_get_now();
        w.step(1.0f / 60.0f);
        g.window.renderer().render(w, width, height, 0);
        // A pixel read back waits for the frame to be drawn; a browser's glFinish does not.
        unsigned char pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        if (i > 0) times.push_back(emscripten_get_now() - t0);
    }
    FrameStats stats;
    frameTimeStats(times, stats);
    g.reply = std::to_string(stats.medianMs) + " " + std::to_string(stats.p90Ms);
    return g.reply.c_str();
}

} // extern "C"

int main() {
    // The page is the display: without a name the window code would take SDL's offscreen driver.
    setenv("SDL_VIDEODRIVER", "emscripten", 1);
    registerGame();
    Log::setEcho(true);
    // The preference folder lives in IndexedDB; reading it is asynchronous, so the game starts in its answer.
    // clang-format off
    EM_ASM({
        const start = function(ok) { Module.ccall('fb_web_start', null, ['number'], [ok ? 1 : 0]); };
        try {
            if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
            FS.mkdir(UTF8ToString($0));
            FS.mount(IDBFS, {}, UTF8ToString($0));
            FS.syncfs(true, function(err) { start(!err); });
        } catch (e) {
            start(false);
        }
    }, kStoreFolder);
    // clang-format on
    return 0;
}
