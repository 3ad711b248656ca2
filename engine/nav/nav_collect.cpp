// The bake input from the physics layer's colliders.
#include "engine/nav/nav_collect.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/nav/nav_scene_settings.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"

#include <glm/gtc/matrix_transform.hpp>

#include <utility>
#include <vector>

namespace ridge {
namespace {

// Turns the height grid into two triangles per cell. The scale is applied to the samples here
// because `toWorld` carries only rotation and translation.
void AddHeightfield(NavGeometry& g, const Mat4& toWorld, const HeightfieldCollider& hf,
                    const ColliderShape& shape, NavArea area) {
    const int nx = hf.samplesX(), nz = hf.samplesZ();
    // A single row or column has no cell to fill.
    if (nx < 2 || nz < 2) return;
    const Vec2 sp = hf.spacing();
    const std::vector<float>& h = hf.heights();
    std::vector<Vec3> verts;
    verts.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz));
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x)
            verts.push_back(Vec3(static_cast<float>(x) * sp.x,
                                 h[static_cast<std::size_t>(z * nx + x)],
                                 static_cast<float>(z) * sp.y) *
                            shape.scale);
    std::vector<std::uint32_t> tris;
    tris.reserve(static_cast<std::size_t>((nx - 1) * (nz - 1) * 6));
    // A mirroring scale turns the grid over; keep the walkable side up either way.
    const bool flip = shape.scale.x * shape.scale.z < 0;
    // Samples lie row by row along x: with nx = 5, sample (2, 3) is number 17.
    auto id = [nx](int x, int z) { return static_cast<std::uint32_t>(z * nx + x); };
    auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        tris.push_back(a);
        tris.push_back(flip ? c : b);
        tris.push_back(flip ? b : c);
    };
    for (int z = 0; z + 1 < nz; ++z)
        for (int x = 0; x + 1 < nx; ++x) {
            // Both triangles of a cell run so that (b − a) × (c − a) points to +y. For a unit cell
            // the first has edges (0,0,1) and (1,0,1), whose cross product is (0,1,0). Reordering
            // the corners would make the ground unwalkable.
            tri(id(x, z), id(x, z + 1), id(x + 1, z + 1));
            tri(id(x, z), id(x + 1, z + 1), id(x + 1, z));
        }
    g.AddMesh(toWorld, verts, tris, area);
}

void AddCollider(NavGeometry& g, const Collider& c, NavArea area) {
    const ColliderShape shape = c.Shape();
    const Transform& t = c.transform();
    const Quat rot = t.rotation();
    const Vec3 origin = t.position() + rot * shape.center;
    // The frame leaves scale out: the primitives use the sizes in `shape` as they are, while
    // meshes and heightfields multiply in shape.scale themselves.
    const Mat4 frame = glm::translate(Mat4(1.0f), origin) * glm::mat4_cast(rot);
    switch (shape.kind) {
        case ColliderShapeKind::Box:
            g.AddBox(frame, Vec3(0), shape.halfExtents * 2.0f, area);
            break;
        case ColliderShapeKind::Sphere:
            g.AddSphere(frame, Vec3(0), shape.radius, area);
            break;
        case ColliderShapeKind::Capsule:
            // AddCapsule expects the total length with both caps. A halfHeight of 0.5 and a radius
            // of 0.4 give 1.8, from which it recovers the 0.5.
            g.AddCapsule(frame, Vec3(0), shape.radius, 2.0f * (shape.halfHeight + shape.radius),
                         shape.axis, area);
            break;
        case ColliderShapeKind::Mesh:
            if (const auto* m = dynamic_cast<const MeshCollider*>(&c)) {
                const Mat4 toWorld = frame * glm::scale(Mat4(1.0f), shape.scale);
                // One or three negative factors mirror the mesh; two amount to a rotation and keep
                // the winding. A zero factor also takes this plain branch.
                if (shape.scale.x * shape.scale.y * shape.scale.z >= 0) {
                    g.AddMesh(toWorld, m->vertices(), m->triangles(), area);
                } else {
                    // A mirroring scale turns the triangles inside out: wind them back.
                    std::vector<std::uint32_t> tris = m->triangles();
                    // Exchanging two corners reverses a triangle's front. It works on a copy, so
                    // the collider's own indices stay as they were.
                    for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
                        std::swap(tris[i + 1], tris[i + 2]);
                    g.AddMesh(toWorld, m->vertices(), tris, area);
                }
            }
            break;
        case ColliderShapeKind::Heightfield:
            if (const auto* h = dynamic_cast<const HeightfieldCollider*>(&c))
                AddHeightfield(g, frame, *h, shape, area);
            break;
    }
}

}  // namespace

// Visits each active entity and judges its colliders one by one, so a trigger and a solid collider
// on the same entity are treated separately.
NavGeometry CollectStaticGeometry(World& world, bool markedOnly) {
    NavGeometry g;
    world.ForEachEntity([&](Entity& e) {
        if (e.IsDestroying() || !e.activeInHierarchy()) return;
        for (Collider* c : e.GetAll<Collider>()) {
            if (!c->enabled() || c->isTrigger) continue;
            const Rigidbody* body = c->attachedRigidbody();
            if (body && !body->isKinematic) continue;
            const NavStatic* mark = e.GetInParent<NavStatic>();
            if (markedOnly && !mark) continue;
            // An unmarked collider gets here only when markedOnly is false, and then counts as
            // walkable.
            const NavArea area = mark ? mark->area : NavArea::Walkable;
            if (area == NavArea::Ignore) continue;
            AddCollider(g, *c, area);
        }
    });
    return g;
}

}  // namespace ridge
