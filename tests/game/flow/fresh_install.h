#pragma once
// What the store holds after the main menu's first start on a fresh install, written out key by
// key from the saved-data table (not from the seeding code), and a check against it.

#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_array.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace ridge::test {

using SeedValue = std::variant<int, float, std::string, std::vector<std::int32_t>>;

struct SeededKey {
    std::string key;
    SeedValue value;
};

/// `length` flags with 1 at `owned`.
inline std::vector<std::int32_t> Owned(int length, std::initializer_list<int> owned) {
    std::vector<std::int32_t> flags(static_cast<std::size_t>(length), 0);
    for (int i : owned)
        flags[static_cast<std::size_t>(i)] = 1;
    return flags;
}

inline std::vector<SeededKey> FreshInstall() {
    std::vector<SeededKey> keys = {
        {"ad", 0},
        {"postava", 0},
        {"level", 1},
        {"showToast", 0},
        {"dohled", 100.0f},
        {"Bloom", 0},
        {"Music", 0.4f},
        {"Sound", 1.0f},
        {"VerticalFreeLook", 1.3f},
        {"HorizontalFreeLook", 1.3f},
        {"diff", 1},
        {"autoPause", 1},
        {"dmg", 10},
        {"dmgLuk", 0},
        {"levelUP", 0},
        {"bowsPole", Owned(17, {0})},
        {"swordsPole", Owned(52, {0, 46})},
        {"macesPole", Owned(40, {0})},
        {"axesPole", Owned(30, {0})},
        {"gunsPole", Owned(2, {0})},
        {"shipsPole", Owned(8, {0})},
        {"piratesPole", Owned(30, {0})},
        {"xp", 1000.0f},
        {"gold", 20},
        {"luk", 0},
        {"zbran", std::string("mec")},
        {"indexZbrane", 0},
        {"shurikens", 0},
        {"arrows", 0},
        {"arrowsRed", 0},
        {"bullets", 0},
        {"maxlevel", 1},
        {"indexLode", 0},
        {"shipLife", 150},
        {"shipSpeed", 10},
        {"shipDamage", 40},
        {"shipFireRate", 2.0f},
        // Written by every main-menu start, not by the seeding itself.
        {"ingame", 0},
        {"napoveda", 0},
    };
    for (int n = 1; n <= 81; ++n) {
        keys.push_back({std::to_string(n), 0});
        keys.push_back({"cas" + std::to_string(n), 999999});
    }
    return keys;
}

/// Expects the store to hold exactly `expected`: every key with its type and value, no other key.
inline void ExpectStoreHolds(const std::vector<SeededKey>& expected) {
    std::vector<std::string> names;
    for (const SeededKey& k : expected) {
        names.push_back(k.key);
        SCOPED_TRACE("key '" + k.key + "'");
        if (const int* i = std::get_if<int>(&k.value)) {
            EXPECT_EQ(Prefs::TypeOf(k.key), PrefsType::Int);
            EXPECT_EQ(Prefs::GetInt(k.key, -12345), *i);
        } else if (const float* f = std::get_if<float>(&k.value)) {
            EXPECT_EQ(Prefs::TypeOf(k.key), PrefsType::Float);
            EXPECT_EQ(Prefs::GetFloat(k.key, -12345.0f), *f);  // exactly, not nearly
        } else if (const auto* s = std::get_if<std::string>(&k.value)) {
            EXPECT_EQ(Prefs::TypeOf(k.key), PrefsType::String);
            EXPECT_EQ(Prefs::GetString(k.key), *s);
        } else {
            const auto& flags = std::get<std::vector<std::int32_t>>(k.value);
            EXPECT_EQ(Prefs::TypeOf(k.key), PrefsType::String);
            EXPECT_EQ(PrefsArray::GetIntArray(k.key), flags);
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Prefs::Keys(), names);
}

}  // namespace ridge::test
