#include "platform/store/store.h"

#include "platform/core/log.h"
#include "platform/store/flush.h"

#include <SDL.h>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace fb {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTableBody = "kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value ANY) STRICT";

bool pathExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string dbError(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
}

// A write past a file-size limit would kill the process; with the signal ignored it is a failed write, which
// the store survives like a full disk. A handler someone else installed is left alone.
void ignoreFileSizeSignal() {
    struct sigaction old {};
    if (sigaction(SIGXFSZ, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

bool isCorrupt(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The folder or the file refuses writes (as root only a read-only mount does).
bool isReadOnlyPlace(const std::string& path) {
    auto refuses = [](const std::string& p) {
        return ::access(p.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
    };
    std::string dir = fs::path(path).parent_path().string();
    if (dir.empty()) dir = ".";
    return refuses(dir) || (pathExists(path) && refuses(path));
}

std::string uriEscaped(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// Runs one statement and checks every row it returns against `row`; false on any error or rejected row.
template <class RowCheck> int query(sqlite3* db, const char* sql, RowCheck&& row, bool& rejected) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) break;
        if (!row(st)) {
            rejected = true;
            break;
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* st, int col) {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// Reads every value of a store this code wrote. Only this table (and its key index) may be present, created
// exactly as below, and every value must match its type; anything else sets `rejected` and names it in
// `what`.
template <class Values> int readRows(sqlite3* db, Values& out, bool& rejected, const char*& what) {
    const std::string expectedSql = "CREATE TABLE " + std::string(kTableBody);
    what = "unexpected table layout";
    bool hasTable = false;
    int rc = query(
        db, "SELECT type, name, sql FROM sqlite_schema",
        [&](sqlite3_stmt* st) {
            std::string type = columnText(st, 0), name = columnText(st, 1);
            if (type == "table" && name == "kv") return (hasTable = columnText(st, 2) == expectedSql);
            return type == "index" && name == "sqlite_autoindex_kv_1";
        },
        rejected);
    if (rc != SQLITE_OK || rejected || !hasTable) return rc;

    what = "a stored value does not match its type";
    return query(
        db, "SELECT key, type, value FROM kv",
        [&](sqlite3_stmt* st) {
            if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return false;
            int valueType = sqlite3_column_type(st, 2);
            sqlite3_int64 n = sqlite3_column_int64(st, 2);
            typename Values::mapped_type v;
            switch (sqlite3_column_int(st, 1)) {
            case 0:
                if (valueType != SQLITE_INTEGER || n < INT32_MIN || n > INT32_MAX) return false;
                v = static_cast<int32_t>(n);
                break;
            case 1:
                if (valueType != SQLITE_INTEGER || n < 0 || n > UINT32_MAX) return false;
                v = std::bit_cast<float>(static_cast<uint32_t>(n));
                break;
            case 2:
                if (valueType != SQLITE_TEXT) return false;
                v = columnText(st, 2);
                break;
            default:
                return false;
            }
            out.insert_or_assign(columnText(st, 0), std::move(v));
            return true;
        },
        rejected);
}

// Reads the values of a good file this run cannot write, by ways that need less and less of the folder: a
// plain read-only open; a wal-index in memory instead of the -shm file (which a full disk cannot hold); the
// file alone, ignoring locks and the log (a read-only folder with no -shm). Changes nothing and moves
// nothing: a read that fails here leaves the defaults.
template <class Values> bool readWithoutWriting(const std::string& path, Values& out) {
    for (int way = 0; way < 3; ++way) {
        sqlite3* db = nullptr;
        const std::string name = way == 2 ? "file:" + uriEscaped(path) + "?immutable=1" : path;
        const int flags = way == 1 ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 250);
            // Leaves the log for the next open that can write; a checkpoint now would write the file.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            if (way == 1) rc = sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        }
        Values read;
        bool rejected = false;
        const char* what = nullptr;
        if (rc == SQLITE_OK) rc = readRows(db, read, rejected, what);
        sqlite3_close(db);
        if (rc == SQLITE_OK && !rejected) {
            out = std::move(read);
            return true;
        }
    }
    return false;
}

} // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(const std::string& path) {
    ignoreFileSizeSignal();
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec && st.type() != fs::file_type::not_found) {
        Log::write("preference path " + path + " cannot be used (" + ec.message() +
                   "); it is left alone and changes are kept for this run");
        return;
    }
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        Log::write("preference path " + path + (fs::is_directory(st) ? " is a directory" : " is not a file") +
                   "; it is left alone and changes are kept for this run");
        return;
    }
    openOrKeepAside(path, pathExists(path));
}

void PrefStore::openOrKeepAside(const std::string& path, bool existed) {
    std::string error;
    const OpenResult r = open(path, existed, values_, error);
    switch (r) {
    case OpenResult::Ok:
        return;
    case OpenResult::Busy:
        Log::write("preference file " + path + " is locked by another process (" + error +
                   "); preferences will not be saved this run");
        return;
    case OpenResult::CannotCreate:
        Log::write("preference file " + path + " could not be created (" + error +
                   "); preferences will not be saved this run");
        return;
    case OpenResult::InUse:
        readWithoutWriting(path, values_);
        Log::write("preference file " + path +
                   " is in use by another copy of the game; its values were read, changes kept for this run");
        return;
    case OpenResult::ReadOnly:
        readWithoutWriting(path, values_);
        Log::write("preference file " + path + " cannot be written (" + error +
                   "), changes kept for this run");
        return;
    case OpenResult::Transient: {
        const bool read = readWithoutWriting(path, values_);
        path_ = path;
        retryOpen_ = true;
        writeFailureLogged_ = true;
        Log::write("preference file " + path + " cannot be opened for writing (" + error +
                   "); playing on with " + (read ? "the values read from it" : "defaults") +
                   ", changes are kept in memory and saved once writing works again");
        return;
    }
    case OpenResult::Unreadable:
        break;
    }

    // Unreadable: keep the old file for inspection, with its WAL or journal, which may hold its last
    // writes and would otherwise be deleted when the fresh file opens. Then start fresh.
    std::string aside = path + ".bad";
    for (int n = 1; pathExists(aside); ++n)
        aside = path + ".bad." + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
        Log::write("preference file " + path + " was unreadable (" + error +
                   ") and could not be kept aside (" + ec.message() +
                   "); preferences will not be saved this run");
        return;
    }
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code ignored;
        if (pathExists(path + suffix)) fs::rename(path + suffix, aside + suffix, ignored);
    }
    std::error_code ignored;
    fs::remove(path + "-shm", ignored); // only an index into the WAL just moved

    std::string freshError;
    if (open(path, false, values_, freshError) != OpenResult::Ok) {
        Log::write("preference file was unreadable and was kept aside at " + aside +
                   "; a fresh one could not be created (" + freshError +
                   "), so preferences will not be saved this run");
        return;
    }
    Log::write("preference file was unreadable and was kept aside at " + aside + "; starting with defaults");
}

