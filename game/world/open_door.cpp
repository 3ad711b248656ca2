#include "game/world/open_door.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/world/hero_contact.h"

#include <cmath>

namespace ridge {

void OpenDoor::Reflect(TypeInfo<OpenDoor>& t) {
    t.field("open", &OpenDoor::open)
        .field("doorOpenAngle", &OpenDoor::doorOpenAngle)
        .field("smooth", &OpenDoor::smooth)
        .field("defaultRot", &OpenDoor::defaultRot)
        .field("openRot", &OpenDoor::openRot);
}

void OpenDoor::OnStart() {
    closed_ = transform().rotation();
    defaultRot = transform().eulerAngles();
    openSwing_ = defaultRot.y + doorOpenAngle >= 360.0f ? -doorOpenAngle : doorOpenAngle;
    openRot = Vec3(defaultRot.x, defaultRot.y + openSwing_, defaultRot.z);
    swing_ = 0;
}

void OpenDoor::OnUpdate() {
    const float goal = open ? openSwing_ : 0.0f;
    if (swing_ == goal) return;
    float next = math::Lerp(swing_, goal, Time::deltaTime() * smooth);
    if (std::fabs(goal - next) < kSettleDegrees) next = goal;
    if (!math::IsFinite(next)) return;
    swing_ = next;
    // Turning the closed rotation about the world's vertical axis is the yaw of the Euler
    // angles (yaw is applied first), and a swing of 0 gives back the closed rotation exactly.
    transform().SetRotation(math::AngleAxis(swing_, math::kUp) * closed_);
}

void OpenDoor::OnTriggerEnter(Collider& other) {
    if (TaggedObject(other, "Player")) open = true;
}

void OpenDoor::OnTriggerExit(Collider& other) {
    if (TaggedObject(other, "Player")) open = false;
}

}  // namespace ridge
