// HeroClimb: the grab check, the climbing state machine and its timed sequences.
#include "game/hero_modular/hero_climb.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_refs.h"
#include "game/hero_modular/hero_swim.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace ridge {

namespace {

// The exact entity name of a climbable object decides how it is climbed, so renaming one in a
// scene changes its behaviour. Among the hanging ledges, kObjectTop sets isPullUp, kObjectOh sets
// isOverhang and kObjectTopOh sets both, while plain kObject sets neither.
constexpr std::string_view kObject = "climbObject";
constexpr std::string_view kObjectTop = "climbObjectTop";
constexpr std::string_view kObjectOh = "climbObjectOh";
constexpr std::string_view kObjectTopOh = "climbObjectTopOh";
constexpr std::string_view kWall = "climbWall";
constexpr std::string_view kArea = "climbArea";
constexpr std::string_view kLedge = "climbLedge";

/// A ledge that is hung from (as opposed to a wall, an area or a low ledge).
bool IsLedge(std::string_view name) {
    return name == kObject || name == kObjectTop || name == kObjectOh || name == kObjectTopOh;
}

// A null transform gives an empty view, which matches none of the climb names, so callers can
// compare the result without a null check of their own. The view borrows the entity's name and
// must not outlive it.
std::string_view NameOf(const Transform* t) {
    return t ? std::string_view(t->entity().name) : std::string_view();
}

/// Two decimals, as the distance corrections compare them.
bool SameAtTwoDecimals(float a, float b) {
    char x[32];
    char y[32];
    std::snprintf(x, sizeof x, "%.2f", static_cast<double>(a));
    std::snprintf(y, sizeof y, "%.2f", static_cast<double>(b));
    return std::string_view(x) == std::string_view(y);
}

/// The yaw of a rotation as a pure rotation about the vertical.
Quat YawOnly(Quat q) {
    Vec3 f = q * math::kForward;
    f.y = 0;
    if (glm::length(f) < 1e-4f) {
        // Facing straight up or down: take the yaw from the up axis instead.
        f = q * math::kUp;
        f.y = 0;
    }
    return math::LookRotation(math::Normalized(f), math::kUp);
}

}  // namespace

void HeroClimb::Reflect(TypeInfo<HeroClimb>& t) {
    t.field("canClimb", &HeroClimb::canClimb)
        .field("climbLayers", &HeroClimb::climbLayers)
        .field("climbSpeed", &HeroClimb::climbSpeed)
        .field("checkRadius", &HeroClimb::checkRadius)
        .field("checkDistance", &HeroClimb::checkDistance)
        .field("offsetToWall", &HeroClimb::offsetToWall)
        .field("heightOffsetToEdge", &HeroClimb::heightOffsetToEdge)
        .field("smoothDistanceSpeed", &HeroClimb::smoothDistanceSpeed)
        .field("cornerSideOffset", &HeroClimb::cornerSideOffset)
        .field("sourceZvuku", &HeroClimb::sourceZvuku)
        .field("klipy", &HeroClimb::klipy)
        .field("climbState", &HeroClimb::climbState)
        .method("ExitClimb", &HeroClimb::ExitClimb);
}

// The references found here are dereferenced without checks in the grab check and the steps, so
// this has to run before the first OnUpdate.
void HeroClimb::OnStart() {
    using hero_refs::Expect;
    hMove = Expect(*this, "hMove", Get<HeroMotor>(), "no HeroMotor on the hero");
    hSwim = Expect(*this, "hSwim", Get<HeroSwim>(), "no HeroSwim on the hero");
    guisSkriptt =
        Expect(*this, "guisSkriptt", hero_refs::FindTagged<guiskriptZaloha>(world(), "gui"),
               "no guiskriptZaloha on an object tagged \"gui\"");
    rb = Expect(*this, "rb", Get<Rigidbody>(), "no Rigidbody on the hero");
    hero = &transform();

    climbState = ClimbState::None;
    // The hero's bones never catch on climbable geometry.
    InstallPhysics(world()).IgnoreLayerCollision(kBoneLayer, kClimbLayer, true);
    // GrabCheck overwrites checkDistance on each attempt, so the configured reach is kept here. A
    // later change to checkDistance alone is lost at the next grab; cacheDist is the value that
    // lasts.
    cacheDist = checkDistance;
}

