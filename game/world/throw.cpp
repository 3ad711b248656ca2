/*
 * Throws a fresh copy of a template along the owner's forward direction on each press of the fire
 * button.
 */
#include "game/world/throw.h"

#include "engine/core/entity.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"

namespace ridge {

void Throw::Reflect(TypeInfo<Throw>& t) {
    t.field("ball", &Throw::ball).field("throwPower", &Throw::throwPower);
}

void Throw::OnUpdate() {
    if (!Input::ButtonPressed("Fire1")) return;
    Entity& thrown = ball.Instantiate(world(), transform().position(), transform().rotation());
    Rigidbody* body = thrown.Get<Rigidbody>();
    if (!body)
        throw MissingReference("Throw on '" + entity().name + "': the thrown " + ball.Describe() +
                               " has no Rigidbody on its root");
    // Sets the speed directly instead of applying a force, so the launch does not depend on the
    // body's mass.
    body->SetVelocity(transform().forward() * throwPower);
}

}  // namespace ridge
