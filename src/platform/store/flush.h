// After the store committed a write: on a file system that is only a copy in memory (a browser's, backed by
// IndexedDB) the copy is written through to its backing store; on the desktop a commit is already durable and
// this does nothing. flush_web.cpp is the browser's.
#pragma once
#include <string>

namespace fb {

void flushStoreFile(const std::string& path);

} // namespace fb