// ---------------------------------------------------------------- helpers

bool HeroClimb::ClimbPressed() const { return Input::KeyPressed(Key::E); }

// The timed sequences ask this after their wait: still holding the key completes the reach, and
// having let go falls back to a hold.
bool HeroClimb::ClimbHeld() const { return Input::KeyHeld(Key::E) || guisSkriptt->key("E"); }

bool HeroClimb::Airborne() const { return !hMove->Grounded(); }

// The word goes out through doClimbDel before climbState changes, so whatever receives it still
// sees the old state. An empty word changes the state silently, as the direct assignments to
// climbState elsewhere do.
void HeroClimb::SetState(ClimbState s, std::string_view word) {
    if (!word.empty()) doClimbDel(std::string(word));
    climbState = s;
}

// Moves the hero along its own axes until dist matches desiredDist: positive is the direction that
// shortens the distance, negative the one that lengthens it. With a step of 0.02 and
// smoothDistanceSpeed 2, being more than 0.1 too far moves 0.08, being nearly there moves 0.01,
// and being too close moves 0.04. smoothDistanceSpeed must not be zero, because the slow approach
// divides by it.
void HeroClimb::SmoothToSpot(float dist, float desiredDist, Vec3 positive, Vec3 negative) {
    if (SameAtTwoDecimals(dist, desiredDist)) return;
    const float step = climbSpeed * Time::deltaTime();
    if (dist > desiredDist) {
        const float amount =
            dist > desiredDist + 0.1f ? step * smoothDistanceSpeed * 2 : step / smoothDistanceSpeed;
        hero->Translate(positive * amount, Space::Self);
    } else if (dist < desiredDist) {
        hero->Translate(negative * (step * smoothDistanceSpeed), Space::Self);
    }
}

// ---------------------------------------------------------------- every frame

void HeroClimb::OnUpdate() {
    // Clearing canClimb during a climb pauses the checks and steps but does not let go: the body
    // stays kinematic and canMove stays false until ExitClimb runs.
    if (!canClimb) return;
    // The grab check comes first, so a hold taken now is stepped in the same frame. That is why
    // holdFrame_ exists: StepWallClimb would otherwise see the same key press and let go at once.
    GrabCheck();
    if (isClimbing) StepState();
}

void HeroClimb::StepState() {
    switch (climbState) {
        case ClimbState::WallClimb:
            StepWallClimb();
            break;
        case ClimbState::LedgeJump:
            StepLedgeJump();
            break;
        case ClimbState::WallJump:
            StepWallJump();
            break;
        case ClimbState::Prepare:
        case ClimbState::PreShort:
            return;  // a timed sequence runs
        case ClimbState::Climb:
            StepClimb();
            break;
        case ClimbState::Edge:
            StepEdge();
            break;
        case ClimbState::Overhang:
            StepOverhang();
            return;
        case ClimbState::Top:
            StepTop();
            break;
        case ClimbState::Corner:
            StepCorner(climbSpeed);
            break;
        case ClimbState::None:
            // Steps ask to let go by setting climbState to None, and the actual release happens
            // here on the next update that still finds None. ExitClimb also clears isClimbing,
            // which ends the calls to StepState.
            if (!reset) ExitClimb();
            return;
    }
    reset = false;
}

// ---------------------------------------------------------------- grab check

