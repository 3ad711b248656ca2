/*
 * Drives a world's animators through one frame, from advancing time to posing bones, and caches
 * the controller assets they play. Animators are held through Ref handles that are resolved again
 * in each phase, because the callbacks run in between may disable or destroy objects. Root motion
 * and events share receivers_ as a scratch list, refilled for each animator or event, while the IK
 * pass keeps its own. OnAnimate fixes the order of the phases, and the private methods each handle
 * one animator within a phase.
 */
#include "engine/anim/animation_system.h"

#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"

#include <algorithm>

namespace ridge {
namespace {

/// True while the animator should run: enabled, on an active object, not being destroyed.
template <typename A>
bool Live(const A* a) {
    // Accepts null, so the result of Ref::Get() can be passed straight in.
    return a && a->isActiveAndEnabled() && !a->entity().IsDestroying();
}

template <typename A>
void Compact(std::vector<Ref<A>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<A>& r) { return !r; }),
               list.end());
}

}  // namespace

// A null catalogue is replaced by an empty one, so catalogue_ can be dereferenced without a test
// elsewhere.
AnimationSystem::AnimationSystem(std::shared_ptr<const ClipCatalogue> catalogue)
    : catalogue_(catalogue ? std::move(catalogue) : std::make_shared<ClipCatalogue>()) {}

std::shared_ptr<const ControllerAsset> AnimationSystem::Controller(std::string_view name) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    // A name that failed is not read from disk again, which keeps its errors from being logged on
    // each request; AddController lifts the mark.
    if (failedControllers_.count(name)) return nullptr;
    std::vector<std::string> errors;
    auto asset = ControllerAsset::LoadContent(name, catalogue_, errors);
    for (const auto& e : errors)
        Log::Error("{}", e);
    if (!asset) {
        failedControllers_.emplace(name);
        return nullptr;
    }
    controllers_.emplace(std::string(name), asset);
    return asset;
}

void AnimationSystem::AddController(std::shared_ptr<const ControllerAsset> asset) {
    if (!asset) return;
    failedControllers_.erase(asset->name);
    // std::move is a mere cast until the assignment runs, so asset->name is still readable as the
    // key. Holders of a replaced asset keep the old one alive through their shared_ptr.
    controllers_[asset->name] = std::move(asset);
}

std::shared_ptr<const ControllerAsset> AnimationSystem::AddControllerText(
    std::string_view name, std::string_view text, std::vector<std::string>* errors) {
    std::vector<std::string> local;
    auto asset = ControllerAsset::Parse(text, name, std::string(name) + ".json", catalogue_, local);
    for (const auto& e : local)
        Log::Error("{}", e);
    if (errors) errors->insert(errors->end(), local.begin(), local.end());
    if (asset) AddController(asset);
    return asset;
}

void AnimationSystem::Register(ClipPlayer& player) { players_.emplace_back(&player); }
void AnimationSystem::Register(AnimController& controller) {
    controllerList_.emplace_back(&controller);
}

std::size_t AnimationSystem::AnimatorCount() const {
    std::size_t n = 0;
    for (const auto& p : players_)
        n += p ? 1 : 0;
    for (const auto& c : controllerList_)
        n += c ? 1 : 0;
    return n;
}

