#include "platform/store/store.h"

#include "platform/core/log.h"

#include <SDL.h>
#include <bit>
#include <filesystem>
#include <sqlite3.h>
#include <system_error>

namespace fb {

namespace {

constexpr std::string_view kTableBody = "kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value ANY) STRICT";

bool pathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string dbError(sqlite3* db, int rc) {
    return db ? std::string(sqlite3_errmsg(db)) : std::string(sqlite3_errstr(rc));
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

} // namespace

PrefStore::PrefStore() = default;

PrefStore::PrefStore(const std::string& path) {
    const bool existed = pathExists(path);
    std::string error;
    OpenResult r = open(path, existed, error);
    if (r == OpenResult::Ok) return;

    if (r == OpenResult::Busy) {
        Log::write("preference file " + path + " is locked by another process (" + error +
                   "); preferences will not be saved this run");
        return;
    }
    if (r == OpenResult::CannotCreate) {
        Log::write("preference file " + path + " could not be created (" + error +
                   "); preferences will not be saved this run");
        return;
    }

    // Unreadable: keep the old file for inspection, with its WAL or journal, which may hold its last
    // writes and would otherwise be deleted when the fresh file opens. Then start fresh.
    std::string aside = path + ".bad";
    for (int n = 1; pathExists(aside); ++n)
        aside = path + ".bad." + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::write("preference file " + path + " was unreadable (" + error +
                   ") and could not be kept aside (" + ec.message() +
                   "); preferences will not be saved this run");
        return;
    }
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code ignored;
        if (pathExists(path + suffix)) std::filesystem::rename(path + suffix, aside + suffix, ignored);
    }
    std::error_code ignored;
    std::filesystem::remove(path + "-shm", ignored); // only an index into the WAL just moved

    std::string freshError;
    if (open(path, false, freshError) != OpenResult::Ok) {
        Log::write("preference file was unreadable and was kept aside at " + aside +
                   "; a fresh one could not be created (" + freshError +
                   "), so preferences will not be saved this run");
        return;
    }
    Log::write("preference file was unreadable and was kept aside at " + aside + "; starting with defaults");
}

PrefStore::~PrefStore() {
    closeDb();
}

void PrefStore::closeDb() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

PrefStore::OpenResult PrefStore::open(const std::string& path, bool existed, std::string& error) {
    values_.clear();
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool rejected = false;
    const char* what = nullptr;

    auto fail = [&](int code) {
        error = rejected ? std::string(what) : dbError(db_, code);
        // A checkpoint on close would fold the WAL into a file we are about to keep aside as found.
        if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        closeDb();
        values_.clear();
        int primary = code & 0xff;
        if (!rejected && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)) return OpenResult::Busy;
        return existed ? OpenResult::Unreadable : OpenResult::CannotCreate;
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

    // Only this table (and its key index) may be present, created exactly as below.
    const std::string expectedSql = "CREATE TABLE " + std::string(kTableBody);
    what = "unexpected table layout";
    bool hasTable = false;
    rc = query(
        db_, "SELECT type, name, sql FROM sqlite_schema",
        [&](sqlite3_stmt* st) {
            std::string type = columnText(st, 0), name = columnText(st, 1);
            if (type == "table" && name == "kv") return (hasTable = columnText(st, 2) == expectedSql);
            return type == "index" && name == "sqlite_autoindex_kv_1";
        },
        rejected);
    if (rc != SQLITE_OK || rejected) return fail(rc);

    // Read everything before changing the file, so a rejected file is kept aside exactly as found.
    what = "a stored value does not match its type";
    rc = !hasTable ? SQLITE_OK
                   : query(
                         db_, "SELECT key, type, value FROM kv",
                         [&](sqlite3_stmt* st) {
                             if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return false;
                             int valueType = sqlite3_column_type(st, 2);
                             sqlite3_int64 n = sqlite3_column_int64(st, 2);
                             Value v;
                             switch (sqlite3_column_int(st, 1)) {
                             case 0:
                                 if (valueType != SQLITE_INTEGER || n < INT32_MIN || n > INT32_MAX)
                                     return false;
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
                             values_.insert_or_assign(columnText(st, 0), std::move(v));
                             return true;
                         },
                         rejected);
    if (rc != SQLITE_OK || rejected) return fail(rc);

    // WAL with synchronous=NORMAL: a commit is in the OS once it returns, which a killed process
    // cannot undo; only power loss can cost the last few writes.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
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

void PrefStore::persist(const std::string& key) {
    if (!db_) return;
    bool ok;
    if (unsaved_.empty()) {
        ok = writeRow(key, values_.find(key)->second);
    } else {
        // Earlier writes that failed go into the same transaction, so the file catches up in one step.
        unsaved_.insert(key);
        ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it)
            ok = writeRow(*it, values_.find(*it)->second);
        if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (ok) {
        unsaved_.clear();
        return;
    }
    const std::string error = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    unsaved_.insert(key);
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

std::string PrefStore::defaultPath() {
    char* dir = SDL_GetPrefPath("fidgetbox", "fidgetbox");
    if (!dir) return {};
    std::string path = std::string(dir) + "prefs.sqlite";
    SDL_free(dir);
    return path;
}

} // namespace fb
