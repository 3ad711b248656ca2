#pragma once
/// `ProjectileCamera`: the camera that follows one shot in slow motion. It sits on the
/// projectile camera's object next to its (normally disabled) Camera; the level has one.
///
/// It has exactly one owner at a time, the projectile (`move`) that showed it, and only that
/// owner can hide it. Showing it hides the aiming cross (remembering whether it was shown),
/// disables the main camera, switches bloom off on both cameras (remembering the main
/// camera's) and sets the time scale to kSlowScale, remembering the scale it replaced. Hiding
/// it puts all of that back, the time scale only when it is still kSlowScale: a pause, death or
/// result panel that set its own scale meanwhile keeps it. When its owner is destroyed the
/// camera hides itself in its next frame.
///
/// While shown it follows the owner from behind, `distance` metres back and `height` up,
/// looking at it; a zoom-out (ZoomOut) pulls it back to `zoomOutDistance` over time.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

#include <string_view>

namespace ridge {

class Camera;
class Entity;
class World;
class move;

class ProjectileCamera final : public Behaviour {
public:
    /// Time scale while the camera is shown.
    static constexpr float kSlowScale = 0.4f;
    /// Name of the projectile camera's object, by which projectiles find it.
    static constexpr std::string_view kObjectName = "ProjectileCamera";

    /// Metres behind the projectile and above it.
    float distance = 1.6f;
    float height = 0.35f;
    /// Metres behind the projectile at the end of a zoom-out.
    float zoomOutDistance = 6.0f;

    /// Shows the camera for `owner`, with `mainCamera` as the camera it replaces. Refused
    /// (false) while another projectile owns it; true when `owner` owns it afterwards.
    bool Show(move& owner, Camera* mainCamera);
    /// Hides the camera when `owner` owns it (false otherwise) and puts back what Show changed.
    bool Hide(const move& owner);
    /// True while the camera is shown; `OwnedBy` while it is shown for `owner`.
    bool shown() const { return shown_; }
    bool OwnedBy(const move& owner) const;
    /// Starts pulling the camera back to zoomOutDistance at `metresPerSecond` (game time).
    void ZoomOut(float metresPerSecond);

    void OnCreate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    static void Reflect(TypeInfo<ProjectileCamera>& t);

    /// The level's projectile camera (the active object named kObjectName), or nullptr.
    static ProjectileCamera* Find(World& world);

private:
    void Restore();
    Camera* OwnCamera() const;

    Ref<move> owner_;
    Ref<Camera> main_;
    Ref<Entity> cross_;
    bool shown_ = false;
    bool crossWasShown_ = false;
    bool mainBloom_ = false;
    bool ownBloom_ = false;
    float savedScale_ = 1;
    float currentDistance_ = 0;
    float zoomRate_ = 0;
};

}  // namespace ridge
