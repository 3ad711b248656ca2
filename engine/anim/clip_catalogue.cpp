/*
 * Turns the text of a clip catalogue into named clips and answers the questions playback asks of a
 * clip: its pose at a time, how far it has run and which events a step crossed. Parse reads the
 * pose sets first and the clips after them, because clips copy channels out of the sets. Problems
 * are appended to the caller's error list rather than thrown; a clip with a problem is left out
 * and the others still load. Clip times are kept unwrapped by callers that count events, and
 * WrapTime folds such a time into the clip before Sample uses it.
 */
#include "engine/anim/clip_catalogue.h"

#include "engine/anim/json_read.h"
#include "engine/core/paths.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace ridge {
namespace {

constexpr double kTwoPi = 6.283185307179586;
/// A frame longer than this many loops of a clip fires the events of the last ones only.
constexpr double kMaxCyclesPerAdvance = 64;

/// Euler degrees to a rotation, composed as yaw * pitch * roll (the game's convention), in
/// float precision: poses are sampled many times a frame.
Quat EulerToQuat(Vec3 deg) {
    // A quaternion holds the sine and cosine of half the angle, hence the factor 0.5. A yaw of 90
    // degrees gives cos 45 = sin 45 = 0.707, so qy is (0.707, 0, 0.707, 0) in w, x, y, z order.
    const Vec3 h = deg * (math::kDeg2Rad * 0.5f);
    const float sx = std::sin(h.x), cx = std::cos(h.x);
    const float sy = std::sin(h.y), cy = std::cos(h.y);
    const float sz = std::sin(h.z), cz = std::cos(h.z);
    const Quat qy(cy, 0, sy, 0), qx(cx, sx, 0, 0), qz(cz, 0, 0, sz);
    // The order matters: applied to a vector, the rightmost factor works first, so roll is
    // followed by pitch and then yaw.
    return qy * qx * qz;
}

// Finds the first key at or after `u` and blends from the key before it; outside the keyed range
// the nearest end key holds. With times 0, 0.5 and 1, u = 0.75 blends the last two keys at f =
// 0.5. Two keys at the same time make a step: that exact time gives the first of them, and
// anything later starts from the second. The lists must be of equal length and not empty, which
// ReadKeys ensures for parsed clips.
template <typename T, typename Lerp>
T SampleKeys(const std::vector<float>& times, const std::vector<T>& keys, float u, Lerp lerp) {
    if (u <= times.front()) return keys.front();
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (u <= times[i]) {
            const float span = times[i] - times[i - 1];
            const float f = span > 0 ? (u - times[i - 1]) / span : 1;
            return lerp(keys[i - 1], keys[i], f);
        }
    }
    return keys.back();
}

// The start of a step is left out and its end counted, so steps that follow each other share no
// instant. An event at 0.2 fires in the step 0.1 to 0.2 and not again in 0.2 to 0.3.
// `includeStart` is for a step whose starting instant no earlier step has covered. Playing
// backwards mirrors the test.
bool InRange(double p, double t0, double t1, bool forward, bool includeStart) {
    if (forward) return (p > t0 || (includeStart && p == t0)) && p <= t1;
    return (p < t0 || (includeStart && p == t0)) && p >= t1;
}

// ---------------------------------------------------------------- parsing

bool ReadWave(const Json& j, const std::string& where, PoseChannel::Wave& w, JsonErrors& err) {
    if (!j.is_object()) return err.Add(where, "must be an object with base, amp, cycles, phase");
    // Each field is read even after another has failed, since `&=` does not short-circuit, so one
    // run reports the problems of the whole object. Fields that are absent keep the defaults of
    // Wave.
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        if (key == "base")
            ok &= ReadVec3(value, where + ".base", w.base, err);
        else if (key == "amp")
            ok &= ReadVec3(value, where + ".amp", w.amp, err);
        else if (key == "cycles")
            ok &= ReadFloat(value, where + ".cycles", w.cycles, err);
        else if (key == "phase")
            ok &= ReadFloat(value, where + ".phase", w.phase, err);
        else
            ok &= err.Add(where, "unknown field '" + key + "' (valid: base, amp, cycles, phase)");
    }
    return ok;
}

