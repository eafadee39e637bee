// Linked programs kept on disk as the driver's own binaries (glGetProgramBinary), so a later start links
// them from there instead of compiling their sources again. An entry is outside input: it is used only when
// its header names this format, this GL vendor, renderer and version and the very sources and defines asked
// for, and its bytes are whole; anything else (or a binary the driver refuses) is built from the sources and
// the entry written again. Entries are written beside and renamed into place, one file a program, at most
// kMaxBytes each and kMaxEntries or kMaxTotalBytes in all (the least recently written go first).
#pragma once
#include <GLES3/gl3.h>

#include <string>

namespace fb::gl {

class ProgramCache {
  public:
    static constexpr int kMaxEntries = 256;
    static constexpr long kMaxBytes = 1L << 20;
    static constexpr long kMaxTotalBytes = 16L << 20;

    // For every program the process builds; empty (the default) keeps and reads nothing.
    static void setFolder(std::string folder);
    static const std::string& folder();

    // A program linked from the entry for these two full stage sources, or 0 when there is none to use.
    static GLuint load(const std::string& vs, const std::string& fs);
    // Keeps the linked program `p` as the entry for these sources (nothing when the driver offers no
    // binaries or the folder is unset).
    static void keep(GLuint p, const std::string& vs, const std::string& fs);
    // Whether the driver can hand out program binaries at all (asked once a context).
    static bool driverKeeps();

    // What the cache did so far in this process, for tests and the start-up figures.
    struct Stats {
        int loaded = 0;   // programs linked from an entry
        int rejected = 0; // entries found but not used: damaged, foreign, or refused by the driver
        int written = 0;  // entries written
    };
    static Stats stats();
    // The entry's file for these sources (empty when no folder is set).
    static std::string pathFor(const std::string& vs, const std::string& fs);
};

} // namespace fb::gl