void HeroClimb::GrabCheck() {
    if (!(ClimbPressed() || guisSkriptt->key("E"))) return;
    // A new grab can start from no hold or from hanging on an edge. In the other states a movement
    // or timed sequence is under way, and a second hold would replace its curT and nextPoint.
    if (climbState != ClimbState::None && climbState != ClimbState::Edge) return;
    if (!hMove->isAfterTap) return;

    // A low ledge straight ahead wins over anything overhead, since both checks answer to the same
    // key.
    if (LowLedgeCheck()) return;

    const bool swimming = hSwim->isSwimming;
    // In a jump the reach shrinks to 0.4 so that the hero catches what is close above. On the
    // ground, in water or hanging from an edge, the full configured reach applies.
    checkDistance = Airborne() && climbState == ClimbState::None && !swimming ? 0.4f : cacheDist;

    const Vec3 pos = hero->position();
    const Vec3 up = hero->up();
    const Vec3 fwd = hero->forward();
    const float h = heightOffsetToEdge;
    RaycastHit hit;
    // The capsule lies level along the hero's forward axis, from one unit ahead to one unit behind
    // at edge height, and is swept upward. It therefore finds holds above the hands and not ones
    // far in front.
    const bool found = InstallPhysics(world()).CapsuleCast(
        pos + up * h + fwd, pos + up * h - fwd, checkRadius, up, hit, checkDistance, climbLayers);
    if (!found) {
        // Nothing further to reach from an edge means climbing over it, provided the hold allows
        // it. lastHeroPos must be stored now, because StepTop measures the whole movement from it,
        // and isPreparing keeps a repeated key press from starting a second sequence.
        if (climbState == ClimbState::Edge && (isPullUp || isWall)) {
            isClimbing = true;
            lastHeroPos = pos;
            if (!isPreparing) StartTop();
        }
        return;
    }
    Transform* target = hit.collider ? &hit.collider->transform() : nullptr;
    if (!target) return;
    const std::string_view name = NameOf(target);

    if (IsLedge(name) && !isPullUp && target != curT.Get()) {
        // The ledge must face roughly the hero's way: right axes 59 degrees apart are accepted, 60
        // are not. Leaving before TakeHold keeps the present hold untouched.
        if (math::Angle(hero->right(), target->right()) >= 60.0f) return;
        const bool grounded = hMove->Grounded();
        const ClimbState before = climbState;
        TakeHold(*target, hit.point);
        if (grounded) {
            SetState(ClimbState::WallJump, "WallJump");
            if (name == kObjectTopOh) {
                isPullUp = true;
                isOverhang = true;
            } else if (name == kObjectTop) {
                isPullUp = true;
            } else if (name == kObjectOh) {
                isOverhang = true;
            }
        } else if (before == ClimbState::None) {
            SetState(ClimbState::Climb, "Catch");
            if (name == kObjectTop) isPullUp = true;
            if (name == kObjectTopOh) isPullUp = isOverhang = true;
        } else {
            // Hanging and reaching for the next ledge.
            if (hit.distance > 1.0f) {
                // TakeHold has already moved the old ledge to lastT, which is where PrepareSeq and
                // ShortReachSeq return if the key is let go. A gap above 1.0 uses the longer
                // preparation, a smaller one the short reach.
                if (!isPreparing) StartPrepare();
                if (name == kObjectOh) isOverhang = true;
            } else if (!isPreShort) {
                StartShortReach(ClimbState::Climb);
            }
            if (name == kObjectTop) isPullUp = true;
            if (name == kObjectTopOh) isPullUp = isOverhang = true;
        }
        return;
    }

    const bool isArea = name == kArea;
    if (name != kWall &&
        !(isArea && climbState != ClimbState::WallClimb && climbState != ClimbState::WallJump))
        return;
    TakeHold(*target, hit.point);
    if (name == kWall) {
        isWall = true;
        // From the ground or from water the hero first has to rise to the wall, so WallJump comes
        // before WallClimb; in the air the climb starts directly.
        if (hMove->Grounded() || swimming)
            SetState(ClimbState::WallJump, "WallJump");
        else
            SetState(ClimbState::WallClimb, "WallClimb");
    } else if (isPreShort || hMove->Grounded()) {
        SetState(ClimbState::WallJump, "WallClimb");
    } else {
        StartShortReach(ClimbState::WallJump);
    }
}

bool HeroClimb::LowLedgeCheck() {
    if (!hMove->Grounded()) return false;
    RaycastHit hit;
    // The ray starts one unit above the hero's origin and reaches one unit forward, so the ledge
    // has to be at that height and close. A nearer climbable object of another name blocks it.
    if (!InstallPhysics(world()).Raycast(hero->position() + hero->up(), hero->forward(), hit, 1.0f,
                                         climbLayers))
        return false;
    Transform* ledge = hit.collider ? &hit.collider->transform() : nullptr;
    if (NameOf(ledge) != kLedge) return false;
    isClimbing = true;
    rb->isKinematic = true;
    hMove->canMove = false;
    isLedgeEnd = false;
    curT = ledge;
    lastHeroPos = hero->position();
    holdFrame_ = Time::frameCount();
    SetState(ClimbState::LedgeJump, "Ledge");
    return true;
}

