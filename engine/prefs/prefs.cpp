/*
 * Keeps the settings in a map in memory and mirrors changes to an SQLite file. Getters read the
 * map alone; setters and deletions change it first and then call Persist or Flush, which copy the
 * map's current state to the store. Changes that are not in the file yet are tracked as pending
 * and retried with later writes. Transactions form a stack of levels over one shared undo list: an
 * inner commit hands its changes to the outer level, and the outermost one flushes them. Open,
 * Close and the transactions share the single state returned by S().
 */
#include "engine/prefs/prefs.h"

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/prefs/move_aside.h"
#include "engine/prefs/sqlite/sqlite_store.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

namespace ridge {
namespace {

static_assert(sizeof(int) == sizeof(std::int32_t), "settings integers are 32-bit");

using prefs_sqlite::OpenStatus;
using prefs_sqlite::StoredValue;

// is_transparent, together with std::equal_to<>, lets the maps be searched by string_view without
// building a std::string for the lookup.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};
using ValueMap = std::unordered_map<std::string, StoredValue, KeyHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

/// What one write inside a transaction replaced: the key's earlier value (none when it was
/// absent) or, for DeleteAll, the whole map.
struct UndoEntry {
    // Left empty by DeleteAll, whose entry is recognised by wholeMap instead.
    std::string key;
    std::optional<StoredValue> previous;
    std::unique_ptr<ValueMap> wholeMap;
};

/// One open transaction: where its undo entries start and what was unsaved when it began.
struct Level {
    std::uint64_t id = 0;
    // Size of the shared undo list when the level began. Entries from this index on belong to this
    // level or to ones nested in it.
    std::size_t undoMark = 0;
    // A copy from the start of the level, so a rollback still remembers changes that an earlier
    // failed write had left unsaved.
    KeySet pendingKeys;
    bool pendingClear = false;
};

// The map is what the game sees, and the store follows it. The two may differ as long as
// pendingKeys or pendingClear says so.
struct State {
    ValueMap values;
    prefs_sqlite::SqliteStore store;
    std::filesystem::path file;
    bool opened = false;
    bool readOnly = false;
    /// Keys whose value in memory is not in the file yet (inside a transaction, or after a
    /// failed write), and whether the file still has to be emptied first.
    KeySet pendingKeys;
    bool pendingClear = false;
    // Outermost first: a transaction of depth d sits at index d - 1.
    std::vector<Level> levels;
    std::vector<UndoEntry> undo;
    /// Source of transaction ids; never reused, so a transaction whose level is gone (the store
    /// was closed, or an outer transaction ended first) finds out.
    std::uint64_t nextTransactionId = 1;
    // Keys already reported by Read for a type mismatch.
    KeySet typeWarned;
    /// The last attempt to save failed; the next failure is only logged at debug level.
    bool failing = false;
    bool warnedUnopened = false;
    /// Why the last Open() left the store without a file to save to.
    std::string notSaved;
};

// Built on first use, so it is ready even for a call made during static initialisation. It has no
// lock; callers must not use it from several threads at once.
State& S() {
    static State state;
    return state;
}

const char* TypeName(PrefsType type) {
    switch (type) {
        case PrefsType::None:
            return "nothing";
        case PrefsType::Int:
            return "an int";
        case PrefsType::Float:
            return "a float";
        case PrefsType::String:
            return "a string";
    }
    return "?";
}

PrefsType TypeOfValue(const StoredValue& v) {
    // The numbers follow the order of the alternatives in StoredValue, so reordering that variant
    // means changing this switch.
    switch (v.index()) {
        case 0:
            return PrefsType::Int;
        case 1:
            return PrefsType::Float;
        default:
            return PrefsType::String;
    }
}

std::string Describe(const StoredValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
    return fmt::format("\"{}\"", std::get<std::string>(v));
}

// Looks the key up in memory and returns its value only if the stored type is exactly T. There is
// no conversion: an int 3 read as a float gives the default and a warning.
template <typename T>
T Read(std::string_view key, T defaultValue, PrefsType wanted) {
    State& s = S();
    const auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    if (s.typeWarned.find(key) == s.typeWarned.end()) {
        s.typeWarned.emplace(key);
        Log::Warn(
            "prefs: '{}' holds {} ({}) but was read as {}; returning the default (logged once "
            "per key)",
            key, TypeName(TypeOfValue(it->second)), Describe(it->second), TypeName(wanted));
    }
    return defaultValue;
}

// Logs the first failure of a streak as an error and later ones at debug level, so a full disk
// does not flood the log. ReportSaveRecovered ends the streak.
void ReportSaveFailure(std::string_view what) {
    State& s = S();
    if (s.failing) {
        Log::Debug("prefs: still cannot save {}: {}", what, s.store.LastError());
        return;
    }
    s.failing = true;
    Log::Error(
        "prefs: cannot save {} to '{}': {}; the game goes on with the values in memory and "
        "saves them with the next write that succeeds",
        what, s.file.string(), s.store.LastError());
}

void ReportSaveRecovered(std::size_t caughtUp) {
    State& s = S();
    if (!s.failing) return;
    s.failing = false;
    Log::Info("prefs: saving to '{}' works again; {} held-back change(s) written", s.file.string(),
              caughtUp);
}

/// Writes one key's state in memory (its value, or its absence) to the file.
bool SaveKey(std::string_view key) {
    State& s = S();
    const auto it = s.values.find(key);
    // The value is taken from the map at the time of saving, so a key changed five times while
    // pending costs one write.
    return it != s.values.end() ? s.store.Put(key, it->second) : s.store.Erase(key);
}

/// Writes everything pending in one commit. Keeps it pending when that fails.
bool Flush() {
    State& s = S();
    // Without a store there is nothing to catch up with, so pending marks are dropped and this
    // counts as success.
    if (!s.store.IsOpen()) {
        s.pendingKeys.clear();
        s.pendingClear = false;
        return true;
    }
    if (s.pendingKeys.empty() && !s.pendingClear) return true;
    const std::size_t count = s.pendingKeys.size();
    // A lone put or erase commits by itself and needs no surrounding transaction.
    const bool single = count == 1 && !s.pendingClear;
    bool ok = single || s.store.Begin();
    // The clearing has to come before the keys. After DeleteAll and SetInt("gold", 5) the file is
    // emptied and then gets gold = 5; the other way round gold would be lost.
    if (ok && s.pendingClear) ok = s.store.EraseAll();
    for (auto it = s.pendingKeys.begin(); ok && it != s.pendingKeys.end(); ++it)
        ok = SaveKey(*it);
    if (ok && !single) ok = s.store.Commit();
    if (!ok) {
        // The pending marks stay untouched, so the next flush tries the whole batch again.
        s.store.Rollback();
        ReportSaveFailure(s.pendingClear
                              ? fmt::format("the removal of every key and {} change(s)", count)
                          : single ? fmt::format("'{}'", *s.pendingKeys.begin())
                                   : fmt::format("{} change(s) in one commit", count));
        return false;
    }
    s.pendingKeys.clear();
    s.pendingClear = false;
    ReportSaveRecovered(count);
    return true;
}

/// Saves `key` after its value in memory changed (or was removed).
void Persist(std::string_view key) {
    State& s = S();
    if (!s.store.IsOpen()) return;
    // Inside a transaction the key is just marked. Outside one, older unsaved changes go along in
    // the same flush: if this key were written alone while pendingClear is set, the later EraseAll
    // would remove it from the file again.
    if (!s.levels.empty() || s.pendingClear || !s.pendingKeys.empty()) {
        if (s.pendingKeys.find(key) == s.pendingKeys.end()) s.pendingKeys.emplace(key);
        if (s.levels.empty()) Flush();
        return;
    }
    // The common case: one write, one commit, nothing to catch up on.
    if (SaveKey(key)) {
        // Zero, because nothing was waiting on this path.
        ReportSaveRecovered(0);
        return;
    }
    s.pendingKeys.emplace(key);
    ReportSaveFailure(fmt::format("'{}'", key));
}

void NoteUnopened(std::string_view key) {
    State& s = S();
    if (s.opened || s.warnedUnopened) return;
    s.warnedUnopened = true;
    Log::Warn(
        "prefs: '{}' was written before the settings store was opened; it lives in memory "
        "only",
        key);
}

// Shared path of the setters. The earlier value is put on the undo list before it is overwritten,
// and Persist comes last because it reads the new value from the map.
void Write(std::string_view key, StoredValue value) {
    State& s = S();
    NoteUnopened(key);
    auto it = s.values.find(key);
    if (!s.levels.empty()) {
        UndoEntry entry;
        entry.key = std::string(key);
        // Left without a value for a new key, which tells the rollback to erase it.
        if (it != s.values.end()) entry.previous = it->second;
        s.undo.push_back(std::move(entry));
    }
    if (it != s.values.end())
        it->second = std::move(value);
    else
        s.values.emplace(std::string(key), std::move(value));
    Persist(key);
}

// Undoes the innermost level, which must exist. Entries are replayed newest first, so a key
// written twice ends at its oldest value: gold 10, then 20, then 30 leaves the entries 10 and 20,
// and the replay sets 20 and then 10.
void RollbackTopLevel() {
    State& s = S();
    Level& level = s.levels.back();
    while (s.undo.size() > level.undoMark) {
        UndoEntry& entry = s.undo.back();
        // Checked first, since a DeleteAll entry has no previous value and would otherwise be
        // taken for a newly added key.
        if (entry.wholeMap)
            s.values = std::move(*entry.wholeMap);
        else if (entry.previous)
            s.values.insert_or_assign(std::move(entry.key), std::move(*entry.previous));
        else
            s.values.erase(entry.key);
        s.undo.pop_back();
    }
    // The file needs no repair, because writes inside a transaction touch the map alone. Restoring
    // the marks is enough to make them match the map again.
    s.pendingKeys = std::move(level.pendingKeys);
    s.pendingClear = level.pendingClear;
    s.levels.pop_back();
}

/// Undoes transactions still open inside the one at `depth` (they should have ended first).
void EndLevelsAbove(std::size_t depth) {
    State& s = S();
    if (s.levels.size() <= depth) return;
    Log::Error(
        "prefs: a transaction ended while {} transaction(s) inside it were still open; their "
        "changes are undone",
        s.levels.size() - depth);
    while (s.levels.size() > depth)
        RollbackTopLevel();
}

// Follows symbolic links, so a link to a regular file counts as a file. A missing path gives false
// with isOther false, which lets OpenFile create it.
bool ExistsAsFile(const std::filesystem::path& file, bool& isOther) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    isOther = std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
    return std::filesystem::is_regular_file(status);
}

/// Opens the file and loads it; on a damaged file, moves it aside once and starts fresh.
bool OpenFile(const std::filesystem::path& file) {
    State& s = S();
    const std::string name = file.string();
    // The second round exists for the fresh file after a damaged one was moved aside; if that
    // fails too, nothing more is moved.
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool isOther = false;
        const bool existed = ExistsAsFile(file, isOther);
        if (isOther) {
            Log::Error(
                "prefs: '{}' exists but is not a file; settings live in memory for this run "
                "and are not saved",
                name);
            s.notSaved = fmt::format("'{}' exists but is not a file", name);
            return false;
        }
        auto result = s.store.Open(name, existed);
        if (result.status == OpenStatus::Ok) {
            s.values.clear();
            const bool loaded = s.store.LoadAll(
                [&](std::string key, StoredValue value) {
                    s.values.insert_or_assign(std::move(key), std::move(value));
                },
                [&](const std::string& key, const std::string& why) {
                    Log::Warn(
                        "prefs: '{}': ignoring the stored setting '{}': {}; it reads as "
                        "absent until written again",
                        name, key, why);
                });
            if (loaded) break;
            // A file is treated as damaged only if it was there before the open and the store
            // reports a damage code. Other failures must not cause a move, because the settings in
            // it may be intact.
            result = {existed && prefs_sqlite::IsDamageCode(s.store.LastErrorCode())
                          ? OpenStatus::Damaged
                          : OpenStatus::Unavailable,
                      s.store.LastError()};
            // Loading may have stopped halfway, so the partial values go, and the store is closed
            // before the file can be renamed.
            s.values.clear();
            s.store.Close();
        }
        if (result.status == OpenStatus::Unavailable || attempt == 1) {
            Log::Error(
                "prefs: cannot use the settings file '{}': {}; it is left as it is and tried "
                "again at the next start; settings live in memory for this run and are not "
                "saved",
                name, result.message);
            s.notSaved = fmt::format("cannot use the settings file '{}': {}", name, result.message);
            return false;
        }
        std::string error;
        const auto aside = prefs_detail::MoveAside(file, error);
        if (aside.empty()) {
            Log::Error(
                "prefs: the settings file '{}' is damaged ({}) and could not be moved aside "
                "({}); it is left as it is and settings live in memory for this run",
                name, result.message, error);
            s.notSaved = fmt::format(
                "the settings file '{}' is damaged and cannot be moved aside: {}", name, error);
            return false;
        }
        Log::Error(
            "prefs: the settings file '{}' is damaged ({}); it was moved aside as '{}' and "
            "the game starts with fresh settings",
            name, result.message, aside.string());
    }
    // A read-only file still supplies its values and the store stays open, yet the result is false
    // because changes cannot be saved.
    s.readOnly = s.store.IsReadOnly();
    if (s.readOnly) {
        s.failing = true;  // every write will fail; this line says it once
        Log::Warn(
            "prefs: the settings file '{}' is read-only; changes made in this run are kept in "
            "memory only",
            name);
        s.notSaved = fmt::format("the settings file '{}' is read-only", name);
        return false;
    }
    Log::Info("prefs: {} setting(s) loaded from '{}'", s.values.size(), name);
    return true;
}