// Appends to two parallel lists, one time and one converted value per key. Rotation keys become
// quaternions here, so sampling has only to interpolate. It stops at the first bad key and leaves
// the earlier ones in the lists; the caller must then discard the channel.
template <typename T, typename Convert>
bool ReadKeys(const Json& j, const std::string& where, std::vector<float>& times,
              std::vector<T>& keys, Convert convert, JsonErrors& err) {
    if (!j.is_array() || j.empty())
        return err.Add(where, "must be a non-empty list of [u, x, y, z] keys");
    // Below the allowed range, so a first key at 0 passes the order test. Equal times pass as
    // well, which is what permits a step.
    float last = -1;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        const Json& k = j[i];
        if (!k.is_array() || k.size() != 4)
            return err.Add(at, "must be [u, x, y, z] with u the normalised time 0..1");
        float v[4];
        for (int c = 0; c < 4; ++c)
            if (!ReadFloat(k[static_cast<std::size_t>(c)], at, v[c], err)) return false;
        if (v[0] < 0 || v[0] > 1 || v[0] < last)
            return err.Add(at, "key time " + FormatFloat(v[0]) +
                                   " must lie in 0..1 and not before the previous key");
        last = v[0];
        times.push_back(v[0]);
        keys.push_back(convert(Vec3(v[1], v[2], v[3])));
    }
    return true;
}

bool ReadChannel(const Json& j, const std::string& where, PoseChannel& ch, JsonErrors& err) {
    if (!j.is_object()) return err.Add(where, "must be a pose set name or a channel object");
    std::string bone;
    if (!ReadString(j, "bone", where, bone, err)) return false;
    ch.bone = FindHumanBone(bone);
    // Sample uses the bone number as an index into the pose arrays, so a negative one must not get
    // past this point.
    if (ch.bone < 0)
        return err.Add(where + ".bone", "unknown bone '" + bone +
                                            "' (valid: root, hips, spine, spine2, neck, head, "
                                            "upperArmL/R, forearmL/R, handL/R, thighL/R, "
                                            "shinL/R, footL/R)");
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        const std::string at = where + "." + key;
        if (key == "bone") continue;
        // The kind doubles as a mark that this half of the channel is already taken. It is set
        // before the value is read, so a second form is reported even when the first one was
        // malformed.
        if ((key == "rot" || key == "rotKeys") && ch.rotKind != PoseChannel::Kind::None)
            ok &= err.Add(at, "a channel takes one of rot and rotKeys");
        else if ((key == "pos" || key == "posKeys") && ch.posKind != PoseChannel::Kind::None)
            ok &= err.Add(at, "a channel takes one of pos and posKeys");
        else if (key == "rot") {
            ch.rotKind = PoseChannel::Kind::Wave;
            ok &= ReadWave(value, at, ch.rotWave, err);
        } else if (key == "pos") {
            ch.posKind = PoseChannel::Kind::Wave;
            ok &= ReadWave(value, at, ch.posWave, err);
        } else if (key == "rotKeys") {
            ch.rotKind = PoseChannel::Kind::Keys;
            ok &= ReadKeys(value, at, ch.rotKeyTimes, ch.rotKeys, EulerToQuat, err);
        } else if (key == "posKeys") {
            ch.posKind = PoseChannel::Kind::Keys;
            ok &= ReadKeys(
                value, at, ch.posKeyTimes, ch.posKeys, [](Vec3 v) { return v; }, err);
        } else {
            ok &= err.Add(at, "unknown field (valid: bone, rot, rotKeys, pos, posKeys)");
        }
    }
    return ok;
}

