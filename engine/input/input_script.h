#pragma once
/// Scripted input: a text file of what the player does on which frame, replayed through the
/// same input layer as real devices (the `--input FILE` flag). Replay depends only on frame
/// numbers, so a script gives the same frames every time it runs (headless frames are a fixed
/// 1/60 s). The format is described in engine/input/README.md:
///
///     # comment                      blank lines and text after '#' are ignored
///     <frame> key down|up|tap <Key>
///     <frame> button down|up|tap <ButtonName>
///     <frame> axis <AxisName> <value -1..1>     (held until set again; 0 releases)
///     <frame> mouse move <x> <y>                (normalised 0..1, origin top-left)
///     <frame> mouse down|up <MouseButton>
///     <frame> wheel <notches>
///     <frame> touch down|move <finger> <x> <y>  (normalised 0..1, origin top-left)
///     <frame> touch up <finger>
///     <frame> pad down|up <GamepadButton>
///     <frame> pad axis <GamepadAxis> <value>
///     <frame> focus lost|gained                 (the window goes to the background / returns)
///
/// <frame> counts frames from 0, the first frame after the script was started; lines must come
/// in non-decreasing frame order. Names with spaces ("Mouse ScrollWheel") are written in double
/// quotes.

#include "engine/input/input_event.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// One parsed line of an input script.
struct ScriptCommand {
    enum class Kind : std::uint8_t {
        Device,         ///< a device event (`event`); positions in `event` are normalised 0..1
        ButtonHold,     ///< the named button is held from this frame on
        ButtonRelease,  ///< the named button is no longer held by the script
        AxisValue,      ///< the named axis reads at least `value` (by magnitude) from now on
    };
    std::int64_t frame = 0;
    Kind kind = Kind::Device;
    InputEvent event;
    /// True when `event.position` is a normalised screen position to be scaled to pixels.
    bool normalised = false;
    std::string name;
    float value = 0;
    /// Line in the file (1-based), for messages.
    int line = 0;
};

/// A parsed input script.
class InputScript {
public:
    /// Parses script text; `source` names it in messages. On error returns false and sets
    /// `error` to "<source>:<line>: <what> (<what would be valid>)"; *this is left untouched.
    bool Parse(std::string_view text, std::string_view source, std::string* error);
    /// Reads and parses a file.
    bool Load(const std::filesystem::path& file, std::string* error);

    /// Every command in file order (taps appear as two commands, down and up a frame later).
    const std::vector<ScriptCommand>& commands() const { return commands_; }
    /// Frame of the last command, or -1 for an empty script.
    std::int64_t lastFrame() const { return commands_.empty() ? -1 : commands_.back().frame; }
    /// The gamepad id the script's `pad` commands use.
    static constexpr int kScriptPad = 1000;
    /// Largest frame number a line may name: over 190 days at 60 frames a second, and far
    /// enough from the integer limit that a tap's release a frame later cannot overflow.
    static constexpr std::int64_t kMaxFrame = 1'000'000'000;

private:
    std::vector<ScriptCommand> commands_;
};

}  // namespace ridge
