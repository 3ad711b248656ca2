#pragma once
/// `HeroCtrl`: the integrated hero, one component that reads the player's input, keeps a
/// base-state machine and steers an animation controller through named parameters; the
/// animation's root motion moves the hero's rigid body and the look pad turns it.
///
/// Every frame (OnUpdate), in order: the input frame (keys over the touch stick, direction
/// buttons, jump, attack and kick, action keys, the held climb button repeating every 0.4 s);
/// with an animation controller, the grounded ray, the damped axis parameters, the "Grounded"
/// parameter and the state dispatch (`Base` runs `_Base`); then, unless ragdolls are off, the
/// running ray length with the downhill press and the fall tracking that decides whether a
/// landing becomes a ragdoll. Every physics step the look pad turns the hero. The root-motion
/// step moves the body by the animation. Trigger volumes named "Switch" and "Text" offer the
/// use button, volumes tagged "Push" a pushable object.
///
/// The file is split by concern: hero_ctrl.cpp (fields, start, small operations),
/// hero_ctrl_frame.cpp (the frame, fall tracking, physics step), hero_ctrl_ground.cpp (root
/// motion, the Base step, pushing, anti-slide friction, double taps), hero_ctrl_climb.cpp (the
/// hold search and the Climb state with its one exit, ExitClimb), hero_ctrl_climb_walls.cpp
/// (vaults, wall runs), hero_ctrl_triggers.cpp.
///
/// Combat and weapon draws, ranged weapons, the cannon, swimming, flying, the ragdoll, damage
/// and the level end plug into the steps marked for them; until they exist those branches do
/// nothing (a climb that ends with a weapon drawn returns to `Combat`, whose step is one of
/// them).

#include "engine/anim/anim_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/errors.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/physics/raycast_hit.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_registry.h"
#include "game/hero_integrated/duration_timer.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ridge {

class AudioSource;
class CapsuleCollider;
class Create_Weapon;
class guiskript;
class HeroCamera;
class Entity;
class Image;
class Rigidbody;
class Text;
class Transform;

class HeroCtrl final : public Behaviour {
public:
    /// The hero's main state machine.
    enum class BaseState : std::int32_t {
        Base = 0,
        Climb = 1,
        Swim = 2,
        Fly = 3,
        Combat = 4,
        PhysX = 5
    };
    /// The weapon in use.
    enum class WeaponState : std::int32_t {
        None = 0,
        Sword = 1,
        Bow = 2,
        Rifle = 3,
        Pistol = 4,
        Unarmed = 5,
        Throw = 6,
    };
    /// Sub-state of climbing.
    enum class ClimbState : std::int32_t {
        Climb = 0,
        Top = 1,
        Corner = 2,
        Wall = 3,
        Area = 4,
        Edge = 5,
        None = 6,
    };

    /// Hand and holster models of each weapon (filled in the scene).
    struct Weapons {
        Ref<Entity> sword_Hand, sword_Holster;
        Ref<Entity> bow_Hand, bow_Holster, bow_Quiver;
        Ref<Entity> rifle_Hand, rifle_Holster;
        Ref<Entity> pistol_Hand, pistol_Holster;
        static void Reflect(RecordInfo<Weapons>& r);
    };
    /// The animation-controller assets (names under content/anim/controllers) of the base,
    /// climbing, swimming and flying states.
    struct AnimControllers {
        std::string baseC = "baseC";
        std::string climb = "climb";
        std::string swim = "swim";
        std::string fly = "fly";
        static void Reflect(RecordInfo<AnimControllers>& r);
    };

    /// Balance beams lie on this physics layer.
    static constexpr int kBalanceLayer = 23;
    /// Layers of the hero (and of a held pushable object) and of a free pushable object.
    static constexpr int kHeroLayer = 9;
    static constexpr int kHeldLayer = 8;
    static constexpr int kPushableLayer = 13;
    /// Climbable holds lie on this physics layer.
    static constexpr int kClimbLayer = 9;

