#pragma once
/// The SQLite file behind the settings store. Internal to engine/prefs (and its tests and
/// benchmark): game code and public headers use engine/prefs/prefs.h only.
///
/// One table holds every setting:
///
///     CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT
///     ROWID
///
/// `type` is 1 for a 32-bit integer (value INTEGER), 2 for a 32-bit float (value REAL: a float
/// widens to a double exactly, so the float reads back bit for bit) and 3 for UTF-8 text
/// (value TEXT). The file stays readable with any SQLite browser.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace ridge::prefs_sqlite {

/// A stored setting: int32, float32 or UTF-8 text.
using StoredValue = std::variant<std::int32_t, float, std::string>;

/// Type codes of the `type` column.
enum class StoredType : int { Int = 1, Float = 2, String = 3 };

/// How opening a file went.
enum class OpenStatus {
    Ok,           ///< the file is open for reading and writing
    Damaged,      ///< SQLite read the file and found it is not a settings store (not a database,
                  ///< corrupt pages, a failed check, another program's schema); it should be
                  ///< moved aside
    Unavailable,  ///< the store cannot be used right now (no permission, no file descriptor
                  ///< left, locked, an I/O error, read-only or full disk, no memory); the file is
                  ///< left alone and tried again at the next start
};

/// Outcome of SqliteStore::Open: the status and, unless Ok, SQLite's explanation.
struct OpenResult {
    OpenStatus status = OpenStatus::Ok;
    std::string message;
};

/// Journal and sync settings shared by the store and the benchmark's raw-SQLite baseline, so
/// both pay for exactly the same durability.
///
/// WAL journal with synchronous=NORMAL: a commit is appended to the -wal file with a plain
/// write() and only checkpoints fsync. Every commit that returned has therefore reached the
/// operating system and survives the death of the game's process (a crash, a kill); only a
/// power cut or an OS crash can lose the last few commits, and even then the file stays
/// consistent. That is the right trade for settings written on every pickup.
inline constexpr const char* kConnectionPragmas =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
/// The table, created when missing.
inline constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "value) WITHOUT ROWID";
/// Insert-or-replace of one key: ?1 key, ?2 type code, ?3 value.
inline constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
/// Lookup of one key (used by the benchmark baseline; the store reads from memory).
inline constexpr const char* kSelectOneSql = "SELECT type, value FROM prefs WHERE key = ?1";

/// True for a result code that means SQLite read the file and found it damaged or not a
/// database (SQLITE_CORRUPT, SQLITE_NOTADB and their extended codes).
bool IsDamageCode(int code);

/// One connection to a settings file. Every call reports failure through its return value and
/// LastError(); nothing throws.
class SqliteStore {
public:
    SqliteStore() = default;
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    /// Opens (creating when missing) the file at `path`, or a private in-memory database for
    /// ":memory:". Sets the journal, checks the file's integrity, creates the table and prepares
    /// the statements. `fileExisted` tells whether a failure means a damaged file (Damaged) or
    /// merely an unusable place (Unavailable).
    OpenResult Open(const std::string& path, bool fileExisted);
    /// Closes the connection (checkpointing the journal into the file). Safe to repeat.
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    /// True when the file is write-protected (file or medium): it was opened for reading only,
    /// and every write fails.
    bool IsReadOnly() const { return readOnly_; }
    /// True when the connection runs with SQLite's defensive mode on and the file's schema
    /// untrusted (set at opening).
    bool IsDefensive() const;

    /// Reads every row. Well-formed rows go to `row`; rows with an unknown type code or a value
    /// that does not fit their type (a hand-edited file) go to `bad` with the reason. Returns
    /// false when the table cannot be read at all.
    bool LoadAll(const std::function<void(std::string key, StoredValue value)>& row,
                 const std::function<void(const std::string& key, const std::string& why)>& bad);

    /// Writes one key (in its own commit unless inside Begin/Commit).
    bool Put(std::string_view key, const StoredValue& value);
    /// Removes one key; removing an absent key succeeds.
    bool Erase(std::string_view key);
    /// Removes every key.
    bool EraseAll();

    /// Starts one atomic commit (BEGIN IMMEDIATE).
    bool Begin();
    /// Ends it, writing everything since Begin at once.
    bool Commit();
    /// Abandons everything since Begin; harmless when no transaction is open.
    void Rollback();

    /// SQLite's message for the last failure, e.g. "database or disk is full".
    const std::string& LastError() const { return lastError_; }
    /// SQLite's extended result code for the last failure (0 when the last call succeeded).
    int LastErrorCode() const { return lastCode_; }

private:
    bool Step(sqlite3_stmt* statement);
    bool Fail(int code);
    OpenResult OpenFailure(int code, bool fileExisted);
    OpenResult Damaged(const std::string& why, bool fileExisted);
    void KeepJournalOnClose(bool keep);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::string lastError_;
    int lastCode_ = 0;
    bool readOnly_ = false;
    bool hasTable_ = false;
};

}  // namespace ridge::prefs_sqlite