// Shared start of a hold: it takes the body away from physics and the motor, and ExitClimb gives
// both back. It leaves climbState alone, so each caller must choose the state afterwards.
void HeroClimb::TakeHold(Transform& target, Vec3 point) {
    isClimbing = true;
    rb->isKinematic = true;
    hMove->canMove = false;
    nextPoint = point;
    // The old hold has to be saved before curT is replaced, or a failed reach would have no ledge
    // to return to.
    lastT = curT;
    curT = &target;
    hero->SetRotation(target.rotation());
    inClimbRot = true;
    rot = target.rotation();
    holdFrame_ = Time::frameCount();
}

// ---------------------------------------------------------------- per-state steps

void HeroClimb::StepWallJump() {
    const float dt = Time::deltaTime();
    if (hMove->Grounded()) {
        // While still grounded the hero rises straight up until the grab point is within 2.5
        // units, then glides to it. Once off the ground, the kind of hold decides: an area is
        // approached first, a wall goes straight to climbing, and a ledge uses StepClimb.
        if (glm::length(hero->position() - nextPoint) <= 2.5f)
            StepClimb();
        else
            hero->Translate(Vec3(0, dt * climbSpeed * 8, 0), Space::Self);
        return;
    }
    const std::string_view name = NameOf(curT.Get());
    if (name == kArea) {
        const Vec3 target =
            nextPoint - hero->up() * heightOffsetToEdge - hero->forward() * offsetToWall;
        hero->SetPosition(math::Lerp(hero->position(), target, dt * climbSpeed * 8));
        if (glm::length(hero->position() - target) < 0.1f)
            SetState(ClimbState::WallClimb, "WallClimb");
    } else if (name != kWall) {
        StepClimb();
    } else {
        SetState(ClimbState::WallClimb, "WallClimb");
    }
}

void HeroClimb::StepClimb() {
    // Places the hero so that the grab point lies heightOffsetToEdge above and offsetToWall in
    // front of its origin. The approach covers a fraction of the remaining distance each frame, so
    // arrival is judged by a 0.1 margin and not by equality.
    const Vec3 target =
        nextPoint - hero->up() * heightOffsetToEdge - hero->forward() * offsetToWall;
    hero->SetPosition(math::Lerp(hero->position(), target, Time::deltaTime() * climbSpeed * 8));
    if (glm::length(hero->position() - target) >= 0.1f) return;
    if (isOverhang) {
        overhangSeq_ = StartSequence(OverhangSeq());
    } else {
        SetState(ClimbState::Edge, "Edge");
    }
}

void HeroClimb::StepWallClimb() {
    Transform& wall = *curT;
    const Vec3 p = wall.InverseTransformPoint(hero->position());
    const float h = heightOffsetToEdge;
    // Height is measured in the wall's own space from its origin. With heightOffsetToEdge at 1.0,
    // the hero climbs while at least 1.1 away from that level and switches to hanging on the edge
    // once closer.
    if (std::fabs(p.y) >= h * 1.1f) {
        SmoothToSpot(std::fabs(p.z), offsetToWall, math::kForward, -math::kForward);
        const float v = guisSkriptt->InputGetAxis("Vertical");
        if (v > 0) {
            inputVec = hero->TransformPoint(math::kUp);
        } else if (v < 0) {
            inputVec = hero->TransformPoint(-math::kUp);
            const bool wallAhead = InstallPhysics(world()).Raycast(
                hero->position(), hero->forward(), offsetToWall, climbLayers);
            // Climbing down ends where the wall stops or the ground begins. The state check before
            // the move below then keeps the hero from taking one more step after letting go.
            if (!wallAhead || hMove->Grounded()) climbState = ClimbState::None;
        } else {
            inputVec = hero->position();
        }
        if (v != 0 && climbState == ClimbState::WallClimb)
            hero->SetPosition(
                math::Lerp(hero->position(), inputVec, Time::deltaTime() * climbSpeed * 1.3f));
    } else {
        SetState(ClimbState::Edge, "Edge");
    }
    // Letting go needs a press after the one that took hold.
    if ((ClimbPressed() || guisSkriptt->key("E")) && Airborne() && Time::frameCount() != holdFrame_)
        climbState = ClimbState::None;
}

