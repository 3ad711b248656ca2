#pragma once
/// Every key the game keeps in the settings store, with its type: the one place key names are
/// spelled. Game code reads and writes them through the typed accessors below, so a key can
/// neither be misspelt nor read as the wrong type:
///
///     saved::Set(keys::gold, saved::Get(keys::gold) + value);
///     int stars = saved::Get(keys::StarsOfLevel(7));                   // key "7"
///     int character = saved::ReadIndex(keys::postava, characterCount);  // never out of range
///
/// A key never written reads as 0, 0.0 or "" (or the default a caller passes). What a fresh
/// install holds is written by flow::SeedFirstRun (game/flow/progress.h).

#include "engine/prefs/prefs.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// A key holding a 32-bit integer.
struct IntKey {
    std::string_view name;
};
/// A key holding a 32-bit float.
struct FloatKey {
    std::string_view name;
};
/// A key holding a UTF-8 string.
struct StringKey {
    std::string_view name;
};
/// A key holding an integer array (ownership flags of shop items, one per item index);
/// `length` is the number of items, which the seeded array has.
struct IntArrayKey {
    std::string_view name;
    int length;
};

namespace keys {

/// Level numbers run from 1 to 81 (level select pages and naval levels alike).
inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 81;
/// The stored best time of a level never completed, in seconds.
inline constexpr int kNeverCompleted = 999999;

/// Best star count of level `levelNumber` (1..81): the key "7" for level 7. Seeded 0.
/// Throws IndexOutOfRange for another number.
IntKey StarsOfLevel(int levelNumber);
/// Best completion time of level `levelNumber` (1..81) in whole seconds: the key "cas7" for
/// level 7. Seeded kNeverCompleted. Throws IndexOutOfRange for another number.
IntKey TimeOfLevel(int levelNumber);

// Progress.
/// Number of the level being played or about to be loaded. Seeded 1.
inline constexpr IntKey level{"level"};
/// One more than the highest level finished in an integrated-hero or naval level; never
/// lowered. Seeded 1.
inline constexpr IntKey maxlevel{"maxlevel"};
/// The player's coins. Seeded 20.
inline constexpr IntKey gold{"gold"};
/// Experience; its whole thousands are the hero level. Seeded 1000.
inline constexpr FloatKey xp{"xp"};
/// Parity (0 or 1) of the last thousand-band in which the level-up signal was given. Seeded 0.
inline constexpr IntKey levelUP{"levelUP"};

// Equipment and inventory.
/// Family of the equipped melee weapon: "mec" (sword), "sekera" (axe) or "kladivo" (mace).
inline constexpr StringKey zbran{"zbran"};
/// Index of the equipped melee weapon within its family. Seeded 0.
inline constexpr IntKey indexZbrane{"indexZbrane"};
/// Index of the equipped bow. Seeded 0.
inline constexpr IntKey luk{"luk"};
/// Index of the equipped gun. Not seeded.
inline constexpr IntKey gun{"gun"};
/// Melee damage of the equipped melee weapon. Seeded 10.
inline constexpr IntKey dmg{"dmg"};
/// Extra damage of the equipped bow. Seeded 0.
inline constexpr IntKey dmgLuk{"dmgLuk"};
/// Ownership flag (1 = owned) per bow index, 17 bows. Seeded with bow 0 owned.
inline constexpr IntArrayKey bowsPole{"bowsPole", 17};
/// Ownership flag per sword index, 52 swords. Seeded with swords 0 and 46 owned.
inline constexpr IntArrayKey swordsPole{"swordsPole", 52};
/// Ownership flag per mace index, 40 maces. Seeded with mace 0 owned.
inline constexpr IntArrayKey macesPole{"macesPole", 40};
/// Ownership flag per axe index, 30 axes. Seeded with axe 0 owned.
inline constexpr IntArrayKey axesPole{"axesPole", 30};
/// Ownership flag per gun index, 2 guns. Seeded with gun 0 owned.
inline constexpr IntArrayKey gunsPole{"gunsPole", 2};
/// Ownership flag per ship index, 8 ships. Seeded with ship 0 owned.
inline constexpr IntArrayKey shipsPole{"shipsPole", 8};
/// Ownership flag per crew-member index, 30 crew members. Seeded with member 0 owned.
inline constexpr IntArrayKey piratesPole{"piratesPole", 30};
/// Throwing stars carried. Seeded 0.
inline constexpr IntKey shurikens{"shurikens"};
/// Arrows carried. Seeded 0.
inline constexpr IntKey arrows{"arrows"};
/// Red arrows carried. Seeded 0.
inline constexpr IntKey arrowsRed{"arrowsRed"};
/// Bullets carried. Seeded 0.
inline constexpr IntKey bullets{"bullets"};
/// Index of the selected ship. Seeded 0.
inline constexpr IntKey indexLode{"indexLode"};
/// Hit points of the selected ship. Seeded 150.
inline constexpr IntKey shipLife{"shipLife"};
/// Speed of the selected ship. Seeded 10.
inline constexpr IntKey shipSpeed{"shipSpeed"};
/// Cannon-ball damage of the selected ship. Seeded 40.
inline constexpr IntKey shipDamage{"shipDamage"};
/// Cannon reload time of the selected ship, in seconds. Seeded 2.
inline constexpr FloatKey shipFireRate{"shipFireRate"};

// Options.
/// Music volume, 0..1. Seeded 0.4.
inline constexpr FloatKey Music{"Music"};
/// Volume of every other sound, 0..1. Seeded 1.
inline constexpr FloatKey Sound{"Sound"};
/// Vertical camera sensitivity. Seeded 1.3.
inline constexpr FloatKey VerticalFreeLook{"VerticalFreeLook"};
/// Horizontal camera sensitivity. Seeded 1.3.
inline constexpr FloatKey HorizontalFreeLook{"HorizontalFreeLook"};
/// View distance: far clipping distance of the main camera, in metres. Seeded 100.
inline constexpr FloatKey dohled{"dohled"};
/// Bloom image effect on (1) or off (0). Seeded 0.
inline constexpr IntKey Bloom{"Bloom"};
/// Difficulty: 0 easy, 1 normal, 2 hard. Seeded 1.
inline constexpr IntKey diff{"diff"};
/// Index of the chosen hero character model. Seeded 0.
inline constexpr IntKey postava{"postava"};
/// Pause on focus loss: 1 (on) when a running level pauses through its pause panel as the
/// window loses the focus or is minimised, 0 when it runs on (the sound is muted either way).
/// Seeded 1; read as 1 where a store seeded before this option lacks it.
inline constexpr IntKey autoPause{"autoPause"};

// Interface state.
/// First-run marker: present once the store has been seeded (its value is 0).
inline constexpr IntKey ad{"ad"};
/// 1 once the player has accepted the rate window. Seeded 0.
inline constexpr IntKey showToast{"showToast"};
/// Control-hint displays since the main menu was last entered; 0 at every main-menu start.
inline constexpr IntKey napoveda{"napoveda"};
/// 1 while the shop was entered from inside a level; 0 at every main-menu start.
inline constexpr IntKey ingame{"ingame"};
/// Shop category: 0 bows, 1 axes, 2 swords, 3 maces, 4 ammunition, 5 ships, 6 crew, 7 guns.
inline constexpr IntKey vyber{"vyber"};
/// 1 while the level-select buttons must be refreshed.
inline constexpr IntKey update{"update"};
/// 1 when the player switched the in-level hints off.
inline constexpr IntKey tutorial{"tutorial"};
/// 1 once the beginner tutorial was finished or skipped.
inline constexpr IntKey TutorialNoob{"TutorialNoob"};
/// Running number of developer screenshots.
inline constexpr IntKey number{"number"};
/// 1 once the promotion banner's state has been initialised.
inline constexpr IntKey Updatedelet{"Updatedelet"};
/// 1 once the promotion banner has been shown for a second.
inline constexpr IntKey poutac{"poutac"};
/// Promotion-banner entry shown last.
inline constexpr IntKey index{"index"};
/// Promotion-banner counter 0, 1, 2, advanced at each start.
inline constexpr IntKey indexNahoda{"indexNahoda"};
/// An old banner key the banner removes when it initialises.
inline constexpr IntKey Updatedelete{"Updatedelete"};
/// 1 once the player opened the page of promotion-banner entry `entry` (0 or more): the key
/// "vypnout3" for entry 3. Throws IndexOutOfRange for a negative entry.
IntKey Vypnout(int entry);

}  // namespace keys

