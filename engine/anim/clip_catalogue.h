#pragma once
/// The clip catalogue (`content/anim/clips.json`): every clip the game plays, with its length,
/// default wrap mode, root motion, events and the pose track that animates the humanoid rig.
///
/// File format:
///
///     { "poseSets": { "armsDown": [ <channel>, ... ], ... },
///       "clips": [ { "name": "walk", "length": 1.0, "wrapMode": "Loop",
///                    "rootMotion": { "velocity": [0, 0, 1.5], "turnRate": 0 },
///                    "events": [ { "time": 0.5, "method": "Step", "int": 1 } ],
///                    "pose": [ "armsDown", <channel>, ... ] }, ... ] }
///
/// A pose entry is the name of a pose set (its channels are copied in) or a channel; a later
/// channel for the same bone replaces an earlier one. A channel animates one bone of the
/// humanoid rig over the clip's normalised time u in [0, 1]:
///
///     { "bone": "thighL",
///       "rot":     { "base": [x, y, z], "amp": [x, y, z], "cycles": 1, "phase": 0 },
///       "rotKeys": [ [u, x, y, z], ... ],
///       "pos":     { "base": [x, y, z], "amp": [x, y, z], "cycles": 2, "phase": 0 },
///       "posKeys": [ [u, x, y, z], ... ] }
///
/// with at most one of "rot"/"rotKeys" and of "pos"/"posKeys". Rotations are Euler degrees
/// (pitch x, yaw y, roll z, composed as yaw * pitch * roll) relative to the bind pose; positions
/// are offsets in metres from the bind position. A wave is base + amp * sin(2π (cycles u +
/// phase)); keys are interpolated linearly (rotations by spherical interpolation along the shortest
/// arc, so keys should lie less than 180 degrees apart) and hold their end
/// values outside their range. Events carry no argument or one of "int", "float" or "string".

#include "engine/anim/humanoid.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ridge {

/// What a clip does when its time passes its end (or its start when playing backwards).
enum class WrapMode {
    /// Stops at the end and rewinds.
    Once,
    /// Starts over.
    Loop,
    /// Runs back and forth.
    PingPong,
    /// Holds the last frame while its time keeps growing.
    ClampForever,
};

/// Name of a wrap mode as written in files ("Once", "Loop", "PingPong", "ClampForever").
std::string_view WrapModeName(WrapMode mode);
/// Reads a wrap mode name; false when the text names none.
bool ParseWrapMode(std::string_view text, WrapMode& mode);

/// A call made when a clip's time crosses `time`: the registered method `method` of the
/// animated object's components that takes `arg`'s kind (none, int, float or string).
struct ClipEvent {
    /// Clip time in seconds, 0..length.
    float time = 0;
    std::string method;
    MethodArg arg;
};

/// How one bone moves in a clip (see the file format above).
struct PoseChannel {
    enum class Kind { None, Wave, Keys };
    struct Wave {
        Vec3 base{0};
        Vec3 amp{0};
        float cycles = 1;
        float phase = 0;
        Vec3 At(float u) const;
    };
    int bone = 0;
    Kind rotKind = Kind::None;
    Wave rotWave;
    std::vector<float> rotKeyTimes;
    std::vector<Quat> rotKeys;
    Kind posKind = Kind::None;
    Wave posWave;
    std::vector<float> posKeyTimes;
    std::vector<Vec3> posKeys;
};

/// One clip of the catalogue.
struct Clip {
    std::string name;
    /// Length in seconds, > 0.
    float length = 1;
    /// The wrap mode a clip player starts it with.
    WrapMode wrapMode = WrapMode::Once;
    /// Root velocity in m/s in the character's own axes (x right, y up, z forward).
    Vec3 rootVelocity{0};
    /// Root turn rate in degrees per second about the character's up axis (positive: right).
    float turnRate = 0;
    /// Events sorted by time.
    std::vector<ClipEvent> events;
    std::vector<PoseChannel> channels;

    /// True for Loop and PingPong.
    bool Loops() const { return Loops(wrapMode); }
    static bool Loops(WrapMode mode) {
        return mode == WrapMode::Loop || mode == WrapMode::PingPong;
    }
    /// The clip time, 0..length, shown at unbounded time `t` under `mode`.
    float WrapTime(double t, WrapMode mode) const;
    /// Seconds of root motion played when the unbounded time moves from t0 to t1 under `mode`
    /// (negative when playing backwards; clamped modes move only inside 0..length).
    float PlayedSeconds(double t0, double t1, WrapMode mode) const;
    /// Writes the pose at clip time `clipTime` (0..length); bones without a channel get the bind
    /// pose.
    void Sample(float clipTime, Pose& pose) const;
    /// Appends to `out` every event crossed when the unbounded time moves from t0 to t1 under
    /// `mode`, in the order they are passed. The crossed range is (t0, t1] going forward and
    /// [t1, t0) going backward; `includeStart` adds t0 itself (a clip that has just started).
    void CrossedEvents(double t0, double t1, WrapMode mode, bool includeStart,
                       std::vector<const ClipEvent*>& out) const;
};

/// The parsed catalogue. Immutable once loaded; shared by every player and controller.
class ClipCatalogue {
public:
    /// Parses catalogue text. Every problem is appended to `errors` as "<file>: <where>: <what>";
    /// clips with problems are left out, the rest are kept.
    static std::shared_ptr<ClipCatalogue> Parse(std::string_view text, std::string_view file,
                                                std::vector<std::string>& errors);
    /// Reads and parses a file.
    static std::shared_ptr<ClipCatalogue> LoadFile(const std::filesystem::path& path,
                                                   std::vector<std::string>& errors);
    /// Reads `anim/clips.json` from the content directory.
    static std::shared_ptr<ClipCatalogue> LoadContent(std::vector<std::string>& errors);

    /// The clip with this name, or nullptr.
    const Clip* Find(std::string_view name) const;
    /// Every clip in file order.
    const std::vector<Clip>& clips() const { return clips_; }
    /// The file it was read from (for messages).
    const std::string& file() const { return file_; }

private:
    std::vector<Clip> clips_;
    std::unordered_map<std::string, std::size_t> index_;
    std::string file_;
};

/// Content-relative path of the catalogue.
inline constexpr std::string_view kClipCatalogueFile = "anim/clips.json";

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::WrapMode, "Once", "Loop", "PingPong", "ClampForever");