template <typename A>
void AnimationSystem::HandRootMotion(A& animator, float dt) {
    Transform& t = animator.transform();
    const Quat rotation = t.rotation();
    const Vec3 up = rotation * math::kUp;
    // Half the yaw aims the step and the whole yaw turns the body: for a quarter turn within the
    // frame, the step points an eighth of a turn off the starting heading.
    const float yaw = animator.deltaYaw();
    RootMotion rm;
    rm.deltaTime = dt;
    // The body turns while it moves: take the heading of the middle of the frame.
    rm.deltaPosition = math::AngleAxis(yaw * 0.5f, up) * (rotation * animator.localDeltaPosition());
    rm.deltaRotation = math::AngleAxis(yaw, up);
    rm.velocity = dt > 0 ? rm.deltaPosition / dt : Vec3(0);
    // The branch is discarded at compile time for ClipPlayer, which therefore needs no
    // NoteRootMotion.
    if constexpr (std::is_same_v<A, AnimController>) animator.NoteRootMotion(rm);

    // Receivers are gathered as handles before the first callback, because a callback that adds or
    // removes components would upset a running walk over components().
    receivers_.clear();
    for (const auto& c : animator.entity().components())
        if ((c->Hooks() & kHookRootMotion) && c->IsEnabled()) receivers_.emplace_back(c.get());
    // The transform moves here only without a receiver; once a component handles root motion,
    // moving the object is left to it even if applyRootMotion is set.
    if (receivers_.empty()) {
        if (animator.applyRootMotion && (rm.deltaPosition != Vec3(0) || yaw != 0)) {
            t.SetPosition(t.position() + rm.deltaPosition);
            t.SetRotation(rm.deltaRotation * rotation);
        }
        return;
    }
    for (auto& r : receivers_)
        if (Component* c = r.Get())
            animator.world().Invoke(*c, "OnRootMotion", [&] { c->OnRootMotion(rm); });
}

void AnimationSystem::DeliverEvent(Component& animator, const Clip& clip, const ClipEvent& event) {
    Entity& e = animator.entity();
    const ArgKind kind = KindOf(event.arg);
    receivers_.clear();
    // Name and argument kind must both match: a method of the right name that takes an int does
    // not receive a string event.
    for (const auto& c : e.components())
        if (c->Type() && c->IsEnabled() && c->Type()->FindMethod(event.method, kind))
            receivers_.emplace_back(c.get());
    if (receivers_.empty()) {
        std::string key =
            std::to_string(animator.Id().Packed()) + "/" + clip.name + "/" + event.method;
        // The set is not cleared in this class, so a looping clip does not repeat the message on
        // each pass.
        if (reportedEvents_.insert(std::move(key)).second)
            Log::Error(
                "animation event '{}' ({} argument) of clip '{}' on '{}' has no receiver: no "
                "component there registers a method '{}' taking {}",
                event.method, ArgKindName(kind), clip.name, e.name, event.method,
                ArgKindName(kind));
        return;
    }
    const std::string site = "animation event " + event.method;
    for (auto& r : receivers_) {
        // An earlier receiver of the same event may have destroyed this component, so the handle
        // is resolved right before the call.
        Component* c = r.Get();
        if (!c || !c->Type()) continue;
        const MethodInfo* m = c->Type()->FindMethod(event.method, kind);
        if (m) e.world().Invoke(*c, site.c_str(), [&] { m->invoke(*c, event.arg); });
    }
}

void AnimationSystem::RunIK(AnimController& controller) {
    std::vector<Ref<Component>> handlers;
    for (const auto& c : controller.entity().components())
        if ((c->Hooks() & kHookIK) && c->IsEnabled()) handlers.emplace_back(c.get());
    controller.EndIK();
    if (handlers.empty()) return;  // nobody sets goals: no need for the animated pose yet
    // OnIK reads this frame's animated bones and starts from goals placed on them.
    if (Skeleton* sk = controller.skeleton()) {
        Pose pose;
        controller.SamplePose(pose);
        sk->ApplyPose(pose);
    }
    // The bones must be written before this call, which resets the goals onto them. The loops then
    // let the handlers finish one layer before the next begins.
    controller.BeginIK();
    for (int layer : controller.ikLayers())
        for (auto& h : handlers)
            if (Component* c = h.Get())
                controller.world().Invoke(*c, "OnIK", [&] { c->OnIK(layer); });
}

