// HeroCtrl on holds: the hold search (CheckClimb), the Climb base state and its sub-states
// (moving onto a hold, hanging and shimmying on an edge, turning corners, climbing a wall face,
// pulling up over the top), the one way out of a climb (ExitClimb) and the hang-distance
// correction (MatchP).
//
// Holds are level objects on the climb layers whose names say what they are. Local coordinates
// below are those of the hold, scale included: a hold built from a unit shape scaled along x to
// its length runs from local x -0.5 to 0.5, and its +z points into the wall.

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/hero_integrated/hero_ctrl.h"

#include <fmt/format.h>

#include <cmath>

namespace ridge {

namespace {

/// A hold turned this far (degrees) or more against the hero's facing is not taken.
constexpr float kMaxHoldTurn = 60.0f;
/// A hold further away than this (metres) starts the long climb motion.
constexpr float kLongClimb = 0.6f;
/// Search distance (metres) of a hero in the air on foot.
constexpr float kAirSearch = 0.4f;
/// Height (metres above the feet) and reach of the forward ray that looks for a wall face.
constexpr float kWallRayHeight = 2.5f;
constexpr float kWallRayLength = 1.0f;
/// Height of the upward sweep of a hero on the ground, metres above the feet.
constexpr float kGroundSweepHeight = 1.65f;
/// Stick thresholds of the upward and the downward search.
constexpr float kUpInput = -0.1f;
constexpr float kDownInput = -0.2f;
/// Arrival distance of the move onto a hold, metres.
constexpr float kArrived = 0.1f;
/// Hang-end pose and letting go at the ends of an edge, local x.
constexpr float kHangEnd = 0.44f;
constexpr float kEdgeEnd = 0.5f;
/// Corner probe: sphere radius and reach, metres.
constexpr float kCornerProbeRadius = 0.2f;
constexpr float kCornerProbeReach = 0.4f;
/// Shimmy speeds (m/s) in the leading and the trailing half of the shimmy cycle.
constexpr float kShimmyFast = 0.9f;
constexpr float kShimmySlow = 0.3f;
/// Corners turn fast once within this angle (degrees) and count as done within the second.
constexpr float kCornerNear = 15.0f;
constexpr float kCornerDone = 0.01f;

/// What a hold is, by its object's name.
enum class HoldKind { Ledge, LedgeOh, LedgeTop, LedgeTopOh, Area, Wall, Unknown };

HoldKind HoldKindOf(std::string_view name) {
    if (name == "climbObject") return HoldKind::Ledge;
    if (name == "climbObjectOh") return HoldKind::LedgeOh;
    if (name == "climbObjectTop") return HoldKind::LedgeTop;
    if (name == "climbObjectTopOh") return HoldKind::LedgeTopOh;
    if (name == "climbArea") return HoldKind::Area;
    if (name == "climbWall") return HoldKind::Wall;
    return HoldKind::Unknown;
}

bool IsLedge(HoldKind k) {
    return k == HoldKind::Ledge || k == HoldKind::LedgeOh || k == HoldKind::LedgeTop ||
           k == HoldKind::LedgeTopOh;
}

/// The object a query hit (the collider's own, not its body's).
Transform* HitObject(const RaycastHit& hit) {
    if (Collider* c = hit.collider.Get()) return &c->transform();
    return hit.transform.Get();
}

/// A rotation with only the yaw of `q`, or its pitch and yaw (roll 0).
Quat YawOf(Quat q) { return math::FromEuler(Vec3(0, math::ToEuler(q).y, 0)); }
Quat PitchYawOf(Quat q) {
    const Vec3 e = math::ToEuler(q);
    return math::FromEuler(Vec3(e.x, e.y, 0));
}

}  // namespace

// ---------------------------------------------------------------- the hold search

void HeroCtrl::CheckClimb() {
    AnimController* anim = a.Get();
    if (!canClimb || PushObjectBool) return;
    if (WallLowSwim && st.IsTag("Climb")) {
        if (anim) anim->SetBool("Grounded", false);
        WallLowSwim = false;
    }
    if (!doClimb) return;

    climbCheckDistance = !grounded && baseState == BaseState::Base ? kAirSearch : cacheDist;
    Transform& t = transform();
    const Vec3 pos = t.position();
    const Vec3 up = t.up();
    const Vec3 forward = t.forward();
    Rigidbody* body = rb.Get();
    // Takes `hold` (hit at `point`) as the hold being climbed.
    bool took = false;
    auto take = [&](Transform& hold, Vec3 point) {
        if (curT.Get() != &hold) nextPoint = point;
        curT = Ref<Transform>(&hold);
        took = true;
    };
    auto randomVariant = [&] {
        if (anim) anim->SetInt("RandomM", Random::Range(0, 3));
    };
    auto turnedAway = [&](const Transform& hold) {
        return math::Angle(t.right(), hold.right()) >= kMaxHoldTurn;
    };
    RaycastHit hit;
    bool hitSomething = false;

    if (v > kUpInput) {
        if (Physics::Raycast(pos + up * kWallRayHeight, forward, hit, kWallRayLength,
                             climbLayers)) {
            // A wall face straight ahead.
            hitSomething = true;
            Transform* hold = HitObject(hit);
            if (hold && HoldKindOf(hold->entity().name) == HoldKind::Wall && !turnedAway(*hold) &&
                !isTop) {
                take(*hold, hit.point);
                t.SetRotation(PitchYawOf(hold->rotation()));
                randomVariant();
                if (body) body->isKinematic = true;
                isTop = true;
                climbState = grounded ? ClimbState::Wall : ClimbState::Area;
                nTime = 0;
            }
            isClimb = true;
            climbUp = false;
            climbLong = hit.distance > kLongClimb;
        } else {
            // A hold above: from the ground the sweep at hand height decides nothing, the one
            // from a little lower must hit; in the air the one at hand height must.
            auto sweep = [&](float height) {
                const Vec3 axis = pos + math::kUp * height;
                return Physics::CapsuleCast(axis + forward, axis - forward, climbCheckRadius,
                                            math::kUp, hit, climbCheckDistance, climbLayers);
            };
            bool swept = sweep(heightOffsetToEdge);
            if (grounded) swept = sweep(kGroundSweepHeight);
            Transform* hold = swept ? HitObject(hit) : nullptr;
            if (hold && !turnedAway(*hold) && !isTop) {
                hitSomething = true;
                const HoldKind kind = HoldKindOf(hold->entity().name);
                take(*hold, hit.point);
                // Only a hold the hero can climb turns it to the hold: an unknown object on the
                // climb layers leaves the hero as it stands.
                if (kind != HoldKind::Unknown) t.SetRotation(PitchYawOf(hold->rotation()));
                randomVariant();
                if (kind != HoldKind::Unknown && body) body->isKinematic = true;
                if (IsLedge(kind)) {
                    isOverhang = kind == HoldKind::LedgeOh || kind == HoldKind::LedgeTopOh;
                    isTop = kind == HoldKind::LedgeTop || kind == HoldKind::LedgeTopOh;
                    climbState = ClimbState::Climb;
                    nTime = 0;
                } else if (kind == HoldKind::Area || kind == HoldKind::Wall) {
                    climbState = ClimbState::Area;
                    nTime = 0;
                } else {
                    climbState = ClimbState::None;
                }
                isClimb = true;
                climbUp = true;
                climbLong = hit.distance > kLongClimb;
            }
        }
    } else if (v < kDownInput) {
        // A hold below the hands, reached by climbing down.
        const Vec3 axis = pos + up * heightOffsetToEdge;
        const bool swept = Physics::CapsuleCast(axis + forward, axis - forward, climbCheckRadius,
                                                -up, hit, climbCheckDistance, climbLayers);
        Transform* hold = swept ? HitObject(hit) : nullptr;
        if (!hold || turnedAway(*hold)) return;
        hitSomething = true;
        const HoldKind kind = HoldKindOf(hold->entity().name);
        take(*hold, hit.point);
        t.SetRotation(YawOf(hold->rotation()));
        isTop = false;
        if (anim) anim->SetBool("Top", false);
        randomVariant();
        if (IsLedge(kind)) {
            if (body) body->isKinematic = true;
            isOverhang = kind == HoldKind::LedgeOh || kind == HoldKind::LedgeTopOh;
            isTop = kind == HoldKind::LedgeTop || kind == HoldKind::LedgeTopOh;
            climbState = ClimbState::Climb;
        } else if (kind == HoldKind::Area) {
            if (body) body->isKinematic = true;
            climbState = ClimbState::Area;
        } else {
            climbState = ClimbState::None;
        }
        isClimb = true;
        climbUp = false;
        climbLong = hit.distance > kLongClimb;
    }
    if (hitSomething && climbLong) hitDistance = hit.distance;
    // Only a hold taken by this search is news (a failed search leaves the one held).
    if (took && climbState != ClimbState::None)
        if (const Transform* hold = curT.Get())
            happened(fmt::format("hold {}", hold->entity().name));
}

// ---------------------------------------------------------------- the Climb state

void HeroCtrl::_Climb() {
    AnimController& anim = *a;
    st = anim.CurrentState(0);
    switch (climbState) {
        case ClimbState::Climb:
        case ClimbState::Area:
            ClimbTo();
            reset = false;
            break;
        case ClimbState::Top:
            isTop = false;
            PullUp();
            reset = false;
            break;
        case ClimbState::Corner:
            CornerLerp(climbSpeed);
            reset = false;
            break;
        case ClimbState::Wall:
            WallClimb();
            reset = false;
            break;
        case ClimbState::Edge:
            EdgeClimb();
            reset = false;
            break;
        case ClimbState::None:
            if (!reset) ExitClimb();
            // A held climb button catches the next hold at once; that takes the climb state
            // back too, or the hero would hang on foot with a frozen body.
            CheckClimb();
            EnterClimb();
            break;
    }
    // The jump button lets go.
    if (doJumpDown) {
        jumpOffNext = v != 0;
        if (climbState != ClimbState::None) happened("let go");
        climbState = ClimbState::None;
    }
    // The controller swap of an exit above leaves the base controller running: its states are
    // not the climb's.
    if (baseState != BaseState::Climb) return;
    if (!anim.IsInTransition(0)) {
        if (st.IsTag("Jump")) anim.SetBool("Jump", false);
        if (st.IsTag("Oh")) {
            anim.SetBool("Overhang", false);
            isOverhang = false;
        }
    }
}

void HeroCtrl::ClimbTo() {
    AnimController& anim = *a;
    if (isClimb) {
        if (climbUp && climbLong) {
            anim.SetBool("Climb", true);
            anim.SetFloat("RunFloat", hitDistance);
        } else if (climbUp) {
            anim.SetBool("ClimbShort", true);
        } else if (climbLong) {
            anim.SetBool("ClimbDown", true);
        } else {
            anim.SetBool("ClimbDownShort", true);
        }
        isClimb = false;
    }
    if (grounded && v < 0) {
        climbState = ClimbState::None;
        return;
    }
    if (st.IsTag("Pre")) return;
    Transform& t = transform();
    const Vec3 goal = nextPoint - t.up() * heightOffsetToEdge - t.forward() * climbOffsetToWall;
    t.SetPosition(math::Lerp(t.position(), goal, Time::deltaTime() * climbSpeed * 11));
    if (glm::distance(t.position(), goal) >= kArrived) return;
    for (std::string_view start : {"Climb", "ClimbShort", "ClimbDown", "ClimbDownShort"})
        anim.SetBool(start, false);
    if (isOverhang) anim.SetBool("Overhang", true);
    const Transform* hold = curT.Get();
    const HoldKind kind = hold ? HoldKindOf(hold->entity().name) : HoldKind::Unknown;
    climbState =
        kind == HoldKind::Area || kind == HoldKind::Wall ? ClimbState::Wall : ClimbState::Edge;
    happened(climbState == ClimbState::Wall ? "on the wall" : "hanging");
}

void HeroCtrl::EdgeClimb() {
    AnimController& anim = *a;
    Transform* hold = curT.Get();
    if (!hold) {
        climbState = ClimbState::None;
        return;
    }
    Transform& t = transform();
    const float dt = Time::deltaTime();
    // Keep the hang distance and height (moves along the hero's own axes).
    Vec3 local = hold->InverseTransformPoint(t.position());
    MatchP(std::abs(local.z), climbOffsetToWall, t.forward(), -t.forward());
    MatchP(std::abs(local.y), heightOffsetToEdge, t.up(), -t.up());
    if (isOverhang) anim.SetBool("Overhang", true);

    if (!st.IsTag("Oh") && !anim.IsInTransition(0)) {
        if (h != 0) {
            const float side = h > 0 ? 1.0f : -1.0f;
            const Vec3 hands =
                t.position() + t.forward() * climbOffsetToWall + t.up() * heightOffsetToEdge;
            RaycastHit hit;
            if (Physics::SphereCast(hands, kCornerProbeRadius, t.right() * side, hit,
                                    kCornerProbeReach, climbLayers)) {
                if (Transform* next = HitObject(hit)) {
                    nextPoint = hit.point;
                    curT = Ref<Transform>(next);
                    anim.SetBool(side > 0 ? "CornerR" : "CornerL", true);
                    cornerReach = kCornerProbeReach * side;
                    climbState = ClimbState::Corner;
                    happened("corner");
                }
            }
            // The shimmy cycle paces the move: quick while the leading hand reaches, slow while
            // the other one follows.
            const float phase = st.normalizedTime - std::floor(st.normalizedTime);
            const bool leading = phase < 0.5f;
            const float speed = side > 0 ? (leading ? kShimmyFast : kShimmySlow)
                                         : (leading ? kShimmySlow : kShimmyFast);
            if (Transform* along = curT.Get()) {
                const Vec3 axis = math::Normalized(along->right());
                t.SetPosition(t.position() + axis * (side * speed * dt));
            }
        }
        if (isTop && doClimb) {
            anim.SetBool("Top", true);
            climbState = ClimbState::Top;
            happened("pull up");
        }
    }
    if (climbState != ClimbState::Edge) return;

    // The ends of the edge: the hang-end pose, then letting go.
    hold = curT.Get();
    if (!hold) return;
    local = hold->InverseTransformPoint(t.position());
    if (local.x >= kHangEnd) {
        anim.SetBool("HangR", true);
        if (local.x >= kEdgeEnd) climbState = ClimbState::None;
    } else if (local.x <= -kHangEnd) {
        anim.SetBool("HangL", true);
        if (local.x <= -kEdgeEnd) climbState = ClimbState::None;
    } else {
        anim.SetBool("HangL", false);
        anim.SetBool("HangR", false);
        if (!(st.IsTag("Pre") && st.IsTag("Climb")) && !anim.IsInTransition(0)) CheckClimb();
    }
    if (climbState == ClimbState::None) happened("edge end");
}

void HeroCtrl::CornerLerp(float speed) {
    AnimController& anim = *a;
    Transform* hold = curT.Get();
    if (!hold) {
        climbState = ClimbState::None;
        return;
    }
    Transform& t = transform();
    const Vec3 goal = nextPoint + t.right() * cornerReach - t.forward() * climbOffsetToWall -
                      t.up() * heightOffsetToEdge;
    const float angle = math::Angle(t.right(), hold->right());
    anim.SetBool("HangL", false);
    anim.SetBool("HangR", false);
    const float rate = speed * (angle <= kCornerNear ? 15.0f : 4.0f) * Time::deltaTime();
    t.SetPosition(math::Lerp(t.position(), goal, rate));
    t.SetRotation(math::Lerp(t.rotation(), hold->rotation(), rate));
    if (angle > kCornerDone) return;
    const Vec3 local = hold->InverseTransformPoint(t.position());
    MatchP(std::abs(local.z), climbOffsetToWall, t.forward(), -t.forward());
    anim.SetBool("CornerL", false);
    anim.SetBool("CornerR", false);
    climbState = ClimbState::Edge;
    happened("round the corner");
}

void HeroCtrl::WallClimb() {
    AnimController& anim = *a;
    if (grounded && v < 0) {
        climbState = ClimbState::None;
        return;
    }
    Transform* hold = curT.Get();
    if (!hold) {
        climbState = ClimbState::None;
        return;
    }
    Transform& t = transform();
    const Vec3 local = hold->InverseTransformPoint(t.position());
    anim.SetBool("WallClimb", true);
    if (std::abs(local.y) < heightOffsetToEdge * 1.1f) {
        // The hands have reached the top edge.
        anim.SetBool("WallClimb", false);
        climbState = ClimbState::Edge;
        happened("hanging");
        return;
    }
    MatchP(std::abs(local.z), climbOffsetToWall, t.forward(), -t.forward());
    if (v == 0) return;
    Vec3 goal = t.position() + t.up() * (v > 0 ? 1.0f : -1.0f);
    if (v < 0 && (grounded ||
                  !Physics::Raycast(t.position(), t.forward(), climbOffsetToWall, climbLayers))) {
        climbState = ClimbState::None;
        goal = t.position();
    }
    t.SetPosition(math::Lerp(t.position(), goal, Time::deltaTime() * climbSpeed * 1.3f));
}

void HeroCtrl::PullUp() {
    const AnimController& anim = *a;
    if (!st.IsTag("Top") || anim.IsInTransition(0)) return;
    Transform& t = transform();
    Rigidbody* body = rb.Get();
    const float dt = Time::deltaTime();
    const float n = st.normalizedTime;
    if (n > 1) climbState = ClimbState::None;
    if (n <= 0.4f)
        t.SetPosition(t.position() + t.up() * (dt * climbSpeed * 8));
    else if (n <= 0.6f)
        t.SetPosition(t.position() + t.forward() * (dt * climbSpeed * 2.5f));
    if (n > 0.6f && body && body->isKinematic) body->isKinematic = false;
    if (body && !body->isKinematic) {
        const Vec3 vel = body->velocity();
        body->SetVelocity(Vec3(0, vel.y, 0));
    }
}

void HeroCtrl::EnterClimb() {
    if (climbState == ClimbState::None) return;
    AnimController* anim = a.Get();
    if (anim && !animCtrl.climb.empty() &&
        (anim->controller == animCtrl.climb || anim->SetController(animCtrl.climb))) {
        baseState = BaseState::Climb;
        return;
    }
    if (Rigidbody* body = rb.Get()) body->isKinematic = false;
    climbState = ClimbState::None;
    isTop = false;
    isOverhang = false;
}

// ---------------------------------------------------------------- leaving

void HeroCtrl::ExitClimb() {
    if (animCtrl.climb.empty()) return;
    if (Rigidbody* body = rb.Get()) {
        body->isKinematic = false;
        body->useGravity = true;
    }
    isTop = false;
    isOverhang = false;
    Transform& t = transform();
    const Transform* hold = curT.Get();
    t.SetRotation(YawOf(hold ? hold->rotation() : t.rotation()));
    climbState = ClimbState::None;
    curT.Reset();
    AnimController* anim = a.Get();
    if (anim && anim->controller != animCtrl.baseC) anim->SetController(animCtrl.baseC);
    // A drawn sword, bow or pistol stays in hand: the base controller is told again.
    const char* drawn = weaponState == WeaponState::Sword    ? "Sword"
                        : weaponState == WeaponState::Bow    ? "Bow"
                        : weaponState == WeaponState::Pistol ? "Pistol"
                                                             : nullptr;
    if (drawn) {
        baseState = BaseState::Combat;
        if (anim) {
            anim->SetBool("NoHolster", true);
            anim->SetBool(drawn, true);
        }
    } else {
        baseState = BaseState::Base;
    }
    reset = true;
    happened("climb end");
}

void HeroCtrl::MatchP(float dist, float desiredDist, Vec3 positive, Vec3 negative) {
    // Equal to the centimetre: nothing to correct.
    if (std::lround(dist * 100) == std::lround(desiredDist * 100)) return;
    const float step = climbSpeed * Time::deltaTime();
    Transform& t = transform();
    if (desiredDist < dist) {
        const float d = dist > desiredDist + 0.1f ? step * 2 * smoothDistanceSpeed
                                                  : step / (smoothDistanceSpeed / 1.5f);
        t.SetPosition(t.position() + math::Normalized(positive) * d);
    } else if (desiredDist > dist) {
        t.SetPosition(t.position() + math::Normalized(negative) * (step * 2 * smoothDistanceSpeed));
    }
}

}  // namespace ridge
