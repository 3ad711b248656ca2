#pragma once
/// `HeroAnim`: the modular hero's state brain and the only user of its clip player.
///
/// Movement side: the main state machine (jumping, falling, landing, evade rolls, sneaking,
/// balancing, and the hand-over to and from climbing, swimming and the rag doll), the per-frame
/// choice of locomotion clips by name, the per-step speed hint sent back to HeroMotor, the fall
/// timer read by HeroPhysic, and the bone adjustments after animation (spine aim at the camera's
/// pitch and a procedural lean and turn). Weapons, attacks, health, pickups and the level end
/// join through the places marked "weapon side" and "health side" below.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/template.h"
#include "game/hero_modular/hero_delegates.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class Camera;
class ClipPlayer;
class Collider;
class Entity;
class HeroClimb;
class HeroMotor;
class HeroPhysic;
class HeroSwim;
class Text;
class Transform;
class guiskriptZaloha;

class HeroAnim final : public Behaviour {
public:
    /// The hero's main state.
    enum class MainState : std::int32_t {
        Normal = 0,
        Jumping = 1,
        Falling = 2,
        Landing = 3,
        Climbing = 4,
        Swimming = 5,
        Balance = 6,
        Physic = 7,
        Sneak = 8,
        Evade = 9,
        Combat = 10,
    };
    /// The weapon in use (None: nothing, not even fists).
    enum class WeaponState : std::int32_t {
        Unarmed = 0,
        Sword = 1,
        Bow = 2,
        Rifle = 3,
        Pistol = 4,
        None = 5,
    };
    /// The action being played.
    enum class ActionState : std::int32_t {
        Attack_L1 = 0,
        Attack_L2 = 1,
        Attack_L3 = 2,
        Attack_R1 = 3,
        Attack_R2 = 4,
        Attack_R3 = 5,
        Unarmed_L1 = 6,
        Unarmed_L2 = 7,
        Unarmed_R1 = 8,
        Unarmed_R2 = 9,
        DrawSword = 10,
        ThrowShuriken = 11,
        Dance1 = 12,
        Dance2 = 13,
        Dance3 = 14,
        PullLever = 15,
        PushButton = 16,
        ShootBow = 17,
        DrawBow = 18,
        ShootRifle = 19,
        DrawRifle = 20,
        ReloadRifle = 21,
        ShootPistol = 22,
        DrawPistol = 23,
        ReloadPistol = 24,
        None = 25,
    };
    /// Direction of the evade roll under way.
    enum class EvadeState : std::int32_t {
        Forward = 0,
        Backward = 1,
        Left = 2,
        Right = 3,
        None = 4
    };
    /// Animation side of the climbing state, driven only by the climb words.
    enum class ClimbState : std::int32_t {
        WallClimb = 0,
        WallJump = 1,
        Overhang = 2,
        Prepare = 3,
        PreShort = 4,
        PreOh = 5,
        Ledge = 6,
        Catch = 7,
        Climb = 8,
        Short = 9,
        Edge = 10,
        Corner = 11,
        HangL = 12,
        HangR = 13,
        Top = 14,
        None = 15,
    };

    /// Frame length the fall timer's jump credit is counted in, seconds.
    static constexpr float kNominalFrame = 1.0f / 60.0f;
    /// Nominal frames of falling a jump buys before the fall time counts.
    static constexpr int kJumpFallCredit = 7;

    // ---- tunables
    /// Master switch of the clip dispatch, the physics-step transitions and the bone work.
    bool useMotions = true;
    /// Horizontal speed (m/s) from which walk clips play.
    float walkSpeed = 0.5f;
    /// Horizontal speed (m/s) from which jogging clips play.
    float runSpeed = 2.7f;
    /// Horizontal speed (m/s) from which jogging plays at 1.5× speed.
    float sprintSpeed = 6.0f;
    /// Rate (1/s) of the procedural lean and turn.
    float rotateSpeed = 3.0f;
    /// Rate (1/s) at which the remembered facing follows the real facing while standing.
    float shuffleSpeed = 7.0f;
    /// A stop clip plays when W is released faster than runSpeed × this.
    float stopMotionModifier = 1.56f;
    /// Enables the procedural lean and turn (cleared during the rag doll).
    bool useProceduralMotions = true;
    /// Bones turned after animation.
    Ref<Transform> rootBone;
    Ref<Transform> spine;
    Ref<Transform> spine2;
    Ref<Transform> head;

