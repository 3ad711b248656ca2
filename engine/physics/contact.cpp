/*
 * Finds the other object through the contact's transform reference, which may be null.
 */
#include "engine/physics/contact.h"

#include "engine/core/entity.h"
#include "engine/core/transform.h"

namespace ridge {

Entity* Contact::entity() const {
    Transform* t = transform.Get();
    return t ? &t->entity() : nullptr;
}

}  // namespace ridge
