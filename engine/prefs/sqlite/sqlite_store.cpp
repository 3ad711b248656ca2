#include "engine/prefs/sqlite/sqlite_store.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace ridge::prefs_sqlite {
namespace {

/// How long a write waits for a lock held by another process (a second game instance, a
/// browser looking at the file) before it counts as failed, in milliseconds. Short, because the
/// game's main thread waits.
constexpr int kBusyTimeoutMs = 250;

bool IsDamageCode(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return true;
        case SQLITE_IOERR:
            return code == SQLITE_IOERR_READ || code == SQLITE_IOERR_SHORT_READ;
        default: return false;
    }
}

}  // namespace

SqliteStore::~SqliteStore() { Close(); }

OpenResult SqliteStore::OpenFailure(int code, bool fileExisted) {
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    if (message.empty()) message = sqlite3_errstr(code);
    lastCode_ = code;
    lastError_ = message;
    Close();
    OpenResult result;
    result.status = fileExisted && IsDamageCode(code) ? OpenStatus::Damaged : OpenStatus::Unavailable;
    result.message = message;
    return result;
}

OpenResult SqliteStore::Open(const std::string& path, bool fileExisted) {
    Close();
    lastError_.clear();
    lastCode_ = 0;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Garbage in place of the file shows up at the first statement as "file is not a database".
    rc = sqlite3_exec(db_, kConnectionPragmas, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);

    // Damaged pages inside a well-formed header are only found by walking the whole file; the
    // store is a few hundred rows, so this costs well under a millisecond.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);
    rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(check, 0);
        verdict = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return OpenFailure(rc, fileExisted);
    if (verdict != "ok") {
        Close();
        lastError_ = "integrity check failed: " + verdict;
        lastCode_ = SQLITE_CORRUPT;
        return {OpenStatus::Damaged, lastError_};
    }

    rc = sqlite3_exec(db_, kCreateTableSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);

    struct Prepared {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Prepared statements[] = {
        {&upsert_, kUpsertSql},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM prefs"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const Prepared& p : statements) {
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.slot, nullptr);
        if (rc != SQLITE_OK) {
            // A table named prefs without our columns or key constraint: somebody else's file.
            std::string why = std::string("the file's prefs table is not a settings table (") +
                              sqlite3_errmsg(db_) + ")";
            Close();
            lastError_ = why;
            lastCode_ = rc;
            return {fileExisted ? OpenStatus::Damaged : OpenStatus::Unavailable, why};
        }
    }
    return {};
}

void SqliteStore::Close() {
    for (sqlite3_stmt** s : {&upsert_, &erase_, &eraseAll_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SqliteStore::IsReadOnly() const { return db_ && sqlite3_db_readonly(db_, "main") == 1; }

bool SqliteStore::Fail(int code) {
    lastCode_ = code;
    lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return false;
}

bool SqliteStore::Step(sqlite3_stmt* statement) {
    if (!statement) return Fail(SQLITE_MISUSE);
    const int rc = sqlite3_step(statement);
    // The error code and message belong to the step; read them before reset.
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok) Fail(sqlite3_extended_errcode(db_));
    sqlite3_reset(statement);
    if (ok) lastCode_ = 0;
    return ok;
}

bool SqliteStore::LoadAll(
    const std::function<void(std::string key, StoredValue value)>& row,
    const std::function<void(const std::string& key, const std::string& why)>& bad) {
    if (!db_) return Fail(SQLITE_MISUSE);
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        const sqlite3_int64 type = sqlite3_column_int64(select, 1);
        const int storage = sqlite3_column_type(select, 2);
        if (type == static_cast<int>(StoredType::Int)) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            if (storage != SQLITE_INTEGER)
                bad(key, "type 1 (int) needs an INTEGER value");
            else if (v < std::numeric_limits<std::int32_t>::min() ||
                     v > std::numeric_limits<std::int32_t>::max())
                bad(key, "value " + std::to_string(v) + " is outside the 32-bit integer range");
            else
                row(std::move(key), static_cast<std::int32_t>(v));
        } else if (type == static_cast<int>(StoredType::Float)) {
            const double v = sqlite3_column_double(select, 2);
            if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER)
                bad(key, "type 2 (float) needs a REAL value");
            else if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
                bad(key, "value " + std::to_string(v) + " is not a finite 32-bit float");
            else
                row(std::move(key), static_cast<float>(v));
        } else if (type == static_cast<int>(StoredType::String)) {
            if (storage != SQLITE_TEXT) {
                bad(key, "type 3 (string) needs a TEXT value");
            } else {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
                row(std::move(key),
                    std::string(text ? text : "",
                                static_cast<std::size_t>(sqlite3_column_bytes(select, 2))));
            }
        } else {
            bad(key, "unknown type code " + std::to_string(type) +
                         " (valid: 1 int, 2 float, 3 string)");
        }
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) Fail(sqlite3_extended_errcode(db_));
    sqlite3_finalize(select);
    return ok;
}

bool SqliteStore::Put(std::string_view key, const StoredValue& value) {
    if (!upsert_) return Fail(SQLITE_MISUSE);
    // The bound text is only read during the step below, so no copy is needed.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::Int));
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::Float));
        sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::String));
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    return Step(upsert_);
}

bool SqliteStore::Erase(std::string_view key) {
    if (!erase_) return Fail(SQLITE_MISUSE);
    sqlite3_bind_text(erase_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return Step(erase_);
}

bool SqliteStore::EraseAll() { return Step(eraseAll_); }

bool SqliteStore::Begin() { return Step(begin_); }

bool SqliteStore::Commit() { return Step(commit_); }

void SqliteStore::Rollback() {
    if (!db_ || sqlite3_get_autocommit(db_)) return;  // nothing open (or SQLite already undid it)
    const std::string error = lastError_;
    const int code = lastCode_;
    Step(rollback_);
    // Keep the failure that made us roll back as the one to report.
    lastError_ = error;
    lastCode_ = code;
}

}  // namespace ridge::prefs_sqlite
