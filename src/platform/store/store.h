// The persistent preference store: small typed values kept in one SQLite file.
// Reads come from memory only; every write is committed before it returns, so it survives a killed process.
//
// Faults. Only a file SQLite calls corrupt or not a database, or one that holds something other than this
// store, is ever moved aside. Anything else (a full disk, a file-size limit, a read-only folder, a directory
// at the path, another copy of the game using the file) leaves the file as it is: the store plays on with
// the values it could read, keeps changes in memory and says so in one log line. Where the fault may pass
// (a full disk, a size limit) every later write, and closing the store, tries again; the first one that
// works saves everything that was kept.
//
// One copy writes. The first store to open a file holds a lock on it for its life; a second copy (another
// process, or another store in this one) reads the values and keeps its changes for its run, so no
// read-modify-write of one copy is ever overwritten by the other's.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fb {

class PrefStore {
  public:
    // Opens or creates the store at `path`. Never throws: an unreadable file is renamed aside
    // (path + ".bad", ".bad.N") and a fresh store started; every other fault is above. Each writes one
    // log line.
    explicit PrefStore(const std::string& path);
    PrefStore(); // in memory only
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Absent keys, or keys holding another type, read as the type's default.
    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    // A set replaces whatever the key held, including its type.
    void setInt(std::string_view key, int32_t v);
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string_view v);

    struct Entry {
        std::string key;
        enum class Type { Int, Float, String } type;
        int32_t i;
        float f;
        std::string s;
    };
    std::vector<Entry> entries() const; // sorted by key
    // The file this run writes to, or "" when changes stay in memory for the whole run.
    const std::string& path() const { return path_; }
    // prefs.sqlite in dataFolder().
    static std::string defaultPath();
    // The per-user data folder, ~/.local/share/fidgetbox/ (under XDG_DATA_HOME when set), made if missing,
    // with the slash. Builds before kept their files one level deeper, in fidgetbox/fidgetbox/: on the first
    // call those move up. A store already in the new place wins, and the old one is then left where it is.
    static std::string dataFolder();

    // The write-ahead log is folded into the file every this many pages, and cut back to this size.
    static constexpr int kCheckpointPages = 16;
    static constexpr long kWalSizeLimit = 64 * 1024;

  private:
    // Alternative index is the type code stored in the file (0 int, 1 float, 2 string).
    using Value = std::variant<int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    // Unreadable: corrupt or not this store (moved aside). Transient: full disk or I/O (retried later).
    enum class OpenResult { Ok, Unreadable, CannotCreate, Busy, InUse, ReadOnly, Transient };

    OpenResult open(const std::string& path, bool existed, Values& read, std::string& error);
    void openOrKeepAside(const std::string& path, bool existed);
    bool reopen();
    void closeDb();
    bool writeRow(const std::string& key, const Value& value);
    bool writeUnsaved(std::string* error = nullptr);
    void persist(const std::string& key);
    template <class T> void set(std::string_view key, T&& value);

    Values values_;
    // Keys whose last write did not reach the file; retried with the next write.
    std::set<std::string, std::less<>> unsaved_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int lockFd_ = -1;        // holds the one-writer lock on the file while db_ is open
    bool retryOpen_ = false; // the file could not be opened for a reason that may pass
    bool writeFailureLogged_ = false;
};

} // namespace fb
