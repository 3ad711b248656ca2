#pragma once
/// `AnimationSystem`: the animation phase of the frame (phase 5 in world.h). Every frame, for
/// every live ClipPlayer and AnimController, in this order over all of them:
///  1. advance times, fades, parameters, transitions and state behaviours;
///  2. root motion: OnRootMotion(const RootMotion&) on the live components of the animated
///     object that override it, or, when none does and applyRootMotion is set, the object's
///     transform moves;
///  3. controllers with IK layers: the animated pose is written, goals are reset to it, then
///     OnIK(layer) runs on the object's components for each IK layer in order;
///  4. animation events: each crossed event calls the registered method of that name taking
///     the event's argument kind on the object's live components (guarded; an event nobody
///     receives is logged once per object, clip and method);
///  5. bones are posed from the blended clips (plus the IK goals), so OnLateUpdate (phase 6)
///     sees this frame's pose and its adjustments never accumulate.
///
/// The system owns the clip catalogue and a cache of controller assets by name.

#include "engine/anim/anim_controller.h"
#include "engine/anim/clip_catalogue.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/controller_asset.h"
#include "engine/core/world.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class AnimationSystem final : public WorldSystem {
public:
    /// `catalogue` must not be null (an empty catalogue is fine).
    explicit AnimationSystem(std::shared_ptr<const ClipCatalogue> catalogue);

    const ClipCatalogue& catalogue() const { return *catalogue_; }
    std::shared_ptr<const ClipCatalogue> sharedCatalogue() const { return catalogue_; }

    /// The controller asset `name` from content/anim/controllers, read once and cached; nullptr
    /// (each problem logged once) when it is missing or broken.
    std::shared_ptr<const ControllerAsset> Controller(std::string_view name);
    /// Puts an asset into the cache under its name (replacing one read before).
    void AddController(std::shared_ptr<const ControllerAsset> asset);
    /// Parses asset text against this system's catalogue and caches it under `name`; problems
    /// are logged and returned. Returns the asset or nullptr.
    std::shared_ptr<const ControllerAsset> AddControllerText(
        std::string_view name, std::string_view text, std::vector<std::string>* errors = nullptr);

    /// Components announce themselves once (on creation).
    void Register(ClipPlayer& player);
    void Register(AnimController& controller);
    /// Number of registered players and controllers still alive.
    std::size_t AnimatorCount() const;

    void OnAnimate(float dt) override;

private:
    template <typename A>
    void HandRootMotion(A& animator, float dt);
    void DeliverEvent(Component& animator, const Clip& clip, const ClipEvent& event);
    void RunIK(AnimController& controller);

    std::shared_ptr<const ClipCatalogue> catalogue_;
    std::map<std::string, std::shared_ptr<const ControllerAsset>, std::less<>> controllers_;
    std::set<std::string, std::less<>> failedControllers_;
    std::vector<Ref<ClipPlayer>> players_;
    std::vector<Ref<AnimController>> controllerList_;
    std::set<std::string> reportedEvents_;
    std::vector<Ref<Component>> receivers_;
};

/// Adds the animation system to `world` once and returns it. Without a catalogue, it reads
/// content/anim/clips.json (problems are logged; the system then runs with what was read).
AnimationSystem& InstallAnimation(World& world,
                                  std::shared_ptr<const ClipCatalogue> catalogue = nullptr);

}  // namespace ridge
