// The process-wide preference store every behaviour reads and writes. It lives for the process, across
// scene loads; it stays in memory until the game opens its file.
#pragma once
#include "platform/store/store.h"

#include <string>

namespace fb {

PrefStore& prefs();
// Opens the store file (an empty path: the platform's per-user data folder). Replaces the current store.
void openPrefs(const std::string& path);
// A fresh in-memory store (tests).
void resetPrefsInMemory();

} // namespace fb
