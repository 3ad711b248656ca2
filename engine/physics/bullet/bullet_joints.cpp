// Joints: Bullet constraints built between two bodies (or a body and the world).
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/bullet/bullet_world.h"

#include <cmath>
#include <cstring>

namespace ridge::physics_detail {
namespace {

// Folds one value into the running hash. The result depends on the order of the calls, so swapping
// two fields' values gives a different input sequence.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    return (h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2))) * 1099511628211ull;
}
std::uint64_t Mix(std::uint64_t h, float f) {
    std::uint32_t bits = 0;
    // Hashes the bit pattern, not the number. A NaN that stays the same therefore hashes the same,
    // and a refused joint does not look changed on each poll.
    std::memcpy(&bits, &f, sizeof bits);
    return Mix(h, std::uint64_t{bits});
}
std::uint64_t Mix(std::uint64_t h, Vec3 v) { return Mix(Mix(Mix(h, v.x), v.y), v.z); }

/// Everything of a joint that shapes its constraint.
std::uint64_t FieldsHash(const Joint& j) {
    std::uint64_t h = Mix(1469598103934665603ull, j.connectedBody.Id().Packed());
    h = Mix(Mix(Mix(h, j.anchor), j.axis), std::uint64_t{j.enableCollision});
    // Fields of the special joint types are added here. A new field that shapes the constraint
    // must be added too, or PollJoints will not notice edits to it.
    if (const auto* hinge = dynamic_cast<const HingeJoint*>(&j))
        h = Mix(Mix(Mix(h, std::uint64_t{hinge->useLimits}), hinge->limitMin), hinge->limitMax);
    if (const auto* cone = dynamic_cast<const ConeTwistJoint*>(&j))
        h = Mix(Mix(Mix(Mix(h, cone->swingAxis), cone->swing1Limit), cone->swing2Limit),
                cone->twistLimit);
    return h;
}

Vec3 AnyPerpendicular(Vec3 v) {
    // Picks an axis well away from v, as the cross product of parallel vectors is zero. For v =
    // (1, 0, 0) it takes y and returns (0, 0, 1). Expects a unit vector.
    const Vec3 other = std::abs(v.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

/// Rotation whose columns are the given orthonormal axes.
btMatrix3x3 Basis(Vec3 x, Vec3 y, Vec3 z) {
    // Bullet's constructor takes the values row by row, so the columns are written across.
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

bool FiniteAngles(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace

void PhysicsWorld::DropConstraint(JointProxy& jp) {
    if (jp.constraint) {
        // The world holds a plain pointer to the constraint, so it must let go before the
        // constraint is destroyed.
        dynamics_->removeConstraint(jp.constraint.get());
        jp.constraint.reset();
    }
    jp.a = jp.b = nullptr;
}

// Finds joints whose fields were edited since their frames were taken. Forgetting the frames makes
// the next build take a new rest pose; joints already waiting for a build are skipped.
void PhysicsWorld::PollJoints() {
    for (auto& jp : joints_) {
        if (jp->dirty || !jp->framesKnown) continue;
        if (FieldsHash(*jp->joint) != jp->fieldsHash) {
            jp->framesKnown = false;
            MarkDirty(*jp);
        }
    }
}

// Replaces the constraint from scratch. It is dropped first, so every early return leaves the
// joint without one instead of with a stale one.
void PhysicsWorld::BuildJoint(JointProxy& jp) {
    DropConstraint(jp);
    Joint& j = *jp.joint;
    Rigidbody* rbA = j.Get<Rigidbody>();
    BodyProxy* a = rbA ? rbA->proxy_ : nullptr;
    if (!rbA) {
        if (jp.reported) return;
        jp.reported = true;
        Log::Error("{} on '{}': needs a Rigidbody on the same object; the joint does nothing",
                   j.TypeName(), j.entity().name);
        return;
    }
    if (!Live(a)) return;  // built once the body is
    BodyProxy* b = nullptr;
    // An id that is set but no longer resolves means the connected body is gone. Without this
    // distinction the joint would be rebuilt pinned to the world.
    if (j.connectedBody.Id()) {
        Rigidbody* rbB = j.connectedBody.Get();
        if (!rbB) return;  // the connected body is gone
        b = rbB->proxy_;
        if (!Live(b)) return;
        if (b == a) {
            if (jp.reported) return;
            jp.reported = true;
            Log::Error("{} on '{}': connectedBody is its own body; the joint does nothing",
                       j.TypeName(), j.entity().name);
            return;
        }
    }
    const auto* hinge = dynamic_cast<const HingeJoint*>(&j);
    const auto* cone = dynamic_cast<const ConeTwistJoint*>(&j);
    if (!math::IsFinite(j.anchor) || !math::IsFinite(j.axis) ||
        (hinge && !FiniteAngles({hinge->limitMin, hinge->limitMax})) ||
        (cone && (!math::IsFinite(cone->swingAxis) ||
                  !FiniteAngles({cone->swing1Limit, cone->swing2Limit, cone->twistLimit})))) {
        Log::Error("{} on '{}': refused non-finite anchor, axes or limits; the joint does nothing",
                   j.TypeName(), j.entity().name);
        // Storing the hash of the refused values lets PollJoints wait for an edit before it asks
        // for another build.
        jp.fieldsHash = FieldsHash(j);
        jp.framesKnown = true;
        return;
    }

    if (!jp.framesKnown) {
        // The rest pose is the bodies' relative pose now, kept in the objects' own frames so
        // rebuilding a body later (kinematic switches, collider changes) keeps it.
        const Transform& t = j.transform();
        const Vec3 pivot = t.TransformPoint(j.anchor);
        const Vec3 twist = t.TransformDirection(
            glm::length(j.axis) > math::kEpsilon ? glm::normalize(j.axis) : Vec3(1, 0, 0));
        btMatrix3x3 basis = MakeTransform(Vec3(0.0f), t.rotation()).getBasis();
        if (hinge) {
            const Vec3 x = AnyPerpendicular(twist);
            basis = Basis(x, glm::cross(twist, x), twist);  // the hinge turns about z
        } else if (cone) {
            Vec3 swing = t.TransformDirection(cone->swingAxis);
            // Removes the part of swing along twist, so the axes are perpendicular. Twist (1, 0,
            // 0) with swing (1, 1, 0) leaves (0, 1, 0); a parallel swing leaves nothing and gets a
            // replacement axis.
            swing -= twist * glm::dot(swing, twist);
            swing = glm::length(swing) > math::kEpsilon ? glm::normalize(swing)
                                                        : AnyPerpendicular(twist);
            basis = Basis(twist, swing, glm::cross(twist, swing));  // twist about x
        }
        const btTransform world(basis, ToBt(pivot));
        const Transform& ta = rbA->transform();
        jp.frameInObjectA = MakeTransform(ta.position(), ta.rotation()).inverse() * world;
        if (b) {
            const Transform& tb = b->rb->transform();
            jp.frameInObjectB = MakeTransform(tb.position(), tb.rotation()).inverse() * world;
        } else {
            // The fixed body stands at the world origin, so its frame is the world frame itself.
            jp.frameInObjectB = world;
        }
        jp.framesKnown = true;
        jp.fieldsHash = FieldsHash(j);
    }

    // Stored frames are relative to the object's origin, but Bullet measures from the centre of
    // mass. A pivot at height 1 with com at height 0.25 becomes 0.75. Done on each build, as com
    // may have changed.
    const btTransform frameA = Translation(-a->com) * jp.frameInObjectA;
    const btTransform frameB = b ? Translation(-b->com) * jp.frameInObjectB : jp.frameInObjectB;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    constexpr float d2r = math::kDeg2Rad;
    if (hinge) {
        auto c = std::make_unique<btHingeConstraint>(*a->body, bodyB, frameA, frameB);
        if (hinge->useLimits) c->setLimit(hinge->limitMin * d2r, hinge->limitMax * d2r);
        jp.constraint = std::move(c);
    } else if (cone) {
        auto c = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, frameA, frameB);
        // Bullet's first swing span is about the frame's z, the second about its y.
        c->setLimit(cone->swing2Limit * d2r, cone->swing1Limit * d2r, cone->twistLimit * d2r);
        jp.constraint = std::move(c);
    } else {
        jp.constraint = std::make_unique<btFixedConstraint>(*a->body, bodyB, frameA, frameB);
    }
    // The second argument switches off collision between the two linked bodies, hence the
    // negation.
    dynamics_->addConstraint(jp.constraint.get(), !j.enableCollision);
    // Set only once the constraint exists; DropConstraint clears both with it.
    jp.a = a;
    jp.b = b;
}

}  // namespace ridge::physics_detail
