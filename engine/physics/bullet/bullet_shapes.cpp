// Building Bullet shapes, collision objects and bodies from the components.
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/physics/bullet/bullet_world.h"
#include "engine/physics/mesh_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace ridge::physics_detail {
namespace {

/// Smallest size a primitive is built with, metres (Bullet needs some volume).
constexpr float kMinExtent = 1e-4f;
/// Kinetic energy per kilogram below which a body counts as resting, J/kg; after two seconds at
/// rest it sleeps until something touches or pushes it. 0.005 J/kg is 0.1 m/s of sliding.
constexpr float kSleepEnergy = 0.005f;

// Sizes are raised to kMinExtent, so zero or negative ones still give a valid shape. Meshes and
// heightfields give null; BuildShape makes those itself.
std::unique_ptr<btCollisionShape> MakePrimitive(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShapeKind::Box:
            return std::make_unique<btBoxShape>(ToBt(glm::max(s.halfExtents, Vec3(kMinExtent))));
        case ColliderShapeKind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
        case ColliderShapeKind::Capsule: {
            const float r = std::max(s.radius, kMinExtent);
            // Without a straight part the capsule is just its two caps, which is a sphere.
            if (s.halfHeight <= 0) return std::make_unique<btSphereShape>(r);
            // Bullet wants the distance between the cap centres, caps not included: halfHeight 0.5
            // and radius 0.3 give h = 1.0 and a capsule 1.6 long. Axis values other than 0 and 2
            // mean Y.
            const float h = 2.0f * s.halfHeight;
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        case ColliderShapeKind::Mesh:
        case ColliderShapeKind::Heightfield:
            break;
    }
    return nullptr;
}

}  // namespace

// Rebuilds the shape from the component and returns false, with btShape left null, when there is
// nothing usable. The old shape is destroyed at once, so no collision object may still be using
// it.
bool PhysicsWorld::BuildShape(ColliderProxy& cp) {
    // The shape goes first: it points to the mesh interface, which in turn points into the vertex
    // and index arrays.
    cp.btShape.reset();
    cp.meshInterface.reset();
    cp.meshVertices.clear();
    cp.meshIndices.clear();
    cp.heights.clear();
    cp.shapeOffset.setIdentity();
    Collider& c = *cp.collider;
    cp.shape = c.Shape();
    cp.scale = cp.transform->lossyScale();
    const ColliderShape& s = cp.shape;
    if (IsPrimitive(s.kind)) {
        cp.btShape = MakePrimitive(s);
    } else if (s.kind == ColliderShapeKind::Mesh) {
        const auto& mesh = static_cast<const MeshCollider&>(c);
        const auto& verts = mesh.vertices();
        const auto& tris = mesh.triangles();
        // Less than one triangle, or an incomplete last one, leaves the collider out without a
        // message.
        if (tris.size() < 3 || tris.size() % 3 != 0) return false;
        // Bullet reads vertices by these indices without checking them, so a bad one has to be
        // caught before the shape is made.
        for (std::uint32_t i : tris)
            if (i >= verts.size()) {
                Log::Error(
                    "MeshCollider on '{}': triangle index {} is outside its {} vertices; "
                    "the collider is left out",
                    c.entity().name, i, verts.size());
                return false;
            }
        cp.meshVertices.reserve(verts.size() * 3);
        for (const Vec3& v : verts) {
            // The scale is baked into the vertices. Testing the product also catches a finite
            // vertex and a finite scale that overflow together.
            const Vec3 sv = v * s.scale;
            if (!math::IsFinite(sv)) {
                Log::Error("MeshCollider on '{}': a vertex is not finite; the collider is left out",
                           c.entity().name);
                return false;
            }
            cp.meshVertices.insert(cp.meshVertices.end(), {sv.x, sv.y, sv.z});
        }
        cp.meshIndices.assign(tris.begin(), tris.end());
        // Bullet keeps pointers into these arrays and copies nothing, so they live in the proxy
        // and must not be resized while the shape exists. Twelve indices make four triangles; the
        // strides are in bytes.
        cp.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(tris.size() / 3), cp.meshIndices.data(),
            3 * static_cast<int>(sizeof(int)), static_cast<int>(verts.size()),
            cp.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        cp.btShape = std::make_unique<btBvhTriangleMeshShape>(cp.meshInterface.get(), true);
    } else {
        const auto& hf = static_cast<const HeightfieldCollider&>(c);
        // Two samples each way are needed to form a single cell.
        if (hf.samplesX() < 2 || hf.samplesZ() < 2) return false;
        // The shape reads the heights through a pointer, so the proxy keeps its own copy for as
        // long as the shape lives.
        cp.heights = hf.heights();
        const float lo = hf.MinHeight(), hi = hf.MaxHeight();
        auto shape = std::make_unique<btHeightfieldTerrainShape>(
            hf.samplesX(), hf.samplesZ(), cp.heights.data(), lo, hi, 1, false);
        // The spacing is two-dimensional: its y is the step along Z. Heights are stretched by the
        // vertical scale alone.
        const Vec3 cell(hf.spacing().x * s.scale.x, s.scale.y, hf.spacing().y * s.scale.z);
        shape->setLocalScaling(ToBt(cell));
        // Bullet centres the grid on its box; the collider's grid starts at the object's origin.
        const Vec3 centre(0.5f * static_cast<float>(hf.samplesX() - 1) * cell.x,
                          0.5f * (lo + hi) * cell.y,
                          0.5f * static_cast<float>(hf.samplesZ() - 1) * cell.z);
        // Five samples with cells of 2 m span 8 m, so the grid moves 4 m along that axis; heights
        // from 1 to 3 at scale 1 move it up by 2. Every pose made from this shape has to include
        // the offset.
        cp.shapeOffset = Translation(centre);
        cp.btShape = std::move(shape);
    }
    // ProxyOf and CompoundChildFilter find the collider through this pointer, so the proxy must
    // stay at the same address while the shape lives.
    if (cp.btShape) cp.btShape->setUserPointer(&cp);
    return cp.btShape != nullptr;
}

