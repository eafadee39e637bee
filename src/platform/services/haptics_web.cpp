#include "platform/services/haptics_web.h"

#include "platform/services/links_sdl.h"

#include <emscripten.h>

namespace fb {

namespace {

// The browser may lack the API, or refuse it (no user gesture yet, a frame without permission): never an
// error.
void vibrate(const int* spans, int count) {
    // clang-format off
    EM_ASM({
        if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return;
        const spans = [];
        for (let i = 0; i < $1; ++i) spans.push(HEAP32[($0 >> 2) + i]);
        try {
            navigator.vibrate(spans.length === 1 ? spans[0] : spans);
        } catch (e) {
        }
    }, spans, count);
    // clang-format on
}

// The pattern navigator.vibrate takes (on, off, on... in ms) for spans that start with an off span; a span of
// amplitude 0 is silent, so it joins the pause around it.
std::vector<int> vibratePattern(const std::vector<int>& timings, const std::vector<int>& amplitudes) {
    const bool perSpan = amplitudes.size() == timings.size();
    std::vector<int> out;
    for (size_t i = 0; i < timings.size(); ++i) {
        const int ms = timings[i] > 0 ? timings[i] : 0;
        const bool on = i % 2 == 1 && (!perSpan || amplitudes[i] > 0);
        if (out.empty()) {
            if (on) out.push_back(ms); // a leading pause: vibrate starts at once anyway
            continue;
        }
        const bool lastOn = out.size() % 2 == 1;
        if (on == lastOn)
            out.back() += ms;
        else
            out.push_back(ms);
    }
    if (out.size() % 2 == 0 && !out.empty()) out.pop_back(); // a trailing pause changes nothing
    return out;
}

} // namespace

void WebHaptics::pulse(int milliseconds, int amplitude) {
    if (milliseconds <= 0 || amplitude <= 0) return;
    vibrate(&milliseconds, 1);
}

void WebHaptics::pattern(const std::vector<int>& timings, const std::vector<int>& amplitudes) {
    const std::vector<int> spans = vibratePattern(timings, amplitudes);
    if (!spans.empty()) vibrate(spans.data(), static_cast<int>(spans.size()));
}

void WebHaptics::cancel() {
    const int none = 0;
    vibrate(&none, 1);
}

namespace {

// A new tab that cannot reach back into the game's page.
int openInNewTab(const char* url) {
    // clang-format off
    return EM_ASM_INT({
        try {
            window.open(UTF8ToString($0), '_blank', 'noopener,noreferrer');
            return 0;
        } catch (e) {
            return -1;
        }
    }, url);
    // clang-format on
}

} // namespace

void Services::useBrowserBackends() {
    haptics = std::make_unique<WebHaptics>();
    // The same checks as the desktop's links (http and https only), opened in a new tab.
    links = std::make_unique<SdlLinks>(openInNewTab);
}

} // namespace fb
