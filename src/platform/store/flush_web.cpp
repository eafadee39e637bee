#include "platform/store/flush.h"

#include <emscripten.h>

namespace fb {

// One sync at a time: a write during a sync asks for one more after it, which carries every write since.
void flushStoreFile(const std::string&) {
    // clang-format off
    EM_ASM({
        const state = Module.fbStoreSync || (Module.fbStoreSync = {running: false, again: false, count: 0});
        const run = function() {
            state.running = true;
            state.again = false;
            FS.syncfs(false, function(err) {
                state.running = false;
                if (err) console.warn('fidgetbox: preferences not saved to the browser (' + err + ')');
                else ++state.count;
                if (state.again) run();
            });
        };
        if (state.running) state.again = true;
        else run();
    });
    // clang-format on
}

} // namespace fb
