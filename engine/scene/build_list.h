#pragma once
/// The build list: the scenes of the game in order, for loading by index.
///
/// content/scenes/build.json:
///     { "scenes": ["Empty", "Start", "mainMenu", "1_les", "5_zimni hrad"] }

#include "engine/scene/problem.h"

#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Content-relative path of the build list.
inline constexpr std::string_view kBuildListPath = "scenes/build.json";

struct BuildList {
    /// Scene names in build order; an entry with a problem keeps its place (a non-string entry
    /// reads as an empty name), so indexes always match the file.
    std::vector<std::string> scenes;
    /// Problems of the file: missing, not valid JSON, a refused or unknown scene, a repeat.
    ProblemList problems;

    /// Index of a scene in the list, or -1.
    int IndexOf(std::string_view name) const;
};

/// Reads content/scenes/build.json and checks that every scene it lists exists.
BuildList ReadBuildList();

}  // namespace ridge
