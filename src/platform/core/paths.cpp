#include "platform/core/paths.h"

#include <SDL.h>

#include <filesystem>

namespace fb {

std::string programFolder() {
    char* p = SDL_GetBasePath();
    std::string out = p ? p : "";
    SDL_free(p);
    return out;
}

std::string programData(const std::string& relative) {
    const std::string base = programFolder();
    if (base.empty()) return {};
    for (const std::string& dir : {base + relative, base + "../share/fidgetbox/" + relative}) {
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) return dir.back() == '/' ? dir : dir + '/';
    }
    return {};
}

} // namespace fb
