// HeroCtrl at walls on foot: the probes in front of a moving hero (a pushable object within
// reach; knee-high and waist-high walls that it vaults), wall running in the air with its
// cool-down, and the vault states' behaviour.

#include "engine/anim/anim_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/flow/guiskript.h"
#include "game/flow/shown.h"
#include "game/hero_integrated/climb_ledge_check.h"
#include "game/hero_integrated/hero_ctrl.h"

#include <fmt/format.h>

#include <cmath>

namespace ridge {

namespace {

constexpr std::string_view kPushTag = "Push";
/// The scraping sound of a pushed object, by its position in `klipy`.
constexpr int kPushSound = 3;
/// Probe radius multipliers: pushing (the held object is in front), evading, and otherwise.
constexpr float kPushingReach = 4.6f;
constexpr float kEvadeReach = 2.5f;
constexpr float kReach = 1.6f;
/// Take-off speeds (m/s) of the vaults over a waist-high and a knee-high wall.
constexpr float kVaultMedium = 5.5f;
constexpr float kVaultLow = 4.6f;
/// Forward input below which a hero walks too slowly to meet a wall.
constexpr float kWallInput = 0.3f;
/// Forward input a wall run needs, and the wall runs' climb speed (m/s).
constexpr float kWallRunInput = 0.2f;
constexpr float kWallRunLift = 3.0f;

}  // namespace

// ---------------------------------------------------------------- walls on foot

void HeroCtrl::WallGround() {
    AnimController& anim = *a;
    Transform& t = transform();
    const Vec3 pos = t.position();
    const Vec3 up = t.up();
    const Vec3 forward = t.forward();
    const float radius = col ? col->radius : 0.3f;
    guiskript* gui = guisSkriptt.Get();
    AudioSource* sound = audio.Get();
    const AudioClipPtr* scrape = kPushSound < klipy.Count() ? &klipy[kPushSound] : nullptr;

    // 1. A pushable object in front: the use button, and the scraping sound while pushing.
    RaycastHit hit;
    const bool pushable =
        Physics::Raycast(pos + up * 0.3f, forward, hit, radius * 2, LayerMask::Everything()) &&
        hit.collider && hit.collider->entity().CompareTag(kPushTag);
    if (pushable && Push) {
        if (gui) flow::SetShown(gui->TlacitkoNaSwitch, true);
        if (PushObjectBool) {
            nasobekRadius = kPushingReach;
            anim.SetInt("HandLow", wallHigh || wallLow ? 2 : 1);
            const bool steering =
                v > 0.3f || h > 0.3f || h < -0.3f || v < -0.3f || y < -0.2f || y > 0.2f;
            if (sound && scrape && *scrape) {
                if (steering && !(sound->isPlaying() && sound->clip == *scrape)) {
                    sound->clip = *scrape;
                    sound->Play();
                } else if (!steering && sound->isPlaying() && sound->clip == *scrape) {
                    sound->Stop();
                }
            }
        }
    } else if (Push && !PushObjectBool) {
        if (gui) flow::SetShown(gui->TlacitkoNaSwitch, false);
        nasobekRadius = kReach;
        if (sound && scrape && sound->isPlaying() && sound->clip == *scrape) sound->Stop();
    }

    // 2. Too slow to meet a wall.
    const bool evading = st.IsTag("Evade");
    if (v < kWallInput && !evading) {
        anim.SetBool("WallLow", false);
        anim.SetBool("WallHigh", false);
        return;
    }
    // 3. The probes, high first; each one uses the ones before it (and the low one last frame's).
    wallHigh =
        Physics::Raycast(pos + up * nasobekWall, forward, radius * nasobekRadius, wallRunLayers) &&
        !wallLow;
    wallMedium =
        Physics::Raycast(pos + up * 1.0f, forward, radius * kReach, wallRunLayers) && !wallHigh;
    wallLow = Physics::Raycast(pos + up * 0.6f, forward, radius * nasobekRadius, wallRunLayers) &&
              !wallMedium && !wallHigh;
    // 4. An evade stops at a wall.
    if (evading) {
        nasobekRadius = kEvadeReach;
        anim.SetBool("wallStop", wallHigh || wallMedium || wallLow);
        return;
    }
    // 5.
    if (!PushObjectBool) {
        nasobekRadius = kReach;
        anim.SetBool("wallStop", false);
    }
    // 6. The vault; its take-off speed stays the jump's from now on.
    if (wallLow || wallMedium || doJumpDown) {
        if (PushObjectBool) {
            anim.SetBool("WallHigh", wallLow);
        } else {
            anim.SetInt("RandomM", Random::Range(0, 3));
            anim.SetBool("ClimbLegde", true);
            // Vaulting out of water onto a bank plugs in here with swimming.
            const float takeOff = wallMedium ? kVaultMedium : wallLow ? kVaultLow : 0.0f;
            if (takeOff > 0) {
                if (jumpHeight != takeOff || !anim.GetBool("WallLow"))
                    happened(fmt::format("vault {:.1f}", takeOff));
                jumpHeight = takeOff;
                if (Rigidbody* body = rb.Get()) body->SetVelocity(up * jumpHeight);
            }
        }
    }
    // 7.
    anim.SetBool("WallLow", wallMedium || wallLow);
    if (!wallLow) anim.SetBool("WallHigh", wallHigh);
}

// ---------------------------------------------------------------- wall running

void HeroCtrl::WallRun() {
    if (!canWallRun || v < kWallRunInput) return;
    AnimController& anim = *a;
    Transform& t = transform();
    const Vec3 origin = t.position() + t.up() * 1.0f;
    const Vec3 right = t.right();
    const Vec3 forward = t.forward();
    const float reach = (col ? col->radius : 0.3f) + 0.2f;
    const bool left = Physics::Raycast(origin, -right + forward / 4.0f, reach, wallRunLayers);
    const bool onRight = Physics::Raycast(origin, right + forward / 4.0f, reach, wallRunLayers);
    const bool front = Physics::Raycast(origin, forward, reach, wallRunLayers);
    Rigidbody* body = rb.Get();
    if (anim.IsInTransition(0) || !body || body->isKinematic) return;

    struct Side {
        bool hit;
        std::string_view state, flag;
    };
    const Side sides[] = {{left, "WallRun.RunL", "WallRunL"},
                          {onRight, "WallRun.RunR", "WallRunR"},
                          {front, "WallRun.RunUp", "WallRunUp"}};
    for (const Side& s : sides) {
        if (!s.hit) continue;
        body->SetVelocity(s.flag == "WallRunUp" ? forward / 2.0f
                                                : forward * std::abs(v) + t.up() * kWallRunLift);
        if (!st.IsName(s.state)) {
            if (!anim.GetBool(s.flag)) happened(fmt::format("wall run {}", s.flag.substr(7)));
            anim.SetBool(s.flag, true);
            WallRunCoolDown(coolDownSec_WallRun);
        }
        if (doJumpDown) anim.SetBool("Jump", true);
        break;
    }
    anim.SetBool("WallRunL", left);
    anim.SetBool("WallRunR", onRight);
    anim.SetBool("WallRunUp", front);
}

void HeroCtrl::WallRunCoolDown(float sec) { StartSequence(WallRunLock(sec)); }

Task HeroCtrl::WallRunLock(float sec) {
    canWallRun = true;
    co_await Seconds(sec * 0.25f);
    canWallRun = false;
    if (AnimController* anim = a.Get())
        for (std::string_view flag : {"WallRunL", "WallRunR", "WallRunUp"})
            anim->SetBool(flag, false);
    co_await Seconds(sec);
    canWallRun = true;
}

// ---------------------------------------------------------------- the vault states

void ClimbLedgeCheckAnimationStatus::OnStateEnter(AnimController& a, const StateInfo&, int) {
    if (HeroCtrl* hero = a.Get<HeroCtrl>()) hero->canDrawHolster = false;
}

void ClimbLedgeCheckAnimationStatus::OnStateUpdate(AnimController& a, const StateInfo&, int) {
    if (HeroCtrl* hero = a.Get<HeroCtrl>()) hero->canDrawHolster = false;
}

void ClimbLedgeCheckAnimationStatus::OnStateExit(AnimController& a, const StateInfo&, int) {
    a.SetBool("ClimbLegde", false);
    if (HeroCtrl* hero = a.Get<HeroCtrl>()) hero->canDrawHolster = true;
}

}  // namespace ridge
