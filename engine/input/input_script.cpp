/*
 * Turns a text script of timed input into a list of commands sorted by frame. Parse takes the text
 * line by line, splits each line with Words, checks the pieces with the small helpers and appends
 * one command, or two for a tap. Any helper can stop the parse by throwing through Fail, and Parse
 * turns that into a message with source and line number. While reading, it remembers where the
 * pointer and each finger were last put, because presses and lifts carry no position in the
 * script. The stored commands are replaced only once the whole text has been accepted.
 */
#include "engine/input/input_script.h"
#include "engine/core/paths.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace ridge {
namespace {

// Private to this file: thrown by Fail and caught in Parse, which adds the source and line. It
// does not derive from std::exception.
struct ScriptError {
    std::string what;
};

// The noreturn mark lets functions such as EdgeOf end in a call to Fail without a return after it.
[[noreturn]] void Fail(std::string what) { throw ScriptError{std::move(what)}; }

/// Splits a line into words; double quotes group words with spaces; '#' starts a comment.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        std::string word;
        if (c == '"') {
            // Inside quotes '#' and blanks are ordinary text, and "" gives an empty word. A quote
            // counts only at the start of a word: a"b is read as one word with the quote kept.
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) Fail("a quoted name is not closed with '\"'");
            word = std::string(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // '#' ends a word even without a blank before it, so Space#jump gives Space and the
            // rest is dropped as a comment.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
                   line[i] != '#')
                word += line[i++];
        }
        out.push_back(std::move(word));
    }
    return out;
}

std::int64_t FrameOf(const std::string& word) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // Tells a number that is too big from text that is no number. Twenty nines overflow the parse
    // but are all digits, so they get the range message; "12x" and "-5" fall through to the second
    // check.
    const bool digits = !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
    if (digits && (ec == std::errc::result_out_of_range || v > InputScript::kMaxFrame))
        Fail(fmt::format("frame {} is out of range (frames are 0 to {})", word,
                         InputScript::kMaxFrame));
    // The pointer test refuses trailing text: from_chars reads 12 from "12x" and stops at the x.
    if (ec != std::errc() || p != word.data() + word.size() || v < 0)
        Fail(fmt::format("'{}' is not a frame number (a whole number 0 to {})", word,
                         InputScript::kMaxFrame));
    return v;
}

// The bounds lo and hi are both allowed, and `what` names the value in the message. from_chars
// takes no leading plus, so "+1" is refused.
float NumberOf(const std::string& word, float lo, float hi, const char* what) {
    // from_chars for float is available in GCC 12's library.
    float v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    // from_chars accepts "nan", and a NaN compares false with both bounds, so without isfinite it
    // would pass the range test.
    if (ec != std::errc() || p != word.data() + word.size() || !std::isfinite(v) || v < lo ||
        v > hi)
        Fail(fmt::format("'{}' is not a valid {} (a number from {} to {})", word, what, lo, hi));
    return v;
}

std::int64_t FingerOf(const std::string& word) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || p != word.data() + word.size() || v < 0)
        Fail(fmt::format("'{}' is not a finger number (a whole number 0 or more)", word));
    return v;
}

// The count includes the frame and the command, so "10 key down Space" is 4. Call it before
// indexing the later words, as it is what keeps w[3] and the like in range.
void Expect(const std::vector<std::string>& w, std::size_t count, const char* usage) {
    if (w.size() != count) Fail(fmt::format("expected \"<frame> {}\"", usage));
}

/// Down / up / tap.
enum class Edge { Down, Up, Tap };

Edge EdgeOf(const std::string& word, bool tapAllowed) {
    if (word == "down") return Edge::Down;
    if (word == "up") return Edge::Up;
    if (tapAllowed && word == "tap") return Edge::Tap;
    Fail(fmt::format("'{}' must be {}", word, tapAllowed ? "down, up or tap" : "down or up"));
}

}  // namespace

