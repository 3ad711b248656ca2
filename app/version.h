#pragma once
/// The game's name and version, as `--version` prints them and a crash report starts with. The
/// version is the one of project() in the top CMakeLists.txt, handed in as RIDGE_VERSION.

namespace ridge::app {

inline constexpr const char* kGameTitle = "Ridgeblade " RIDGE_VERSION;

}  // namespace ridge::app