// Expands a list of set names and inline channels into at most one channel per bone. Later entries
// win, so a clip can name a set and then list the bones that differ from it.
bool ReadChannels(const Json& list, const std::string& where,
                  const std::unordered_map<std::string, std::vector<PoseChannel>>& sets,
                  std::vector<PoseChannel>& out, JsonErrors& err) {
    if (!list.is_array()) return err.Add(where, "must be a list of pose set names and channels");
    bool ok = true;
    auto put = [&out](const PoseChannel& ch) {
        for (auto& existing : out)
            if (existing.bone == ch.bone) {
                // The whole channel is replaced, not merged. If a set gives the hips both a
                // rotation and a position and a later channel gives them only a rotation, the
                // position is gone.
                existing = ch;
                return;
            }
        out.push_back(ch);
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (list[i].is_string()) {
            auto it = sets.find(list[i].get<std::string>());
            if (it == sets.end()) {
                ok &= err.Add(at, "unknown pose set '" + list[i].get<std::string>() +
                                      "' (declare it under poseSets before use)");
                // Carries on with the next entry so that several unknown names are reported
                // together; `ok` already marks the list as failed.
                continue;
            }
            for (const auto& ch : it->second)
                put(ch);
            continue;
        }
        PoseChannel ch;
        if (ReadChannel(list[i], at, ch, err))
            put(ch);
        else
            ok = false;
    }
    return ok;
}

// Event times are seconds from the start of the clip, unlike key times, which run from 0 to 1. The
// clip's length must therefore be set before this is called. Both ends are allowed: in a 2 s clip,
// 0 and 2 are valid.
bool ReadEvent(const Json& j, const std::string& where, const Clip& clip, ClipEvent& ev,
               JsonErrors& err) {
    if (!j.is_object()) return err.Add(where, "must be an object with time and method");
    if (!ReadFloatField(j, "time", where, ev.time, err)) return false;
    if (!ReadString(j, "method", where, ev.method, err)) return false;
    if (ev.time < 0 || ev.time > clip.length)
        return err.Add(where + ".time", "event time " + FormatFloat(ev.time) +
                                            " s is outside "
                                            "the clip (0.." +
                                            FormatFloat(clip.length) + " s)");
    // Counts the argument fields so that two of them, such as int and string, are refused after
    // the loop. With none, the argument keeps its default.
    int args = 0;
    for (const auto& [key, value] : j.items()) {
        const std::string at = where + "." + key;
        if (key == "time" || key == "method") continue;
        ++args;
        // An int must be written as a JSON integer, so 2.0 is refused here, while the float branch
        // accepts both 2 and 2.5.
        if (key == "int" && value.is_number_integer())
            ev.arg = value.get<int>();
        else if (key == "float" && value.is_number())
            ev.arg = value.get<float>();
        else if (key == "string" && value.is_string())
            ev.arg = value.get<std::string>();
        else if (key == "int" || key == "float" || key == "string")
            return err.Add(at, "value does not match the argument kind '" + key + "'");
        else
            return err.Add(at, "unknown field (valid: time, method, int, float, string)");
    }
    if (args > 1) return err.Add(where, "an event takes at most one of int, float and string");
    return true;
}

