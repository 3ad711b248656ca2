#pragma once
/// Animation controller assets (`content/anim/controllers/<name>.json`): parameters, layers and
/// their state machines. The run-time side is AnimController.
///
/// File format:
///
///     { "parameters": [ { "name": "AxisY", "type": "float", "default": 0 },
///                       { "name": "Jump", "type": "trigger" }, ... ],   // bool, int, float,
///                       trigger
///       "layers": [ { "name": "Base", "weight": 1, "ikPass": false,
///                     "mask": [ "spine2" ],            // optional: these bones and their children
///                     "stateMachine": <machine> }, ... ] }
///
///     <machine> = { "defaultState": "Idle",            // a state or sub-machine of this machine
///                   "states": [ <state>, ... ],
///                   "stateMachines": [ { "name": "SwordCombo_L", <machine fields> }, ... ],
///                   "transitions": [ <transition with "from">, ... ],
///                   "anyStateTransitions": [ <transition>, ... ] }
///
///     <state> = { "name": "slash1", "tag": "Attack1", "speed": 1, "speedParameter": "AtkSpeed",
///                 "behaviours": [ "ClimbLedgeCheckAnimationStatus" ],
///                 "clip": "sword_slash1"                      // or a blend tree:
///                 "blendTree": { "type": "1D", "parameter": "AxisY",
///                                "children": [ { "clip": "walk", "threshold": 0.5, "speed": 1 } ]
///                                }
///                 "blendTree": { "type": "2D", "parameters": [ "AxisX", "AxisY" ],
///                                "children": [ { "clip": "walk", "position": [0, 1] } ] } }
///
///     <transition> = { "from": "Idle", "to": "SwordCombo_L.slash1",
///                      "conditions": [ { "parameter": "Jump" },                 // trigger / bool
///                      true
///                                      { "parameter": "Grounded", "is": false },  // bool
///                                      { "parameter": "AxisY", "greater": 0.1 },  // float / int
///                                      { "parameter": "AxisY", "less": 0.1 },
///                                      { "parameter": "RandomM", "equals": 2 },   // int
///                                      { "parameter": "RandomM", "notEqual": 2 } ],
///                      "exitTime": 0.9,            // normalised time; omit for no exit time
///                      "duration": 0.25, "fixedDuration": true,   // seconds, or a fraction of
///                                                                  // the source state's length
///                      "offset": 0,                // normalised start time of the destination
///                      "canTransitionToSelf": false }
///
/// State paths are dotted names of sub-machines and the state ("SwordCombo_L.slash1"). In a
/// transition, "from" and "to" are looked up in the machine that declares it, then from the
/// layer's top machine. A "to" that names a sub-machine enters its default state; a "from" that
/// names one applies to every state inside it. Any-state transitions apply from every state of
/// the layer. States that play no motion leave their layer's pose untouched.

#include "engine/anim/clip_catalogue.h"
#include "engine/anim/humanoid.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

/// Kind of an animation parameter.
enum class ParamType { Bool, Int, Float, Trigger };

/// The word for a parameter type in files and messages ("bool", "int", "float", "trigger").
std::string_view ParamTypeName(ParamType type);

/// Stable 32-bit hash of a name (FNV-1a), as used for state name hashes.
int AnimStringToHash(std::string_view text);

struct ParameterDef {
    std::string name;
    ParamType type = ParamType::Float;
    /// Default value: the float itself, an int's value, or 0/1 for bools and triggers.
    float defaultValue = 0;
};

struct BlendChild {
    const Clip* clip = nullptr;
    /// 1D position of the child.
    float threshold = 0;
    /// 2D position of the child.
    Vec2 position{0, 0};
    /// Playback speed factor of this child.
    float speed = 1;
};

struct BlendTreeDef {
    enum class Type { Simple1D, Freeform2D };
    Type type = Type::Simple1D;
    /// Parameter indices (x only for 1D).
    int paramX = -1;
    int paramY = -1;
    /// 1D children sorted by threshold.
    std::vector<BlendChild> children;
};

struct StateDef {
    /// Path within the layer ("SwordCombo_L.slash1") and its last part ("slash1").
    std::string path;
    std::string shortName;
    std::string tag;
    int pathHash = 0, shortNameHash = 0, tagHash = 0;
    /// A single clip, or a blend tree when `hasTree`; neither for an empty state.
    const Clip* clip = nullptr;
    bool hasTree = false;
    BlendTreeDef tree;
    float speed = 1;
    /// Float or int parameter multiplying the speed, or -1.
    int speedParam = -1;
    /// Names of the state behaviours to run while the state is active.
    std::vector<std::string> behaviours;
    /// Transitions out of this state (indices into LayerDef::transitions), in file order.
    std::vector<int> transitions;
    /// True when its motion loops (the clip's wrap mode, or the first blend child's).
    bool loop = false;
};

struct ConditionDef {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    int param = -1;
    Mode mode = Mode::If;
    float threshold = 0;
};

struct TransitionDef {
    /// Source state index, or -1 for an any-state transition.
    int from = -1;
    int to = -1;
    std::vector<ConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 0;
    float duration = 0.25f;
    bool fixedDuration = true;
    float offset = 0;
    bool canTransitionToSelf = false;
};

struct LayerDef {
    std::string name;
    float weight = 1;
    bool ikPass = false;
    /// Bones this layer animates (all unless a mask was given).
    std::array<bool, kHumanBoneCount> mask{};
    int defaultState = -1;
    std::vector<StateDef> states;
    std::vector<TransitionDef> transitions;
    /// Any-state transitions (indices into transitions), in file order.
    std::vector<int> anyState;

    /// Index of the state with this exact path, or -1.
    int FindState(std::string_view path) const;
};

/// An immutable controller asset; shared by every AnimController using it.
struct ControllerAsset {
    /// Asset name (the file name without ".json").
    std::string name;
    std::vector<ParameterDef> parameters;
    std::vector<LayerDef> layers;
    /// The catalogue its clips point into (kept alive with the asset).
    std::shared_ptr<const ClipCatalogue> catalogue;

    /// Index of the parameter with this name, or -1.
    int FindParameter(std::string_view paramName) const;
    /// Layer index with this name, or -1.
    int FindLayer(std::string_view layerName) const;

    /// Parses asset text against a clip catalogue. Problems are appended to `errors` as
    /// "<file>: <where>: <what>"; returns nullptr when the asset cannot be used.
    static std::shared_ptr<const ControllerAsset> Parse(
        std::string_view text, std::string_view assetName, std::string_view file,
        std::shared_ptr<const ClipCatalogue> catalogue, std::vector<std::string>& errors);
    /// Reads `anim/controllers/<assetName>.json` from the content directory.
    static std::shared_ptr<const ControllerAsset> LoadContent(
        std::string_view assetName, std::shared_ptr<const ClipCatalogue> catalogue,
        std::vector<std::string>& errors);
};

/// Content-relative folder of controller assets.
inline constexpr std::string_view kControllerFolder = "anim/controllers";

}  // namespace ridge
