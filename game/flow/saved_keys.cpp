/*
 * Builds the numbered key names at run time and passes typed reads and writes on to the settings
 * store. Each accessor overload picks the Prefs or PrefsArray call that fits its key type, so the
 * key decides how its value is stored. ReadIndex and ReadLevelNumber only work out a range and
 * leave the check, the warning and the replacement to ReadInRange. Keys carry just a string_view,
 * so the numbered names live in function-local statics that outlast the calls.
 */
#include "game/flow/saved_keys.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_array.h"

#include <array>
#include <unordered_map>

namespace ridge {
namespace keys {
namespace {

struct LevelKeyNames {
    // One slot more than the last level, so a level number is its own index; slot 0 stays empty
    // and CheckLevel refuses it.
    std::array<std::string, kLastLevel + 1> stars;
    std::array<std::string, kLastLevel + 1> times;
};

/// Built once; the keys hand out views into it.
const LevelKeyNames& LevelNames() {
    // Filled on the first call and const from then on, so no string moves and the views in
    // returned keys stay valid.
    static const LevelKeyNames names = [] {
        LevelKeyNames n;
        for (int i = kFirstLevel; i <= kLastLevel; ++i) {
            n.stars[static_cast<std::size_t>(i)] = std::to_string(i);
            n.times[static_cast<std::size_t>(i)] = "cas" + std::to_string(i);
        }
        return n;
    }();
    return names;
}

// Must run before the number reaches operator[] on the name arrays, which checks nothing.
std::size_t CheckLevel(int levelNumber, const char* what) {
    if (levelNumber < kFirstLevel || levelNumber > kLastLevel)
        throw IndexOutOfRange(fmt::format("{} key: level {} is outside {}..{}", what, levelNumber,
                                          kFirstLevel, kLastLevel));
    return static_cast<std::size_t>(levelNumber);
}

}  // namespace

IntKey StarsOfLevel(int levelNumber) {
    return {LevelNames().stars[CheckLevel(levelNumber, "star")]};
}

IntKey TimeOfLevel(int levelNumber) {
    return {LevelNames().times[CheckLevel(levelNumber, "best-time")]};
}

IntKey Vypnout(int entry) {
    if (entry < 0)
        throw IndexOutOfRange(
            fmt::format("banner key: entry {} is negative (entries count from 0)", entry));
    // Node-based, so the names stay where they are as entries are added.
    static std::unordered_map<int, std::string> names;
    auto it = names.find(entry);
    if (it == names.end()) it = names.emplace(entry, "vypnout" + std::to_string(entry)).first;
    return {it->second};
}

}  // namespace keys

namespace saved {

int Get(IntKey key, int defaultValue) { return Prefs::GetInt(key.name, defaultValue); }

float Get(FloatKey key, float defaultValue) { return Prefs::GetFloat(key.name, defaultValue); }

std::string Get(StringKey key, std::string_view defaultValue) {
    return Prefs::GetString(key.name, defaultValue);
}

std::vector<std::int32_t> Get(IntArrayKey key) { return PrefsArray::GetIntArray(key.name); }

void Set(IntKey key, int value) { Prefs::SetInt(key.name, value); }

void Set(FloatKey key, float value) { Prefs::SetFloat(key.name, value); }

void Set(StringKey key, std::string_view value) { Prefs::SetString(key.name, value); }

void Set(IntArrayKey key, std::span<const std::int32_t> values) {
    PrefsArray::SetIntArray(key.name, values);
}

int ReadInRange(IntKey key, int min, int max, OutOfRange policy) {
    if (min > max)
        throw IndexOutOfRange(
            fmt::format("saved key '{}': empty range {}..{} asked for", key.name, min, max));
    // An absent key reads as 0, so with a range that starts at 1 it is logged and replaced like
    // any other value outside it.
    const int value = Get(key);
    if (value >= min && value <= max) return value;
    // For 1..81, a stored 90 gives 81 under Clamp and 1 under UseMin; a stored -4 gives 1 under
    // both.
    const int replacement = policy == OutOfRange::UseMin ? min : (value < min ? min : max);
    Log::Warn("saved key '{}' holds {}, outside the valid {}..{}; using {} instead", key.name,
              value, min, max, replacement);
    return replacement;
}

int ReadIndex(IntKey key, int count, OutOfRange policy) {
    if (count < 1)
        throw IndexOutOfRange(fmt::format(
            "saved key '{}' indexes a list of {} entries: no index is valid", key.name, count));
    // The last valid index is count - 1, so a list of one entry accepts only 0.
    return ReadInRange(key, 0, count - 1, policy);
}

int ReadLevelNumber(OutOfRange policy) {
    return ReadInRange(keys::level, keys::kFirstLevel, keys::kLastLevel, policy);
}

}  // namespace saved
}  // namespace ridge