void AnimationSystem::OnAnimate(float dt) {
    // Dead handles go before the phases start; erasing during the index walks would shift entries
    // and skip animators.
    Compact(players_);
    Compact(controllerList_);
    // Walk by index: handlers may create animators, which join the later phases.
    // 1. advance
    for (std::size_t i = 0; i < players_.size(); ++i)
        if (ClipPlayer* p = players_[i].Get(); Live(p))
            p->world().Invoke(*p, "ClipPlayer advance", [&] { p->Advance(dt); });
    for (std::size_t i = 0; i < controllerList_.size(); ++i)
        if (AnimController* c = controllerList_[i].Get(); Live(c))
            c->world().Invoke(*c, "AnimController advance", [&] { c->Advance(dt); });
    // 2. root motion
    for (std::size_t i = 0; i < players_.size(); ++i)
        if (ClipPlayer* p = players_[i].Get(); Live(p)) HandRootMotion(*p, dt);
    for (std::size_t i = 0; i < controllerList_.size(); ++i)
        if (AnimController* c = controllerList_[i].Get(); Live(c)) HandRootMotion(*c, dt);
    // 3. IK passes
    for (std::size_t i = 0; i < controllerList_.size(); ++i)
        if (AnimController* c = controllerList_[i].Get(); Live(c) && !c->ikLayers().empty())
            RunIK(*c);
    // 4. events (moved out first: a handler may advance or replay its animator)
    for (std::size_t i = 0; i < players_.size(); ++i) {
        ClipPlayer* p = players_[i].Get();
        if (!p) continue;
        // Events are taken from a disabled animator too. The loop below then drops them, so they
        // do not fire late when it is enabled again.
        auto fired = std::move(p->pendingEvents());
        p->pendingEvents().clear();
        for (const auto& f : fired) {
            // Tested before each event, since a handler can disable or destroy the animator; its
            // remaining events are then discarded.
            if (!Live(players_[i].Get())) break;
            DeliverEvent(*p, *f.clip, *f.event);
        }
    }
    for (std::size_t i = 0; i < controllerList_.size(); ++i) {
        AnimController* c = controllerList_[i].Get();
        if (!c) continue;
        auto fired = std::move(c->pendingEvents());
        c->pendingEvents().clear();
        for (const auto& f : fired) {
            if (!Live(controllerList_[i].Get())) break;
            DeliverEvent(*c, *f.clip, *f.event);
        }
    }
    // 5. pose
    Pose pose;
    for (std::size_t i = 0; i < players_.size(); ++i) {
        ClipPlayer* p = players_[i].Get();
        if (!Live(p)) continue;
        if (Skeleton* sk = p->skeleton()) {
            p->SamplePose(pose);
            sk->ApplyPose(pose);
        }
    }
    for (std::size_t i = 0; i < controllerList_.size(); ++i) {
        AnimController* c = controllerList_[i].Get();
        if (!Live(c)) continue;
        if (Skeleton* sk = c->skeleton()) {
            // Sampled again although RunIK may have done so this frame, because event handlers can
            // have replayed the controller since. ApplyIK has to follow ApplyPose, or the pose
            // would overwrite its result.
            c->SamplePose(pose);
            sk->ApplyPose(pose);
            if (!c->ikLayers().empty()) c->ApplyIK();
        }
        // Outside the skeleton test, so a pass opened by RunIK is also closed for a controller
        // without a skeleton.
        c->EndIK();
    }
}

AnimationSystem& InstallAnimation(World& world, std::shared_ptr<const ClipCatalogue> catalogue) {
    // An installed system wins: a catalogue passed to a later call is ignored.
    if (AnimationSystem* s = world.System<AnimationSystem>()) return *s;
    if (!catalogue) {
        std::vector<std::string> errors;
        catalogue = ClipCatalogue::LoadContent(errors);
        for (const auto& e : errors)
            Log::Error("{}", e);
    }
    return world.AddSystem<AnimationSystem>(std::move(catalogue));
}

}  // namespace ridge