    // ---- tunables
    /// Layers the grounded ray hits.
    LayerMask groundLayers = LayerMask::Everything();
    /// The look pad may turn the hero (the camera clears it while it orbits a standing hero).
    bool canRotate = true;
    /// Playback speed of the animation controller.
    float animSpeed = 1.2f;
    /// Multiplier of the animation's root displacement.
    float moveSpeed = 1.5f;
    /// Jumping allowed in Base.
    bool canJump = true;
    /// Upward take-off speed of a jump, m/s.
    float jumpHeight = 4;
    /// Length of the grounded ray, metres; rewritten every frame (1.65, or 2 while running).
    float groundedDistance = 1.5f;
    /// Damping time of the axis parameters, seconds.
    float setFloatDampTime = 0.15f;
    /// Evades allowed; cleared by every Base step.
    bool canEvade = true;
    /// Window for the second key tap, seconds.
    float doubleTapSpeed = 0.2f;
    /// Lock after a keyboard evade, seconds.
    float coolDownSec_Evade = 1;
    /// The double-tap routine and its four direction watchers are running.
    bool isDoubleTap = false, is2Fwd = false, is2Back = false, is2Left = false, is2Right = false;
    /// Turn rate factor of the look pad.
    float mouseRotSpeed = 0.7f;
    /// Falls may end in a ragdoll.
    bool canRagdoll = true;
    /// Shortens the running grounded ray to 1.65 m (a scene value).
    bool ZVodyBool = false;
    /// Suppresses the "Grounded" parameter.
    bool WallLowSwim = false;

    // ---- state
    BaseState baseState = BaseState::Base;
    /// Unarmed from start until a weapon is drawn.
    WeaponState weaponState = WeaponState::None;
    Weapons weapons;
    AnimControllers animCtrl;
    /// The grounded ray hit this frame; read through Grounded().
    bool grounded = false;
    /// That ray's hit.
    RaycastHit groundHit;
    /// Drives the weight of animation layer 2 (the upper-body layer of pushing).
    App::DurationTimer layerBlendTimer{false};
    /// Direction of the layer-2 blend: true fades in, false fades out.
    bool running = false;
    /// The hero stands on a balance beam (or left one less than a second ago).
    bool balancing = false;
    /// Movement input, right and forward, -1..1.
    float h = 0, v = 0;
    /// Turn input while swimming.
    float mX = 0;
    /// A vertical input the anti-slide friction consults; nothing sets it.
    float y = 0;
    // Input flags of this frame (see the input frame).
    bool doJumpDown = false, doAtk1Down = false, doAtk1 = false, doAtk2Down = false, doAtk2 = false;
    bool doFwd = false, doBack = false, doLeft = false, doRight = false;
    bool doCombat = false, doCombatBow = false, doCombatPistol = false;
    bool doFly = false, doClimb = false, doWalk = false, doSprint = false, doSneak = false,
         doLShift = false;
    bool doDance1 = false, doDance2 = false, doDance3 = false, doPushButton = false,
         doThrow = false;
    /// Layer 0's state, sampled once a frame by the Base step.
    StateInfo st;
    /// A pushable object is in reach, which one, and whether the hero holds it.
    bool Push = false;
    Ref<Entity> PushObject;
    bool PushObjectBool = false;
    /// The hero is aiming the bow (the camera pitches slower and holds the re-alignment).
    bool BowAttackBool = false;
    /// Anti-slide delay counter, seconds.
    float time = 1;
    /// Balance-beam leave delay, seconds.
    float time2 = 1;
    /// Climb-button repeat counter, seconds.
    float halfSec = 0;
    /// Time since the landing permission was last settled, seconds.
    float groundTime = 0;
    /// Normalised fall-animation time after which a landing becomes a ragdoll (0.45 once a
    /// fall is tracked).
    float startRagTime = 0.4f;
    /// Fall tracking has begun / the landing will be a ragdoll.
    bool StartVelocityBool = false, StartRagdollbool = false;
    /// Fall speed at the start of tracking (m/s), the recorded fall-animation time, and the fall
    /// speed gained since the start (m/s).
    float LastVelocity = 0, nTime = 0, nTime2 = 0;
    /// Ammunition counts (from the settings store) and the arrows of both kinds together.
    int pocetShurikenu = 0, pocetSipu = 0, pocetSipuRed = 0, pocetNaboju = 0, celkemSipy = 0;
    /// Melee damage from the saved "dmg" and "diff".
    float ShortDamage = 0;
    /// A weapon draw or holster may start (cleared while one runs and while a vault plays).
    bool canDrawHolster = true;
    /// The hero's sounds, by position (3: scraping a pushed object along).
    List<AudioClipPtr> klipy;