namespace saved {

/// Integer under the key; `defaultValue` when absent (or of another type, which is logged).
int Get(IntKey key, int defaultValue = 0);
/// Float under the key; `defaultValue` when absent (or of another type, which is logged).
float Get(FloatKey key, float defaultValue = 0.0f);
/// String under the key; `defaultValue` when absent (or of another type, which is logged).
std::string Get(StringKey key, std::string_view defaultValue = {});
/// The array under the key; empty when absent or malformed.
std::vector<std::int32_t> Get(IntArrayKey key);

/// Stores an integer under the key and saves it at once.
void Set(IntKey key, int value);
/// Stores a float under the key and saves it at once (NaN and infinities are refused).
void Set(FloatKey key, float value);
/// Stores a string under the key and saves it at once.
void Set(StringKey key, std::string_view value);
/// Stores the whole array under the key and saves it at once.
void Set(IntArrayKey key, std::span<const std::int32_t> values);
/// An integer key never takes a fractional value by accident.
void Set(IntKey key, float value) = delete;
/// An integer key never takes a fractional value by accident.
void Set(IntKey key, double value) = delete;

/// True when the key holds a value.
template <typename Key>
bool Has(Key key) {
    return Prefs::HasKey(key.name);
}
/// Removes the key.
template <typename Key>
void Delete(Key key) {
    Prefs::DeleteKey(key.name);
}

/// What a reader does with a stored number outside the range it can use (the file can be
/// edited by hand).
enum class OutOfRange {
    Clamp,   ///< use the nearest end of the range
    UseMin,  ///< use the first value of the range (the seeded value of every index key)
};

/// The integer under `key` when it lies in [min, max]; otherwise logs a warning naming the key,
/// the value and the range, and returns the replacement `policy` chooses. The stored value is
/// left as it is. Requires min <= max (else throws IndexOutOfRange).
int ReadInRange(IntKey key, int min, int max, OutOfRange policy = OutOfRange::Clamp);

/// The integer under `key` as an index into a list of `count` entries ("postava", "vyber",
/// "indexZbrane", "luk", "gun", "indexLode"): a value in [0, count), with out-of-range values
/// logged and replaced as ReadInRange does. Throws IndexOutOfRange when `count` < 1, since no
/// index into an empty list exists.
int ReadIndex(IntKey key, int count, OutOfRange policy = OutOfRange::Clamp);

/// The saved "level" as a level number in 1..81, replaced as ReadInRange does.
int ReadLevelNumber(OutOfRange policy = OutOfRange::Clamp);

}  // namespace saved

}  // namespace ridge