    // ---- state
    MainState mainState = MainState::Falling;
    /// State to return to when an evade ends.
    MainState lastMainState = MainState::Normal;
    /// State to return to when sneaking ends (kept apart from the evade's, so an evade while
    /// sneaking does not lose it).
    MainState lastMainStateSneak = MainState::Normal;
    WeaponState weaponState = WeaponState::None;
    ActionState actionState = ActionState::None;
    EvadeState evadeState = EvadeState::None;
    ClimbState climbState = ClimbState::None;
    /// The next grounded physics step may end a jump.
    bool canLand = true;
    /// The jump began with Left Shift held (plays "jump2").
    bool inSprintJump = false;
    /// A stop clip is playing (unarmed / armed variants).
    bool stopMotion = false;
    bool stopMotionSword = false;
    /// An impact roll is still playing; Landing waits for it.
    bool impactRoll = false;
    /// Clip played in Landing: "land" or "roll_impact".
    std::string impactM = "land";
    /// Clip of the current action (evade rolls, attacks); its time ends them.
    std::string aC;
    /// Stand-up side word after the rag doll: "Front", "Back" (or " ").
    std::string standUpM = " ";
    /// Remembered facing while standing (turn clips play until it meets the real one).
    Vec3 lastRootForward{0, 0, 1};
    /// Procedural turn and lean, degrees.
    float currRot = 0;
    float leanRot = 0;
    float targetAngle = 0;
    /// A roll is in progress (no procedural turn until 0.5 s after it ends).
    bool kotoul = false;
    /// Spine aim angle (degrees) and its limits, blended per main state.
    float xAngl = 0;
    float coofi = 2;
    float minAngleY = -5;
    float maxAngleY = 10;
    /// Blend progress (0..1) of the three sets of spine-aim limits.
    float Lerp1 = 0;
    float Lerp2 = 0;
    float Lerp3 = 0;
    /// Fall timer: frames and seconds spent falling (negative during a jump's credit). Read by
    /// HeroPhysic; reset on every landing.
    int fallingCounter = 0;
    float cas = 0;
    /// Climb words: the ledge is a short one; a random climb clip is running.
    bool isShort = false;
    bool climbMotion = false;

    // ---- shared with the weapon and health sides and the other components
    /// A draw or holster model swap is under way.
    bool isWeaponDraw = false;
    /// A bow shot is being drawn (blocks double-tap evades).
    bool utok2 = false;
    /// Inside a safe zone; died; out of play (death or level end).
    bool dontDie = false;
    bool dead = false;
    bool deady = false;
    /// Hit by a trap arrow within the last 2 s (falling plays "cliff_jump").
    bool sipkaaa = false;
    /// Number of on-screen direction buttons held (written by the level controller).
    int counterr = 0;
    /// The hero froze the game (written by the level controller's pause).
    bool pauza = false;
    /// Weapon models in the hand: the hero is armed while one of them is shown.
    Ref<Entity> sword_Hand;
    Ref<Entity> bow_Hand;
    Ref<Entity> rifle_Hand;
    Ref<Entity> pistol_Hand;

    // ---- references (the player at creation, the rest at start)
    Ref<HeroMotor> hMotor;
    Ref<HeroClimb> hClimb;
    Ref<HeroPhysic> hPhys;
    Ref<HeroSwim> hSwim;
    Ref<guiskriptZaloha> guisSkriptt;
    /// The clip player.
    Ref<ClipPlayer> a;
    Ref<Transform> hero;
    /// The main camera.
    Ref<Camera> Kamera;

    // ---- callbacks raised
    /// Speed for HeroMotor's step, every grounded physics step during actions.
    MotionSendSpeedDelegate doSpeedDel;
    /// An evade ended (false).
    EvadeSwitchDelegate doSwitchDel;
    /// A sword action ended ("None").
    MeleeDelegate doMeleeDel;