/// Says which changes a failed last save leaves out of the file: they are gone with the run.
void ReportLostAtClose() {
    State& s = S();
    std::vector<std::string> keys(s.pendingKeys.begin(), s.pendingKeys.end());
    // The set has no order; sorting makes the message the same from run to run.
    std::sort(keys.begin(), keys.end());
    // Caps the length of the log line: 11 lost keys give eight names and "and 3 more".
    constexpr std::size_t kNamed = 8;
    std::string named;
    for (std::size_t i = 0; i < keys.size() && i < kNamed; ++i)
        named += fmt::format("{}'{}'", i == 0 ? "" : ", ", keys[i]);
    if (keys.size() > kNamed) named += fmt::format(" and {} more", keys.size() - kNamed);
    Log::Error("prefs: {}{} change(s) were not saved to '{}' before closing ({}): {}",
               s.pendingClear ? "the removal of every key and " : "", keys.size(), s.file.string(),
               s.store.LastError(), named.empty() ? "-" : named);
}

// Clears what belongs to one opened file. nextTransactionId is left alone on purpose, so that a
// Transaction object from before cannot match a level opened later.
void ResetState() {
    State& s = S();
    s.values.clear();
    s.pendingKeys.clear();
    s.pendingClear = false;
    s.levels.clear();
    s.undo.clear();
    s.typeWarned.clear();
    s.failing = false;
    s.readOnly = false;
    s.file.clear();
    s.notSaved.clear();
}

}  // namespace

