// Killing the game at random moments while it saves must never damage the settings file nor
// lose a write that had returned.

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_array.h"
#include "tests/engine/prefs/prefs_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace ridge {
namespace {

struct Reports {
    int lastRound = 0;   // last "T n"
    int lastSingle = 0;  // last "S n"
    int lines = 0;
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
        if (std::sscanf(line.c_str(), "%c %d", &kind, &n) != 2) continue;
        if (kind == 'T') r.lastRound = n;
        if (kind == 'S') r.lastSingle = n;
        ++r.lines;
    }
    return r;
}

TEST(PrefsCrash, KilledWriterLeavesIntactFileWithEveryReportedWrite) {
    test::TempDir dir;
    const auto file = dir / "settings.sqlite3";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterUs(0, 60'000);

    int stored = 0;        // "round" found in the file after the previous kill
    int storedSingle = 0;  // "single" found then
    int runsWithWrites = 0;
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        bool exitedEarly = false;
        std::string output;
        {
            test::ChildProcess child(PREFS_CRASH_CHILD, {file.string()});
            output = child.RunThenKill(std::chrono::microseconds(killAfterUs(random)), exitedEarly);
        }
        ASSERT_FALSE(exitedEarly) << "the writer stopped by itself; its output: " << output;
        const Reports reports = Parse(output);
        if (reports.lines > 0) ++runsWithWrites;

        {
            test::RawDb raw(file);
            ASSERT_EQ(raw.Scalar("PRAGMA integrity_check"), "ok");
        }

        LogCapture log;
        ASSERT_TRUE(Prefs::Open(file));
        EXPECT_EQ(log.Count("damaged"), 0);
        const int round = Prefs::GetInt("round");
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
        // a run that committed a single round without its write leaves the previous run's.
        const int single = Prefs::GetInt("single");
        EXPECT_GE(single, reports.lastSingle);
        EXPECT_GE(single, storedSingle) << "the single write never goes back";
        EXPECT_TRUE(single == round || single == round - 1 ||
                    (round == stored + 1 && single == storedSingle))
            << "single " << single << ", round " << round << ", before this run " << stored << "/"
            << storedSingle;
        Prefs::Close();
        stored = round;
        storedSingle = single;
    }
    // The kills must have hit a writer at work, not only processes still starting.
    EXPECT_GE(runsWithWrites, 10);
    EXPECT_GT(stored, 0);
}

}  // namespace
}  // namespace ridge