    // ---- climbing, vaulting and wall running
    /// Climbing allowed.
    bool canClimb = true;
    /// Layers of the climbable holds.
    LayerMask climbLayers = LayerMask::Of({kClimbLayer});
    /// Base rate of every climbing movement.
    float climbSpeed = 0.7f;
    /// Radius of the hold-search capsule, metres.
    float climbCheckRadius = 0.4f;
    /// Sweep length of the hold search, metres; 0.4 in the air on foot, else `cacheDist`.
    float climbCheckDistance = 3;
    /// `climbCheckDistance` as it was at start.
    float cacheDist = 3;
    /// Distance kept between the hero and the hold, metres.
    float climbOffsetToWall = 0.2f;
    /// Height of the hands above the hero's feet while hanging, metres.
    float heightOffsetToEdge = 2.12f;
    /// Rate factor of the hang-distance correction (MatchP).
    float smoothDistanceSpeed = 2;
    /// Sub-state of climbing.
    ClimbState climbState = ClimbState::None;
    /// The hold being climbed (its local x runs along it, -0.5..0.5; +z points into the wall).
    Ref<Transform> curT;
    /// Where the hold was hit, world metres.
    Vec3 nextPoint{0};
    /// Sideways offset while turning a corner, metres (+0.4 right, -0.4 left).
    float cornerReach = 0.4f;
    /// The climb has just ended (suppresses a second exit).
    bool reset = false;
    /// Kind flags of the current hold: it can be climbed over / the legs hang free under it.
    bool isTop = false, isOverhang = false;
    /// A jump off the wall asks for a jump on the next airborne frame.
    bool jumpOffNext = false;
    /// A new climb motion must be started; it goes up (else down); the hold is over 0.6 m away.
    bool isClimb = false, climbUp = false, climbLong = false;
    /// Distance to the hold of a long climb, metres.
    float hitDistance = 0;
    /// Wall running allowed (cleared by the cool-down).
    bool canWallRun = true;
    /// Layers of the walls for wall running and vaulting.
    LayerMask wallRunLayers = LayerMask::Everything();
    /// Wall-run lock, seconds (a run lasts a quarter of it).
    float coolDownSec_WallRun = 2;
    /// Results of the three wall probes in front of a moving hero.
    bool wallHigh = false, wallMedium = false, wallLow = false;
    /// Capsule-radius multiplier of the high and low wall probes (4.6 pushing, 2.5 evading).
    float nasobekRadius = 1.6f;
    /// Height of the high wall probe, metres.
    float nasobekWall = 1.8f;

    // ---- references (fetched at start)
    Ref<AnimController> a;
    Ref<Transform> hero;
    Ref<Rigidbody> rb;
    Ref<CapsuleCollider> col;
    Ref<AudioSource> audio;
    Ref<Create_Weapon> createWeapon;
    /// The follow camera on this object (null without one).
    Ref<HeroCamera> HeroCamScr;
    /// The HUD object tagged "gui" and its level controller (null on a HUD without one: the
    /// hero's level-controller calls then do nothing).
    Ref<Entity> Canvas;
    Ref<guiskript> guisSkriptt;
    /// The aiming cross (off at start).
    Ref<Image> CrosHair;
    /// The main camera and the object tagged "MainCamera".
    Ref<Entity> Kamera;
    Ref<Entity> cam;
    /// Aim target and camera-side spawn point of shots.
    Ref<Transform> target;
    Ref<Transform> VznikSipCamera;
    /// HUD texts: health, shurikens, arrows, bullets, and the no-arrows notice.
    Ref<Entity> zivotyy;
    Ref<Entity> textShuriken;
    Ref<Entity> nejsouSipyTEXT;
    Ref<Text> Sipytext;
    Ref<Text> NabojeText;
    /// User-interface objects of the level (scene-sized; slots 0-4, 6-9 filled at start).
    List<Ref<Entity>> objekty2 = List<Ref<Entity>>(10);
    /// Every transform of the hero, itself included, and the one tagged "RootBone".
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootB;