    // ---- callback handlers
    /// A jump impulse: Jumping, and Fall() once the "jump" clip's length has passed.
    void DoJump();
    /// Balance beam underfoot (true) or not any more (false: the ground state).
    void DoBalance(bool b);
    /// A climb word (see the climbing side); every word but "None" means Climbing.
    void DoClimb(std::string s);
    /// Swimming, unless grounded.
    void DoSwim();
    /// Key C: draw or holster (weapon side).
    void DoCombat();
    /// Key Q: next weapon on the back (weapon side).
    void DoSwitchWeapons();
    /// A double tap: "W", "S", "A", "D" start a roll forward, back, left, right.
    void DoEvade(std::string s);
    /// Sneaking on (from Normal or Combat) or off (back to the state it came from).
    void DoSneak(bool b);
    /// Rag-doll words: "Start", "End", "Front", "Back", "Roll_Impact", "Land".
    void DoPhysx(std::string s);
    /// Landing at once (for events placed on clips).
    void DoLand();
    /// Falling, when airborne, not climbing, not swimming and not in Physic or Evade.
    void Fall();
    /// Delayed call 0.5 s after a roll: clears kotoul and the turn target.
    void kotoulKonec();

    // ---- weapon side (hero_anim_combat.cpp, hero_anim_actions.cpp) ----
    /// Swap delays (seconds) of a draw and of a holster, by weapon.
    static constexpr float kSwordDraw = 0.4f, kSwordHolster = 0.4f;
    static constexpr float kBowDraw = 0.3f, kBowHolster = 0.5f;
    static constexpr float kRifleDraw = 0.3f, kRifleHolster = 1.2f;
    static constexpr float kPistolDraw = 0.5f, kPistolHolster = 0.6f;
    /// Seconds the bow is drawn before an arrow can leave.
    static constexpr float kBowDrawTime = 1.33f;
    /// Seconds a hit volume stays shown after a blow, and the HUD draw buttons stay locked.
    static constexpr double kBlowSeconds = 1.5;
    /// Indices into objekty2: sword hit volume, attack button, punch and kick hit volumes.
    static constexpr int kSwordHitIndex = 5, kAttackButtonIndex = 6, kPunchHitIndex = 10,
                         kKickHitIndex = 11;
    /// Touch-controls button that attacks while held.
    static constexpr std::string_view kAttackButton = "Attack";

    /// Melee weapon and bow on the back, guns holstered, the quiver (shown only with the bow).
    Ref<Entity> sword_Holster;
    Ref<Entity> bow_Holster;
    Ref<Entity> bow_Quiver;
    Ref<Entity> rifle_Holster;
    Ref<Entity> pistol_Holster;
    /// Catalogues of every model, by the shop's item index; the saved loadout picks from them.
    List<Ref<Entity>> swords_Holster;
    List<Ref<Entity>> swords_Hand;
    List<Ref<Entity>> axes_Holster;
    List<Ref<Entity>> axes_Hand;
    List<Ref<Entity>> maces_Holster;
    List<Ref<Entity>> maces_Hand;
    List<Ref<Entity>> bows_Holster;
    List<Ref<Entity>> bows_Hand;
    /// The holster model shown on the back now (null: none).
    Ref<Entity> lastWeapon;
    /// Weapon drawn from the HUD: "sword", "bow" or empty.
    std::string puvodniWeaponState;
    /// A weapon is drawn through the HUD buttons.
    bool zbran = false;
    /// HUD draw buttons are accepted (locked for kBlowSeconds after each use).
    bool aktivace = true;
    /// A shuriken throw is under way.
    bool utok3 = false;
    /// The touch "Attack" button is down.
    bool Utokk = false;
    /// Ordinary arrows, red arrows and their sum.
    int pocetSipu = 0;
    int pocetSipuRed = 0;
    int celkemSipy = 0;
    /// Kind of the arrow released last: 0 ordinary, 1 red (index into sip).
    int DruhSipu = 0;
    /// Shurikens carried.
    int pocetShurikenu = 0;
    /// Bow: draw countdown running, release requested, draw sound played.
    bool odpocet = false;
    bool vystrel = false;
    bool zvukLuk = false;
    /// Bow draw countdown, seconds.
    float cass2 = kBowDrawTime;
    /// Toggles on each HUD bow press (the no-arrows notice shows only when it was clear).
    bool nejsouSip = false;
    /// The camera zooms in on the drawn bow (mirrors the camera controller's "Zoom").
    bool zoom = false;
    /// Arrow templates: [0] ordinary, [1] red.
    List<Template> sip;
    /// Where arrows appear.
    Ref<Transform> bodVznikuSipu;
    /// Thrown shuriken.
    Template ShurikenObj;
    /// Aim target and camera-side spawn point (shurikens leave from it), taken at start from
    /// the VariableManager on the main camera (`SipTarget`, `SipKamera`).
    Ref<Transform> target;
    Ref<Transform> VznikSipCamera;
    /// Arrow count "(n)" (yellow, or pink-red while red arrows remain; the text under the HUD's
    /// VariableManager `SipyText`, taken at start) and shuriken count " (n)".
    Ref<Text> text;
    Ref<Text> textShuriken;
    /// The no-arrows notice (the HUD's VariableManager `NejsouSipy`, taken at start).
    Ref<Entity> nejsouSipyTEXT;
    /// The aiming cross (the object tagged "CrosHair" when not set).
    Ref<Entity> CrosHair;
    /// Sounds: zvuk[2], zvuk[3] sword swings, zvuk[4] the draw; klipy[2] the bow draw. Played on
    /// the hero's AudioSource when it has one.
    List<AudioClipPtr> zvuk;
    List<AudioClipPtr> klipy;
    /// HUD and hit objects by index (see the k...Index constants).
    List<Ref<Entity>> objekty2;

