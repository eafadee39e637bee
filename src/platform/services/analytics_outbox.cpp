/*
 * Builds one JSON line per analytics call and hands it to append, which does all the file work.
 * The first append creates the folder and counts what is on disk; every append then makes room if
 * a limit would be passed, and opens, writes and closes the file. lines_ and bytes_ mirror the
 * file so the limits can be checked without reading it, and whatever changes the file must keep
 * both in step. A failed write loses that event and is reported through the log.
 */
#include "platform/services/analytics_outbox.h"

#include "platform/core/log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fb {

namespace fs = std::filesystem;

std::string jsonString(std::string_view s) {
    std::string out = "\"";
    static const char* hex = "0123456789abcdef";
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence passes as it is (no overlongs, no surrogates, nothing past U+10FFFF).
        size_t n = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c <= 0xdf ? 2 : 0;
        // The chain above gives these bytes 3 because they pass its 0xe0 test, yet none of them
        // can start a sequence.
        if (c >= 0xf5) n = 0;
        // The length is checked before the following bytes are read. A sequence cut short by the
        // end of the text fails here, so a final e2 82 becomes two replacement characters.
        bool ok = n > 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k)
            ok = (static_cast<unsigned char>(s[i + k]) & 0xc0) == 0x80;
        // For these four lead bytes the range limits show only in the second byte. For example, ed
        // a0 80 would decode to the surrogate U+D800, so it is refused and yields three
        // replacements.
        if (ok && n >= 3) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            if (c == 0xe0 && c1 < 0xa0) ok = false;
            if (c == 0xed && c1 >= 0xa0) ok = false;
            if (c == 0xf0 && c1 < 0x90) ok = false;
            if (c == 0xf4 && c1 >= 0x90) ok = false;
        }
        if (ok) {
            out.append(s.substr(i, n));
            i += n;
        } else {
            out += "\\ufffd";
            ++i;
        }
    }
    out += '"';
    return out;
}

namespace {
double unixTime() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string number(double t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.3f", t);
    return buf;
}
} // namespace

// Touches no file: the folder and the count wait for the first append, so lineCount() is 0 until
// then even if an earlier run left lines.
OutboxAnalytics::OutboxAnalytics(std::string path, std::function<double()> clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : std::function<double()>(unixTime)) {}

void OutboxAnalytics::initialize() {
    append("{\"event\":\"initialize\",\"time\":" + number(clock_()) + "}");
}

void OutboxAnalytics::progressionStart(const std::string& name) {
    append("{\"event\":\"progression_start\",\"name\":" + jsonString(name) + ",\"time\":" + number(clock_()) +
           "}");
}

// Counts what an earlier run left. A last line without its newline (the process died mid-write) is cut off,
// so the next line does not run into it.
void OutboxAnalytics::load() {
    // Set before the early return, so a missing file also counts as loaded, with both counters
    // left at 0.
    loaded_ = true;
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    std::ifstream in(path_, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // For "a\nb\nc" the last newline is at 3, so whole is 4, the "c" is cut off and two lines are
    // counted. With no newline at all, whole is 0 and everything goes.
    const size_t lastNewline = data.rfind('\n');
    const size_t whole = lastNewline == std::string::npos ? 0 : lastNewline + 1;
    if (whole != data.size()) fs::resize_file(path_, whole, ec);
    bytes_ = whole;
    lines_ = 0;
    for (size_t i = 0; i < whole; ++i)
        lines_ += data[i] == '\n';
}

void OutboxAnalytics::dropOldestHalf() {
    std::ifstream in(path_, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(std::move(l));
    // Closed before the rename below, since Windows can refuse to replace a file that is still
    // open.
    in.close();
    // The odd line is dropped: of 5 lines the newest 2 stay, and a single line is not kept.
    size_t keepFrom = lines.size() - lines.size() / 2;
    size_t bytes = 0;
    for (size_t i = keepFrom; i < lines.size(); ++i)
        bytes += lines[i].size() + 1;
    // Half the lines may still hold more than half the bytes when the recent ones are long, so
    // more of the oldest go until the rest fits in 128 KiB.
    while (keepFrom < lines.size() && bytes > kMaxBytes / 2)
        bytes -= lines[keepFrom++].size() + 1;
    // Written aside and renamed over, so a crash leaves the old file or the new one, never half of each.
    const std::string tmp = path_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (size_t i = keepFrom; i < lines.size(); ++i)
            out << lines[i] << '\n';
        if (!out) return;
    }
    std::error_code ec;
    fs::rename(tmp, path_, ec);
    if (ec) return;
    // Updated only once the rename has succeeded; until then the old file is in place and the old
    // counts describe it.
    lines_ = lines.size() - keepFrom;
    bytes_ = bytes;
}

void OutboxAnalytics::append(const std::string& line) {
    if (!loaded_) {
        std::error_code ec;
        const fs::path dir = fs::path(path_).parent_path();
        if (!dir.empty()) fs::create_directories(dir, ec);
        load();
    }
    // The added ones stand for the new line and its newline. With 1000 lines on file the oldest
    // 500 go first, leaving 501 after this write.
    if (lines_ + 1 > kMaxLines || bytes_ + line.size() + 1 > kMaxBytes) dropOldestHalf();
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fputc('\n', f) != EOF;
        // Buffered data may reach the disk only at the close, so its result counts as well. fclose
        // stands first in the expression so that it runs even when the write failed.
        ok = std::fclose(f) == 0 && ok;
    }
    if (!ok) {
        if (!failed_) Log::write("Analytics outbox cannot be written: " + path_);
        failed_ = true;
        return;
    }
    // A success re-arms the log message, so a later run of failures is reported once again.
    failed_ = false;
    ++lines_;
    bytes_ += line.size() + 1;
}

} // namespace fb