std::filesystem::path Prefs::DefaultPath() { return paths::DataDirectory() / kFileName; }

bool Prefs::OpenDefault() { return Open(DefaultPath()); }

bool Prefs::Open(const std::filesystem::path& file) {
    // Saves and ends the previous store first. Values set before the store was opened are dropped
    // here as well.
    Close();
    State& s = S();
    ResetState();
    // Set before the outcome is known: after a failed open the settings work in memory, and
    // NoteUnopened stays quiet because the failure was already logged.
    s.opened = true;
    s.file = file;
    const auto folder = file.parent_path();
    // A bare file name has an empty parent path and needs no folder.
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            Log::Error(
                "prefs: cannot create the folder '{}' for the settings file: {}; settings "
                "live in memory for this run and are not saved",
                folder.string(), ec.message());
            s.notSaved =
                fmt::format("cannot create the folder '{}': {}", folder.string(), ec.message());
            return false;
        }
    }
    return OpenFile(file);
}

void Prefs::OpenInMemory() {
    Close();
    State& s = S();
    ResetState();
    s.opened = true;
    // An in-memory database keeps the same code path (statements, commits) as a file.
    const auto result = s.store.Open(":memory:", false);
    // On failure the game carries on, since Persist and Flush do nothing when the store is not
    // open.
    if (result.status != OpenStatus::Ok)
        Log::Warn("prefs: in-memory database unavailable ({}); using the map alone",
                  result.message);
}