PrefStore::~PrefStore() {
    // Last chance for writes a full disk held back.
    if (!unsaved_.empty() && (db_ || (retryOpen_ && reopen()))) writeUnsaved();
    closeDb();
}

void PrefStore::closeDb() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
    // Only after SQLite let go of the file: closing any descriptor of it drops the process's POSIX locks.
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

PrefStore::OpenResult PrefStore::open(const std::string& path, bool existed, Values& read,
                                      std::string& error) {
    read.clear();
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool rejected = false;
    const char* what = nullptr;

    auto fail = [&](int code) {
        error = rejected ? std::string(what) : dbError(db_, code);
        // A checkpoint on close would fold the WAL into a file we are about to keep aside as found.
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        closeDb();
        read.clear();
        // Only what SQLite calls damaged, or what is not this store, is unreadable; every other error says
        // nothing about the file and must leave it where it is.
        if (rejected || isCorrupt(code)) return existed ? OpenResult::Unreadable : OpenResult::CannotCreate;
        const int primary = code & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return OpenResult::Busy;
        if (primary == SQLITE_READONLY || primary == SQLITE_PERM || isReadOnlyPlace(path))
            return OpenResult::ReadOnly;
        if (primary == SQLITE_FULL || primary == SQLITE_IOERR) return OpenResult::Transient;
        return existed ? OpenResult::Transient : OpenResult::CannotCreate;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Another instance only ever holds the write lock for one short transaction.
    sqlite3_busy_timeout(db_, 250);

    // Opening succeeds on any bytes; the first real read is what tells garbage apart.
    what = "integrity check failed";
    rc = query(
        db_, "PRAGMA quick_check", [](sqlite3_stmt* st) { return columnText(st, 0) == "ok"; }, rejected);
    if (rc != SQLITE_OK || rejected) return fail(rc);

    // Read everything before changing the file, so a rejected file is kept aside exactly as found.
    rc = readRows(db_, read, rejected, what);
    if (rc != SQLITE_OK || rejected) return fail(rc);

    // One copy writes: a second one reads and keeps its changes, so neither overwrites what the other
    // counted. flock, not SQLite's own POSIX locks, so the two never meet.
    lockFd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        closeDb();
        read.clear();
        error = "in use by another copy";
        return OpenResult::InUse;
    }

    // WAL with synchronous=NORMAL: a commit is in the OS once it returns, which a killed process
    // cannot undo; only power loss can cost the last few writes. Frequent checkpoints keep the log small
    // under a full disk or a file-size limit.
    const std::string setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=" +
        std::to_string(kCheckpointPages) + "; PRAGMA journal_size_limit=" + std::to_string(kWalSizeLimit) +
        ";";
    rc = sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    const std::string create = "CREATE TABLE IF NOT EXISTS " + std::string(kTableBody);
    rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    path_ = path;
    return OpenResult::Ok;
}

