#include "game/hero_modular/hero_swim.h"

#include "engine/core/entity.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/template.h"
#include "game/hero_modular/hero_climb.h"
#include "game/hero_modular/hero_motor.h"
#include "game/hero_modular/hero_physic.h"
#include "game/hero_modular/hero_refs.h"

namespace ridge {

void HeroSwim::Reflect(TypeInfo<HeroSwim>& t) {
    t.field("canSwim", &HeroSwim::canSwim)
        .field("swimSpeed", &HeroSwim::swimSpeed)
        .field("rotationSpeed", &HeroSwim::rotationSpeed)
        .field("waterDrag", &HeroSwim::waterDrag)
        .field("offsetToSurf", &HeroSwim::offsetToSurf)
        .field("cam", &HeroSwim::cam)
        .field("plavat", &HeroSwim::plavat)
        .field("dopredu", &HeroSwim::dopredu)
        .field("dostran", &HeroSwim::dostran);
}

void HeroSwim::OnStart() {
    using hero_refs::Expect;
    hero = &transform();
    rb = Expect(*this, "rb", Get<Rigidbody>(), "no Rigidbody on the hero");
    hMove = Expect(*this, "hMove", Get<HeroMotor>(), "no HeroMotor on the hero");
    hPhys = Expect(*this, "hPhys", Get<HeroPhysic>(), "no HeroPhysic on the hero");
    hClimb = Expect(*this, "hClimb", Get<HeroClimb>(), "no HeroClimb on the hero");
    bones.clear();
    for (Transform* bone : hero_refs::TransformsUnder(transform()))
        bones.push_back(bone);

    liftVector = Vec3(0, 2, 0);
    rootB = Expect(*this, "rootB", hero_refs::FindBelow(transform(), "root"),
                   "no transform named \"root\" under the hero");
    Entity& surface = Template::FromPrefab(kSurfaceEffect)
                          .Instantiate(world(), hero->position(), math::kIdentity);
    surface.SetActive(false);
    surfSplash = &surface;
}

}  // namespace ridge