    /// HUD: draw or holster the melee weapon.
    void vytahnoutMec();
    /// HUD: draw or holster the bow.
    void vytahnoutLuk();
    /// HUD: throw a shuriken (needs one; not with a gun, not while a throw is under way).
    void hoditShuriken();
    /// HUD: a kick / a punch, advancing their two-step combos.
    void kick();
    void punch();
    /// HUD: pull a lever (unarmed, PushButton).
    void zatahnoutPaku();
    /// One attack step: the bow draw, or the sword combo advanced at its clip-time windows.
    void atttack();
    /// Releases the next arrow (red ones first).
    void sipp();
    /// Delayed calls: blow over (sword, punch, kick), HUD buttons free, notice off, zoom off.
    void AtT();
    void AtTPunch();
    void AtTKick();
    void aktivaceToTrue();
    void nejsouSipyOFF();
    void ZoomOff();
    /// Shuriken spawns: after key T (1 s), from a clip event, after the HUD throw (0.5 s).
    void zmeniWeaponState();
    void zmeniWeaponState2();
    void zmeniWeaponState3();

    /// Sword, bow, rifle or pistol in the hand is shown.
    bool IsArmed() const;
    /// Combat when armed, else Normal.
    MainState GroundState() const { return IsArmed() ? MainState::Combat : MainState::Normal; }
    /// The body's velocity with its vertical part set to 0, m/s.
    Vec3 XZVelo() const;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedStep() override;
    void OnLateUpdate() override;

    static void Reflect(TypeInfo<HeroAnim>& t);

    // ---- health side: pickups, hazards, damage, death, safe zones, level end ----
    // (hero_anim_health.cpp)

    /// Star icons on the result panel (objekty2[2] .. objekty2[4]); more stars show no more.
    static constexpr int kStarIcons = 3;
    /// Damage above which a hit throws the hero into the rag doll.
    static constexpr float kRagdollDamage = 45.0f;
    /// Damage of a deadly volume (any name starting with "DEAD TRIGGER").
    static constexpr float kDeadlyDamage = 2000.0f;
    /// Seconds a safe zone keeps protecting after the hero leaves it.
    static constexpr double kSafeAfterLeaving = 3.0;
    /// Damage of an enemy arrow (tag "ArrowEnemy") that has no flight component ("move") to
    /// carry its own.
    static constexpr float kEnemyArrowDamage = 20.0f;
    /// The damage an enemy arrow deals: the int `damage` of its flight component ("move"), else
    /// kEnemyArrowDamage.
    static float EnemyArrowDamage(Entity& arrow);
    /// The level number in a scene name: N for the first N of 1..20 with the name starting
    /// with N and "_" ("1_Home" 1, "10_Cave" 10); 0 when none ("0_Combat tutorial").
    static int LevelNumberOfScene(std::string_view sceneName);

