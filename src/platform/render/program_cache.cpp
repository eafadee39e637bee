// Program binaries on disk: one file a program, named by a hash of its sources.
//   header: magic (with the format's version), the binary's GL format, the sources' hash, the binary's hash,
//           the binary's length, the driver's length; then the driver ("vendor\nrenderer\nversion") and the
//           binary. In this machine's layout: a cache, never moved between machines.
#include "platform/render/program_cache.h"

#include "platform/core/hash.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fb::gl {

namespace {

std::string gFolder;
ProgramCache::Stats gStats;

constexpr char kMagic[8] = {'F', 'B', 'G', 'L', 'P', 'R', 'G', '1'};
constexpr char kPrefix[] = "glprog-";
constexpr char kSuffix[] = ".bin";
constexpr uint32_t kMaxDriverText = 1024;

// Goes to disk as raw bytes, so a change to the order or size of its fields needs a new kMagic, or
// old entries would be misread. The fields start at bytes 8, 12, 16, 24, 32 and 36 after the
// magic, 40 bytes in all with no padding.
struct Header {
    char magic[8];
    uint32_t binaryFormat;
    uint32_t binaryLength;
    uint64_t sourceHash;
    uint64_t binaryHash;
    uint32_t driverLength;
    uint32_t reserved;
};
static_assert(std::is_trivially_copyable_v<Header>);

uint64_t sourceHash(const std::string& vs, const std::string& fs) {
    // The length between them, so no split of the same text into two stages hashes alike.
    const uint64_t n = vs.size();
    // Each call carries on from the hash before it. "ab" with "c" and "a" with "bc" join to the
    // same text, but feed in the lengths 2 and 1.
    uint64_t h = fnv1a(vs.data(), vs.size());
    h = fnv1a(&n, sizeof n, h);
    return fnv1a(fs.data(), fs.size(), h);
}

// Needs a current GL context. A string GL does not give counts as empty but still gets its
// newline, so the three parts keep their places.
std::string driverText() {
    std::string out;
    for (GLenum e : {GL_VENDOR, GL_RENDERER, GL_VERSION}) {
        const char* s = reinterpret_cast<const char*>(glGetString(e));
        out += s ? s : "";
        out += '\n';
    }
    return out;
}

// At most kMaxEntries files of ours in the folder, kMaxTotalBytes together: the least recently written go.
void prune() {
    namespace fs = std::filesystem;
    std::error_code ec;
    struct Entry {
        fs::file_time_type written;
        fs::path path;
        uintmax_t size;
        bool operator<(const Entry& o) const { return written < o.written; }
    };
    std::vector<Entry> entries;
    uintmax_t total = 0;
    // The error-code form of increment ends the loop on failure instead of throwing; the entries
    // gathered so far are still pruned.
    for (fs::directory_iterator it(gFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // sizeof kSuffix counts the terminating zero, 5 for ".bin", so the compare takes the last
        // 4 characters. Files of other names in the folder are neither counted nor removed.
        if (name.rfind(kPrefix, 0) != 0 || name.size() < sizeof kSuffix ||
            name.compare(name.size() - (sizeof kSuffix - 1), sizeof kSuffix - 1, kSuffix) != 0)
            continue;
        std::error_code tec, sec;
        const auto t = fs::last_write_time(it->path(), tec);
        const uintmax_t size = fs::file_size(it->path(), sec);
        // A file whose time or size cannot be read, perhaps because another process just removed
        // it, is left out of both totals.
        if (tec || sec) continue;
        entries.push_back({t, it->path(), size});
        total += size;
    }
    std::sort(entries.begin(), entries.end());
    size_t count = entries.size();
    for (const Entry& e : entries) {
        // Both limits must hold before the loop stops: with 257 small entries the oldest goes, and
        // the count of 256 then ends it.
        if (count <= static_cast<size_t>(ProgramCache::kMaxEntries) &&
            total <= static_cast<uintmax_t>(ProgramCache::kMaxTotalBytes))
            break;
        fs::remove(e.path, ec);
        --count;
        total -= e.size;
    }
}

} // namespace

void ProgramCache::setFolder(std::string folder) {
    // pathFor joins folder and file name directly, so the slash has to be there already.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    gFolder = std::move(folder);
}

const std::string& ProgramCache::folder() {
    return gFolder;
}

ProgramCache::Stats ProgramCache::stats() {
    return gStats;
}

bool ProgramCache::driverKeeps() {
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

std::string ProgramCache::pathFor(const std::string& vs, const std::string& fs) {
    if (gFolder.empty()) return {};
    // The name takes 7 + 16 + 4 characters and a terminating zero, 28 of the 48 bytes.
    char name[48];
    std::snprintf(name, sizeof name, "%s%016llx%s", kPrefix,
                  static_cast<unsigned long long>(sourceHash(vs, fs)), kSuffix);
    return gFolder + name;
}

GLuint ProgramCache::load(const std::string& vs, const std::string& fs) {
    const std::string path = pathFor(vs, fs);
    if (path.empty()) return 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    // Asked only once the file is open, so a plain miss costs no GL calls and is not counted as
    // rejected.
    const std::string driver = driverText();
    Header h{};
    std::string storedDriver;
    std::vector<uint8_t> binary;
    // The checks run left to right and stop at the first failure, so a short read never reaches
    // the comparisons. Both lengths are bounded here because they size the buffers below.
    bool ok = std::fread(&h, sizeof h, 1, f) == 1 && std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 &&
              h.sourceHash == sourceHash(vs, fs) && h.driverLength == driver.size() &&
              h.driverLength <= kMaxDriverText && h.binaryLength > 0 &&
              h.binaryLength <= static_cast<uint64_t>(kMaxBytes);
    if (ok) {
        storedDriver.resize(h.driverLength);
        binary.resize(h.binaryLength);
        // Reads follow the file's order, and the driver must match before the binary is read. The
        // fgetc must meet the end of the file, so an entry with extra bytes is refused like one
        // cut short.
        ok = std::fread(storedDriver.data(), 1, storedDriver.size(), f) == storedDriver.size() &&
             storedDriver == driver && std::fread(binary.data(), 1, binary.size(), f) == binary.size() &&
             std::fgetc(f) == EOF && fnv1a(binary.data(), binary.size()) == h.binaryHash;
    }
    std::fclose(f);
    if (!ok) {
        ++gStats.rejected;
        return 0;
    }
    GLuint p = glCreateProgram();
    glProgramBinary(p, h.binaryFormat, binary.data(), static_cast<GLsizei>(binary.size()));
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    // Drains every pending error, so none is left for a later check to take for its own.
    while (glGetError() != GL_NO_ERROR) {
        linked = 0; // a format the driver no longer takes
    }
    if (!linked) {
        glDeleteProgram(p);
        ++gStats.rejected;
        return 0;
    }
    ++gStats.loaded;
    return p;
}

void ProgramCache::keep(GLuint p, const std::string& vs, const std::string& fs) {
    const std::string path = pathFor(vs, fs);
    if (path.empty() || !driverKeeps()) return;
    GLint length = 0;
    // length stays 0 if the query fails, and the next line then gives up.
    glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || length > kMaxBytes) return;
    std::vector<uint8_t> binary(static_cast<size_t>(length));
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(p, length, &got, &format, binary.data());
    // The driver may write fewer bytes than it announced; the buffer is cut to that count before
    // it is hashed and stored.
    if (glGetError() != GL_NO_ERROR || got <= 0 || got > length) return;
    binary.resize(static_cast<size_t>(got));
    const std::string driver = driverText();
    // The same limit as in load, which would refuse a longer text on every start.
    if (driver.size() > kMaxDriverText) return;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.binaryFormat = format;
    h.binaryLength = static_cast<uint32_t>(binary.size());
    h.sourceHash = sourceHash(vs, fs);
    h.binaryHash = fnv1a(binary.data(), binary.size());
    h.driverLength = static_cast<uint32_t>(driver.size());
    // The order must match load's reads: header, driver, binary. A short write makes the lambda
    // return false, and the entry then counts as not written.
    const bool ok = replaceFile(path, [&](FILE* f) {
        return std::fwrite(&h, sizeof h, 1, f) == 1 &&
               std::fwrite(driver.data(), 1, driver.size(), f) == driver.size() &&
               std::fwrite(binary.data(), 1, binary.size(), f) == binary.size();
    });
    if (!ok) return;
    ++gStats.written;
    // Runs after the write, so the new entry counts towards the limits and, as the latest written,
    // is the last in line to go.
    prune();
}

} // namespace fb::gl