bool ReadClip(const Json& j, const std::string& where,
              const std::unordered_map<std::string, std::vector<PoseChannel>>& sets, Clip& clip,
              JsonErrors& err) {
    if (!j.is_object()) return err.Add(where, "must be a clip object");
    // Name and length are read ahead of the other fields: the name goes into later error messages,
    // and the events are checked against the length whatever the order of fields in the object.
    if (!ReadString(j, "name", where, clip.name, err)) return false;
    const std::string at = where + " '" + clip.name + "'";
    if (!ReadFloatField(j, "length", at, clip.length, err)) return false;
    // Sampling divides by the length and wrapping takes a remainder by it, so it must not be zero.
    // The negated comparison also turns away NaN.
    if (!(clip.length >= 0.001f))
        return err.Add(at + ".length", "must be at least 0.001 s, got " + FormatFloat(clip.length));
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        const std::string f = at + "." + key;
        if (key == "name" || key == "length") continue;
        if (key == "wrapMode") {
            if (!value.is_string() || !ParseWrapMode(value.get<std::string>(), clip.wrapMode))
                ok &= err.Add(f, "must be one of Once, Loop, PingPong, ClampForever");
        } else if (key == "rootMotion") {
            if (!value.is_object()) {
                ok &= err.Add(f, "must be an object with velocity and turnRate");
                continue;
            }
            for (const auto& [rk, rv] : value.items()) {
                if (rk == "velocity")
                    ok &= ReadVec3(rv, f + ".velocity", clip.rootVelocity, err);
                else if (rk == "turnRate")
                    ok &= ReadFloat(rv, f + ".turnRate", clip.turnRate, err);
                else
                    ok &= err.Add(f + "." + rk, "unknown field (valid: velocity, turnRate)");
            }
        } else if (key == "events") {
            if (!value.is_array()) {
                ok &= err.Add(f, "must be a list of events");
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                ClipEvent ev;
                if (ReadEvent(value[i], f + "[" + std::to_string(i) + "]", clip, ev, err))
                    clip.events.push_back(std::move(ev));
                else
                    ok = false;
            }
        } else if (key == "pose") {
            ok &= ReadChannels(value, f, sets, clip.channels, err);
        } else {
            ok &= err.Add(f,
                          "unknown field (valid: name, length, wrapMode, rootMotion, events, "
                          "pose)");
        }
    }
    // CrossedEvents walks the list in order and relies on ascending times to report events as they
    // are passed. The sort is stable, so events at the same time keep their order in the file.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    return ok;
}

}  // namespace

// ---------------------------------------------------------------- wrap modes

std::string_view WrapModeName(WrapMode mode) {
    // The names are indexed by the enum's numeric value here and in ParseWrapMode, so the two
    // agree only while the values count up from 0 in the order of the names. A value outside the
    // list reads as "Once".
    const auto names = EnumMemberNames<WrapMode>();
    const auto i = static_cast<std::size_t>(mode);
    return i < names.size() ? names[i] : std::string_view{"Once"};
}

