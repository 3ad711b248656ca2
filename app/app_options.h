#pragma once
/// What the command line asked the game to do.

#include <cstdint>
#include <optional>
#include <string>

namespace ridge::app {

struct AppOptions {
    /// Scene to open instead of the first scene of the build list.
    std::string scene;
    /// Run without a window (also chosen automatically when no display is available).
    bool headless = false;
    /// Stop after this many frames (0: run until quit).
    std::int64_t frames = 0;
    /// Scripted input file replayed into the input layer.
    std::string inputFile;
    /// Seed of the game's random generator.
    std::optional<std::uint64_t> seed;
    /// Where the settings store, log and screenshots go.
    std::string dataDir;
    /// Write a PNG of the last frame here and exit.
    std::string screenshot;
    /// Size of the window in pixels (0 × 0: the default size).
    int windowWidth = 0, windowHeight = 0;
    /// Switch on the developer tools (screenshot keys, scene reload keys).
    bool dev = false;
    /// Show characters as the rig's debug figure instead of their skinned bodies.
    bool debugRig = false;
    /// Crash on purpose at the last frame (`frames`, or the first when 0), to try the crash
    /// report: "segv" (an invalid memory access), "abort" or "throw" (an uncaught exception).
    /// Empty: no crash.
    std::string crashTest;
};

/// Runs the game; returns the process exit code.
int RunGame(const AppOptions& options);
/// Loads every scene and prefab in content/ and prints every problem; 0 when there is none.
int RunValidate();

}  // namespace ridge::app
