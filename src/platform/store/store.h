// The persistent preference store: small typed values kept in one SQLite file.
// Reads come from memory only; every write is committed before it returns, so it survives a killed process.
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
    // (path + ".bad", ".bad.N") and a fresh store started; if no file can be made at all the store
    // lives in memory only. Either case writes one log line.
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
    std::vector<Entry> entries() const;               // sorted by key
    const std::string& path() const { return path_; } // "" when in memory only
    static std::string defaultPath();

  private:
    // Alternative index is the type code stored in the file (0 int, 1 float, 2 string).
    using Value = std::variant<int32_t, float, std::string>;
    enum class OpenResult { Ok, Unreadable, CannotCreate, Busy };

    OpenResult open(const std::string& path, bool existed, std::string& error);
    void closeDb();
    bool writeRow(const std::string& key, const Value& value);
    void persist(const std::string& key);
    template <class T> void set(std::string_view key, T&& value);

    std::map<std::string, Value, std::less<>> values_;
    // Keys whose last write did not reach the file; retried with the next write.
    std::set<std::string, std::less<>> unsaved_;
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool writeFailureLogged_ = false;
};

} // namespace fb