// Matches exactly, including case, and leaves `mode` untouched when nothing matches.
bool ParseWrapMode(std::string_view text, WrapMode& mode) {
    const auto names = EnumMemberNames<WrapMode>();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) {
            mode = static_cast<WrapMode>(i);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- clips

Vec3 PoseChannel::Wave::At(float u) const {
    // `cycles` is the number of full swings per pass and `phase` is a fraction of a swing, not an
    // angle. With base 0, amp 30, cycles 1 and phase 0.25, the value is 30 at u = 0 and -30 at u =
    // 0.5. A whole number of cycles makes the end of the pass meet its start.
    return base + amp * static_cast<float>(std::sin(kTwoPi * (double(cycles) * u + phase)));
}

// Maps an unbounded time in seconds, which may be negative when playing backwards, to a time
// within 0..length.
float Clip::WrapTime(double t, WrapMode mode) const {
    const double len = length;
    switch (mode) {
        case WrapMode::Loop: {
            double r = std::fmod(t, len);
            // fmod keeps the sign of its first argument, so a negative time needs one more length.
            // In a 2 s loop, -0.5 becomes 1.5.
            if (r < 0) r += len;
            return static_cast<float>(std::min(r, len));
        }
        case WrapMode::PingPong: {
            double r = std::fmod(t, 2 * len);
            if (r < 0) r += 2 * len;
            // One period is a pass forward and a pass back, and the distance from its middle gives
            // the mirrored time. For a 2 s clip, 3 s gives 2 - |3 - 2| = 1, on the way back.
            return static_cast<float>(len - std::abs(r - len));
        }
        case WrapMode::Once:
        case WrapMode::ClampForever:
            break;
    }
    return static_cast<float>(std::clamp(t, 0.0, len));
}

// Tells how much of the step from t0 to t1 the clip was really moving. A looping mode counts all
// of it; the others stop at the ends, so a 2 s clip going from 1.5 to 2.5 played 0.5 s. The result
// is negative when time runs backwards.
float Clip::PlayedSeconds(double t0, double t1, WrapMode mode) const {
    if (Loops(mode)) return static_cast<float>(t1 - t0);
    const double len = length;
    return static_cast<float>(std::clamp(t1, 0.0, len) - std::clamp(t0, 0.0, len));
}

void Clip::Sample(float clipTime, Pose& pose) const {
    // The pose is reset first because channels write only what they drive. A bone without a
    // channel, or the half of a channel whose kind is None, stays at the bind pose instead of
    // keeping values from an earlier sample.
    pose.SetBind();
    // Waves and keys work on normalised time. The clamp holds the end poses for times outside the
    // clip; it does not wrap, so a looping time has to pass through WrapTime beforehand.
    const float u = std::clamp(clipTime / length, 0.0f, 1.0f);
    for (const PoseChannel& ch : channels) {
        switch (ch.rotKind) {
            case PoseChannel::Kind::Wave:
                pose.rotation[ch.bone] = EulerToQuat(ch.rotWave.At(u));
                break;
            case PoseChannel::Kind::Keys:
                pose.rotation[ch.bone] =
                    SampleKeys(ch.rotKeyTimes, ch.rotKeys, u,
                               [](Quat a, Quat b, float f) { return math::Slerp(a, b, f); });
                break;
            case PoseChannel::Kind::None:
                break;
        }
        switch (ch.posKind) {
            case PoseChannel::Kind::Wave:
                pose.offset[ch.bone] = ch.posWave.At(u);
                break;
            case PoseChannel::Kind::Keys:
                pose.offset[ch.bone] =
                    SampleKeys(ch.posKeyTimes, ch.posKeys, u,
                               [](Vec3 a, Vec3 b, float f) { return a + (b - a) * f; });
                break;
            case PoseChannel::Kind::None:
                break;
        }
    }
}

// Appends the events passed between two unwrapped times, in the order playback meets them. `out`
// is not cleared, and its pointers refer to this clip's own events, so they last only as long as
// that list is unchanged.
void Clip::CrossedEvents(double t0, double t1, WrapMode mode, bool includeStart,
                         std::vector<const ClipEvent*>& out) const {
    // An empty step crosses nothing unless its start counts; then an event at exactly that time is
    // still reported.
    if (events.empty() || (t0 == t1 && !includeStart)) return;
    const bool forward = t1 >= t0;
    const double len = length;
    auto consider = [&](double p, const ClipEvent& e) {
        if (InRange(p, t0, t1, forward, includeStart)) out.push_back(&e);
    };
    if (!Loops(mode)) {
        if (forward)
            for (const auto& e : events)
                consider(e.time, e);
        else
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                consider(it->time, *it);
        return;
    }
    // Each event is placed on the unwrapped time line once per cycle and tested there. In a 1 s
    // loop with an event at 0.2, the step 0.9 to 1.3 covers cycles 0 and 1, whose candidates are
    // 0.2 and 1.2, and only 1.2 lies inside.
    const double period = mode == WrapMode::Loop ? len : 2 * len;
    double k0 = std::floor(t0 / period), k1 = std::floor(t1 / period);
    if (forward) {
        // Bounds the work of a huge step by dropping the oldest cycles. With a period of 1 s, a
        // step from 0 to 100 begins at cycle 36.
        k0 = std::max(k0, k1 - kMaxCyclesPerAdvance);
        for (double k = k0; k <= k1; ++k) {
            const double base = k * period;
            for (const auto& e : events)
                consider(base + e.time, e);
            // The way back passes the events in reverse at mirrored times. In a 1 s clip, an event
            // at 0.25 comes again at 2 - 0.25 = 1.75, and walking the list from its end keeps the
            // candidates ascending.
            if (mode == WrapMode::PingPong)
                for (auto it = events.rbegin(); it != events.rend(); ++it)
                    consider(base + 2 * len - it->time, *it);
        }
    } else {
        k1 = std::max(k1, k0 - kMaxCyclesPerAdvance);
        for (double k = k0; k >= k1; --k) {
            const double base = k * period;
            // Backwards, the returning half of a cycle is met before its forward half, so both the
            // halves and the walks within them are swapped to give descending times.
            if (mode == WrapMode::PingPong)
                for (const auto& e : events)
                    consider(base + 2 * len - e.time, e);
            for (auto it = events.rbegin(); it != events.rend(); ++it)
                consider(base + it->time, *it);
        }
    }
}

// ---------------------------------------------------------------- catalogue

std::shared_ptr<ClipCatalogue> ClipCatalogue::Parse(std::string_view text, std::string_view file,
                                                    std::vector<std::string>& errors) {
    // The catalogue exists before anything can fail, so the caller gets a non-null result even for
    // unreadable text and must look at `errors` to learn of problems.
    auto cat = std::make_shared<ClipCatalogue>();
    cat->file_ = std::string(file);
    JsonErrors err{cat->file_, errors};
    Json root;
    if (!ParseJson(text, root, err)) return cat;
    if (!root.is_object()) {
        err.Add("", "the catalogue must be an object with poseSets and clips");
        return cat;
    }
    std::unordered_map<std::string, std::vector<PoseChannel>> sets;
    if (auto it = root.find("poseSets"); it != root.end()) {
        if (!it->is_object())
            err.Add("poseSets", "must be an object of named channel lists");
        else
            for (const auto& [name, list] : it->items()) {
                std::vector<PoseChannel> channels;
                // The set being read is not yet in `sets`, so it can build on sets stored before
                // it but not on itself. A set with a problem is not stored, and entries that name
                // it are then reported as unknown too.
                if (ReadChannels(list, "poseSets." + name, sets, channels, err))
                    sets[name] = std::move(channels);
            }
    }
    for (const auto& [key, value] : root.items())
        if (key != "poseSets" && key != "clips")
            err.Add(key, "unknown field (valid: poseSets, clips)");
    auto clips = root.find("clips");
    // Pose sets may be missing, but the clip list may not; an empty list is accepted.
    if (clips == root.end() || !clips->is_array()) {
        err.Add("clips", "must be a list of clips");
        return cat;
    }
    for (std::size_t i = 0; i < clips->size(); ++i) {
        Clip clip;
        const std::string where = "clips[" + std::to_string(i) + "]";
        if (!ReadClip((*clips)[i], where, sets, clip, err)) continue;
        // The first clip of a name stays and later ones are reported and dropped.
        if (cat->index_.count(clip.name)) {
            err.Add(where, "duplicate clip name '" + clip.name + "'");
            continue;
        }
        // The size before the push is the position the clip is about to take, so this line must
        // come first. Positions are stored rather than pointers because the vector may move its
        // elements as it grows.
        cat->index_[clip.name] = cat->clips_.size();
        cat->clips_.push_back(std::move(clip));
    }
    return cat;
}

std::shared_ptr<ClipCatalogue> ClipCatalogue::LoadFile(const std::filesystem::path& path,
                                                       std::vector<std::string>& errors) {
    std::string text;
    std::string why;
    if (!paths::ReadWholeFile(path, paths::kClipCatalogueFile, text, why)) {
        errors.push_back(why);
        // A file that cannot be read still yields an empty catalogue carrying its path, so callers
        // need no null check.
        auto empty = std::make_shared<ClipCatalogue>();
        empty->file_ = path.string();
        return empty;
    }
    return Parse(text, path.string(), errors);
}

std::shared_ptr<ClipCatalogue> ClipCatalogue::LoadContent(std::vector<std::string>& errors) {
    std::string why;
    const auto path = paths::ResolveContent(std::string(kClipCatalogueFile), &why);
    if (path.empty()) {
        errors.push_back(std::string(kClipCatalogueFile) + ": " + why);
        return std::make_shared<ClipCatalogue>();
    }
    return LoadFile(path, errors);
}

// Returns nullptr for an unknown name. The pointer leads into the catalogue's own storage, so
// whoever keeps it must keep the catalogue alive as well.
const Clip* ClipCatalogue::Find(std::string_view name) const {
    auto it = index_.find(std::string(name));
    return it == index_.end() ? nullptr : &clips_[it->second];
}

}  // namespace ridge