    // ---- unarmed melee (hero_ctrl_attack.cpp)
    /// Layers the melee rays hit.
    LayerMask EnemyLayers = LayerMask::Everything();
    /// Range factor of the current melee move.
    float attackRange = 1;
    /// The current swing has tested for a hit / played its swing sound.
    bool ShortAttackBool = false;
    bool ZvukBool = false;
    /// Animation state names of the unarmed combos.
    std::string Kick1 = "KickCombo.Kick1", Kick2 = "KickCombo.Kick2";
    std::string Punch1 = "PunchCombo.Punch1", Punch2 = "PunchCombo.Punch2";
    /// The hero's sounds by index: [6] punch swing, [7] and [8] first and second kick swing,
    /// [13] and [17] punch hits, [14], [15], [18] and [19] kick hits (missing ones stay silent).
    List<AudioClipPtr> zvuk;
    /// Punches and kicks: in a punch or kick state, past half of it, one ShortAttack with the
    /// move's range and damage (Kick1 2.2 and 30, Kick2 3.6 and 50, punches 2 and 10), and the
    /// swing sound past 0.3 of it.
    void AttackBase();
    /// Once per swing: five rays from 0.5 m above the feet (forward, and turned right 0.9, left
    /// 0.7, right and left 0.3) of the capsule radius x `distance` x 2, 2.8, 2.5, 2.2 and 2.2 m
    /// against EnemyLayers; the first that hits is handed to ShortAttackHit.
    void ShortAttack(float distance, float dmg);
    /// A blow of `dmg` on what `hit` met: its damage handler's Damage, the hit sound on layer
    /// 0, and in a kick the knock-down of its rag doll (AddForceBodyLife).
    void ShortAttackHit(const RaycastHit& hit, float dmg);
    /// The swing and the hit sounds of the current move.
    void Sounds();
    void SoundDeffect();
    /// Declares the melee fields (called by Reflect).
    static void ReflectAttack(TypeInfo<HeroCtrl>& t);
    // ---- damage taken (hero_ctrl_damage.cpp)
    /// Health, points (the label `zivotyy` shows it).
    int zivoty = 100;
    /// The hero has been killed (health reached 0).
    bool dead = false;
    /// A blow of `dmg` points (enemies, traps): health drops by it, truncated to whole points,
    /// and the label shows it; at 0 the hero is dead (health and label 0). The hurt effects,
    /// the heavy-hit ragdoll and the death screen are not part of this yet.
    void utok(float dmg);

    /// What the hero did, in a word or two ("jump", "landed", "push attach Crate", "use Switch",
    /// "dance 2", ...), raised as it happens; the state log subscribes.
    Callback<std::string> happened;

    // ---- operations
    /// The grounded ray hit this frame.
    bool Grounded() const { return grounded; }
    /// Weight of animation layer 2 (0 without such a layer).
    float TorsoGunLayerWeight() const;
    void SetTorsoGunLayerWeight(float weight);
    /// Does nothing while pushing; else turns the look pad's swipe-in to `value` and hides
    /// "Kick" (`utok`) or "Attack" while `value` is set, showing it again when not.
    void TouchPadSwipe(bool value, bool utok);
    /// Shows (`volba`) or hides three touch controls by name (empty names are skipped).
    void ButtonVisible(std::string_view name1, std::string_view name2, std::string_view name3,
                       bool volba);
    /// Anti-slide friction: a hero that stops sinking on a slope grips after up to 1 s
    /// (capsule friction 3); any steering drops the friction to 0 at once.
    void ProtiSkluz();
    /// Reloads the ammunition counts from the settings store and rewrites their labels.
    void updateSipyAshurikeny();
    /// Recomputes ShortDamage from the saved "diff" and "dmg": difficulty 1 the damage, 0 twice
    /// it, any other half of it (whole numbers).
    void UpdateShortDamage();
    /// The push toggle: picks up the pushable object in reach, or lets it go.
    void PushToggle();
    /// Keyboard double-tap evade: watches the first newly tapped direction key for a second tap
    /// (between 0.1 s and 0.1 + `tapSpeed` s later) that requests its evade, then locks for
    /// `coolDown` s. Started by the combat step.
    void DoubleTap(float tapSpeed, float coolDown);
    /// One step of the fall tracking for a frame falling at `fallSpeed` m/s (> 1) in a fall
    /// state at normalised time `normalizedTime`; `inTransition`: layer 0 is blending.
    void TrackFall(float fallSpeed, float normalizedTime, bool inTransition);

