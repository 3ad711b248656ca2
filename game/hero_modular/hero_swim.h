#pragma once
/// `HeroSwim`: takes over the modular hero's movement inside water volumes (colliders named
/// "WaterTrigger"): no gravity and no ground movement, floating at a fixed depth, swimming by
/// the on-screen pad, diving when the camera looks steeply down; raises doSwimDel every physics
/// step in water.
///
/// The pad writes plavat, dopredu and dostran. A rag doll in water floats up; the hero's own
/// capsule switching off for the rag doll is not leaving the water, and when the rag doll ends
/// the hero is found in or out of the water afresh.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/type_registry.h"
#include "engine/schedule/task.h"
#include "game/hero_modular/hero_delegates.h"

namespace ridge {

class AudioSource;

class Collider;
class Entity;
class HeroClimb;
class HeroMotor;
class HeroPhysic;
class Rigidbody;
class Transform;

class HeroSwim final : public Behaviour {
public:
    /// Name of the water-surface effect made at start (a prefab).
    static constexpr const char* kSurfaceEffect = "FX_WaterSurf";
    /// Name of the splash effect spawned on entering the water (a prefab).
    static constexpr const char* kSplashEffect = "FX_Splash";
    /// Name of the water volumes' trigger colliders.
    static constexpr const char* kWaterTrigger = "WaterTrigger";

    // ---- tunables
    /// Master switch.
    bool canSwim = true;
    /// Swimming acceleration, m/s².
    float swimSpeed = 2.5f;
    /// Rate (1/s) of the dive tilt.
    float rotationSpeed = 1.0f;
    /// Body drag in water (1/s); also the dive push factor.
    float waterDrag = 1.4f;
    /// Depth of the hero's position below the surface while floating, metres.
    float offsetToSurf = 1.6f;
    /// Buoyancy acceleration, m/s² (set at start).
    Vec3 liftVector{0, 2, 0};
    /// The camera whose view direction steers diving.
    Ref<Transform> cam;

    // ---- state
    /// Inside a water volume.
    bool isSwimming = false;
    /// Height of the water surface, metres.
    float distY = 0.0f;
    /// Current dive push, m/s².
    Vec3 diveVec{0, 0, 0};
    /// Current dive tilt, degrees.
    float curAngle = 0.0f;
    /// An on-screen direction button is held (written by the level controller).
    bool plavat = false;
    /// Forward input from the on-screen buttons: 1, −1 or 0 (written by the level controller).
    float dopredu = 0.0f;
    /// Sideways input from the on-screen buttons: 1 right, −1 left, 0 (level controller).
    float dostran = 0.0f;
    /// The surface ripple that follows the hero (made at start, hidden).
    Ref<Entity> surfSplash;
    /// Template of the splash made on entering the water (editor; may be empty).
    Ref<Entity> SplashPrefab;
    /// Where the water sounds play (the hero's own source when not set) and the clips:
    /// AudioClips[0] plays on entering the water.
    Ref<AudioSource> Audio;
    List<AudioClipPtr> AudioClips;

    // ---- references (fetched at start)
    Ref<Transform> hero;
    Ref<Rigidbody> rb;
    /// Every transform under the hero.
    List<Ref<Transform>> bones;
    /// The transform named "root".
    Ref<Transform> rootB;
    Ref<HeroMotor> hMove;
    Ref<HeroPhysic> hPhys;
    Ref<HeroClimb> hClimb;

    // ---- callbacks raised
    /// Every physics step while swimming.
    SwimDelegate doSwimDel;

    /// After a rag doll: in the water when the hero's position lies inside a water volume
    /// (swimming, no gravity, no ground movement), otherwise out of it (gravity and movement
    /// back, unless climbing).
    void SettleAfterRagdoll();
    /// An angle in degrees rounded to the nearest whole degree, halves to even.
    static float RoundDegrees(float degrees);
    /// Target of the dive tilt for a camera at `cameraAngle` degrees from the hero's up.
    static float DiveTiltTarget(float cameraAngle);

    void OnStart() override;
    void OnFixedStep() override;
    void OnLateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(TypeInfo<HeroSwim>& t);

private:
    void EnterWater(const Collider& water, bool splash);
    void LeaveWater();
    void WaterRagdoll();
    Task SplashLater(double seconds, const char* effect);
};

}  // namespace ridge
