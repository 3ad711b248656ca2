#pragma once
/// Where the game keeps its files: the data directory (settings store, log, screenshots) and the
/// read-only content directory.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ridge::paths {

/// The data directory: the one set by SetDataDirectory (the `--data-dir` flag), otherwise
/// `$XDG_DATA_HOME/ridgeblade`, otherwise `~/.local/share/ridgeblade`, otherwise
/// `./ridgeblade-data` when no home is known. Not created by this call.
std::filesystem::path DataDirectory();
/// Overrides the data directory for the rest of the run (empty restores the default).
void SetDataDirectory(const std::filesystem::path& dir);

/// The content directory (scenes, prefabs, clips...): set by SetContentDirectory, otherwise
/// `content` in the InstalledDataDirectory() of an installed game, otherwise the `content`
/// folder of the executable's folder or of one of its parents (the build tree finds the
/// repository's), otherwise `./content`.
std::filesystem::path ContentDirectory();
void SetContentDirectory(const std::filesystem::path& dir);

/// The folder of the running executable; empty when it cannot be told.
std::filesystem::path ExecutableDirectory();
/// Where an installed game keeps its read-only files: `<prefix>/share/ridgeblade` (holding
/// `content/` and `content-generated/`), found from the executable in `<prefix>/bin`, so an
/// installed tree works wherever it is put. Empty when the executable is not installed so (a
/// build tree).
std::filesystem::path InstalledDataDirectory();

/// Resolves a content-relative path (e.g. "scenes/1_Home.json") inside the content directory.
/// Returns an empty path, and sets `error`, when the result would leave the content directory
/// (absolute paths, `..` segments, symbolic links pointing outside).
std::filesystem::path ResolveContent(const std::string& relative, std::string* error = nullptr);

/// A kind of file the game reads whole, with the largest size it accepts, so that a mistaken or
/// hostile file (a device, a FIFO, a huge file) is refused before it costs memory or time.
struct FileKind {
    /// What the file is, for messages: "scene file", "input script".
    std::string_view what;
    /// Largest accepted size, bytes.
    std::uintmax_t maxBytes;
};

inline constexpr std::uintmax_t kMiB = std::uintmax_t{1} << 20;
/// Scene and prefab files (content/scenes, content/prefabs); a level is well under 1 MiB.
inline constexpr FileKind kSceneFile{"scene file", 16 * kMiB};
inline constexpr FileKind kPrefabFile{"prefab file", 16 * kMiB};
/// The scene build list (content/scenes/build.json).
inline constexpr FileKind kBuildListFile{"build list", 1 * kMiB};
/// Key and button bindings (shipped in content/input, saved in the data directory).
inline constexpr FileKind kBindingsFile{"bindings file", 1 * kMiB};
/// Scripted input played by `--input FILE`.
inline constexpr FileKind kInputScriptFile{"input script", 16 * kMiB};
/// The animation clip catalogue and animation controllers (content/anim).
inline constexpr FileKind kClipCatalogueFile{"clip catalogue", 16 * kMiB};
inline constexpr FileKind kAnimControllerFile{"animation controller", 4 * kMiB};
/// The content configuration (content/config.json).
inline constexpr FileKind kContentConfigFile{"content configuration", 1 * kMiB};
/// A cached navigation mesh in the data directory.
inline constexpr FileKind kNavCacheFile{"navigation cache file", 64 * kMiB};
/// Images (textures) and sounds.
inline constexpr FileKind kImageFile{"image", 64 * kMiB};
inline constexpr FileKind kSoundFile{"sound file", 64 * kMiB};

/// Reads a whole file of `kind` as bytes into `text`. Only regular files are read (a FIFO or a
/// device is refused without waiting on it), and only up to `kind.maxBytes`. False, with
/// `text` untouched and `error` saying what, which file and why ("the input script 'x.txt' is
/// not a regular file", "... is 20971520 bytes; the limit for input scripts is 16777216 bytes"),
/// otherwise.
bool ReadWholeFile(const std::filesystem::path& file, const FileKind& kind, std::string& text,
                   std::string& error);
/// True when ReadWholeFile failed only because the file does not exist (a plain miss).
bool IsMissingFile(const std::filesystem::path& file);

/// Replaces `file` with `bytes` so that a reader sees the old file or the new one, never a
/// part: the bytes go to a fresh `<file>.tmp` (a stale one, or a link standing there, is
/// removed first, never written through), are flushed to the disk, and the temporary file is
/// then renamed over `file`. The parent folder is created when missing. False, with `error`
/// naming the file and the cause and no temporary file left, when any step fails.
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

}  // namespace ridge::paths
