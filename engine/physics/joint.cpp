/*
 * Copies joints and registers their editable fields; each kind pulls in the shared ones through
 * base<Joint> before adding its own.
 */
#include "engine/physics/joint.h"

#include "engine/physics/rigidbody.h"

namespace ridge {

// proxy_ is left out, so a copy starts with nullptr instead of sharing the source's proxy. A
// tunable added to Joint must be listed here too, or copies get its default value.
Joint::Joint(const Joint& other)
    : Component(other),
      connectedBody(other.connectedBody),
      anchor(other.anchor),
      axis(other.axis),
      enableCollision(other.enableCollision) {}

void Joint::Reflect(TypeInfo<Joint>& t) {
    t.field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .field("enableCollision", &Joint::enableCollision);
}

void FixedJoint::Reflect(TypeInfo<FixedJoint>& t) { t.base<Joint>(); }

void HingeJoint::Reflect(TypeInfo<HingeJoint>& t) {
    t.base<Joint>()
        .field("useLimits", &HingeJoint::useLimits)
        .field("limitMin", &HingeJoint::limitMin)
        .field("limitMax", &HingeJoint::limitMax);
}

void ConeTwistJoint::Reflect(TypeInfo<ConeTwistJoint>& t) {
    t.base<Joint>()
        .field("swingAxis", &ConeTwistJoint::swingAxis)
        .field("swing1Limit", &ConeTwistJoint::swing1Limit)
        .field("swing2Limit", &ConeTwistJoint::swing2Limit)
        .field("twistLimit", &ConeTwistJoint::twistLimit);
}

}  // namespace ridge
