// The settings store against raw SQLite with the same file settings (WAL, synchronous=NORMAL,
// the same table and statement), in one run and on the same disk.
//
// BM_WritePair and BM_TransactionPair alternate a store write and a raw write in every
// iteration and report both costs and their ratio ("ratio" = store / raw; the target is at most
// 1.2). BM_StoreGet* read from memory (target: under 100 ns); BM_RawGetInt shows what a read
// from the file would cost instead.

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite/sqlite_store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace ridge;
using Clock = std::chrono::steady_clock;

/// The keys a real store holds: the level keys plus a few dozen others.
const std::vector<std::string>& Keys() {
    // Built once, on the first call, and shared afterwards. Levels 1 to 81 give two keys each
    // (162), and the 12 names below bring the total to 174. The benchmarks fetch the list before
    // their timed loops, so building it is not measured.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int n = 1; n <= 81; ++n) {
            k.push_back(std::to_string(n));
            k.push_back("cas" + std::to_string(n));
        }
        for (const char* name : {"gold", "xp", "level", "maxlevel", "arrows", "shurikens", "dmg",
                                 "Music", "Sound", "diff", "postava", "zbran"})
            k.emplace_back(name);
        return k;
    }();
    return keys;
}

/// A temporary folder for one benchmark's files.
class BenchDir {
public:
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string, and path_ is taken from it only after the call.
    BenchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ridge-bench-prefs-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor. A BenchDir
    // is declared before the stores that use it, so it is destroyed after them and the database is
    // closed by the time its folder goes.
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

/// Raw SQLite doing what the store does for one write, with nothing around it.
class RawStore {
public:
    explicit RawStore(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            std::abort();
        Exec(prefs_sqlite::kConnectionPragmas);
        Exec(prefs_sqlite::kCreateTableSql);
        Prepare(prefs_sqlite::kUpsertSql, &upsert_);
        Prepare(prefs_sqlite::kSelectOneSql, &select_);
        // IMMEDIATE takes the write lock at BEGIN instead of at the first write inside the
        // transaction.
        Prepare("BEGIN IMMEDIATE", &begin_);
        Prepare("COMMIT", &commit_);
    }
    // Statements are finalized before the connection closes, since sqlite3_close_v2 keeps a
    // connection alive while it still has statements. Finalizing a null statement does nothing.
    ~RawStore() {
        for (sqlite3_stmt* s : {upsert_, select_, begin_, commit_})
            sqlite3_finalize(s);
        sqlite3_close_v2(db_);
    }
    // Outside Begin and Commit each call is its own commit. SQLITE_STATIC means SQLite keeps the
    // pointer without copying the text, so the key must outlive the step; the binding is replaced
    // on the next call.
    void PutInt(const std::string& key, int value) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, 1);
        sqlite3_bind_int(upsert_, 3, value);
        Step(upsert_);
    }
    // Returns 0 when the key has no row, so a missing key and a stored 0 look the same.
    int GetInt(const std::string& key) {
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int value = 0;
        if (sqlite3_step(select_) == SQLITE_ROW) value = sqlite3_column_int(select_, 1);
        // The reset ends the read that the open row keeps going and makes the statement ready for
        // the next key.
        sqlite3_reset(select_);
        return value;
    }
    void Begin() { Step(begin_); }
    void Commit() { Step(commit_); }

private:
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
    }
    // PERSISTENT tells SQLite that the statement will be kept and reused many times, as it is here
    // for the whole life of the store.
    void Prepare(const char* sql, sqlite3_stmt** out) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) != SQLITE_OK)
            std::abort();
    }
    // For statements that return no rows: anything but SQLITE_DONE aborts the run, so a failed
    // write can't pass as a fast one. The return code is saved first because the statement is
    // reset before it is checked.
    static void Step(sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) std::abort();
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

// The log level is raised before opening, so that messages below Warn from the store stay out of
// the benchmark output. Each caller ends with Prefs::Close, which has to come before its BenchDir
// removes the folder.
void OpenStore(const std::filesystem::path& file) {
    Log::SetConsoleLevel(LogLevel::Warn);
    if (!Prefs::Open(file)) std::abort();
}