// The order matters: open transactions are rolled back first so the flush cannot save them, then
// changes left from failed writes get a last chance, and only then does the store close and the
// state go.
void Prefs::Close() {
    State& s = S();
    if (!s.levels.empty()) {
        Log::Error(
            "prefs: the store was closed with {} transaction(s) open; their changes are "
            "undone",
            s.levels.size());
        while (!s.levels.empty())
            RollbackTopLevel();
    }
    // For a read-only file the loss was announced when it was opened, so it is not reported again.
    if (!Flush() && !s.readOnly) ReportLostAtClose();
    s.store.Close();
    ResetState();
    s.opened = false;
    s.warnedUnopened = false;
}

bool Prefs::IsPersistent() {
    const State& s = S();
    // The path stays set after a failed open and the in-memory database is open without a path, so
    // both have to be tested.
    return s.store.IsOpen() && !s.file.empty() && !s.readOnly;
}

bool Prefs::IsSaved() {
    const State& s = S();
    return IsPersistent() && s.levels.empty() && s.pendingKeys.empty() && !s.pendingClear;
}

std::string Prefs::WhyNotSaved() {
    const State& s = S();
    if (IsPersistent()) return {};
    // A reason recorded by Open is more exact than the general answers below, so it goes first.
    if (!s.notSaved.empty()) return s.notSaved;
    return s.opened ? "the settings store lives in memory only" : "the settings store is not open";
}

