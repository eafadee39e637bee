// Where the program's own files are: the folder of the running binary and the data installed beside it.
#pragma once
#include <string>

namespace fb {

// The folder holding the running binary, with a trailing '/'; empty when the platform cannot say.
std::string programFolder();

// The first of `relative` beside the binary or in ../share/fidgetbox/ from it that exists, as a folder path
// with a trailing '/'; empty when neither does.
std::string programData(const std::string& relative);

} // namespace fb
