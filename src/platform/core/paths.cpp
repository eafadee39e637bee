/*
 * Finds the program's folder and data through SDL and the file system, and replaces files by way
 * of a temporary neighbour.
 */
#include "platform/core/paths.h"

#include <SDL.h>

#include <filesystem>
#include <unistd.h>

namespace fb {

std::string programFolder() {
    char* p = SDL_GetBasePath();
    std::string out = p ? p : "";
    // SDL hands over ownership of the string, so it is freed once copied.
    SDL_free(p);
    return out;
}

std::string programData(const std::string& relative) {
    const std::string base = programFolder();
    if (base.empty()) return {};
    for (const std::string& dir : {base + relative, base + "../share/fidgetbox/" + relative}) {
        // With an error code, a failed lookup counts as not found instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) return dir.back() == '/' ? dir : dir + '/';
    }
    return {};
}

bool replaceFile(const std::string& path, const std::function<bool(FILE*)>& write) {
    const std::string tmp = path + "." + std::to_string(getpid()) + ".part";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = write(f);
    // fclose comes first so the file is closed even after a failed write; buffered data may also
    // fail only here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace fb
