#include "game/hero_modular/hero_physic.h"

#include "engine/core/entity.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/hero_modular/hero_anim.h"
#include "game/hero_modular/hero_climb.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_refs.h"

namespace ridge {

void HeroPhysic::Reflect(TypeInfo<HeroPhysic>& t) {
    t.field("useRagdoll", &HeroPhysic::useRagdoll)
        .field("startRagdollForce", &HeroPhysic::startRagdollForce)
        .field("endRagdollForce", &HeroPhysic::endRagdollForce)
        .field("velocityMultip", &HeroPhysic::velocityMultip)
        .field("hardSoftLandFactor", &HeroPhysic::hardSoftLandFactor)
        .field("standUpMotionLength", &HeroPhysic::standUpMotionLength)
        .field("casJump", &HeroPhysic::casJump);
}

void HeroPhysic::OnStart() {
    using hero_refs::Expect;
    hMotion = Expect(*this, "hMotion", Get<HeroAnim>(), "no HeroAnim on the hero");
    hMove = Expect(*this, "hMove", Get<HeroMotor>(), "no HeroMotor on the hero");
    hClimb = Expect(*this, "hClimb", Get<HeroClimb>(), "no HeroClimb on the hero");
    guisSkriptt =
        Expect(*this, "guisSkriptt", hero_refs::FindTagged<guiskriptZaloha>(world(), "gui"),
               "no guiskriptZaloha on an object tagged \"gui\"");
    rb = Expect(*this, "rb", Get<Rigidbody>(), "no Rigidbody on the hero");
    hero = &transform();

    bones.clear();
    for (Transform* bone : hero_refs::TransformsUnder(transform())) {
        bones.push_back(bone);
        // The rag doll's parts follow the animation until the rag doll starts.
        Collider* collider = bone->entity().Get<Collider>();
        Rigidbody* body = bone->entity().Get<Rigidbody>();
        if (collider && body) {
            collider->isTrigger = true;
            body->isKinematic = true;
        }
    }
    rootBone = Expect(*this, "rootBone", hero_refs::FindBelow(transform(), "root"),
                      "no bone named \"root\" under the hero");
}

}  // namespace ridge
