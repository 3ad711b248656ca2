#pragma once
/// The activity manager that puts far enemies to sleep, and the camera ray that wakes the
/// enemies the player looks at.
///
/// `OptimalizationScriptEnemy` (one per enemy): every enemy starts asleep (a second after its
/// first frame) unless it is already engaged. From 2 s on, once a second, it measures its
/// distance to the player: closer than 35 m it wakes; 35 m or farther while awake it schedules
/// its sleep 15 s later (anew every second it stays far; a pending sleep is carried out even if
/// the player came back meanwhile, and the next check wakes it again). An engaged enemy
/// (`zasahBool`: hit by an arrow or an explosion) never sleeps again. Asleep, an enemy runs no
/// brain, no animation and no navigation, its bodies are asleep, and its `Hide`[0] object is
/// hidden. Waking never
/// switches on the brain, animation or agent of an enemy that lies knocked down or is dead
/// (see enemy_wake.h). The animation controller's bool "Attack" mirrors whether the brain is
/// in its "Attack" state, on every state change.
///
/// `OptimalizationScriptCamera` (on the main camera's object): every `interval` (0.5 s) it casts
/// a 200 m ray along the camera's forward axis against `layerMask` and wakes the enemy it hits.
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/physics/raycast_hit.h"
#include "engine/reflect/type_registry.h"

#include <vector>

namespace ridge {

class AnimController;
class ClipPlayer;
class Entity;
class NavMeshAgent;
class NpcBrain;
class Rigidbody;
class Transform;

class OptimalizationScriptEnemy final : public Behaviour {
public:
    /// Enemies closer than this to the player are awake, metres.
    static constexpr float kWakeDistance = 35;
    /// Seconds from going far to falling asleep.
    static constexpr float kSleepDelay = 15;
    /// First distance check and its period, seconds; the start-up sleep, seconds.
    static constexpr float kFirstCheck = 2;
    static constexpr float kCheckPeriod = 1;
    static constexpr float kStartSleep = 1;

    OptimalizationScriptEnemy() = default;
    /// A copy (Spawn) carries `Hide`; it starts afresh.
    OptimalizationScriptEnemy(const OptimalizationScriptEnemy& other);

    /// The enemy is switched on.
    bool EnableBool = false;
    /// Engaged: stays on for good.
    bool zasahBool = false;
    /// Its first element is shown while on and hidden while off.
    List<Ref<Entity>> Hide;
    /// The object tagged "Player" (taken a second after the first frame).
    Ref<Transform> Player;
    /// Last measured distance to the player, metres.
    float Distance = 100;
    /// The brain, clip player, navigation agent and controller of this object (first frame).
    Ref<NpcBrain> Ai;
    Ref<ClipPlayer> Animace;
    Ref<NavMeshAgent> navmesh;
    Ref<AnimController> animator;

    /// Wakes the enemy (see the file comment).
    void Enable();
    /// Puts the enemy to sleep unless it is engaged; also the delayed call "Disable".
    void Disable();
    /// The once-a-second distance check.
    void Detekce();
    /// The start-up sleep: takes the player and switches the enemy off.
    void NajdiHrace();

    void OnStart() override;
    static void Reflect(TypeInfo<OptimalizationScriptEnemy>& t);

private:
    void SwitchParts(bool on);
    /// The enemy's own body and those of its bones.
    std::vector<Rigidbody*> Bodies() const;
};

class OptimalizationScriptCamera final : public Behaviour {
public:
    /// Length of the wake-up ray, metres.
    static constexpr float kRayLength = 200;
    /// Seconds between two rays.
    static constexpr float kInterval = 0.5f;

    /// The last ray's hit and direction.
    RaycastHit hit;
    Vec3 fwd{0, 0, 1};
    /// Layers the ray tests.
    LayerMask layerMask = LayerMask::Everything();
    /// Seconds until the next ray.
    float interval = kInterval;

    void OnUpdate() override;
    static void Reflect(TypeInfo<OptimalizationScriptCamera>& t);
};

}  // namespace ridge
