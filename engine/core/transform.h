#pragma once
/// `Transform`: position, rotation and scale of an entity, and its place in the hierarchy.
///
/// Local values are relative to the parent; world values are derived and cached. Setters refuse
/// non-finite values with a logged error and leave the transform as it was.

#include "engine/core/component.h"
#include "engine/math/math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace ridge {

/// Which frame a translation or rotation is expressed in.
enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);

    // ---- local ----
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    /// Local rotation as Euler degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(math::FromEuler(degrees)); }

    // ---- world ----
    Vec3 position() const;
    Quat rotation() const;
    /// World scale as the product of the local scales (exact without skewing rotations).
    Vec3 lossyScale() const;
    /// World rotation as Euler degrees, each in [0, 360).
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 degrees) { SetRotation(math::FromEuler(degrees)); }
    /// Sets world position and rotation in one go.
    void SetPositionAndRotation(Vec3 p, Quat q);

    /// World-space unit axes of this transform.
    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }
    /// Turns the transform so forward points along `direction` (a zero direction does nothing).
    void SetForward(Vec3 direction);

    /// Local-to-world matrix (translation * rotation * scale, composed up the hierarchy).
    const Mat4& localToWorldMatrix() const;
    /// Full inverse of localToWorldMatrix, scale included.
    Mat4 worldToLocalMatrix() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    /// Rotates a direction (no scale, no translation).
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const;
    /// Transforms a vector by rotation and scale, without translation.
    Vec3 TransformVector(Vec3 local) const;
    Vec3 InverseTransformVector(Vec3 world) const;

    /// Moves by `delta`, expressed in world axes or this transform's own.
    void Translate(Vec3 delta, Space space = Space::Self);
    /// Rotates by Euler degrees about this transform's own axes or the world's.
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    /// Rotates about a world axis through a world point by degrees.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    /// Turns forward towards a world point; when the point is at the position nothing changes.
    void LookAt(Vec3 point, Vec3 worldUp = math::kUp);

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    /// Sets the parent (nullptr: a root). `keepWorld` keeps the world pose, otherwise the local
    /// values stay and the world pose follows the new parent. Refuses cycles with a logged error.
    void SetParent(Transform* parent, bool keepWorld = true);
    /// The topmost ancestor (itself for a root).
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Child at index i; throws IndexOutOfRange outside [0, childCount).
    Transform& GetChild(int i) const;
    /// Direct child with that name, or a path "a/b/c" of names; nullptr when absent.
    Transform* Find(std::string_view path) const;
    /// Position of this transform among its siblings (or among the roots).
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// True when this is `other` or one of its descendants.
    bool IsChildOf(const Transform& other) const;
    /// Where this transform stands in the scene: its position among its siblings at every
    /// level, from its root down. Comparing two keys orders transforms as a depth-first walk of
    /// the scene meets them (an ancestor before its descendants).
    std::vector<std::uint32_t> SceneOrderKey() const;
    const std::vector<Transform*>& children() const { return children_; }

    // ---- change tracking ----
    /// A number that changes whenever the world pose or scale may have changed: a write to this
    /// transform or to an ancestor, or a new parent. Taken together with a read of the world
    /// pose (or, for a root, of its local values), the same number later means the same pose.
    std::uint32_t poseVersion() const { return poseVersion_; }

private:
    friend class World;
    friend class Entity;
    void MarkDirty();
    void DetachFromParent();

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::int32_t rootSlot_ = -1;  // position in the world's root list while a root
    // World values, worked out together when first asked for after a change here or above.
    void RefreshWorld() const;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
    mutable bool dirty_ = true;
    std::uint32_t poseVersion_ = 0;
};

}  // namespace ridge
