#pragma once
/// The settings store: typed values under string keys that persist across runs.
///
/// Every read comes from an in-memory map; every write updates the map and is committed to the
/// settings file at once, so a later read in the same run sees it and a crash a moment later
/// does not lose it. A key holds one of three types: a 32-bit integer, a 32-bit float (which
/// reads back bit for bit) or a UTF-8 string. A key never written reads as the given default
/// (0, 0.0 or the empty string unless the caller passes another).
///
/// The store is opened once at start-up (`Prefs::OpenDefault()` or `Prefs::Open(file)`) and
/// closed at exit; tests use `Prefs::OpenInMemory()`. When the file cannot be used (damaged,
/// read-only, disk full) the problem is logged and the game goes on with the values in memory,
/// which stay the truth for the rest of the run.
///
/// Main thread only.
///
///     Prefs::SetInt("gold", Prefs::GetInt("gold") + 5);
///     {
///         Prefs::Transaction purchase;   // both writes land together or not at all
///         Prefs::SetInt("gold", gold - price);
///         PrefsArray::SetIntArray("bowsPole", owned);
///         purchase.Commit();
///     }

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Type of the value held under a key; None for an absent key.
enum class PrefsType { None, Int, Float, String };

/// Static facade over the one settings store of the process.
class Prefs {
public:
    Prefs() = delete;

    /// Name of the settings file inside the data directory.
    static constexpr std::string_view kFileName = "settings.sqlite3";

    /// `settings.sqlite3` in the data directory (`--data-dir`, else `$XDG_DATA_HOME/ridgeblade`,
    /// else `~/.local/share/ridgeblade`).
    static std::filesystem::path DefaultPath();

    /// Opens the settings file at DefaultPath(); see Open().
    static bool OpenDefault();

    /// Opens (creating when missing, with its folder) the settings file `file` and loads every
    /// value into memory, replacing whatever the store held before. A file that SQLite reads and
    /// finds damaged, or that is not this game's store (not a database, failed check, another
    /// program's tables, a foreign journal), is renamed with its journal to
    /// `<file>.corrupt-YYYYMMDD-HHMMSS` (never overwritten, never deleted) before any of it is
    /// used, logged, and a fresh file takes its place. Any other failure (no permission, no file
    /// descriptor left, locked, an I/O error, read-only or full disk, a folder that cannot be
    /// created) is logged, leaves the file as it is for the next start, and the store runs in
    /// memory. Returns true when later writes will be saved to the file.
    static bool Open(const std::filesystem::path& file);

    /// Starts an empty store that lives in memory only (tests, tools).
    static void OpenInMemory();

    /// Saves what is still unsaved, closes the file and empties the store. Safe to repeat.
    /// Open transactions are undone (and logged).
    static void Close();

    /// True while writes are being saved to a file (false in memory or when the file was found
    /// read-only at opening).
    static bool IsPersistent();

    /// True when every value in memory is also in the file: the store is persistent, and no
    /// write is held back by a failed save (full disk, a lock held by another program). What a
    /// report of "saved" may rest on.
    static bool IsSaved();

    /// Why writes are not saved to a file, in a few words for a log line ("cannot create the
    /// folder '…': Permission denied"); empty while IsPersistent().
    static std::string WhyNotSaved();

    /// The file given to Open(); empty when the store lives in memory.
    static std::filesystem::path FilePath();

    /// Integer under `key`, or `defaultValue` when the key is absent or holds another type (the
    /// latter is logged once per key).
    static int GetInt(std::string_view key, int defaultValue = 0);
    /// Float under `key`, or `defaultValue` when absent or of another type (logged once per key).
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    /// String under `key`, or `defaultValue` when absent or of another type (logged once per key).
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    /// True when `key` holds a value of any type.
    static bool HasKey(std::string_view key);
    /// Type of the value under `key`.
    static PrefsType TypeOf(std::string_view key);
    /// Every key held, sorted (for tests and the developer inspector).
    static std::vector<std::string> Keys();

    /// Stores an integer under `key` (replacing a value of any type) and saves it.
    static void SetInt(std::string_view key, int value);
    /// Stores a float under `key` and saves it. A NaN or infinite value is refused with a logged
    /// error and the key keeps its value.
    static void SetFloat(std::string_view key, float value);
    /// Stores a UTF-8 string under `key` and saves it.
    static void SetString(std::string_view key, std::string_view value);
    /// Removes `key`; removing an absent key does nothing.
    static void DeleteKey(std::string_view key);
    /// Removes every key.
    static void DeleteAll();

    /// Groups writes into one atomic commit (declared below).
    class Transaction;
};

/// Groups writes into one atomic commit: until Commit() they are visible to every read but
/// not yet in the file; Commit() writes all of them at once, so a crash leaves either all or
/// none. Destroying the transaction without Commit() (an exception, an early return) undoes
/// its writes in memory too, and logs when no exception is the cause.
///
/// Transactions nest: an inner one that commits hands its writes to the outer one, which alone
/// reaches the file; an inner one that is abandoned undoes only its own writes. Inner
/// transactions must end before outer ones (automatic for transactions on the stack).
class Prefs::Transaction {
public:
    /// Begins a transaction, nested inside the one already open if any.
    Transaction();
    /// Undoes the transaction's writes unless Commit() ran.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// Keeps the writes. For the outermost transaction, saves them in one commit and returns
    /// false when that failed (the values stay in memory and are saved with the next successful
    /// write); for a nested one, hands them to the outer transaction and returns true. A second
    /// call does nothing and returns false.
    bool Commit();

private:
    std::uint64_t id_;
    std::size_t depth_;
    int uncaughtAtStart_;
    bool done_ = false;
};

}  // namespace ridge
