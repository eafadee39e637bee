// Where the program's own files are: the folder of the running binary and the data installed beside it.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

namespace fb {

// The folder holding the running binary, with a trailing '/'; empty when the platform cannot say.
std::string programFolder();

// The first of `relative` beside the binary or in ../share/fidgetbox/ from it that exists, as a folder path
// with a trailing '/'; empty when neither does.
std::string programData(const std::string& relative);

// Writes `path` through `write` into a file beside it, renamed into place only when every write succeeded, so
// a reader never sees half a file; the process id in the temporary name keeps two runs apart. False (and no
// file left behind) when anything failed.
bool replaceFile(const std::string& path, const std::function<bool(FILE*)>& write);

} // namespace fb