void HeroClimb::StepEdge() {
    Transform& ledge = *curT;
    const Vec3 p = ledge.InverseTransformPoint(hero->position());
    SmoothToSpot(std::fabs(p.z), offsetToWall, math::kForward, -math::kForward);
    SmoothToSpot(std::fabs(p.y), heightOffsetToEdge, math::kUp, -math::kUp);

    const float v = guisSkriptt->InputGetAxis("Vertical");
    const float hIn = guisSkriptt->InputGetAxis("Horizontal");
    if (v < 0) {
        climbState = ClimbState::None;
        return;
    }
    // Position along the ledge is taken in the ledge's own space, with the middle at 0. At 0.47
    // the hero hangs at the right end and atHangR is set; at 0.5 the hold is given up. The left
    // end mirrors this with negative values.
    if (std::fabs(p.x) >= 0.44f) {
        if (p.x >= 0.44f) {
            doClimbDel("HangR");
            atHangR = true;
            if (p.x >= 0.5f) climbState = ClimbState::None;
        } else {
            doClimbDel("HangL");
            atHangL = true;
            if (p.x <= -0.5f) climbState = ClimbState::None;
        }
        if (climbState == ClimbState::None) return;
    }
    if (hIn != 0) {
        // StepCorner subtracts this offset along the hero's right axis, so the sign is reversed
        // here: moving right stores -0.4, which puts the target 0.4 to the right of the hit point.
        cornerSideOffset = hIn > 0 ? -0.4f : 0.4f;
        const Vec3 side = hIn > 0 ? hero->right() : -hero->right();
        RaycastHit hit;
        const Vec3 from =
            hero->position() + hero->forward() * offsetToWall + hero->up() * heightOffsetToEdge;
        if (InstallPhysics(world()).SphereCast(from, 0.2f, side, hit, 0.3f, climbLayers) &&
            hit.collider) {
            nextPoint = hit.point;
            lastT = curT;
            curT = &hit.collider->transform();
            inClimbRot = true;
            rot = hero->rotation();
            SetState(ClimbState::Corner, "Corner");
        }
        // The speedInterval flag allows one pulse at a time; while sideways input lasts, a new one
        // starts when the previous one has ended.
        if (!speedInterval) StartSequence(ShimmySpeedSeq(0.2f, climbSpeed));
        const float sign = hIn > 0 ? 1.0f : -1.0f;
        hero->Translate(curT->right() * (sign * Time::deltaTime() * edgeSpeed), Space::World);
    }
    // Back inside the end zone, the ordinary hanging word is sent once, because clearing both
    // flags stops it from repeating.
    if (std::fabs(p.x) < 0.44f && (atHangR || atHangL)) {
        doClimbDel("Edge");
        atHangR = atHangL = false;
    }
}

void HeroClimb::StepCorner(float rate) {
    const Quat goal = curT->rotation();
    const Vec3 target = nextPoint - hero->right() * cornerSideOffset -
                        hero->forward() * offsetToWall - hero->up() * heightOffsetToEdge;
    const float a = math::Angle(hero->right(), curT->right());
    // The turn is slow while the angle is large and quick for the last 15 degrees. With a rate of
    // 1 and a frame of 0.02 s the fraction is 0.08 at first and 0.3 near the end, which lets the
    // angle fall under the 0.01 degrees that finish the corner.
    const float factor = rate * (a <= 15.0f ? 15.0f : 4.0f) * Time::deltaTime();
    hero->SetPositionAndRotation(math::Lerp(hero->position(), target, factor),
                                 math::Slerp(hero->rotation(), goal, math::Clamp01(factor)));
    if (math::Angle(hero->right(), curT->right()) <= 0.01f) {
        const Vec3 p = curT->InverseTransformPoint(hero->position());
        SmoothToSpot(std::fabs(p.z), offsetToWall, math::kForward, -math::kForward);
        SetState(ClimbState::Edge, "Edge");
    }
    atHangR = atHangL = false;
}

