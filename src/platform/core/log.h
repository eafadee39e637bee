// The engine log: plain lines, printed and kept so tests and the runner's dump can read them.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace fb {

class Log {
  public:
    // Writes one line. Kept lines are bounded so an endless toy cannot grow memory without end.
    static void write(std::string_view line);
    static const std::vector<std::string>& lines() { return lines_; }
    static void clear() { lines_.clear(); }
    // Echo to standard output (the runner turns it on; tests leave it off).
    static void setEcho(bool echo) { echo_ = echo; }
    static bool contains(std::string_view text);

    static constexpr size_t kMaxLines = 10000;

  private:
    static inline std::vector<std::string> lines_;
    static inline bool echo_ = false;
};

// Formats a float the way the game's log lines show numbers: shortest text that reads back the same.
std::string formatNumber(float value);

} // namespace fb
