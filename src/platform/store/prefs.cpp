#include "platform/store/prefs.h"

#include <memory>

namespace fb {

namespace {
std::unique_ptr<PrefStore>& slot() {
    static std::unique_ptr<PrefStore> store;
    return store;
}
} // namespace

PrefStore& prefs() {
    auto& s = slot();
    if (!s) s = std::make_unique<PrefStore>();
    return *s;
}

void openPrefs(const std::string& path) {
    const std::string p = path.empty() ? PrefStore::defaultPath() : path;
    auto& s = slot();
    s.reset(); // close the old file before a new one may open the same path
    s = p.empty() ? std::make_unique<PrefStore>() : std::make_unique<PrefStore>(p);
}

void resetPrefsInMemory() {
    auto& s = slot();
    s.reset();
    s = std::make_unique<PrefStore>();
}

} // namespace fb