void HeroClimb::StepTop() {
    const float dt = Time::deltaTime();
    const Vec3 a = lastHeroPos + hero->up() * 2.3f;
    const Vec3 b = a + hero->forward() * 1.5f;
    // Two stages, up and then forward. The first aims 2.3 above the start but hands over at 2.1,
    // since an easing move would take very long to reach its exact target. The second aims 1.5
    // ahead and ends 0.7 away from the upper point.
    if (glm::length(hero->position() - lastHeroPos) < 2.1f) {
        hero->SetPosition(math::Lerp(hero->position(), a, dt * climbSpeed * 4.5f));
    } else {
        hero->SetPosition(math::Lerp(hero->position(), b, dt * climbSpeed * 4.0f));
        if (glm::length(hero->position() - a) >= 0.7f) climbState = ClimbState::None;
    }
    isPullUp = false;
}

void HeroClimb::StepLedgeJump() {
    const float dt = Time::deltaTime();
    const float ledgeY = curT->position().y;
    // The rise aims 0.3 above the ledge so that the hero really passes its height. With the ledge
    // at 1.0 the target is 1.3, and the forward move begins once the hero is above 1.0.
    const Vec3 p(lastHeroPos.x, ledgeY + 0.3f, lastHeroPos.z);
    const Vec3 f = p + hero->forward() * 2.0f;
    const Vec3 d = hero->position() - hero->up() * 3.0f;
    if (!isLedgeEnd) {
        if (hero->position().y <= ledgeY) {
            hero->SetPosition(math::Lerp(hero->position(), p, dt * climbSpeed * 5));
            return;
        }
        hero->SetPosition(math::Lerp(hero->position(), f, dt * climbSpeed * 9));
    }
    // The forward target is 2.0 from p, so the 1.8 mark is within reach. From there isLedgeEnd
    // ends the forward move, and the hero sinks towards a point 3 units below its current
    // position, recomputed each frame, until it is grounded.
    if (glm::length(hero->position() - p) >= 1.8f) {
        isLedgeEnd = true;
        hero->SetPosition(math::Lerp(hero->position(), d, dt * climbSpeed));
        if (hMove->Grounded()) climbState = ClimbState::None;
    }
}

void HeroClimb::StepOverhang() {
    Transform& ledge = *curT;
    const Vec3 p = ledge.InverseTransformPoint(hero->position());
    SmoothToSpot(std::fabs(p.z), offsetToWall, math::kForward, -math::kForward);
    SmoothToSpot(std::fabs(p.y), heightOffsetToEdge, math::kUp, -math::kUp);
}

// ---------------------------------------------------------------- leaving

void HeroClimb::ExitClimb() {
    StopGrabSequences();
    rb->isKinematic = false;
    hMove->canMove = true;
    atHangR = atHangL = isWall = isPullUp = false;
    curT = nullptr;
    lastT = nullptr;
    rb->AddForce(Vec3(0, -2, 0), ForceMode::VelocityChange);
    if (inClimbRot) {
        hero->SetRotation(YawOnly(rot));
        inClimbRot = false;
    }
    isClimbing = false;
    SetState(ClimbState::None, "None");
    reset = true;
}

void HeroClimb::StopGrabSequences() {
    // A sequence left running would later set a climbing state with the hero already off.
    StopSequence(prepareSeq_);
    StopSequence(shortSeq_);
    StopSequence(topSeq_);
    StopSequence(overhangSeq_);
    prepareSeq_ = shortSeq_ = topSeq_ = overhangSeq_ = SequenceHandle{};
    // A stopped sequence never reaches the lines that clear its own flag. Left set, isPreparing or
    // isPreShort would block later reaches, and isOverhang would send the next ordinary ledge into
    // the overhang sequence.
    isPreparing = isPreShort = isOverhang = false;
}

// ---------------------------------------------------------------- timed sequences