    /// Health points (no upper cap; 0 once dead).
    int zivoty = 100;
    /// Gold and stars collected in this run.
    int Gold = 0;
    int counter = 0;
    /// Safe zones ("dontdie") the hero stands in now.
    int safeZonesInside = 0;
    /// Health read-out on the HUD.
    Ref<Text> zivotyy;
    /// Gold read-out on the result panel ("Gold earned: N"): the text under the HUD's
    /// VariableManager `GoldText`, taken at start.
    Ref<Text> GoldText;
    /// Pickup notices: [0] gold, [1] food; each with a Text (and a ClipPlayer) below it.
    List<Ref<Entity>> TakeText;
    /// Hit effect shown for 1 s per hit (its AudioSource plays the hit sound).
    Ref<Entity> BloodDead;
    // Shared with the weapon side: zvuk [0] star, [1] hint, [5] death; klipy [0] ammunition,
    // [1] trap arrow; objekty2 [0] death panel, [1] result panel, [2]..[4] star icons, [7], [8]
    // controls hidden at the end, [9] the jump-down hint.
    /// The level end was evaluated (the result shows once).
    bool levelEnded = false;

    /// Damage in health points; truncated to whole points.
    void utok(float dmg);
    /// A star pickup was shot down by one of the hero's projectiles: counted like a collected
    /// one, with the star sound.
    void hvezdaSestrelena();
    /// Dead: health 0, rag doll requested, out of play.
    void deadState();
    /// The level end: result panel, evaluation and save, game frozen 2 s later.
    void KonecLevelu();
    /// Saves the run's stars and time for this scene's level by the level-end rule.
    void Vyhodnoceni();
    /// Delayed calls: hide the pickup notice, the jump-down hint, end the trap-arrow fall,
    /// end a safe zone's protection, hide the hit effect, show the death panel, freeze.
    void TakeTextOff();
    void vypniSkokLabel();
    void sipkaBack();
    void BezSena();
    void BloodOff();
    void pausee();
    void pauseed();

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    static void ReflectHealth(TypeInfo<HeroAnim>& t);

    /// One row of the locomotion table: the clips and fades of a stance.
    struct Locomotion {
        /// Stop clip and its fade; empty: the stance has none.
        std::string_view stop;
        float stopFade = 0.3f;
        /// Which stop flag the stance uses (true: stopMotionSword).
        bool swordStopFlag = false;
        std::string_view idle;
        float idleFade = 0.4f;
        /// The idle clip is cross-faded only when it is not already playing.
        bool idleOnlyIfIdle = false;
        std::string_view turnL;
        std::string_view turnR;
        float turnFade = 0.4f;
        std::string_view walk;
        float walkFade = 0.4f;
        /// Jogging clip; empty: the stance has none.
        std::string_view jog;
        float jogFade = 0.4f;
        /// Playback speed of the walk and jog clips.
        float s = 1;
        /// Jogging plays at 1.5× above sprintSpeed.
        bool sprintSpeedUp = true;
        /// The backward threshold is always 91° (otherwise 140° unless backing up).
        bool alwaysBackward91 = false;
        /// Steps 2–4 run only with no action and no evade.
        bool gated = true;
    };
    /// The stances of the locomotion table.
    static const Locomotion kUnarmed, kSword, kBow, kRifle, kPistol, kSneak, kBalance;

private:
    void Dispatch();
    void RunLocomotion(const Locomotion& l);
    void JumpClip();
    void EvadeClips();
    void ResetEvade();
    void FallTimer();
    void SpeedHint();
    void SpineAim();
    void ProceduralLean();
    void BlendAimLimits(float& progress, float targetCoofi, float targetMin, float targetMax);
    bool ClipEnded(std::string_view clip, float before) const;

    // ---- climbing clips (hero_anim_climb.cpp)
public:
    /// A random clip of one climbing group is running (each group has its own flag; the ledge
    /// and climb groups share climbMotion).
    bool overhangMotion = false;
    bool prepareMotion = false;
    bool preShortMotion = false;
    bool shortMotion = false;

private:
    /// Every frame in Climbing: the clip of climbState.
    void ClimbClips();
    /// Sets `flag`, cross-fades over 0.1 s to one of `clips` picked uniformly, waits its
    /// length and clears the flag.
    Task RandomClimbClip(bool& flag, const std::string_view* clips, int count);
    // ---- end of climbing clips

