#include "engine/prefs/sqlite/sqlite_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

namespace ridge::prefs_sqlite {
namespace {

/// How long a write waits for a lock held by another process (a second game instance, a
/// browser looking at the file) before it counts as failed, in milliseconds. Short, because the
/// game's main thread waits.
constexpr int kBusyTimeoutMs = 250;

/// Names of the schema objects that are not ours: anything but the prefs table (and SQLite's
/// own bookkeeping tables) means another program's file.
constexpr const char* kForeignObjectsSql =
    "SELECT type || ' ' || quote(name) FROM sqlite_schema WHERE NOT (type = 'table' AND "
    "(name = 'prefs' OR name LIKE 'sqlite\\_%' ESCAPE '\\')) ORDER BY name LIMIT 6";

}  // namespace

bool IsDamageCode(int code) {
    // Only SQLite having read the file and found it wrong. Everything else (no descriptor left,
    // no permission, locked, an I/O error, no memory) may pass, and the file is left alone.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return true;
        default:
            return false;
    }
}

SqliteStore::~SqliteStore() { Close(); }

OpenResult SqliteStore::OpenFailure(int code, bool fileExisted) {
    std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    if (message.empty()) message = sqlite3_errstr(code);
    lastCode_ = code;
    lastError_ = message;
    Close();
    OpenResult result;
    result.status =
        fileExisted && IsDamageCode(code) ? OpenStatus::Damaged : OpenStatus::Unavailable;
    result.message = message;
    return result;
}

namespace {

/// A file URI for `path` that opens it read-only without locks or journal: a settings file
/// on a write-protected medium cannot get the -shm and -wal files that a WAL reader needs.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.') {
            uri.push_back(static_cast<char>(c));
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

OpenResult SqliteStore::Open(const std::string& path, bool fileExisted) {
    Close();
    lastError_.clear();
    lastCode_ = 0;
    int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // The file is write-protected: read it as it is, and let every write fail.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        readOnly_ = true;
        rc = sqlite3_open_v2(ImmutableUri(path).c_str(), &db_,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Before anything reads the schema: the file is data, not code. Defensive mode refuses
    // the statements that can corrupt a file on purpose; an untrusted schema may not call
    // functions with side effects from views, triggers, defaults or checks.
    if (sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK ||
        sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK)
        return OpenFailure(SQLITE_ERROR, false);
    // Until the file has passed the checks below, closing must leave it and its journal as
    // found: no checkpoint into a damaged file, no deleting a journal left from an earlier run,
    // which may hold the last good commits.
    std::error_code ec;
    KeepJournalOnClose(fileExisted && std::filesystem::exists(path + "-wal", ec));

    // Everything that can find the file damaged runs before anything writes to it, so a file that
    // is moved aside keeps its bytes. Garbage shows up here as "file is not a database"; damaged
    // pages inside a good header only when the whole file is walked, which for a few hundred rows
    // costs well under a millisecond.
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
    if (verdict != "ok") return Damaged("integrity check failed: " + verdict, fileExisted);

    // Anything in the schema beside our table belongs to some other program (a foreign file,
    // or a foreign -wal replayed over ours), and so does a table named prefs without our
    // columns. Such a file is moved aside before a single row of it is used.
    sqlite3_stmt* objects = nullptr;
    rc = sqlite3_prepare_v2(db_, kForeignObjectsSql, -1, &objects, nullptr);
    if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);
    std::string foreign;
    while ((rc = sqlite3_step(objects)) == SQLITE_ROW) {
        const auto* what = reinterpret_cast<const char*>(sqlite3_column_text(objects, 0));
        foreign += foreign.empty() ? "" : ", ";
        foreign += what ? what : "?";
    }
    sqlite3_finalize(objects);
    if (rc != SQLITE_DONE) return OpenFailure(rc, fileExisted);
    if (!foreign.empty())
        return Damaged("it is not a settings store: it holds " + foreign, fileExisted);

    // A table named prefs without our columns belongs to some other program.
    sqlite3_stmt* columns = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                            &columns, nullptr);
    if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);
    std::string found;
    while ((rc = sqlite3_step(columns)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns, 0));
        found += found.empty() ? "" : ", ";
        found += name ? name : "?";
        if (sqlite3_column_int(columns, 1) != 0) found += " (key)";
    }
    sqlite3_finalize(columns);
    if (rc != SQLITE_DONE) return OpenFailure(rc, fileExisted);
    hasTable_ = !found.empty();
    if (hasTable_ && found != "key (key), type, value")
        return Damaged(
            "its prefs table has the columns " + found + " instead of key (key), type, value",
            fileExisted);
    KeepJournalOnClose(false);
    if (readOnly_) return {};

    rc = sqlite3_exec(db_, kConnectionPragmas, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);
    rc = sqlite3_exec(db_, kCreateTableSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);
    hasTable_ = true;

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
        if (rc != SQLITE_OK) return OpenFailure(rc, fileExisted);
    }
    return {};
}

bool SqliteStore::IsDefensive() const {
    if (!db_) return false;
    int defensive = 0, trusted = 1;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, -1, &defensive);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &trusted);
    return defensive == 1 && trusted == 0;
}

void SqliteStore::KeepJournalOnClose(bool keep) {
    int flag = keep ? 1 : 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

OpenResult SqliteStore::Damaged(const std::string& why, bool fileExisted) {
    Close();
    lastError_ = why;
    lastCode_ = SQLITE_CORRUPT;
    return {fileExisted ? OpenStatus::Damaged : OpenStatus::Unavailable, why};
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
    readOnly_ = false;
    hasTable_ = false;
}

bool SqliteStore::Fail(int code) {
    lastCode_ = code;
    lastError_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    return false;
}

bool SqliteStore::Step(sqlite3_stmt* statement) {
    if (!statement) {
        // No statements on a read-only or closed file.
        lastCode_ = readOnly_ ? SQLITE_READONLY : SQLITE_MISUSE;
        lastError_ = readOnly_ ? "the settings file is read-only" : "the settings file is not open";
        return false;
    }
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
    if (!hasTable_) return true;  // a read-only file without settings yet
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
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
            bad(key,
                "unknown type code " + std::to_string(type) + " (valid: 1 int, 2 float, 3 string)");
        }
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) Fail(sqlite3_extended_errcode(db_));
    sqlite3_finalize(select);
    return ok;
}

bool SqliteStore::Put(std::string_view key, const StoredValue& value) {
    if (!upsert_) return Step(nullptr);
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
    if (!erase_) return Step(nullptr);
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
