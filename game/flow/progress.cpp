/*
 * Holds the rules that change saved progress, with all state in the settings store and none kept
 * here between calls. MainMenuStart is the entry for seeding, and SeedFirstRun works only while
 * the "ad" marker is absent. ResetProgress removes that marker with everything else, which is what
 * lets the next menu start seed again. SaveLevelEnd and CheckLevelUp read the stored values first
 * and write only when their conditions hold.
 */
#include "game/flow/progress.h"

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/flow/saved_keys.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

namespace ridge::flow {
namespace {

/// A seeded ownership array: `key.length` flags, 1 at the `owned` indexes.
void SeedOwnership(IntArrayKey key, std::initializer_list<int> owned) {
    // Every flag starts at 0 and `at` throws for an index outside `key.length`, so a wrong seed
    // index fails before anything is stored under the key.
    std::vector<std::int32_t> flags(static_cast<std::size_t>(key.length), 0);
    for (const int i : owned)
        flags.at(static_cast<std::size_t>(i)) = 1;
    saved::Set(key, flags);
}

}  // namespace

bool SeedFirstRun() {
    // An existing store returns here with nothing written, so a key added to the list below
    // reaches only stores seeded afterwards.
    if (saved::Has(keys::ad)) return false;
    Prefs::Transaction seeding;
    saved::Set(keys::ad, 0);
    for (int n = keys::kFirstLevel; n <= keys::kLastLevel; ++n)
        saved::Set(keys::StarsOfLevel(n), 0);
    for (int n = keys::kFirstLevel; n <= keys::kLastLevel; ++n)
        saved::Set(keys::TimeOfLevel(n), keys::kNeverCompleted);

    saved::Set(keys::postava, 0);
    saved::Set(keys::level, 1);
    saved::Set(keys::showToast, 0);
    saved::Set(keys::dohled, 100.0f);
    saved::Set(keys::Bloom, 0);
    saved::Set(keys::Music, 0.4f);
    saved::Set(keys::Sound, 1.0f);
    saved::Set(keys::VerticalFreeLook, 1.3f);
    saved::Set(keys::HorizontalFreeLook, 1.3f);
    saved::Set(keys::diff, 1);
    saved::Set(keys::autoPause, 1);
    saved::Set(keys::dmg, 10);
    saved::Set(keys::dmgLuk, 0);
    saved::Set(keys::levelUP, 0);
    SeedOwnership(keys::bowsPole, {0});
    SeedOwnership(keys::swordsPole, {0, 46});
    SeedOwnership(keys::macesPole, {0});
    SeedOwnership(keys::axesPole, {0});
    SeedOwnership(keys::gunsPole, {0});
    SeedOwnership(keys::shipsPole, {0});
    SeedOwnership(keys::piratesPole, {0});
    // 1000 is hero level 1 and lies below the first level-up band. With "levelUP" at 0, the first
    // signal therefore comes just above 2000.
    saved::Set(keys::xp, 1000.0f);
    saved::Set(keys::gold, 20);
    saved::Set(keys::luk, 0);
    saved::Set(keys::zbran, "mec");
    saved::Set(keys::indexZbrane, 0);
    saved::Set(keys::shurikens, 0);
    saved::Set(keys::arrows, 0);
    saved::Set(keys::arrowsRed, 0);
    saved::Set(keys::bullets, 0);
    saved::Set(keys::maxlevel, 1);
    saved::Set(keys::indexLode, 0);
    saved::Set(keys::shipLife, 150);
    saved::Set(keys::shipSpeed, 10);
    saved::Set(keys::shipDamage, 40);
    saved::Set(keys::shipFireRate, 2.0f);
    seeding.Commit();
    Log::Info("saved progress: first run, the store was seeded");
    return true;
}

void MainMenuStart(const std::function<void()>& fillOptionSliders) {
    SeedFirstRun();
    saved::Set(keys::ingame, 0);
    // Runs after the seeding so that the sliders read real options on a fresh store. An empty
    // std::function would throw if called, hence the test.
    if (fillOptionSliders) fillOptionSliders();
    saved::Set(keys::napoveda, 0);
}

void ResetProgress() {
    Prefs::DeleteAll();
    Log::Info("saved progress: every key was deleted; the next main-menu start seeds again");
}

LevelEndSaved SaveLevelEnd(int levelNumber, int stars, int seconds, MaxLevelRule rule) {
    LevelEndSaved result;
    Prefs::Transaction save;
    if (levelNumber >= keys::kFirstLevel && levelNumber <= keys::kLastLevel) {
        const IntKey starKey = keys::StarsOfLevel(levelNumber);
        // An absent star key reads as 0, so a first finish with 0 stars is still written. Equal
        // counts pass too, so `result.stars` does not prove an improvement.
        if (stars >= saved::Get(starKey)) {
            saved::Set(starKey, stars);
            result.stars = true;
        }
        const IntKey timeKey = keys::TimeOfLevel(levelNumber);
        // An absent time key reads as the never-completed time, so a store without it still
        // records the first completion.
        if (saved::Get(timeKey, keys::kNeverCompleted) >= seconds) {
            saved::Set(timeKey, seconds);
            result.time = true;
        }
    }
    // With "maxlevel" 5, finishing level 5 stores 6, and replaying level 3 then leaves 6 alone.
    // The test stands outside the range check above, so it applies to level numbers without star
    // or time keys as well.
    if (rule == MaxLevelRule::Advance && levelNumber >= saved::Get(keys::maxlevel)) {
        // A hand-edited level number at the top of the range must not overflow.
        const int next =
            levelNumber < std::numeric_limits<int>::max() ? levelNumber + 1 : levelNumber;
        saved::Set(keys::maxlevel, next);
        result.maxlevel = true;
    }
    save.Commit();
    return result;
}

int LastLevelUpBand(XpBar bar) { return bar == XpBar::Modular ? 7 : 20; }

int HeroLevel(float xp) {
    if (!(xp >= 2000.0f)) return 1;  // also catches NaN
    // 3750 gives 3. Double holds the largest int exactly, which float cannot, so the comparison
    // below is exact.
    const double thousands = std::floor(static_cast<double>(xp) / 1000.0);
    // Converting a double beyond the int range is undefined behaviour, so huge values and infinity
    // stop here.
    if (thousands >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(thousands);
}

bool CheckLevelUp(XpBar bar) {
    const float xp = saved::Get(keys::xp);
    const int parity = saved::Get(keys::levelUP);
    for (int k = 2; k <= LastLevelUpBand(bar); ++k) {
        const float low = static_cast<float>(k) * 1000.0f;
        const float high = static_cast<float>(k + 1) * 1000.0f;
        // Both ends are strict: 3000 fits neither band 2 nor band 3 and falls through to the final
        // return.
        if (!(xp > low && xp < high)) continue;
        const bool even = k % 2 == 0;
        if ((even && parity == 0) || (!even && parity == 1)) {
            // At xp 2500 with "levelUP" 0, band 2 stores 1 and signals; the next call finds 1 and
            // stays silent. At 3200, odd band 3 then matches the 1 and stores 0.
            saved::Set(keys::levelUP, even ? 1 : 0);
            return true;
        }
        // Bands do not overlap, so once xp lies in one, no later k can match.
        return false;
    }
    return false;
}

}  // namespace ridge::flow