// A file that could not be opened for writing, tried again. The file's values replace those read without
// writing (they may be older), except where this run has changed a key since.
bool PrefStore::reopen() {
    Values file;
    std::string error;
    const OpenResult r = open(path_, pathExists(path_), file, error);
    if (r == OpenResult::Transient || r == OpenResult::Busy) return false;
    retryOpen_ = false;
    if (r != OpenResult::Ok) {
        Log::write("preference file " + path_ + " can no longer be written (" + error +
                   "), changes kept for this run");
        path_.clear();
        return false;
    }
    for (auto& [key, value] : file)
        if (!unsaved_.contains(key)) values_.insert_or_assign(key, std::move(value));
    return true;
}

int32_t PrefStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* v = std::get_if<int32_t>(&it->second);
    return v ? *v : 0;
}

float PrefStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0.0f;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string PrefStore::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

template <class T> void PrefStore::set(std::string_view key, T&& value) {
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), Value(std::forward<T>(value))).first;
    else
        it->second = Value(std::forward<T>(value));
    persist(it->first);
}

void PrefStore::setInt(std::string_view key, int32_t v) {
    set(key, v);
}
void PrefStore::setFloat(std::string_view key, float v) {
    set(key, v);
}
void PrefStore::setString(std::string_view key, std::string_view v) {
    set(key, std::string(v));
}

bool PrefStore::writeRow(const std::string& key, const Value& value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
    if (const auto* i = std::get_if<int32_t>(&value)) sqlite3_bind_int(upsert_, 3, *i);
    // Stored as the bit pattern: exact for every float, where a REAL column would turn NaN into NULL.
    else if (const auto* f = std::get_if<float>(&value))
        sqlite3_bind_int64(upsert_, 3, std::bit_cast<uint32_t>(*f));
    else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE;
}

// Earlier writes that failed go into the same transaction, so the file catches up in one step.
bool PrefStore::writeUnsaved(std::string* error) {
    bool ok;
    if (unsaved_.size() == 1) {
        ok = writeRow(*unsaved_.begin(), values_.find(*unsaved_.begin())->second);
    } else {
        ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
            ok = writeRow(*it, values_.find(*it)->second);
        if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (ok) {
        unsaved_.clear();
        return true;
    }
    if (error) *error = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void PrefStore::persist(const std::string& key) {
    if (!db_ && !retryOpen_) return; // in memory for this run
    unsaved_.insert(key);
    if (!db_ && !reopen()) return;
    std::string error;
    if (writeUnsaved(&error)) {
        flushStoreFile(path_);
        return;
    }
    if (!writeFailureLogged_) {
        writeFailureLogged_ = true;
        Log::write("preference file " + path_ + " cannot be written (" + error +
                   "); changes are kept in memory and saved once writing works again");
    }
}

std::vector<PrefStore::Entry> PrefStore::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        Entry e{key, Entry::Type::Int, 0, 0.0f, {}};
        if (const auto* i = std::get_if<int32_t>(&value))
            e.i = *i;
        else if (const auto* f = std::get_if<float>(&value)) {
            e.type = Entry::Type::Float;
            e.f = *f;
        } else {
            e.type = Entry::Type::String;
            e.s = std::get<std::string>(value);
        }
        out.push_back(std::move(e));
    }
    return out;
}

namespace {

// Moves what the nested folder of older builds holds into `folder`, never over a file already there. The
// store's file travels with its WAL, journal and kept-aside copies, or not at all.
void moveUpNestedFolder(const std::string& folder) {
    std::error_code ec;
    const fs::path old = fs::path(folder) / "fidgetbox";
    if (!fs::is_directory(old, ec)) return;
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(old, ec))
        entries.push_back(e.path());
    const bool storeHere = pathExists(folder + "prefs.sqlite");
    bool moved = false, kept = false;
    for (const fs::path& from : entries) {
        const std::string name = from.filename().string();
        const fs::path to = fs::path(folder) / name;
        if ((storeHere && name.starts_with("prefs.sqlite")) || fs::exists(to, ec)) {
            kept = true;
            continue;
        }
        fs::rename(from, to, ec);
        if (ec) {
            Log::write("could not move " + from.string() + " to " + to.string() + " (" + ec.message() + ")");
            kept = true;
        } else {
            moved = true;
        }
    }
    if (moved) Log::write("files of an older build moved from " + old.string() + "/ to " + folder);
    if (kept)
        Log::write("older preferences are left in " + old.string() + "/; the ones in " + folder +
                   " are used");
    else
        fs::remove(old, ec);
}

} // namespace

std::string PrefStore::dataFolder() {
    // No organisation folder: the game's own folder is the whole path.
    char* dir = SDL_GetPrefPath("", "fidgetbox");
    if (!dir) return {};
    std::string folder = dir;
    SDL_free(dir);
    moveUpNestedFolder(folder);
    return folder;
}

std::string PrefStore::defaultPath() {
    const std::string folder = dataFolder();
    return folder.empty() ? folder : folder + "prefs.sqlite";
}

} // namespace fb