// Gives a collider a collision object of its own, apart from any body's shape. With an owner it is
// kinematic and follows the body; without one it is static.
void PhysicsWorld::BuildOwnObject(ColliderProxy& cp) {
    if (!cp.btShape) return;
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(cp.btShape.get());
    obj->setUserIndex(kObjectCollider);
    obj->setUserPointer(&cp);
    int flags = 0;
    // Bullet still finds the overlap but pushes nothing apart.
    if (cp.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |=
        cp.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    ApplyMaterialFlags(*obj, !IsDefaultMaterial(cp.material));
    if (cp.owner) {
        // Placed with its body once the body is built (PlaceAttachedTriggers).
        const Transform& t = cp.collider->transform();
        obj->setWorldTransform(MakeTransform(t.position(), t.rotation()) *
                               Translation(cp.shape.center) * cp.shapeOffset);
    } else {
        // The synced pose is in world space here. For a collider with an owner BuildBody stores it
        // relative to the body, which is why the other branch reads the transform.
        obj->setWorldTransform(MakeTransform(cp.syncedPos, cp.syncedRot) *
                               Translation(cp.shape.center) * cp.shapeOffset);
    }
    AddObject(*obj);
    // Static objects rest (their boxes are updated when this layer moves them); triggers that
    // ride on a body are always checked.
    obj->forceActivationState(cp.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    cp.object = std::move(obj);
}

// The walk goes on to the root and each Rigidbody found replaces the one before, so the topmost
// wins. A sword on a bone on a character gets the character's id, as does the bone; a body with
// none above keeps its own key.
void PhysicsWorld::UpdateRig(BodyProxy& bp) {
    // A character's capsule, its bones and what it carries form one rig.
    bp.rig = bp.key;
    for (const Transform* p = bp.transform->parent(); p; p = p->parent())
        if (const Rigidbody* above = p->entity().Get<Rigidbody>()) bp.rig = above->Id().Packed();
}

// Can be run again at any time: it takes the body out of the world, sorts its colliders into
// solids, triggers and refused ones, sets shape, mass and pose, and adds it back. The steps depend
// on each other's results, so their order matters.
void PhysicsWorld::BuildBody(BodyProxy& bp) {
    Rigidbody& rb = *bp.rb;
    rb.AcceptFields();
    btRigidBody& body = *bp.body;
    // Read now because built is set further down; it decides whether the pending velocities apply.
    const bool firstBuild = !bp.built;
    if (bp.inWorld) {
        dynamics_->removeRigidBody(&body);
        bp.inWorld = false;
    }
    // The body is pointed at the shared empty shape before its compound is freed, so it never
    // refers to a destroyed shape. A body that ends up without solids keeps the empty one.
    body.setCollisionShape(&emptyShape_);
    bp.compound.reset();
    bp.solids.clear();
    bp.direct = false;
    bp.hasTriggers = false;
    bp.kinematic = rb.isKinematic;
    bp.mass = rb.mass;
    bp.constraints = rb.constraints;
    bp.detection = rb.collisionDetectionMode;

    const Transform& bt = rb.transform();
    UpdateRig(bp);
    const btTransform objectPose = MakeTransform(bt.position(), bt.rotation());
    const btTransform toObject = objectPose.inverse();
    const Quat invRot = glm::inverse(bt.rotation());
    struct Part {
        ColliderProxy* cp;
        float volume;
    };
    std::vector<Part> parts;
    for (ColliderProxy* cp : bp.colliders) {
        if (!cp->built || !cp->btShape) continue;
        const Transform& ct = cp->collider->transform();
        // Stored relative to the body and without scale, so a later difference means the collider
        // moved on its body rather than with it.
        cp->syncedPos = invRot * (ct.position() - bt.position());
        cp->syncedRot = invRot * ct.rotation();
        // Leads from the shape's own frame to that of the body's object, not yet to the centre of
        // mass.
        cp->localToBody = toObject * MakeTransform(ct.position(), ct.rotation()) *
                          Translation(cp->shape.center) * cp->shapeOffset;
        // Triggers add neither shape nor mass to the body; they only need the local pose worked
        // out above.
        if (cp->isTrigger) {
            bp.hasTriggers = true;
            continue;
        }
        if (!bp.kinematic && !IsPrimitive(cp->shape.kind)) {
            // The flag keeps the message from being repeated on every rebuild.
            if (!cp->refused)
                Log::Error(
                    "{} on '{}': a dynamic Rigidbody (on '{}') cannot use a mesh or "
                    "heightfield; the collider is left out until the body is kinematic",
                    cp->collider->TypeName(), cp->collider->entity().name, rb.entity().name);
            cp->refused = true;
            continue;
        }
        parts.push_back({cp, PrimitiveVolume(cp->shape)});
    }

    // Centre of mass: the volume centre of the solids (their plain centre when none has volume).
    float total = 0;
    btVector3 weighted(0, 0, 0), plain(0, 0, 0);
    for (const Part& p : parts) {
        total += p.volume;
        // Volumes 1 and 3 at x = 0 and x = 4 give a centre at (0 * 1 + 4 * 3) / 4 = 3.
        weighted += p.cp->localToBody.getOrigin() * p.volume;
        plain += p.cp->localToBody.getOrigin();
    }
    // Taken directly rather than multiplied and divided by the volume, so the shape's origin is
    // the centre of mass with no rounding.
    if (parts.size() == 1)
        bp.com = ToVec(parts[0].cp->localToBody.getOrigin());
    else if (total > 0)
        bp.com = ToVec(weighted / total);
    else if (!parts.empty())
        bp.com = ToVec(plain / static_cast<btScalar>(parts.size()));
    else
        bp.com = Vec3(0.0f);

    const btTransform fromCom = Translation(-bp.com);
    // An unrotated single shape already sits on the centre of mass and can serve the body as it
    // is. A rotated one needs a compound to hold its rotation.
    if (parts.size() == 1 && parts[0].cp->localToBody.getRotation().w() > 1.0f - 1e-7f) {
        bp.direct = true;
        bp.solids.push_back(parts[0].cp);
        body.setCollisionShape(parts[0].cp->btShape.get());
    } else if (!parts.empty()) {
        // Bullet's tree over the children is only built from five parts on; fewer are simply
        // walked through.
        bp.compound = std::make_unique<btCompoundShape>(parts.size() > 4);
        for (const Part& p : parts) {
            // Child i and solids[i] must be the same collider, because ResolveAny and UpdateMass
            // look solids up by child number. Subtracting the centre of mass puts it at the
            // compound's origin.
            bp.compound->addChildShape(fromCom * p.cp->localToBody, p.cp->btShape.get());
            bp.solids.push_back(p.cp);
        }
        body.setCollisionShape(bp.compound.get());
    }
    bp.single = bp.solids.size() == 1 ? bp.solids[0] : nullptr;
    bp.layerBits = 0;
    bp.collidesWith = 0;
    for (const ColliderProxy* s : bp.solids) {
        bp.layerBits |= 1u << s->layer;
        bp.collidesWith |= layerRows_[static_cast<std::size_t>(s->layer)];
    }

    // Both flags are cleared first, so a body that was kinematic and no longer is keeps neither.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (bp.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    bool custom = false;
    for (const ColliderProxy* s : bp.solids)
        custom = custom || !IsDefaultMaterial(s->material);
    ApplyMaterialFlags(body, custom);
    // Needs the direct flag, the compound and the solids set above, since the inertia is worked
    // out from them.
    UpdateMass(bp);
    UpdateFactors(bp);
    body.setDamping(0, 0);
    // The thinnest half size of all solids sets the scale. At 0.2 m, sweeping starts once a step
    // moves the body more than 0.1 m, with a sphere of 0.16 m that fits inside the thinnest part.
    if (bp.detection == CollisionDetectionMode::Continuous && !bp.solids.empty()) {
        float smallest = 1e30f;
        for (const ColliderProxy* s : bp.solids) {
            const Vec3 h = PrimitiveHalfSize(s->shape);
            smallest = std::min({smallest, h.x, h.y, h.z});
        }
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.8f);
    } else {
        // A threshold of zero turns Bullet's sweep off.
        body.setCcdMotionThreshold(0);
        body.setCcdSweptSphereRadius(0);
    }

    // Bullet's body sits at the centre of mass while the synced pose below is the object's own, so
    // code going between them has to apply com.
    const btTransform pose = objectPose * Translation(bp.com);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    bp.syncedPos = bt.position();
    bp.syncedRot = bt.rotation();
    // Later builds keep the velocity the body has at that moment; only the first takes the values
    // set before it existed.
    if (firstBuild) {
        body.setLinearVelocity(bp.kinematic ? btVector3(0, 0, 0) : ToBt(rb.pendingVelocity_));
        body.setAngularVelocity(bp.kinematic ? btVector3(0, 0, 0)
                                             : ToBt(rb.pendingAngularVelocity_));
    }
    AddObject(body);
    // Adding a body makes Bullet write the world's gravity into it, so it can only be zeroed
    // afterwards.
    body.setGravity(btVector3(0, 0, 0));
    bp.inWorld = true;
    if (bp.kinematic) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced because a body that was kinematic is still in DISABLE_DEACTIVATION, which a plain
        // state change does not leave.
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    bp.built = true;
    PlaceAttachedTriggers(bp);
    // The centre of mass may have moved, so joints on this body are marked for renewal. Those
    // without a constraint are marked too, whichever bodies they name, as this body may be what
    // they lacked.
    for (auto& jp : joints_)
        if (jp->a == &bp || jp->b == &bp || !jp->constraint) MarkDirty(*jp);
    writeOrderDirty_ = true;
}

void PhysicsWorld::ApplyMaterialFlags(btCollisionObject& obj, bool custom) {
    // Bullet multiplies the frictions of two objects, so each gets the square root: a default of
    // 0.64 would be stored as 0.8, and 0.8 * 0.8 gives 0.64 back. Default pairs thus come out
    // right without the callback.
    static const btScalar kRootFriction = std::sqrt(btScalar(PhysicMaterial{}.friction));
    obj.setFriction(kRootFriction);
    obj.setRestitution(0);
    const int flags = obj.getCollisionFlags();
    obj.setCollisionFlags(custom ? flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK
                                 : flags & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

// Sets mass, inertia and sleep limits from the solids. A dynamic body's mass must be above zero,
// because the inertia is divided by it below.
void PhysicsWorld::UpdateMass(BodyProxy& bp) {
    btRigidBody& body = *bp.body;
    if (bp.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.updateInertiaTensor();
        return;
    }
    const float m = bp.mass;
    btVector3 inertia(0, 0, 0);
    if (bp.direct) {
        // The shape's centre is the centre of mass here, so its own inertia needs no shift.
        bp.solids[0]->btShape->calculateLocalInertia(m, inertia);
    } else if (bp.compound) {
        // Each solid takes a share of the mass by volume; its inertia moves to the centre of
        // mass by the parallel axis rule (the diagonal is kept).
        float total = 0;
        for (const ColliderProxy* s : bp.solids)
            total += PrimitiveVolume(s->shape);
        const int n = bp.compound->getNumChildShapes();
        for (int i = 0; i < n; ++i) {
            const ColliderProxy* s = bp.solids[static_cast<std::size_t>(i)];
            // When no solid has volume, each of n children gets an equal part, such as a quarter
            // for four.
            const float share =
                total > 0 ? PrimitiveVolume(s->shape) / total : 1.0f / static_cast<float>(n);
            const float mi = m * share;
            btVector3 li(0, 0, 0);
            bp.compound->getChildShape(i)->calculateLocalInertia(mi, li);
            const btTransform& ct = bp.compound->getChildTransform(i);
            const btMatrix3x3& r = ct.getBasis();
            // Turns the child's inertia from its own axes into the body's; only the diagonal is
            // used afterwards.
            const btMatrix3x3 rotated = r.scaled(li) * r.transpose();
            const btVector3 d = ct.getOrigin();
            const btScalar dd = d.dot(d);
            // A child of 2 kg at (3, 0, 0) adds 2 * (9 - 9) = 0 about X and 2 * 9 = 18 about Y and
            // Z.
            for (int k = 0; k < 3; ++k)
                inertia[k] += rotated[k][k] + mi * (dd - d[k] * d[k]);
        }
    } else {
        // With no solids there is nothing to compute from, yet the inertia can't be zero: Bullet
        // would take that as a body that can't be turned.
        inertia = btVector3(0.1f, 0.1f, 0.1f) * m;  // a 0.5 m ball's
    }
    body.setMassProps(m, inertia);
    body.updateInertiaTensor();
    // Bullet tests speeds, not energy: the angular limit is the turning speed that carries the
    // resting energy about the body's hardest axis (small bodies may spin faster at rest).
    const float perKg = std::max({inertia.x(), inertia.y(), inertia.z()}) / m;
    // Solves half the inertia times speed squared for the resting energy: 0.1 per kilogram gives
    // sqrt(0.01 / 0.1), about 0.32 rad/s.
    const float angular = perKg > 0 ? std::sqrt(2 * kSleepEnergy / perKg) : 1.0f;
    // The clamp matters at the extremes: 100 per kilogram would give 0.01 rad/s and is raised to
    // 0.05, while 0.001 would give about 3.2 and is lowered to 2.
    body.setSleepingThresholds(std::sqrt(2 * kSleepEnergy), std::clamp(angular, 0.05f, 2.0f));
}

// A frozen axis gets factor 0, so forces and impulses along or about it have no effect; free axes
// get 1. The axes are those of the world, not the body's own.
void PhysicsWorld::UpdateFactors(BodyProxy& bp) {
    const auto on = [&](RigidbodyConstraints f) {
        return HasAll(bp.constraints, f) ? btScalar(0) : btScalar(1);
    };
    bp.body->setLinearFactor(btVector3(on(RigidbodyConstraints::FreezePositionX),
                                       on(RigidbodyConstraints::FreezePositionY),
                                       on(RigidbodyConstraints::FreezePositionZ)));
    bp.body->setAngularFactor(btVector3(on(RigidbodyConstraints::FreezeRotationX),
                                        on(RigidbodyConstraints::FreezeRotationY),
                                        on(RigidbodyConstraints::FreezeRotationZ)));
}

}  // namespace ridge::physics_detail
