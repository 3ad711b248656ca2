#pragma once
/// Where the game keeps its files: the data directory (settings store, log, screenshots) and the
/// read-only content directory.

#include <filesystem>
#include <string>

namespace ridge::paths {

/// The data directory: the one set by SetDataDirectory (the `--data-dir` flag), otherwise
/// `$XDG_DATA_HOME/ridgeblade`, otherwise `~/.local/share/ridgeblade`, otherwise
/// `./ridgeblade-data` when no home is known. Not created by this call.
std::filesystem::path DataDirectory();
/// Overrides the data directory for the rest of the run (empty restores the default).
void SetDataDirectory(const std::filesystem::path& dir);

/// The content directory (scenes, prefabs, clips...): set by SetContentDirectory, otherwise the
/// `content` folder next to the executable's parent (installed or build layout), otherwise
/// `./content`.
std::filesystem::path ContentDirectory();
void SetContentDirectory(const std::filesystem::path& dir);

/// Resolves a content-relative path (e.g. "scenes/1_Home.json") inside the content directory.
/// Returns an empty path, and sets `error`, when the result would leave the content directory
/// (absolute paths, `..` segments, symbolic links pointing outside).
std::filesystem::path ResolveContent(const std::string& relative, std::string* error = nullptr);

/// Reads a whole file as bytes into `text`. False (and `text` untouched) when it cannot be opened.
bool ReadTextFile(const std::filesystem::path& file, std::string& text);

}  // namespace ridge::paths
