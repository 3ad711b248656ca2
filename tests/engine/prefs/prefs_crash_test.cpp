// Killing the game at random moments while it opens, seeds or saves must never damage the
// settings file nor lose a write that had returned.
//
// RIDGE_CRASH_ROUNDS sets the number of kills (default 30, quick enough for every test run; a
// soak uses thousands) and RIDGE_CRASH_SEED the random seed, which is printed so that a failure
// can be run again with the same schedule of kills.

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_array.h"
#include "tests/engine/prefs/prefs_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace ridge {
namespace {

struct Reports {
    bool opening = false;  // "B": the kill came after the child started opening
    bool opened = false;   // "O"
    bool seeded = false;   // "F"
    int lastRound = 0;     // last "T n"
    int lastSingle = 0;    // last "S n"
    int writes = 0;
};

Reports Parse(const std::string& output) {
    Reports r;
    std::istringstream in(output);
    std::string line;
    // A line cut by the kill has no newline; getline still returns it, so only whole lines count.
    while (std::getline(in, line)) {
        if (in.eof()) break;
        char kind = 0;
        int n = 0;
        const int fields = std::sscanf(line.c_str(), "%c %d", &kind, &n);
        if (kind == 'B') r.opening = true;
        if (kind == 'O') r.opened = true;
        if (kind == 'F') r.seeded = true;
        if (fields != 2) continue;
        if (kind == 'T') r.lastRound = n;
        if (kind == 'S') r.lastSingle = n;
        ++r.writes;
    }
    return r;
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (*end != '\0') {
        ADD_FAILURE() << name << "='" << text << "' is not a whole number";
        return fallback;
    }
    return value;
}

void RemoveStore(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix);
}

TEST(PrefsCrash, KilledWriterLeavesIntactFileWithEveryReportedWrite) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    const int rounds = static_cast<int>(FromEnvironment("RIDGE_CRASH_ROUNDS", 30));
    const auto seed = FromEnvironment("RIDGE_CRASH_SEED", std::random_device{}());
    std::printf("prefs crash test: %d rounds, seed %llu (RIDGE_CRASH_SEED=%llu repeats them)\n",
                rounds, static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    SCOPED_TRACE("RIDGE_CRASH_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    // Half the kills land within 3 ms of the child starting to open the store (opening, first-run
    // seeding, the first commits), the others while it saves at full speed.
    std::bernoulli_distribution early(0.5);
    std::uniform_int_distribution<int> earlyUs(0, 3'000), lateUs(0, 60'000);
    // One run in five starts on no file at all, so the store is created and seeded again.
    std::bernoulli_distribution fresh(0.2);

    int stored = 0;        // "round" found in the file after the previous kill
    int storedSingle = 0;  // "single" found then
    int lateRuns = 0, runsWithWrites = 0, killsInOpen = 0, killsInSeeding = 0, seedings = 0;
    for (int run = 0; run < rounds; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        if (run == 0 || fresh(random)) {
            RemoveStore(file);
            stored = storedSingle = 0;
        }
        const bool isEarly = early(random);
        const int killAfter = isEarly ? earlyUs(random) : lateUs(random);
        lateRuns += isEarly ? 0 : 1;
        bool exitedEarly = false;
        std::string output;
        {
            test::ChildProcess child(PREFS_CRASH_CHILD, {file.string()});
            output = child.RunThenKill(std::chrono::microseconds(killAfter), exitedEarly);
        }
        ASSERT_FALSE(exitedEarly) << "the writer stopped by itself; its output: " << output;
        const Reports reports = Parse(output);
        if (reports.writes > 0 && !isEarly) ++runsWithWrites;
        if (reports.opening && !reports.opened) ++killsInOpen;
        seedings += reports.seeded ? 1 : 0;

        {
            test::RawDb raw(file);
            ASSERT_EQ(raw.Scalar("PRAGMA integrity_check"), "ok");
        }

        LogCapture log;
        ASSERT_TRUE(Prefs::Open(file));
        EXPECT_EQ(log.Count("damaged"), 0);
        EXPECT_EQ(log.Count("not a settings store"), 0);
        // The first-run seeding landed whole or not at all.
        const bool seeded = Prefs::GetInt("seeded") == 1;
        if (reports.opened && !reports.seeded && !seeded) ++killsInSeeding;
        EXPECT_TRUE(seeded || !reports.seeded) << "a seeding reported done is missing";
        for (int i = 0; i < 40; ++i) {
            const std::string key = "seed" + std::to_string(i);
            EXPECT_EQ(Prefs::HasKey(key), seeded) << key;
            EXPECT_EQ(Prefs::GetInt(key, i), i) << key;
        }
        const int round = Prefs::GetInt("round");
        EXPECT_TRUE(seeded || round == 0) << "progress written before the seeding";
        // Every round reported done is there; at most one more round committed unreported.
        const int reported = std::max(stored, reports.lastRound);
        EXPECT_GE(round, reported);
        EXPECT_LE(round, reported + 1);
        // The transaction's writes landed together.
        EXPECT_EQ(Prefs::GetInt("cas5"), round);
        EXPECT_EQ(Prefs::GetFloat("xp"), static_cast<float>(round) / 2.0f);
        EXPECT_EQ(Prefs::GetString("zbran"), round == 0 ? "" : "w" + std::to_string(round));
        if (round > 0) {
            EXPECT_EQ(PrefsArray::GetIntArray("swordsPole"),
                      (std::vector<std::int32_t>{round, -round}));
        }
        // The single write after each round: reported ones are there, and it is never ahead.
        // Only the last round of a run can lack its single write, so one round behind at most;
        // a run that committed a single round without its write leaves the previous run's, and
        // a run killed before its first commit leaves everything as it was.
        const int single = Prefs::GetInt("single");
        EXPECT_GE(single, reports.lastSingle);
        EXPECT_GE(single, storedSingle) << "the single write never goes back";
        EXPECT_TRUE(single == round || single == round - 1 ||
                    ((round == stored + 1 || round == stored) && single == storedSingle))
            << "single " << single << ", round " << round << ", before this run " << stored << "/"
            << storedSingle;
        Prefs::Close();
        stored = round;
        storedSingle = single;
    }
    std::printf(
        "prefs crash test: %d kills while opening, %d between opening and a finished seeding, "
        "%d seedings done, %d of %d late kills after writes\n",
        killsInOpen, killsInSeeding, seedings, runsWithWrites, lateRuns);
    // The late kills must have hit a writer at work, not only processes still starting.
    EXPECT_GE(runsWithWrites, lateRuns / 3);
    if (rounds >= 30) {
        EXPECT_GT(killsInOpen + killsInSeeding, 0) << "no kill landed while the store opened";
        EXPECT_GT(seedings, 0);
    }
}

}  // namespace
}  // namespace ridge
