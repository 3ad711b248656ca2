#pragma once
/// The rules that move saved progress: first-run seeding and the main-menu start, the level-end
/// save, the level-up signal of the XP bars and the progress reset. Each is one call for the
/// scene controllers; the keys are in game/flow/saved_keys.h.

#include <functional>

namespace ridge::flow {

/// Seeds a fresh install when the first-run marker "ad" is absent: "ad" 0, every level's stars
/// 0 and best time 999999, then the options, weapons, ammunition, ownership arrays, ship, "xp"
/// 1000, "gold" 20 and "maxlevel" 1. All of it is one transaction, so a crash part-way leaves
/// the store unseeded (and seeded again at the next start), never half-seeded behind a marker.
/// Does nothing when "ad" exists. Returns true when it seeded.
bool SeedFirstRun();

/// What the main menu does with saved keys each time its scene starts: SeedFirstRun(), then
/// "ingame" = 0, then `fillOptionSliders` (which reads the options into the menu's sliders),
/// then "napoveda" = 0. Progress already saved is left alone.
void MainMenuStart(const std::function<void()>& fillOptionSliders = {});

/// Deletes every saved key; the main menu's next start seeds a fresh install again.
void ResetProgress();

/// Whether a level end moves "maxlevel".
enum class MaxLevelRule {
    Keep,     ///< modular-hero levels: "maxlevel" is not touched
    Advance,  ///< integrated-hero and naval levels: the next level is unlocked
};

/// Which keys a level end wrote.
struct LevelEndSaved {
    bool stars = false;     ///< the star key of the level (the run's stars were >= the best)
    bool time = false;      ///< the time key of the level (the run was as fast or faster)
    bool maxlevel = false;  ///< "maxlevel" was raised
};

/// Saves a finished level in one transaction. With `levelNumber` N in 1..81, `stars` S and
/// `seconds` T (whole seconds of the level timer): S is written to the star key of N when
/// S >= the stored value; T is written to the time key of N when the stored value >= T (an
/// equal time is written again). Other level numbers record no stars or time. With
/// MaxLevelRule::Advance (whose callers pass the saved "level" as N), "maxlevel" becomes N + 1
/// when N >= "maxlevel"; it is never lowered.
LevelEndSaved SaveLevelEnd(int levelNumber, int stars, int seconds, MaxLevelRule rule);

/// The two XP bars, which differ in their last level-up band.
enum class XpBar {
    Modular,     ///< bands k = 2..7 (the bar stops at hero level 8)
    Integrated,  ///< bands k = 2..20 (the bar stops at hero level 21)
};

/// Last band k of a bar: 7 or 20.
int LastLevelUpBand(XpBar bar);

/// Hero level for an experience value: its whole thousands, with anything below 2000 counting
/// as level 1.
int HeroLevel(float xp);

/// The level-up check an XP bar runs when it updates. With "xp" strictly inside a band
/// (k × 1000, (k + 1) × 1000) for k from 2 to the bar's last band, the signal is due when k is
/// even and "levelUP" is 0, or k is odd and "levelUP" is 1; then "levelUP" becomes k's parity
/// (1 for even k, 0 for odd) and the call returns true, so the signal is given once per band.
/// Exact thousands and values past the last band never signal.
bool CheckLevelUp(XpBar bar);

}  // namespace ridge::flow