bool InputScript::Parse(std::string_view text, std::string_view source, std::string* error) {
    std::vector<ScriptCommand> parsed;
    // Declared outside the try block so that the handler can still report the line it stopped at.
    int lineNo = 0;
    std::int64_t lastFrame = 0;
    // Where the script's pointer and fingers last were, so presses and lifts happen there.
    Vec2 mouse{0, 0};
    std::map<std::int64_t, Vec2> fingers;
    try {
        std::size_t start = 0;
        // With <=, text ending in a newline yields one last empty line, which is skipped. For
        // "a\n" start goes 0, 2, 3, and 3 is past the size of 2, so the loop ends.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = text.substr(start, end - start);
            start = end + 1;
            ++lineNo;
            const std::vector<std::string> w = Words(line);
            if (w.empty()) continue;
            if (w.size() < 2) Fail("expected \"<frame> <command> ...\"");
            ScriptCommand cmd;
            cmd.line = lineNo;
            cmd.frame = FrameOf(w[0]);
            // Equal frames are allowed. lastFrame holds the frame as written, not a tap's release,
            // so after a tap on frame 10 the next line may still say 10.
            if (cmd.frame < lastFrame)
                Fail(fmt::format("frame {} comes after frame {} (lines must be in frame order)",
                                 cmd.frame, lastFrame));
            lastFrame = cmd.frame;
            const std::string& verb = w[1];
            // Appends the press, the release or both. A tap on frame 10 gives the down event on 10
            // and the up event on 11, so the two never share a frame.
            auto pushEdge = [&](Edge edge, InputEvent down, InputEvent up) {
                if (edge != Edge::Up) {
                    cmd.event = down;
                    parsed.push_back(cmd);
                }
                if (edge != Edge::Down) {
                    ScriptCommand u = cmd;
                    u.event = up;
                    if (edge == Edge::Tap) ++u.frame;
                    parsed.push_back(u);
                }
            };
            if (verb == "key") {
                Expect(w, 4, "key down|up|tap <Key>");
                auto key = KeyFromName(w[3]);
                if (!key) Fail(fmt::format("'{}' is no key name (see engine/input/keys.h)", w[3]));
                pushEdge(EdgeOf(w[2], true), InputEvent::KeyDown(*key), InputEvent::KeyUp(*key));
            } else if (verb == "button") {
                Expect(w, 4, "button down|up|tap <ButtonName>");
                const Edge edge = EdgeOf(w[2], true);
                // Any word is accepted as a button name here; it is not compared with the
                // bindings.
                cmd.name = w[3];
                if (edge != Edge::Up) {
                    cmd.kind = ScriptCommand::Kind::ButtonHold;
                    parsed.push_back(cmd);
                }
                if (edge != Edge::Down) {
                    // Same split as pushEdge, but a named button is told apart by kind and name
                    // instead of by a device event, so the lambda cannot serve here.
                    ScriptCommand u = cmd;
                    u.kind = ScriptCommand::Kind::ButtonRelease;
                    if (edge == Edge::Tap) ++u.frame;
                    parsed.push_back(u);
                }
            } else if (verb == "axis") {
                Expect(w, 4, "axis <AxisName> <value>");
                cmd.kind = ScriptCommand::Kind::AxisValue;
                cmd.name = w[2];
                cmd.value = NumberOf(w[3], -1, 1, "axis value");
                parsed.push_back(cmd);
            } else if (verb == "mouse") {
                if (w.size() >= 3 && w[2] == "move") {
                    Expect(w, 5, "mouse move <x 0..1> <y 0..1>");
                    const Vec2 p{NumberOf(w[3], 0, 1, "x position"),
                                 NumberOf(w[4], 0, 1, "y position")};
                    // The delta comes from the last scripted position, which starts at (0, 0).
                    // Moves to (0.5, 0.5) and then (0.75, 0.5) give deltas (0.5, 0.5) and (0.25,
                    // 0), as fractions like the position; mouse must be updated after this.
                    cmd.event = InputEvent::MouseMove(p, p - mouse);
                    cmd.normalised = true;
                    mouse = p;
                    parsed.push_back(cmd);
                } else {
                    Expect(w, 4, "mouse down|up <Left|Middle|Right|X1|X2>");
                    auto button = MouseButtonFromName(w[3]);
                    if (!button)
                        Fail(fmt::format("'{}' is no mouse button (Left, Middle, Right, X1, X2)",
                                         w[3]));
                    // No tap for mouse buttons: a press and its release need two lines.
                    const Edge edge = EdgeOf(w[2], false);
                    cmd.event = edge == Edge::Down ? InputEvent::MouseDown(*button, mouse)
                                                   : InputEvent::MouseUp(*button, mouse);
                    cmd.normalised = true;
                    parsed.push_back(cmd);
                }
            } else if (verb == "wheel") {
                Expect(w, 3, "wheel <notches>");
                cmd.event = InputEvent::Wheel(NumberOf(w[2], -100, 100, "number of notches"));
                parsed.push_back(cmd);
            } else if (verb == "touch") {
                if (w.size() < 4) Fail("expected \"<frame> touch down|move|up <finger> ...\"");
                const std::int64_t finger = FingerOf(w[3]);
                // Set before the branches because down, move and up all carry positions as
                // fractions from 0 to 1.
                cmd.normalised = true;
                if (w[2] == "down" || w[2] == "move") {
                    Expect(w, 6, "touch down|move <finger> <x 0..1> <y 0..1>");
                    const Vec2 p{NumberOf(w[4], 0, 1, "x position"),
                                 NumberOf(w[5], 0, 1, "y position")};
                    cmd.event = w[2] == "down" ? InputEvent::TouchDown(finger, p)
                                               : InputEvent::TouchMove(finger, p);
                    fingers[finger] = p;
                } else if (w[2] == "up") {
                    Expect(w, 4, "touch up <finger>");
                    // The lift happens where the finger was last put. The entry is then erased, so
                    // a later use of the same number does not inherit the old place.
                    cmd.event = InputEvent::TouchUp(finger, fingers[finger]);
                    fingers.erase(finger);
                } else {
                    Fail(fmt::format("'{}' must be down, move or up", w[2]));
                }
                parsed.push_back(cmd);
            } else if (verb == "pad") {
                if (w.size() >= 3 && w[2] == "axis") {
                    Expect(w, 5, "pad axis <GamepadAxis> <value>");
                    auto axis = GamepadAxisFromName(w[3]);
                    if (!axis)
                        Fail(
                            fmt::format("'{}' is no gamepad axis (LeftX, LeftY, RightX, RightY, "
                                        "LeftTrigger, RightTrigger)",
                                        w[3]));
                    cmd.event =
                        InputEvent::PadAxis(kScriptPad, *axis, NumberOf(w[4], -1, 1, "axis value"));
                    parsed.push_back(cmd);
                } else {
                    Expect(w, 4, "pad down|up <GamepadButton>");
                    auto button = GamepadButtonFromName(w[3]);
                    if (!button)
                        Fail(fmt::format("'{}' is no gamepad button (see engine/input/keys.h)",
                                         w[3]));
                    // Every scripted pad event uses the single id kScriptPad, so a script cannot
                    // address two pads.
                    pushEdge(EdgeOf(w[2], true), InputEvent::PadButtonDown(kScriptPad, *button),
                             InputEvent::PadButtonUp(kScriptPad, *button));
                }
            } else if (verb == "focus") {
                Expect(w, 3, "focus lost|gained");
                if (w[2] == "lost")
                    cmd.event = InputEvent::LostFocus();
                else if (w[2] == "gained")
                    cmd.event = InputEvent::GainedFocus();
                else
                    Fail(fmt::format("'{}' must be lost or gained", w[2]));
                parsed.push_back(cmd);
            } else {
                Fail(
                    fmt::format("unknown command '{}' (valid: key, button, axis, mouse, wheel, "
                                "touch, pad, focus)",
                                verb));
            }
        }
    } catch (const ScriptError& e) {
        if (error) *error = fmt::format("{}:{}: {}", source, lineNo, e.what);
        return false;
    }
    // Taps put their release one frame later; keep everything in frame order, file order within.
    std::stable_sort(
        parsed.begin(), parsed.end(),
        [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
    // Reached only without an error, so a failed parse leaves the earlier commands in place.
    commands_ = std::move(parsed);
    return true;
}

bool InputScript::Load(const std::filesystem::path& file, std::string* error) {
    std::string text;
    std::string why;
    // A read failure is reported with the reader's own message, with no line number, and the
    // commands stay as they were.
    if (!paths::ReadWholeFile(file, paths::kInputScriptFile, text, why)) {
        if (error) *error = why;
        return false;
    }
    return Parse(text, file.string(), error);
}

}  // namespace ridge
