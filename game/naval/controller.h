#pragma once
/// `Controller`: the player's ship in a naval level, and `FollowShip`, the camera that trails it.
///
/// The ship turns the touch stick and buttons (or the arrow keys and Z, C, X) into thrust and
/// turning torque on its rigid body, leans into turns and rocks on the sea, fires its left,
/// right and bow batteries with reload times, takes the enemies' cannon balls and reports its
/// life to the naval level controller (`guiskriptLode`, on the object tagged "gui"). Its
/// strength comes from the shop's saved upgrades and the crew bought, worked out when the ship
/// is created (so the HUD's first "Life " label already shows it).
///
/// The ship's object carries the `Rigidbody` (mass, drag and angular drag set the feel; freeze
/// its x and z rotation: the controller sets pitch and roll itself) and a child "SpawnPoints"
/// whose children are the cannon mouths, each with an `AudioSource`: right-side cannon 0
/// "spawn", cannon k "spawn<k>"; left-side "spawnl", "spawn<k>l"; the bow guns "spawn1f" and
/// "spawn2f".
///
/// On a scene with a `WaterSurface` the hull rides its waves (its height follows the surface
/// every frame); without one, thrust keeps it on the still plane y = 0.
///
/// Input: touch axes "VerticalFreeLook" (thrust above 0) and "HorizontalFreeLook" (steering,
/// −1..1), buttons "Left", "Right", "Front"; the look pad's "HorizontalFreeLookX" and
/// "VerticalFreeLookX" for the orbit camera; keys Up (thrust), Left/Right (steering), Z, C, X
/// (left, right, bow guns). Every battery, keys included, waits for its reload; with no life
/// left, or while the game is paused (time scale 0), the ship takes no orders.

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/template.h"

#include <cstdint>
#include <string>

namespace ridge {

class AudioSource;
class Entity;
class Rigidbody;
class Transform;
class WaterSurface;
class guiskriptLode;

class Controller final : public Behaviour {
public:
    /// Which view the ship's own camera modes give.
    enum class CameraState { FirstPerson = 0, ThirdPerson = 1, Orbit = 2 };

    /// Look input and mode requests of the orbit camera.
    struct CamInput {
        /// Look input, horizontal and vertical (half the look pad's axes).
        float mX = 0;
        float mY = 0;
        /// Requests: first-person view, third-person view, orbit view; `doLShift` keeps the
        /// orbit's vertical speed as set.
        bool doFPS = false;
        bool do3rdP = false;
        bool doOrbit = false;
        bool doLShift = false;
        static void Reflect(RecordInfo<CamInput>& r);
    };

    // ---- motion
    /// Speed (m/s) above which no more thrust is added; shipSpeed × crew bonus at creation.
    float maxSpeed = 10;
    /// Thrust factor; shipSpeed × crew bonus at creation.
    float speed = 7;
    /// Turn factor, 1 every frame.
    float turning = 1;
    /// Roll bookkeeping: the roll seen from upright (degrees) and the roll change per second.
    float tra = 0;
    float change = 0;
    /// Running time of the rocking motion, seconds.
    float t = 0;
    /// Lean divisor: grows with the current lean, so a leaning hull leans in less.
    float opt = 1;
    /// Turning torque factor.
    float otaceniLodi = 30;

    // ---- guns
    /// That battery is firing or reloading.
    bool left_cannons = false;
    bool right_cannons = false;
    bool forward_cannons = false;
    /// Cannon chosen for the last right, left and bow shot, and the spawn point's name.
    int rf = 0;
    int lf = 0;
    int ff = 1;
    std::string rn;
    std::string ln;
    std::string fn;
    /// Cannons per broadside side (>= 1).
    int numberCannons = 1;
    /// Balls: [0] left, [1] right, [2] bow.
    List<Template> Projectil;
    /// Shot sounds (one is chosen at random per shot).
    List<AudioClipPtr> klipy;
    /// Muzzle smoke.
    Template Partikl;
    /// Broadside reload in seconds: shipFireRate − crew bonus, at least 0.25 s.
    float fireRate = 1;

    // ---- life
    /// Life points; shipLife × crew bonus at creation, never below 0.
    int Health = 0;
    /// Fire shown when the life reaches 0.
    Ref<Entity> ohen;
    /// Water sound, on while the ship accelerates.
    Ref<AudioSource> voda;
    /// The naval level controller (object tagged "gui"); not looked up in "mainMenu".
    Ref<guiskriptLode> hrac;
    /// Copy of the saved crew ownership flags.
    List<int> piratesPoleX;
    /// Crew bonus factor (1 with no crew; 1.04 per member 0–9, ...).
    float zvyseni = 1;

    // ---- orbit camera
    /// Layers that push the orbit camera in.
    LayerMask collisionLayers = LayerMask::Everything();
    float heroHeight = 2;
    float heroDistance = 5;
    float minDistance = 2;
    float maxDistance = 10;
    float zoomDampening = 5;
    float xSpeed = 200;
    float ySpeed = 200;
    float offsetFromWall = 0.1f;
    CameraState camState = CameraState::ThirdPerson;
    /// The main camera and the ship itself (set at start).
    Ref<Transform> cam;
    Ref<Transform> hero;
    /// Orbit pitch limits, degrees.
    int minAngleY = -50;
    int maxAngleY = 60;
    /// Orbit state: yaw, pitch (degrees) and the current, wanted and final distances (m).
    float xAngl = 0;
    float yAngl = 0;
    float curDist = 0;
    float desDist = 0;
    float finalDist = 0;
    CamInput camInput;

    /// Bow guns' reload, seconds.
    static constexpr double kBowReload = 1.0;
    /// Life taken by one enemy ball.
    static constexpr int kEnemyBallDamage = 10;
    /// Seconds the muzzle smoke stays.
    static constexpr float kSmokeSeconds = 5.0f;

    // ---- operations
    /// Takes `zivoty` life points (never below 0), shows the fire at 0 and reports the life
    /// left to the level controller.
    void snizitZivoty(int zivoty);
    /// One shot from a random cannon of the battery, if it is firing.
    void FireL();
    void FireR();
    void FireF();
    /// Reload over: the battery may fire again.
    void fireL2();
    void fireR2();
    void fireF2();

    /// Speed, life and reload from the saved upgrades and crew.
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedStep() override;
    /// The orbit camera.
    void OnLateUpdate() override;

    static void Reflect(TypeInfo<Controller>& t);

private:
    void Steer(float axis, float bodySpeed);
    void Roll();
    void Guns();
    void Shoot(bool firing, std::string_view name, int projectile);
    void Orbit();
    Ref<Rigidbody> body_;
    Ref<WaterSurface> sea_;
    bool warnedSpawnPoint_ = false;
};

/// `FollowShip`, on the follow camera: trails `target` from behind and above, turning and
/// rising towards it with damping.
class FollowShip final : public Behaviour {
public:
    /// The ship followed; nothing happens without one.
    Ref<Transform> target;
    /// How fast the camera's height and yaw catch up (per second).
    float heightDamping = 2;
    float rotationDamping = 3;
    /// Distance behind (× 1.5) and height above the target, metres; shared by every follow
    /// camera.
    static inline float distance = 10;
    static inline float height = 14;

    void OnLateUpdate() override;
    static void Reflect(TypeInfo<FollowShip>& t);
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::Controller::CameraState, "FirstPerson", "ThirdPerson", "Orbit");
