/*
 * Registers an inspector overlay, off at first, that outlines the enabled colliders of active
 * objects. On each draw it walks the world's entities, asks each collider for its shape, places
 * that shape with the entity's position and rotation, and hands lines to the render system.
 * Nothing is kept between frames.
 */
#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/imgui/inspector.h"
#include "engine/platform/imgui/overlays.h"
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

namespace ridge {
namespace {

/// A capsule's outline: its two end spheres and four lines joining them.
void WireCapsule(RenderSystem& rs, Vec3 centre, Quat rot, const ColliderShape& s, Color c) {
    Vec3 axis(0), side(0), other(0);
    // The clamp keeps the index within the vector. The other two directions follow cyclically: for
    // axis 1 (y), side is 2 (z) and other is 0 (x).
    const int a = std::clamp(s.axis, 0, 2);
    axis[a] = 1;
    side[(a + 1) % 3] = 1;
    other[(a + 2) % 3] = 1;
    axis = rot * axis;
    side = rot * side;
    other = rot * other;
    // halfHeight reaches from the centre to the centres of the end spheres, so the whole capsule
    // is 2 * (halfHeight + radius) long: 3 for a half height of 1 and a radius of 0.5.
    const Vec3 top = centre + axis * s.halfHeight, bottom = centre - axis * s.halfHeight;
    rs.DrawWireSphere(top, s.radius, c);
    rs.DrawWireSphere(bottom, s.radius, c);
    for (const Vec3& d : {side, -side, other, -other})
        rs.DrawLine(top + d * s.radius, bottom + d * s.radius, c);
}

}  // namespace

void AddPhysicsOverlay(Inspector& inspector) {
    inspector.overlays.push_back(
        {"Colliders", false, [](World& world, RenderSystem& rs) {
             world.ForEachEntity([&](Entity& e) {
                 if (!e.activeInHierarchy()) return;
                 // The trigger test comes first in the colour choice, so a trigger on a body is
                 // orange, not blue.
                 for (Collider* col : e.GetAll<Collider>()) {
                     if (!col->enabled()) continue;
                     // Triggers orange; solids green when static, blue on a body.
                     const Color c = col->isTrigger             ? Color{1.0f, 0.6f, 0.1f, 0.9f}
                                     : col->attachedRigidbody() ? Color{0.3f, 0.6f, 1.0f, 0.9f}
                                                                : Color{0.2f, 1.0f, 0.3f, 0.9f};
                     const ColliderShape s = col->Shape();
                     const Transform& t = e.transform();
                     const Quat rot = t.rotation();
                     // The shape's centre is an offset in the object's own axes, so it is rotated
                     // before being added to the position.
                     const Vec3 centre = t.position() + rot * s.center;
                     switch (s.kind) {
                         case ColliderShapeKind::Box:
                             // DrawWireBox takes full sizes: half extents of (0.5,1,0.5) become
                             // (1,2,1).
                             rs.DrawWireBox(centre, s.halfExtents * 2.0f, rot, c);
                             break;
                         case ColliderShapeKind::Sphere:
                             rs.DrawWireSphere(centre, s.radius, c);
                             break;
                         case ColliderShapeKind::Capsule:
                             WireCapsule(rs, centre, rot, s, c);
                             break;
                         case ColliderShapeKind::Mesh:
                         case ColliderShapeKind::Heightfield: {
                             // These bounds bring their own centre and are drawn unrotated, so the
                             // centre and rotation computed above are not used here.
                             const Bounds b = col->bounds();
                             rs.DrawWireBox(b.center, b.size(), math::kIdentity, c);
                             break;
                         }
                     }
                 }
             });
         }});
}

}  // namespace ridge