void HeroClimb::StartPrepare() { prepareSeq_ = StartSequence(PrepareSeq()); }
void HeroClimb::StartShortReach(ClimbState target) {
    shortSeq_ = StartSequence(ShortReachSeq(target));
}
void HeroClimb::StartTop() { topSeq_ = StartSequence(TopSeq()); }

Task HeroClimb::PrepareSeq() {
    isPreparing = true;
    SetState(ClimbState::Prepare, "Prepare");
    co_await Seconds(0.9);
    if (ClimbHeld() && climbState == ClimbState::Prepare) {
        SetState(ClimbState::Climb, "Climb");
        isPreparing = false;
        co_return;
    }
    isPullUp = isOverhang = false;
    co_await Seconds(0.2);
    // Let go in time: this is the inverse of the target in StepClimb, so the target becomes the
    // hero's present position. The distance is then zero, and with isOverhang cleared the next
    // step settles on the old ledge as an edge.
    nextPoint = hero->position() + hero->up() * heightOffsetToEdge + hero->forward() * offsetToWall;
    curT = lastT;
    climbState = ClimbState::Climb;
    isPreparing = false;
}

void HeroClimb::PlayGrabSound() {
    AudioSource* source = sourceZvuku ? sourceZvuku.Get() : Get<AudioSource>();
    // With no source, no clips or an empty slot drawn, the grab is simply silent.
    if (!source || klipy.Count() == 0) return;
    const int i = Random::Range(0, klipy.Count());
    if (klipy[i] != nullptr) source->PlayOnce(klipy[i]);
}

Task HeroClimb::ShortReachSeq(ClimbState target) {
    isPreShort = true;
    // The wait must be chosen before SetState overwrites climbState. A grab from no hold has no
    // wait, while a reach from an edge takes 0.75 s.
    const double firstWait = climbState == ClimbState::None ? 0.0 : 0.75;
    SetState(ClimbState::PreShort, "PreShort");
    co_await Seconds(firstWait);
    PlayGrabSound();
    if (ClimbHeld() && climbState == ClimbState::PreShort) {
        SetState(target, "Short");
        isPreShort = false;
        co_return;
    }
    isPullUp = isOverhang = false;
    co_await Seconds(0.3);
    // A ledge that was not held on to sends the hero back to the previous one, as in PrepareSeq.
    // An area keeps the new hold and goes on to wall climbing.
    if (curT && NameOf(curT.Get()) != kArea) {
        nextPoint =
            hero->position() + hero->up() * heightOffsetToEdge + hero->forward() * offsetToWall;
        curT = lastT;
        climbState = ClimbState::Climb;
    } else {
        SetState(ClimbState::WallClimb, "WallClimb");
    }
    isPreShort = false;
}

Task HeroClimb::TopSeq() {
    isPreparing = true;
    SetState(ClimbState::Prepare, NameOf(curT.Get()) == kObjectTopOh ? "PreOh" : "Prepare");
    co_await Seconds(0.8);
    // Holding the key through the 0.8 s commits to climbing over; otherwise the hero returns to
    // the edge. isPullUp is left set in that case, so the attempt can be repeated.
    if (ClimbHeld() && climbState == ClimbState::Prepare) {
        SetState(ClimbState::Top, "Top");
        isPreparing = false;
        co_return;
    }
    co_await Seconds(0.2);
    SetState(ClimbState::Edge, "Edge");
    isPreparing = false;
}

Task HeroClimb::OverhangSeq() {
    SetState(ClimbState::Overhang, "Overhang");
    co_await Seconds(2.2);
    SetState(ClimbState::Edge, "Edge");
    // Cleared once the swing is over, so that a later StepClimb ends in Edge and does not start
    // the overhang again.
    isOverhang = false;
}

// One pulse of sideways movement: 0.35 s at min, then 1.4 s at max, 1.75 s in all. StepEdge reads
// edgeSpeed each frame, so the change takes effect while the hero is moving.
Task HeroClimb::ShimmySpeedSeq(float min, float max) {
    speedInterval = true;
    edgeSpeed = min;
    co_await Seconds(0.35);
    edgeSpeed = max;
    co_await Seconds(1.4);
    speedInterval = false;
}

}  // namespace ridge
