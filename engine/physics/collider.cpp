/*
 * Checks the editable fields of colliders and turns them, with the object's world transform, into
 * scaled shapes for geometry questions. AcceptFields compares each public field with a private
 * accepted copy: a valid change updates the copy, a refused one is logged and overwritten from it.
 * Shape() can run before that check, so it picks the accepted value wherever a field is currently
 * invalid, without logging or changing anything. ClosestPoint and bounds both start from Shape()
 * and ShapePose, working in the shape's own frame and rotating the result back to world space.
 */
#include "engine/physics/collider.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ridge {
namespace {

// The minimum is inclusive, so a radius or size of exactly 0 passes; NaN and infinities fail the
// finite test.
bool Valid(float v, float minimum) { return std::isfinite(v) && v >= minimum; }
bool Valid(Vec3 v, float minimum) {
    return Valid(v.x, minimum) && Valid(v.y, minimum) && Valid(v.z, minimum);
}
/// The field's value when it is valid, else the last accepted one.
float Pick(float value, float accepted, float minimum) {
    return Valid(value, minimum) ? value : accepted;
}
// Works on the whole vector: with a minimum of 0, a size of (2, -1, 2) yields all three accepted
// components, not a mix.
Vec3 Pick(Vec3 value, Vec3 accepted, float minimum) {
    return Valid(value, minimum) ? value : accepted;
}
// The lowest finite float, so the minimum test passes for any finite value. AcceptFloat and
// AcceptVec3 also compare against it exactly to choose the wording of their message.
constexpr float kAnyFinite = -std::numeric_limits<float>::max();

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

// ---------------------------------------------------------------- Collider

Collider::Collider(const Collider& other)
    : Behaviour(other),
      isTrigger(other.isTrigger),
      material(other.material),
      acceptedMaterial_(other.acceptedMaterial_) {}

void Collider::Reflect(TypeInfo<Collider>& t) {
    // Shared by every collider kind (their Reflect takes this one's through base<Collider>).
    static constexpr LoadLimit kColliders{"colliders", kMaxCollidersPerLoad};
    t.limit(kColliders)
        .field("isTrigger", &Collider::isTrigger)
        .field("material", &Collider::material);
}

// Returns true when an accepted value changed. A refused field alone does not count, because it is
// back at its accepted value by the time of the comparison.
bool Collider::AcceptFields() {
    bool changed = false;
    PhysicMaterial& m = material;
    const bool frictionOk = Valid(m.friction, 0.0f);
    const bool bounceOk = std::isfinite(m.bounciness) && m.bounciness >= 0 && m.bounciness <= 1;
    if (!frictionOk) {
        Log::Error("{} on '{}': refused material friction {} (must be finite and >= 0); keeps {}",
                   TypeName(), entity().name, m.friction, acceptedMaterial_.friction);
        m.friction = acceptedMaterial_.friction;
    }
    if (!bounceOk) {
        Log::Error("{} on '{}': refused material bounciness {} (must be 0..1); keeps {}",
                   TypeName(), entity().name, m.bounciness, acceptedMaterial_.bounciness);
        m.bounciness = acceptedMaterial_.bounciness;
    }
    // Friction and bounciness are judged separately: with friction -1 and a new bounciness of 0.5,
    // friction is restored, bounciness is taken, and the result is true.
    if (!(m == acceptedMaterial_)) {
        acceptedMaterial_ = m;
        changed = true;
    }
    // The call stands first so that short-circuiting cannot skip the shape fields when the
    // material has changed.
    return AcceptShapeFields() || changed;
}

bool Collider::AcceptFloat(const char* field, float& value, float& accepted, float minimum) {
    // NaN compares unequal even to itself, so it gets past this exit and is refused below.
    if (value == accepted) return false;
    if (!Valid(value, minimum)) {
        if (minimum == kAnyFinite)
            Log::Error("{} on '{}': refused {} {} (must be finite); keeps {}", TypeName(),
                       entity().name, field, value, accepted);
        else
            Log::Error("{} on '{}': refused {} {} (must be finite and >= {}); keeps {}", TypeName(),
                       entity().name, field, value, minimum, accepted);
        // Writing the accepted value back also keeps the same bad value from being logged again on
        // the next call.
        value = accepted;
        return false;
    }
    accepted = value;
    return true;
}

bool Collider::AcceptVec3(const char* field, Vec3& value, Vec3& accepted, float minimum) {
    if (value == accepted) return false;
    if (!Valid(value, minimum)) {
        if (minimum == kAnyFinite)
            Log::Error(
                "{} on '{}': refused {} ({}, {}, {}) (each component must be finite); "
                "keeps ({}, {}, {})",
                TypeName(), entity().name, field, value.x, value.y, value.z, accepted.x, accepted.y,
                accepted.z);
        else
            Log::Error(
                "{} on '{}': refused {} ({}, {}, {}) (each component must be finite and "
                ">= {}); keeps ({}, {}, {})",
                TypeName(), entity().name, field, value.x, value.y, value.z, minimum, accepted.x,
                accepted.y, accepted.z);
        value = accepted;
        return false;
    }
    accepted = value;
    return true;
}

// The centre in a ColliderShape is already multiplied by the world scale, so only rotation and
// translation are applied here; scaling again would misplace the shape.
void Collider::ShapePose(const ColliderShape& shape, Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    rotation = t.rotation();
    position = t.position() + rotation * shape.center;
}

Vec3 Collider::ClosestPoint(Vec3 point) const {
    if (!math::IsFinite(point)) {
        Log::Error("{} on '{}': ClosestPoint refused a non-finite point", TypeName(),
                   entity().name);
        // The caller gets its own non-finite point back, so the result is not guaranteed to be
        // finite.
        return point;
    }
    const ColliderShape shape = Shape();
    Vec3 pos;
    Quat rot;
    ShapePose(shape, pos, rot);
    // Undoes rotation and translation only. The shape's dimensions carry the scale, so local
    // distances are world distances and the nearest point stays correct under non-uniform scale.
    const Vec3 local = glm::inverse(rot) * (point - pos);
    const Vec3 nearest = IsPrimitive(shape.kind) ? ClosestPointOnPrimitive(shape, local)
                                                 : ClosestPointOnSurface(shape, local);
    return pos + rot * nearest;
}

Bounds Collider::bounds() const {
    const ColliderShape shape = Shape();
    Vec3 pos;
    Quat rot;
    ShapePose(shape, pos, rot);
    // A primitive is centred on its own frame, since its offset is already in pos; other kinds
    // replace this box with one that may have its own centre.
    Bounds local{Vec3(0.0f), PrimitiveHalfSize(shape)};
    if (!IsPrimitive(shape.kind)) local = SurfaceBounds(shape);
    // A rotated box's extent along a world axis is |R| times its local half size.
    const glm::mat3 r = glm::mat3_cast(rot);
    // Example: half extents (2, 1, 3) turned 90 degrees about z become (1, 2, 3). Without the
    // absolute values, negative matrix entries would shrink or flip the extents.
    glm::mat3 a;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            a[c][row] = std::abs(r[c][row]);
    return Bounds{pos + rot * local.center, a * local.extents};
}

// Fallback for non-primitive kinds without an override: the point counts as its own nearest point,
// so ClosestPoint returns its input, up to rounding.
Vec3 Collider::ClosestPointOnSurface(const ColliderShape&, Vec3 local) const { return local; }

Bounds Collider::SurfaceBounds(const ColliderShape&) const { return Bounds{}; }

// ---------------------------------------------------------------- BoxCollider

void BoxCollider::Reflect(TypeInfo<BoxCollider>& t) {
    t.base<Collider>().field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

bool BoxCollider::AcceptShapeFields() {
    // Both results are stored before being combined; joining the calls directly with || would
    // leave size unchecked whenever center changed.
    const bool a = AcceptVec3("center", center, acceptedCenter_, kAnyFinite);
    const bool b = AcceptVec3("size", size, acceptedSize_, 0.0f);
    return a || b;
}

ColliderShape BoxCollider::Shape() const {
    const Vec3 s = transform().lossyScale();
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Box;
    shape.center = Pick(center, acceptedCenter_, kAnyFinite) * s;
    // A mirrored object has negative scale, so the absolute value keeps extents positive: size 2
    // at scale -3 gives 3. The centre above keeps its sign and moves to the mirrored side.
    shape.halfExtents = glm::abs(Pick(size, acceptedSize_, 0.0f) * s) * 0.5f;
    return shape;
}

// ---------------------------------------------------------------- SphereCollider

void SphereCollider::Reflect(TypeInfo<SphereCollider>& t) {
    t.base<Collider>()
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
}

bool SphereCollider::AcceptShapeFields() {
    const bool a = AcceptVec3("center", center, acceptedCenter_, kAnyFinite);
    const bool b = AcceptFloat("radius", radius, acceptedRadius_, 0.0f);
    return a || b;
}

ColliderShape SphereCollider::Shape() const {
    const Vec3 s = transform().lossyScale();
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Sphere;
    shape.center = Pick(center, acceptedCenter_, kAnyFinite) * s;
    // A sphere cannot stretch, so the largest absolute scale wins: radius 0.5 at scale (1, -3, 2)
    // becomes 1.5.
    shape.radius = Pick(radius, acceptedRadius_, 0.0f) * std::max(MaxAbs(s.x, s.y), std::abs(s.z));
    return shape;
}

// ---------------------------------------------------------------- CapsuleCollider

void CapsuleCollider::Reflect(TypeInfo<CapsuleCollider>& t) {
    t.base<Collider>()
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

bool CapsuleCollider::AcceptShapeFields() {
    const bool a = AcceptVec3("center", center, acceptedCenter_, kAnyFinite);
    const bool b = AcceptFloat("radius", radius, acceptedRadius_, 0.0f);
    const bool c = AcceptFloat("height", height, acceptedHeight_, 0.0f);
    bool d = false;
    if (direction != acceptedDirection_) {
        if (direction < 0 || direction > 2) {
            Log::Error(
                "CapsuleCollider on '{}': refused direction {} (0 = x, 1 = y, 2 = z); "
                "keeps {}",
                entity().name, direction, acceptedDirection_);
            direction = acceptedDirection_;
        } else {
            acceptedDirection_ = direction;
            d = true;
        }
    }
    return a || b || c || d;
}

ColliderShape CapsuleCollider::Shape() const {
    const Vec3 s = transform().lossyScale();
    // An out-of-range direction must not get through, because axis indexes the scale vector below.
    const int axis = direction >= 0 && direction <= 2 ? direction : acceptedDirection_;
    // The two axes across the capsule: for axis 1 these are 2 and 0. The larger of their scales
    // sets the radius.
    const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
    ColliderShape shape;
    shape.kind = ColliderShapeKind::Capsule;
    shape.axis = axis;
    shape.center = Pick(center, acceptedCenter_, kAnyFinite) * s;
    shape.radius = Pick(radius, acceptedRadius_, 0.0f) * MaxAbs(s[o1], s[o2]);
    const float length = Pick(height, acceptedHeight_, 0.0f) * std::abs(s[axis]);
    // Height includes both round caps: height 2 with radius 0.5 leaves a half height of 0.5.
    // Height 0.5 would give -0.25, so it is clamped to 0 and the capsule becomes a sphere of that
    // radius.
    shape.halfHeight = std::max(0.0f, length * 0.5f - shape.radius);
    return shape;
}

}  // namespace ridge
