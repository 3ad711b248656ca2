#pragma once
/// Components for engine tests, the scene fuzzer and benchmarks: one with a field of every kind
/// scene files can set, and one that writes its lifecycle calls into a journal.

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/errors.h"
#include "engine/core/layer_mask.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/field_codec.h"
#include "engine/scene/template.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ridge {

/// An enumeration with member names.
enum class ProbeMode { Idle, Walk, Run };
/// An enumeration without member names (written by number).
enum class ProbeLevel : std::uint8_t { Low = 1, High = 200 };

class ProbeLifecycle;

/// A record field type.
struct ProbeRecord {
    int count = 0;
    float weight = 1;
    std::string label;
    Ref<Entity> target;

    static void Reflect(RecordInfo<ProbeRecord>& r);
    friend bool operator==(const ProbeRecord&, const ProbeRecord&) = default;
};

/// A field of every kind, with defaults a file only overrides.
class ProbeFields : public Behaviour {
public:
    int count = 3;
    std::uint8_t small = 7;
    float speed = 1.5f;
    double precise = 0.25;
    bool flag = false;
    std::string text = "default";
    ProbeMode mode = ProbeMode::Idle;
    ProbeLevel level = ProbeLevel::Low;
    Vec2 size{1, 1};
    Vec3 offset{0, 0, 0};
    Vec4 weights{0, 0, 0, 0};
    Quat turn{1, 0, 0, 0};
    Color tint;
    LayerMask layers;
    Ref<Entity> target;
    Ref<ProbeLifecycle> watcher;
    Ref<Transform> anchor;
    Template spawn;
    List<int> numbers;
    std::vector<std::string> words;
    std::vector<bool> switches;
    List<Ref<Entity>> targets;
    ProbeRecord record;
    List<ProbeRecord> records;

    static void Reflect(TypeInfo<ProbeFields>& t);
};

/// Writes "<hook>:<label>" into Journal() for each lifecycle call; `peer` is read in OnCreate
/// into `peerLabelAtCreate` (to show references are set before OnCreate), and the position too.
class ProbeLifecycle : public Behaviour {
public:
    std::string label;
    Ref<ProbeLifecycle> peer;
    std::string peerLabelAtCreate;
    /// World position of the object when OnCreate ran.
    Vec3 positionAtCreate{0, 0, 0};

    /// The lifecycle calls of every ProbeLifecycle (and ProbeSceneCloser), in order.
    static std::vector<std::string>& Journal();

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(TypeInfo<ProbeLifecycle>& t);
};

/// Unloads its own scene from inside a named operation: `close` (for delayed calls, messages and
/// buttons), or from a timed sequence when `closeInSequence` is set. Writes "Closer:closed" into
/// ProbeLifecycle::Journal() after asking, and "Closer:resumed" if its sequence ever runs on
/// after the frame the unload took effect in (it must not).
class ProbeSceneCloser : public Behaviour {
public:
    bool closeInSequence = false;
    /// Frames the sequence waits before closing.
    int waitFrames = 1;
    int closeCalls = 0;

    /// Asks to unload this object's scene, then notes it in the journal.
    void close();
    void OnStart() override;
    /// Waits `waitFrames` frames, closes, waits one more frame and notes "Closer:resumed".
    Task CloseSequence();

    static void Reflect(TypeInfo<ProbeSceneCloser>& t);
};

/// Registers ProbeFields, ProbeLifecycle, ProbeSceneCloser and the scene types. Idempotent.
void RegisterProbeTypes();

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::ProbeMode, "Idle", "Walk", "Run");
