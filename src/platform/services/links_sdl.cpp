/*
 * Passes a link to launch_ only after isOpenableLink has accepted it, so a launcher supplied by
 * the caller, such as the browser build's, gets the same checks as the default one.
 */
#include "platform/services/links_sdl.h"

#include "platform/core/log.h"

#include <SDL.h>

namespace fb {

SdlLinks::SdlLinks(std::function<int(const char*)> launch) : launch_(std::move(launch)) {
    if (!launch_) launch_ = [](const char* url) { return SDL_OpenURL(url); };
}

bool SdlLinks::open(const std::string& url) {
    if (!isOpenableLink(url)) {
        // The refused text goes to the log with its control characters shown, never acted on.
        std::string shown;
        // At most 200 bytes are shown, and a newline comes out as \x0a, so a refused link cannot
        // break the log line in two.
        for (char c : url.substr(0, 200)) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f) {
                static const char* hex = "0123456789abcdef";
                shown += "\\x";
                shown += hex[u >> 4];
                shown += hex[u & 15];
            } else {
                shown += c;
            }
        }
        Log::write("Link refused (only http and https open): \"" + shown + "\"");
        return false;
    }
    // The launcher reports success as 0, as SDL_OpenURL does.
    return launch_(url.c_str()) == 0;
}

} // namespace fb
