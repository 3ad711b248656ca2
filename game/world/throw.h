#pragma once
/// `Throw`: a small throwing helper. When the button "Fire1" goes down it makes a copy of `ball`
/// at the helper's position and rotation and sets the copy's body moving along the helper's
/// forward direction at `throwPower` m/s.

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/template.h"

namespace ridge {

class Throw final : public Behaviour {
public:
    /// What is thrown: a template whose root carries a Rigidbody.
    Template ball;
    /// Launch speed in m/s.
    float throwPower = 10;

    void OnUpdate() override;
    static void Reflect(TypeInfo<Throw>& t);
};

}  // namespace ridge
