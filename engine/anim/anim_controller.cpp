// AnimController: asset handling, parameters, layer and state queries, Play and CrossFade.
// Advancing and sampling are in anim_controller_run.cpp, the IK pass in anim_controller_ik.cpp.
#include "engine/anim/anim_controller.h"

#include "engine/anim/animation_system.h"
#include "engine/core/entity.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>

namespace ridge {
namespace {

// True when name is the end of path, starting right after a dot: "run" matches "Sub.run" (path[3]
// is the dot) but not "Subrun". The strict size test keeps the index from going below 0, and equal
// strings don't match, so callers compare those themselves.
bool DottedTail(std::string_view path, std::string_view name) {
    return path.size() > name.size() && path.ends_with(name) &&
           path[path.size() - name.size() - 1] == '.';
}

}  // namespace

// ---------------------------------------------------------------- StateInfo

bool StateInfo::IsName(std::string_view name) const {
    // Accepts the full path, any dotted tail of it, or the layer name in front of the full path.
    // For layer "Base" and path "Sub.run" these are "Sub.run", "run" and "Base.Sub.run". The
    // length test (4 + 1 + 7 = 12) comes first, so the index of the dot is in range.
    if (!def_ || name.empty()) return false;
    const std::string_view p = def_->path;
    if (name == p || DottedTail(p, name)) return true;
    const std::string_view layer = layer_->name;
    return name.size() == layer.size() + 1 + p.size() && name.starts_with(layer) &&
           name[layer.size()] == '.' && name.substr(layer.size() + 1) == p;
}

// An info without a state has no tag at all, so even an empty tag gives false there, while a state
// with an empty tag matches it.
bool StateInfo::IsTag(std::string_view tag) const { return def_ && def_->tag == tag; }
// The view points into the controller asset's own string and is valid only as long as that asset
// lives.
std::string_view StateInfo::path() const { return def_ ? std::string_view(def_->path) : ""; }
std::string_view StateInfo::shortName() const {
    return def_ ? std::string_view(def_->shortName) : "";
}
std::string_view StateInfo::tag() const { return def_ ? std::string_view(def_->tag) : ""; }

// ---------------------------------------------------------------- life

void AnimController::Reflect(TypeInfo<AnimController>& t) {
    // Only the settings are reflected. Parameter values, layers and playback are rebuilt from the
    // asset by Reset.
    t.field("controller", &AnimController::controller)
        .field("speed", &AnimController::speed)
        .field("applyRootMotion", &AnimController::applyRootMotion);
}

// A copy shares the asset but not the playback: Reset gives it default parameters, default states
// and state behaviours of its own. The cached skeleton is left out as well, so the copy looks up
// the one on its own entity.
AnimController::AnimController(const AnimController& other)
    : Behaviour(other),
      controller(other.controller),
      speed(other.speed),
      applyRootMotion(other.applyRootMotion),
      asset_(other.asset_) {
    Reset();
}

AnimController::~AnimController() = default;

void AnimController::OnCreate() {
    AnimationSystem& system = InstallAnimation(world());
    system.Register(*this);
    // A copied controller already has its asset, or one may have been set directly; loading by
    // name would replace it and reset the playback.
    if (!asset_ && !controller.empty()) SetController(std::string(controller));
}

// The flag is separate from the pointer so that finding nothing is remembered too. A Skeleton
// added after the first call is therefore not picked up.
Skeleton* AnimController::skeleton() const {
    if (!skeletonLooked_) {
        skeleton_ = Get<Skeleton>();
        skeletonLooked_ = true;
    }
    return skeleton_.Get();
}

// On failure the old asset, its name and the running playback all stay as they were. On success
// the name changes at once, even if the overload below puts off the swap itself.
bool AnimController::SetController(std::string_view assetName) {
    auto asset = InstallAnimation(world()).Controller(assetName);
    if (!asset) {
        Log::Error(
            "AnimController on '{}': controller '{}' could not be loaded from {}/{}.json; "
            "keeping '{}'",
            entity().name, assetName, kControllerFolder, assetName,
            asset_ ? asset_->name : std::string("none"));
        return false;
    }
    controller = std::string(assetName);
    SetController(std::move(asset));
    return true;
}

// Takes null as well, which leaves the controller with no parameters and no layers.
void AnimController::SetController(std::shared_ptr<const ControllerAsset> asset) {
    // Reset clears layers_ and behaviours_, which the running advance is using and which may own
    // the very behaviour that made this call.
    if (advancing_) {
        // A state behaviour swapped the asset: take it after this advance.
        pendingAsset_ = std::move(asset);
        // A flag of its own because a null pending asset is a valid request. If several swaps
        // arrive during one advance, the last one wins.
        hasPendingAsset_ = true;
        return;
    }
    asset_ = std::move(asset);
    Reset();
}

// Drops all runtime state and rebuilds it from asset_. The old states get no exit call, since
// calls_ is cleared and receives only Enter entries here. The list of reported problems is kept,
// so a reset doesn't repeat old messages.
void AnimController::Reset() {
    values_.clear();
    layers_.clear();
    ikLayers_.clear();
    behaviours_.clear();
    calls_.clear();
    events_.clear();
    rootDelta_ = Vec3(0);
    rootYaw_ = 0;
    zeroRootMotion_ = true;
    if (!asset_) return;
    // values_ keeps the order of the asset's parameters, because Param returns an index that is
    // used for both.
    for (const auto& p : asset_->parameters) {
        ParamValue v;
        // The default is stored in all three forms, and the accessors read the one for their type:
        // 2.7 gives f = 2.7, i = 2 and b = true.
        v.f = p.defaultValue;
        v.i = static_cast<int>(p.defaultValue);
        v.b = p.defaultValue != 0;
        values_.push_back(v);
    }
    // layers_ and behaviours_ get one entry per asset layer in the same order, so one layer index
    // works for all of them.
    for (std::size_t l = 0; l < asset_->layers.size(); ++l) {
        const LayerDef& def = asset_->layers[l];
        LayerRun run;
        run.weight = def.weight;
        run.cur.state = def.defaultState;
        run.cur.fresh = true;
        layers_.push_back(run);
        if (def.ikPass) ikLayers_.push_back(static_cast<int>(l));
        // One list per state, empty for states without behaviours, so behaviours_[layer][state]
        // can be indexed directly.
        auto& perState = behaviours_.emplace_back(def.states.size());
        for (std::size_t s = 0; s < def.states.size(); ++s)
            for (const std::string& name : def.states[s].behaviours) {
                // Each controller creates its own instances. An unregistered name is reported and
                // skipped, and the state's other behaviours keep their order.
                auto b = StateBehaviours::Create(name);
                if (!b) {
                    ReportUnknownState("behaviour:" + name);
                    continue;
                }
                perState[s].push_back({name, std::move(b)});
            }
        // The Enter call for the default state is queued rather than made here, because Reset also
        // runs inside the copy constructor, before the object is ready for behaviours to use.
        calls_.push_back({CallKind::Enter, static_cast<int>(l), def.defaultState});
    }
}

// Reports each text once per controller, so a wrong name used every frame doesn't flood the log.
// The prefix picks the message and is cut off before printing (10 characters for "behaviour:", 5
// for "type:"). It is also part of the key, so a behaviour and a state with the same name are
// reported separately.
void AnimController::ReportUnknownState(std::string_view what) const {
    const std::string key(what);
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    const std::string assetName = asset_ ? asset_->name : "none";
    if (what.starts_with("behaviour:"))
        Log::Error(
            "controller '{}': no state behaviour named '{}' is registered; the states "
            "naming it run without it",
            assetName, what.substr(10));
    else if (what.starts_with("type:"))
        Log::Warn("controller '{}': parameter {}; the call is ignored", assetName, what.substr(5));
    else
        Log::Error(
            "controller '{}': no state '{}' in any layer (use a state path like "
            "\"Sub.state\" or a short name); the call is ignored",
            assetName, what);
}

// ---------------------------------------------------------------- parameters

int AnimController::Param(std::string_view name, ParamType type) const {
    // Returns the index into values_, or -1 when the call should have no effect. An unknown name
    // is silent, while a known name of the wrong type is reported.
    if (!asset_) return -1;
    const int i = asset_->FindParameter(name);
    if (i < 0) return -1;  // unknown names are ignored: one hero drives several assets
    const ParamType actual = asset_->parameters[static_cast<std::size_t>(i)].type;
    // The exception works one way only: SetBool and GetBool may use a trigger, but SetTrigger and
    // ResetTrigger on a plain bool are refused. Int and Float are never mixed.
    const bool boolish = (type == ParamType::Bool || type == ParamType::Trigger) &&
                         (actual == ParamType::Bool || actual == ParamType::Trigger);
    if (actual == type || (boolish && type == ParamType::Bool)) return i;
    ReportUnknownState("type:'" + std::string(name) + "' is a " + std::string(ParamTypeName(actual)) +
                       ", not a " + std::string(ParamTypeName(type)));
    return -1;
}

void AnimController::SetBool(std::string_view name, bool value) {
    if (int i = Param(name, ParamType::Bool); i >= 0)
        values_[static_cast<std::size_t>(i)].b = value;
}
void AnimController::SetInt(std::string_view name, int value) {
    if (int i = Param(name, ParamType::Int); i >= 0) values_[static_cast<std::size_t>(i)].i = value;
}
void AnimController::SetFloat(std::string_view name, float value) {
    // NaN and infinity are dropped, so the last finite value stays in place.
    if (!std::isfinite(value)) return;
    if (int i = Param(name, ParamType::Float); i >= 0) {
        values_[static_cast<std::size_t>(i)].f = value;
        // Clears the speed left by the damped overload, so a later damped call starts from rest.
        values_[static_cast<std::size_t>(i)].velocity = 0;
    }
}
// Moves only part of the way on each call and keeps the speed in the parameter between calls, so
// it has to be called repeatedly, with the time since the last call, to arrive at the value.
void AnimController::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    if (!std::isfinite(value)) return;
    if (int i = Param(name, ParamType::Float); i >= 0) {
        ParamValue& v = values_[static_cast<std::size_t>(i)];
        // Written as a negation so that a NaN damp time also sets the value directly.
        if (!(dampTime > 0)) {
            v.f = value;
            v.velocity = 0;
            return;
        }
        // A negative or NaN deltaTime becomes 0, because std::max returns its first argument when
        // the comparison is false.
        v.f = math::SmoothDamp(v.f, value, v.velocity, dampTime, std::max(0.0f, deltaTime));
    }
}
// Triggers share the b field with bools, which is what lets GetBool read them.
void AnimController::SetTrigger(std::string_view name) {
    if (int i = Param(name, ParamType::Trigger); i >= 0)
        values_[static_cast<std::size_t>(i)].b = true;
}
void AnimController::ResetTrigger(std::string_view name) {
    if (int i = Param(name, ParamType::Trigger); i >= 0)
        values_[static_cast<std::size_t>(i)].b = false;
}
bool AnimController::GetBool(std::string_view name) const {
    const int i = Param(name, ParamType::Bool);
    return i >= 0 && values_[static_cast<std::size_t>(i)].b;
}
// Gives 0 for an unknown or mistyped name; HasParameter can tell an unknown one from a real 0.
int AnimController::GetInt(std::string_view name) const {
    const int i = Param(name, ParamType::Int);
    return i >= 0 ? values_[static_cast<std::size_t>(i)].i : 0;
}
float AnimController::GetFloat(std::string_view name) const {
    const int i = Param(name, ParamType::Float);
    return i >= 0 ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}
