// Rigidbody: fields, validation and force accumulation. What touches the simulation lives in
// bullet/bullet_components.cpp.
#include "engine/physics/rigidbody.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"

#include <cmath>

namespace ridge {

// Copying the accepted values along with the fields means a copy taken while a field holds a bad
// value can still fall back to the source's last good one. Members not listed here, such as the
// proxy pointer, force sums and pending velocities, take their in-class defaults.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      constraints(other.constraints),
      collisionDetectionMode(other.collisionDetectionMode),
      acceptedMass_(other.acceptedMass_),
      acceptedDrag_(other.acceptedDrag_),
      acceptedAngularDrag_(other.acceptedAngularDrag_) {}

void Rigidbody::Reflect(TypeInfo<Rigidbody>& t) {
    static constexpr LoadLimit kBodies{"rigid bodies", kMaxRigidbodiesPerLoad};
    t.limit(kBodies)
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .method("WakeUp", &Rigidbody::WakeUp)
        .method("Sleep", &Rigidbody::Sleep);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    const auto rot = static_cast<std::uint32_t>(RigidbodyConstraints::FreezeRotation);
    auto bits = static_cast<std::uint32_t>(constraints);
    // Rotation flags together are 0x70: freezing FreezePositionY (0x04) gives 0x74, and freeing
    // gives 0x04 again. Freeing also clears an axis that was frozen singly.
    bits = freeze ? (bits | rot) : (bits & ~rot);
    constraints = static_cast<RigidbodyConstraints>(bits);
}

// Returns true when the value must be dropped, so a caller can leave early on it.
bool Rigidbody::RefuseNonFinite(const char* what, Vec3 v) const {
    if (math::IsFinite(v)) return false;
    Log::Error("Rigidbody on '{}': {} refused a non-finite value ({}, {}, {})", entity().name, what,
               v.x, v.y, v.z);
    return true;
}

void Rigidbody::Accumulate(Vec3 v, ForceMode mode, bool angular) {
    Vec3* sums = angular ? angular_ : linear_;
    // The enumerator's value is the slot, Force 0 to VelocityChange 3, so the order of ForceMode
    // must match the layout of both four-element arrays.
    sums[static_cast<int>(mode)] += v;
    hasForces_ = true;
}

bool Rigidbody::AcceptFields() {
    bool changed = false;
    auto accept = [&](const char* field, float& value, float& accepted, bool strictlyPositive) {
        // NaN equals nothing, so it gets past this shortcut and is caught by the finite test
        // below.
        if (value == accepted) return;
        const bool ok = std::isfinite(value) && (strictlyPositive ? value > 0 : value >= 0);
        if (!ok) {
            Log::Error("Rigidbody on '{}': refused {} {} (must be finite and {}); keeps {}",
                       entity().name, field, value, strictlyPositive ? "> 0" : ">= 0", accepted);
            // Restoring the field makes the next call take the shortcut, so one bad write is
            // logged once.
            value = accepted;
            return;
        }
        accepted = value;
        changed = true;
    };
    // Zero mass is refused, while zero drag is valid. Writing mass = -2 after an accepted 1 logs
    // an error, puts 1 back and doesn't count as a change.
    accept("mass", mass, acceptedMass_, true);
    accept("drag", drag, acceptedDrag_, false);
    accept("angularDrag", angularDrag, acceptedAngularDrag_, false);
    return changed;
}

}  // namespace ridge
