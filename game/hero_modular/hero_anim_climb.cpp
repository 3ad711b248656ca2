// HeroAnim: the climbing clips, chosen every frame in Climbing by the animation-side climbing
// state that the climb words set.
#include "engine/anim/clip_player.h"
#include "engine/core/random.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/hero_modular/hero_anim.h"

#include <string_view>

namespace ridge {

namespace {

// The clip tables hold exactly three names because ClimbClips binds them as arrays of three and
// passes the count 3 on. They have static storage, so the pointer RandomClimbClip keeps stays
// valid while that coroutine waits.
constexpr std::string_view kOverhangClips[] = {"climb_overhang", "climb_overhang2",
                                               "climb_overhang3"};
constexpr std::string_view kPrepareClips[] = {"climb_prepare", "climb_prepare2", "climb_prepare3"};
constexpr std::string_view kPreShortClips[] = {"climb_preShort", "climb_preShort2",
                                               "climb_preShort3"};
constexpr std::string_view kLedgeClips[] = {"climb_ledge", "climb_ledge2", "climb_ledge3"};
constexpr std::string_view kClimbClips[] = {"climb_1", "climb_2", "climb_3"};
constexpr std::string_view kShortClips[] = {"climb_short", "climb_short2", "climb_short3"};

}  // namespace

// Single-clip states repeat their CrossFade on each call. States with variants start a
// RandomClimbClip sequence and leave it alone until its flag clears.
void HeroAnim::ClimbClips() {
    ClipPlayer& player = *a;
    const float v = guisSkriptt->InputGetAxis("Vertical");
    const float h = guisSkriptt->InputGetAxis("Horizontal");
    // A set flag means a variant is still running, so no second one is picked over it. The flag
    // travels by reference because the sequence clears it later.
    const auto random = [this](bool& flag, const std::string_view(&clips)[3]) {
        if (!flag) StartSequence(RandomClimbClip(flag, clips, 3));
    };
    switch (climbState) {
        case ClimbState::WallClimb:
            // Speed follows the sign of the stick and not its amount: 0.3 gives 1, -0.2 gives -1,
            // and 0 freezes the climber in mid-clip.
            if (ClipState* s = player.State("climb_wallclimb"))
                s->speed = v == 0 ? 0.0f : (v > 0 ? 1.0f : -1.0f);
            player.CrossFade("climb_wallclimb", 0.4f);
            break;
        case ClimbState::WallJump:
            player.CrossFade("climb_walljump", 0.4f);
            break;
        case ClimbState::Overhang:
            random(overhangMotion, kOverhangClips);
            break;
        case ClimbState::Prepare:
            random(prepareMotion, kPrepareClips);
            break;
        case ClimbState::PreShort:
            random(preShortMotion, kPreShortClips);
            break;
        case ClimbState::PreOh:
            player.CrossFade("climb_preOh", 0.3f);
            break;
        case ClimbState::Ledge:
            // The pick is not known here, so the 1.1 speed goes to the three variants, once per
            // start. Climb shares climbMotion, so a ledge clip still being waited for also delays
            // the first Climb pick.
            if (!climbMotion) {
                random(climbMotion, kLedgeClips);
                for (std::string_view clip : kLedgeClips)
                    if (ClipState* s = player.State(clip)) s->speed = 1.1f;
            }
            break;
        case ClimbState::Catch:
            // Zero fade time: the catch pose must replace the previous one without a blend.
            player.CrossFade("climb_catch", 0.0f);
            break;
        case ClimbState::Climb:
            random(climbMotion, kClimbClips);
            break;
        case ClimbState::Short:
            random(shortMotion, kShortClips);
            break;
        case ClimbState::Edge:
            if (h == 0) {
                player.CrossFade(isShort ? "climb_hangShort" : "climb_hang", 0.15f);
            } else {
                player.CrossFade(isShort ? "climb_edgeShort" : "climb_edge", 0.2f);
                const float speed = h > 0 ? 1.0f : -1.0f;
                // climb_corner is included because the Corner case sets no speed itself; it plays
                // with the direction last written here.
                for (std::string_view clip : {"climb_edge", "climb_edgeShort", "climb_corner"})
                    if (ClipState* s = player.State(clip)) s->speed = speed;
            }
            break;
        case ClimbState::Corner:
            player.CrossFade("climb_corner", 0.4f);
            break;
        case ClimbState::HangL:
            player.CrossFade("climb_hangL", 0.3f);
            break;
        case ClimbState::HangR:
            player.CrossFade("climb_hangR", 0.3f);
            break;
        case ClimbState::Top:
            player.CrossFade("climb_lift", 0.2f);
            break;
        case ClimbState::None:
            break;
    }
}

// The flag is raised before the wait and dropped after it, which keeps ClimbClips from picking
// again meanwhile. The random value is used as an index, so for a count of 3 it has to be 0, 1 or
// 2.
Task HeroAnim::RandomClimbClip(bool& flag, const std::string_view* clips, int count) {
    flag = true;
    const std::string_view clip = clips[Random::Range(0, count)];
    a->CrossFade(clip, 0.1f);
    const ClipState* s = a->State(clip);
    // An unknown clip waits 0 seconds, so the flag clears again and the state is not blocked. The
    // wait uses length() without looking at the speed.
    co_await Seconds(s ? s->length() : 0.0);
    flag = false;
}

}  // namespace ridge