double Ns(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

// The averages are per operation as the caller counts them: one write in BM_WritePair, one
// transaction of 8 writes in BM_TransactionPair. A raw time of 0 gives ratio 0 instead of a
// division by zero.
void ReportPair(benchmark::State& state, double storeNs, double rawNs, double operations) {
    state.counters["store_ns"] = storeNs / operations;
    state.counters["raw_ns"] = rawNs / operations;
    state.counters["ratio"] = rawNs > 0 ? storeNs / rawNs : 0;
}

/// One SetInt against one raw upsert, alternately, each its own commit.
void BM_WritePair(benchmark::State& state) {
    BenchDir dir;
    OpenStore(dir / "store.sqlite3");
    RawStore raw(dir / "raw.sqlite3");
    const auto& keys = Keys();
    double storeNs = 0, rawNs = 0;
    int i = 0;
    // The library's own time column covers both writes of an iteration, so the two costs are
    // summed separately and reported as counters.
    for (auto _ : state) {
        // The index wraps after 174 keys while the value keeps growing: key 0 gets 0 first and 174
        // on the next round. The first round inserts rows, and later rounds update them with a
        // different value.
        const std::string& key = keys[static_cast<std::size_t>(i) % keys.size()];
        const auto t0 = Clock::now();
        Prefs::SetInt(key, i);
        const auto t1 = Clock::now();
        raw.PutInt(key, i);
        const auto t2 = Clock::now();
        storeNs += Ns(t1 - t0);
        rawNs += Ns(t2 - t1);
        ++i;
    }
    ReportPair(state, storeNs, rawNs, static_cast<double>(state.iterations()));
    Prefs::Close();
}
BENCHMARK(BM_WritePair);

/// A level-end or purchase sized transaction: 8 writes, one commit, store against raw.
void BM_TransactionPair(benchmark::State& state) {
    BenchDir dir;
    OpenStore(dir / "store.sqlite3");
    RawStore raw(dir / "raw.sqlite3");
    const auto& keys = Keys();
    constexpr int kWrites = 8;
    double storeNs = 0, rawNs = 0;
    int i = 0;
    for (auto _ : state) {
        // The inner block makes the transaction's destructor run before t1 is read, so its cost
        // counts towards the store, as BEGIN and COMMIT count towards the raw side.
        const auto t0 = Clock::now();
        {
            Prefs::Transaction t;
            // With i = 168 the eight writes go to keys 168 to 173 and then 0 and 1, all with the
            // value 168. The raw loop below repeats the same keys and values.
            for (int w = 0; w < kWrites; ++w)
                Prefs::SetInt(keys[static_cast<std::size_t>(i + w) % keys.size()], i);
            t.Commit();
        }
        const auto t1 = Clock::now();
        raw.Begin();
        for (int w = 0; w < kWrites; ++w)
            raw.PutInt(keys[static_cast<std::size_t>(i + w) % keys.size()], i);
        raw.Commit();
        const auto t2 = Clock::now();
        storeNs += Ns(t1 - t0);
        rawNs += Ns(t2 - t1);
        i += kWrites;
    }
    // The divisor is the number of iterations, not of writes, so store_ns and raw_ns are the cost
    // of a whole transaction.
    ReportPair(state, storeNs, rawNs, static_cast<double>(state.iterations()));
    Prefs::Close();
}
BENCHMARK(BM_TransactionPair);

// The store alone, one write per iteration, so the library's time column is the cost of a single
// SetInt; BM_RawSetInt is its counterpart.
void BM_StoreSetInt(benchmark::State& state) {
    BenchDir dir;
    OpenStore(dir / "store.sqlite3");
    const auto& keys = Keys();
    int i = 0;
    for (auto _ : state) {
        Prefs::SetInt(keys[static_cast<std::size_t>(i) % keys.size()], i);
        ++i;
    }
    Prefs::Close();
}
BENCHMARK(BM_StoreSetInt);

void BM_RawSetInt(benchmark::State& state) {
    BenchDir dir;
    RawStore raw(dir / "raw.sqlite3");
    const auto& keys = Keys();
    int i = 0;
    for (auto _ : state) {
        raw.PutInt(keys[static_cast<std::size_t>(i) % keys.size()], i);
        ++i;
    }
}
BENCHMARK(BM_RawSetInt);

void BM_StoreGetInt(benchmark::State& state) {
    BenchDir dir;
    OpenStore(dir / "store.sqlite3");
    const auto& keys = Keys();
    // Every key is written before the timed loop, so the reads measure hits rather than the path
    // for a missing key.
    for (std::size_t k = 0; k < keys.size(); ++k)
        Prefs::SetInt(keys[k], static_cast<int>(k));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Prefs::GetInt(keys[i % keys.size()]));
        ++i;
    }
    Prefs::Close();
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreGetString(benchmark::State& state) {
    BenchDir dir;
    OpenStore(dir / "store.sqlite3");
    Prefs::SetString("zbran", "sekera");
    for (auto _ : state)
        benchmark::DoNotOptimize(Prefs::GetString("zbran"));
    Prefs::Close();
}
BENCHMARK(BM_StoreGetString);

void BM_RawGetInt(benchmark::State& state) {
    BenchDir dir;
    RawStore raw(dir / "raw.sqlite3");
    const auto& keys = Keys();
    // Filled before timing for the same reason as in BM_StoreGetInt: each SELECT then finds its
    // row.
    for (std::size_t k = 0; k < keys.size(); ++k)
        raw.PutInt(keys[k], static_cast<int>(k));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(raw.GetInt(keys[i % keys.size()]));
        ++i;
    }
}
BENCHMARK(BM_RawGetInt);

}  // namespace

BENCHMARK_MAIN();