    // The roll clip chosen by this evade was seen playing (a long frame can carry a once-only
    // clip past its end, where it stops and rewinds).
    bool evadeClipSeen_ = false;

    // ---- health side
    void StartHealth();
    void PlaySound(const List<AudioClipPtr>& list, int i);
    void ShowHealth();
    // Pickups and stars already counted (an item met twice before it goes counts once).
    std::vector<Ref<Entity>> collected_;

    // ---- weapon side (hero_anim_combat.cpp, hero_anim_actions.cpp) ----
    static void ReflectCombat(TypeInfo<HeroAnim>& t);
    /// Start: picks the models from the saved loadout and puts everything away.
    void SetUpWeapons();
    /// Takes the aiming points from the main camera's VariableManager and the arrow texts and
    /// the gold text from the HUD's.
    void TakeHudReferences();
    /// The first steps of every frame; false stops the frame's work (paused).
    bool CombatFrame();
    /// The stance's action keys and clips, after its locomotion.
    void StanceActions(const Locomotion& l);
    void UnarmedActions();
    void SwordActions();
    void BowActions();
    void GunActions(bool rifle);
    /// The bow's aiming view after the spine aim.
    void BowView();
    /// DoCombat's preconditions: grounded, not climbing, a weapon, no swap under way.
    bool CanDrawOrHolster() const;
    /// The shared part of the two HUD draw buttons after their checks.
    void HudDrawOrHolster(WeaponState weapon, ActionState draw, bool withNotice);
    void BowPath();
    void SpawnShuriken();
    Task Swap(Ref<Entity> on, Ref<Entity> off, float delay);
    Task BackSwap(Ref<Entity> on, Ref<Entity> off);
    Entity* Obj(int index) const;
    void SetObj(int index, bool shown);
    void Sound(int index, bool isKlipy);
    void SetAttackVisible(bool shown);
    void SetCameraBool(std::string_view name, bool value);
    Ref<Entity> EmptyObj(bool shown);
    /// The action clip aC is past its length - 0.1 s; its current time (0 when unknown).
    bool ActionClipEnded() const;
    float ActionTime() const;
    // The Attack button was down in the previous frame.
    bool attackHeld_ = false;
    /// Shows the hit volume objekty2[index] for a blow; a new action (`before` differs) shows it
    /// afresh, which is what makes it strike again. The volumes deal the damage (HitVolume).
    void ShowBlow(int index, ActionState before);
    // Stance before a HUD shuriken throw, restored when the shuriken leaves.
    MainState throwMainState_ = MainState::Normal;
    WeaponState throwWeaponState_ = WeaponState::None;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::HeroAnim::MainState, "Normal", "Jumping", "Falling", "Landing", "Climbing",
                 "Swimming", "Balance", "Physic", "Sneak", "Evade", "Combat");
RIDGE_ENUM_NAMES(ridge::HeroAnim::WeaponState, "Unarmed", "Sword", "Bow", "Rifle", "Pistol",
                 "None");
RIDGE_ENUM_NAMES(ridge::HeroAnim::ActionState, "Attack_L1", "Attack_L2", "Attack_L3", "Attack_R1",
                 "Attack_R2", "Attack_R3", "Unarmed_L1", "Unarmed_L2", "Unarmed_R1", "Unarmed_R2",
                 "DrawSword", "ThrowShuriken", "Dance1", "Dance2", "Dance3", "PullLever",
                 "PushButton", "ShootBow", "DrawBow", "ShootRifle", "DrawRifle", "ReloadRifle",
                 "ShootPistol", "DrawPistol", "ReloadPistol", "None");
RIDGE_ENUM_NAMES(ridge::HeroAnim::EvadeState, "Forward", "Backward", "Left", "Right", "None");
RIDGE_ENUM_NAMES(ridge::HeroAnim::ClimbState, "WallClimb", "WallJump", "Overhang", "Prepare",
                 "PreShort", "PreOh", "Ledge", "Catch", "Climb", "Short", "Edge", "Corner", "HangL",
                 "HangR", "Top", "None");