// Matches the name whatever the type, and reports nothing.
bool AnimController::HasParameter(std::string_view name) const {
    return asset_ && asset_->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- layers and states

int AnimController::layerCount() const { return static_cast<int>(layers_.size()); }

int AnimController::GetLayerIndex(std::string_view name) const {
    return asset_ ? asset_->FindLayer(name) : -1;
}

// The range check behind the layer calls. Without an asset there are no layers, so every index
// throws, including 0.
const AnimController::LayerRun& AnimController::Layer(int layer) const {
    if (layer < 0 || layer >= layerCount())
        throw IndexOutOfRange("animation layer " + std::to_string(layer) +
                              " does not exist; the "
                              "controller '" +
                              (asset_ ? asset_->name : std::string("none")) + "' has " +
                              std::to_string(layerCount()) + " layers");
    return layers_[static_cast<std::size_t>(layer)];
}

float AnimController::GetLayerWeight(int layer) const { return Layer(layer).weight; }

void AnimController::SetLayerWeight(int layer, float weight) {
    // Called only for its range check, which has to pass before the index is used to write.
    Layer(layer);
    layers_[static_cast<std::size_t>(layer)].weight = math::Clamp01(weight);
}

// Expects a layer already checked by Layer. Without an asset, or with a negative state, it returns
// a default info on which the name and tag queries give false or empty text.
StateInfo AnimController::Info(int layer, const Playback& p) const {
    StateInfo info;
    if (!asset_ || p.state < 0) return info;
    const LayerDef& def = asset_->layers[static_cast<std::size_t>(layer)];
    const StateDef& s = def.states[static_cast<std::size_t>(p.state)];
    info.valid = true;
    info.normalizedTime = static_cast<float>(p.norm);
    info.length = StateLength(s);
    // The controller's own speed is multiplied in: a state speed of 1.5 on a controller at speed 2
    // reports 3.
    info.speed = StateSpeed(s) * speed;
    info.loop = s.loop;
    info.fullPathHash = s.pathHash;
    info.shortNameHash = s.shortNameHash;
    info.tagHash = s.tagHash;
    // def_ and layer_ point into this asset, so the info carries it along with them.
    info.asset_ = asset_;
    info.def_ = &s;
    info.layer_ = &def;
    return info;
}

StateInfo AnimController::CurrentState(int layer) const { return Info(layer, Layer(layer).cur); }

StateInfo AnimController::NextState(int layer) const {
    const LayerRun& run = Layer(layer);
    // Outside a transition run.next is not used, whatever it still holds.
    return run.inTransition ? Info(layer, run.next) : StateInfo{};
}

bool AnimController::IsInTransition(int layer) const { return Layer(layer).inTransition; }

// The asset's own lookup goes first, then names with the layer in front and dotted tails. When
// several states match, the first in the asset's order wins: "run" finds "A.run" before "B.run" if
// it is listed first. Needs an asset and a valid layer, which ResolveState makes sure of.
int AnimController::FindState(int layer, std::string_view name) const {
    const LayerDef& def = asset_->layers[static_cast<std::size_t>(layer)];
    if (int s = def.FindState(name); s >= 0) return s;
    for (std::size_t i = 0; i < def.states.size(); ++i) {
        const std::string_view p = def.states[i].path;
        const bool layered = name.size() == def.name.size() + 1 + p.size() &&
                             name.starts_with(def.name) && name[def.name.size()] == '.' &&
                             name.ends_with(p);
        if (layered || DottedTail(p, name)) return static_cast<int>(i);
    }
    return -1;
}

// A negative layer means search them all; the first layer with a match is written back. The caller
// must pass state as -1, since the search runs only while it is negative. A layer number that is
// too high throws, an unknown name is reported, and a missing asset fails silently.
bool AnimController::ResolveState(std::string_view name, int& layer, int& state) const {
    if (!asset_) return false;
    if (layer >= 0) {
        Layer(layer);
        state = FindState(layer, name);
    } else {
        for (int l = 0; l < layerCount() && state < 0; ++l) {
            state = FindState(l, name);
            if (state >= 0) layer = l;
        }
    }
    if (state < 0) ReportUnknownState(name);
    return state >= 0;
}

// Has no test for the state that is already current, so it goes to SwitchTo in that case too,
// unlike a timed CrossFade.
void AnimController::Play(std::string_view state, int layer, float normalizedTime) {
    int s = -1;
    if (!ResolveState(state, layer, s)) return;
    SwitchTo(layer, s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

void AnimController::CrossFade(std::string_view state, float seconds, int layer,
                               float normalizedOffset) {
    int s = -1;
    if (!ResolveState(state, layer, s)) return;
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    const float offset = std::isfinite(normalizedOffset) ? normalizedOffset : 0.0f;
    // Zero, negative and NaN durations switch at once. This comes before the same-state tests
    // below, so a CrossFade of 0 seconds to the current state still goes through SwitchTo.
    if (!(seconds > 0)) {
        SwitchTo(layer, s, offset);
        return;
    }
    if (run.inTransition) {
        // Already fading to this state, so the fade goes on undisturbed. This lets a caller repeat
        // the same CrossFade every frame without restarting it.
        if (run.next.state == s) return;
        // A different target ends the running fade first, so the new one starts from a single
        // state: a call for C during A to B finishes at B and then fades from B to C.
        CompleteTransition(layer);
    }
    // Tested after the running fade is completed, because that changes which state is current. A
    // state that is already playing keeps its time.
    if (run.cur.state == s) return;
    BeginTransition(layer, s, seconds, offset);
}

}  // namespace ridge
