#include "game/hero_modular/hero_climb.h"

#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_refs.h"
#include "game/hero_modular/hero_swim.h"

namespace ridge {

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
        .field("climbState", &HeroClimb::climbState);
}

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
    cacheDist = checkDistance;
}

}  // namespace ridge
