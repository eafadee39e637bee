/*
 * Keeps log lines in a static list, optionally echoes them to standard output, and searches the
 * lines still kept.
 */
#include "platform/core/log.h"

#include <charconv>

namespace fb {

void Log::write(std::string_view line) {
    // At 10000 lines the oldest 5000 go in one erase, so the shifting cost is not paid on every
    // write.
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 2);
    lines_.emplace_back(line);
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
}

bool Log::contains(std::string_view text) {
    for (const auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::string formatNumber(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

} // namespace fb