std::filesystem::path Prefs::FilePath() { return S().file; }

// Like the other getters, this sees changes of a transaction that has not been committed yet.
int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Read<std::int32_t>(key, defaultValue, PrefsType::Int);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key, defaultValue, PrefsType::Float);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Read<std::string>(key, std::string(defaultValue), PrefsType::String);
}

bool Prefs::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

PrefsType Prefs::TypeOf(std::string_view key) {
    const auto it = S().values.find(key);
    return it == S().values.end() ? PrefsType::None : TypeOfValue(it->second);
}

std::vector<std::string> Prefs::Keys() {
    std::vector<std::string> keys;
    keys.reserve(S().values.size());
    for (const auto& [key, value] : S().values)
        keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void Prefs::SetInt(std::string_view key, int value) { Write(key, std::int32_t{value}); }

void Prefs::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Error(
            "prefs: SetFloat('{}', {}) refused: a setting must be a finite number; the key "
            "keeps its value",
            key, value);
        return;
    }
    Write(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Write(key, std::string(value));
}

void Prefs::DeleteKey(std::string_view key) {
    State& s = S();
    auto it = s.values.find(key);
    // Removing an absent key writes nothing and leaves no undo entry.
    if (it == s.values.end()) return;
    // The value can be moved out because its map entry is erased right after.
    if (!s.levels.empty()) s.undo.push_back({std::string(key), std::move(it->second), nullptr});
    s.values.erase(it);
    Persist(key);
}

void Prefs::DeleteAll() {
    State& s = S();
    // Moves the map into the undo entry instead of copying it; the clear() below then gives the
    // moved-from map a definite empty state.
    if (!s.levels.empty())
        s.undo.push_back({{}, std::nullopt, std::make_unique<ValueMap>(std::move(s.values))});
    s.values.clear();
    if (!s.store.IsOpen()) return;
    // Earlier pending keys are covered by emptying the file. Keys written from here on are added
    // again and saved after the clearing.
    s.pendingKeys.clear();
    s.pendingClear = true;
    if (s.levels.empty()) Flush();
}

namespace {

/// True while the transaction `id` at `depth` (1 = outermost) is still open.
bool LevelAlive(std::uint64_t id, std::size_t depth) {
    const State& s = S();
    return depth >= 1 && depth <= s.levels.size() && s.levels[depth - 1].id == id;
}

}  // namespace

Prefs::Transaction::Transaction()
    : id_(S().nextTransactionId++),
      depth_(S().levels.size() + 1),
      uncaughtAtStart_(std::uncaught_exceptions()) {
    State& s = S();
    // Remembers the undo position and the pending marks, which is what RollbackTopLevel returns
    // to.
    s.levels.push_back({id_, s.undo.size(), s.pendingKeys, s.pendingClear});
}

bool Prefs::Transaction::Commit() {
    State& s = S();
    if (done_) {
        Log::Error("prefs: Transaction::Commit() called on a transaction that already ended");
        return false;
    }
    // Set before the checks, so the destructor does nothing more, even if this commit came too
    // late or the save fails.
    done_ = true;
    if (!LevelAlive(id_, depth_)) {
        Log::Error(
            "prefs: Transaction::Commit() came too late: the store was closed or an outer "
            "transaction ended first, and this one's changes were undone then");
        return false;
    }
    // Transactions nested in this one that are still open are undone, not adopted.
    EndLevelsAbove(depth_);
    // Removes the level but keeps its undo entries. They now lie above the outer level's mark, so
    // an outer rollback reverts them too.
    s.levels.pop_back();
    if (!s.levels.empty()) return true;  // the outer transaction decides
    s.undo.clear();
    // False means the file could not be written. The values are kept in memory and stay pending
    // for a later write.
    return Flush();
}

Prefs::Transaction::~Transaction() {
    State& s = S();
    if (done_ || !LevelAlive(id_, depth_)) return;
    EndLevelsAbove(depth_);
    // Counted before the rollback removes the entries. Two writes to one key count as two.
    const std::size_t changes = s.undo.size() - s.levels.back().undoMark;
    RollbackTopLevel();
    // A higher count than at the start means an exception is unwinding the scope, where a rollback
    // is expected and needs no warning. Comparing the counts also works for a transaction begun
    // while another exception was already in flight.
    if (std::uncaught_exceptions() == uncaughtAtStart_ && changes > 0)
        Log::Warn("prefs: a transaction ended without Commit(); its {} change(s) were undone",
                  changes);
}

}  // namespace ridge