    // ---- climbing, vaulting and wall running
    /// Searches for a hold in front of the hero on a climb request (`doClimb`): upwards unless
    /// moving back (v > -0.1), downwards when moving back (v < -0.2). A hold found sets
    /// `curT`, `climbState` (by the hold's name) and the climb motion to start.
    void CheckClimb();
    /// The Climb base state's step: runs the sub-state, lets go on a jump request.
    void _Climb();
    /// Moving onto the hold just found.
    void ClimbTo();
    /// Pulling up over the top, paced by the "Top" motion's normalised time.
    void PullUp();
    /// Climbing a wall face up or down.
    void WallClimb();
    /// Hanging on an edge: keeps the hang, shimmies, turns corners, pulls up, lets go at the ends.
    void EdgeClimb();
    /// Turning round a corner onto the next hold at `speed`.
    void CornerLerp(float speed);
    /// Ends a climb: the one way out of climbing, from every exit (let go, pulled up, a rag doll
    /// starting): body free, kind flags cleared, the base controller back, Base or Combat by the
    /// weapon in hand.
    void ExitClimb();
    /// Moves the hero along `positive` (too far) or `negative` (too near) so that `dist`
    /// approaches `desiredDist`, metres.
    void MatchP(float dist, float desiredDist, Vec3 positive, Vec3 negative);
    /// The wall probes of a moving hero on the ground: the pushable object in front, and the
    /// vaults over knee-high (take-off 4.6 m/s) and waist-high (5.5 m/s) walls.
    void WallGround();
    /// Running along a wall to the left or right, or up one in front, in the air.
    void WallRun();
    /// Allows one wall run of `sec` / 4 seconds, then locks wall running for `sec` seconds.
    void WallRunCoolDown(float sec);

    /// The melee damage for a difficulty ("diff") and a weapon damage ("dmg").
    static float ShortDamageFor(int difficulty, int damage);
    /// Length of the grounded ray (m) for a forward input: 2 while running (above 0.7), 1.65
    /// otherwise and while `zVody` shortens the running ray.
    static float GroundedRayFor(float forward, bool zVody);

    void OnStart() override;
    void OnUpdate() override;
    void OnFixedStep() override;
    void OnRootMotion(const RootMotion& motion) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Reflect(TypeInfo<HeroCtrl>& t);

private:
    void InputFrame(float dt);
    void DirectionButtons();
    void GroundedRay();
    void _Base(float dt);
    void ActionRequests();
    void GroundedSteps(float dt);
    void ClearFinishedRequests();
    void RunningRayAndGrip();
    bool FallFrame();
    void LandFrame();
    void WireBones();
    void FillUiSlots();
    Task DoubleTapRoutine(float tapSpeed, float coolDown);
    /// The four direction watchers of the double tap.
    Task DoubleForward(float dTapSpeed, float coolDown);
    Task DoubleBack(float dTapSpeed, float coolDown);
    Task DoubleLeft(float dTapSpeed, float coolDown);
    Task DoubleRight(float dTapSpeed, float coolDown);
    /// After a search that found a hold: the climb controller and the Climb state; without
    /// the controller the hero stays on foot with its body free.
    void EnterClimb();
    Task WallRunLock(float sec);
    Task DoubleWatch(bool HeroCtrl::*tapped, bool HeroCtrl::*watching, std::string_view evade,
                     float dTapSpeed, float coolDown);

    /// The lever or sign whose volume the hero is in (for the log; the level controller keeps
    /// its own `ObjPaky`).
    Ref<Entity> inReach_;
    bool wasGrounded_ = true;
    float airborne_ = 0;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::HeroCtrl::BaseState, "Base", "Climb", "Swim", "Fly", "Combat", "PhysX");
RIDGE_ENUM_NAMES(ridge::HeroCtrl::WeaponState, "None", "Sword", "Bow", "Rifle", "Pistol", "Unarmed",
                 "Throw");
RIDGE_ENUM_NAMES(ridge::HeroCtrl::ClimbState, "Climb", "Top", "Corner", "Wall", "Area", "Edge",
                 "None");
