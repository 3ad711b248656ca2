/*
 * Keeps an entity's local position, rotation and scale and works out its world values from them on
 * demand. A setter refuses non-finite input, stores the local value and calls MarkDirty, which
 * flags the subtree; the next world read runs RefreshWorld, which brings the parent up to date
 * first. World setters convert into the parent's space and end in the local setters. The hierarchy
 * part keeps parent_ and children_ in step, while the World holds the list of roots and takes over
 * scene and activation changes from SetParent.
 */
#include "engine/core/transform.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace ridge {
namespace {

bool RefuseNonFinite(const Transform& t, const char* what, bool finite) {
    if (finite) return false;
    Log::Error("transform of '{}': refused a non-finite {}; it keeps its previous value",
               t.entity().name, what);
    return true;
}

}  // namespace

// Only the local pose is copied. The copy starts with no parent, no children, no root slot and
// dirty world values, so it still has to be linked into a hierarchy.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

// The early return keeps repeated writes cheap: until a world read clears the flag, later writes
// touch only this transform. It relies on RefreshWorld cleaning a parent before its child, so that
// no clean transform sits below a dirty one.
void Transform::MarkDirty() {
    ++poseVersion_;
    if (dirty_) return;  // a dirty transform's descendants are dirty already
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    if (RefuseNonFinite(*this, "local position", math::IsFinite(p))) return;
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    if (RefuseNonFinite(*this, "local rotation", math::IsFinite(q))) return;
    // Stored rotations are kept at unit length: (2, 0, 0, 0) has length 2 and is stored as (1, 0,
    // 0, 0). Near zero there is no direction to keep, so the division is not attempted.
    const float len = glm::length(q);
    if (len < math::kEpsilon) {
        Log::Error("transform of '{}': refused a zero quaternion as rotation", entity().name);
        return;
    }
    localRotation_ = q / len;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    if (RefuseNonFinite(*this, "local scale", math::IsFinite(s))) return;
    localScale_ = s;
    MarkDirty();
}

void Transform::RefreshWorld() const {
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    if (parent_) {
        // The next two lines read the parent's cached fields directly, so this call has to stay
        // first.
        world_ = parent_->localToWorldMatrix() * local;  // brings the parent's values up to date
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

const Mat4& Transform::localToWorldMatrix() const {
    if (dirty_) RefreshWorld();
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
    if (dirty_) RefreshWorld();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    if (dirty_) RefreshWorld();
    return worldScale_;
}

void Transform::SetPosition(Vec3 p) {
    if (RefuseNonFinite(*this, "position", math::IsFinite(p))) return;
    // With a parent at (10, 0, 0), unrotated and scaled by 2, the world position (14, 0, 0)
    // becomes the local (2, 0, 0). SetLocalPosition checks the converted value again.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    if (RefuseNonFinite(*this, "rotation", math::IsFinite(q))) return;
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(Vec3 direction) {
    if (glm::length(direction) < math::kEpsilon) return;
    SetRotation(math::LookRotation(direction, math::kUp));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

Vec3 Transform::InverseTransformDirection(Vec3 world) const {
    return glm::inverse(rotation()) * world;
}

Vec3 Transform::TransformVector(Vec3 local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 0.0f));
}

Vec3 Transform::InverseTransformVector(Vec3 world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 0.0f));
}

void Transform::Translate(Vec3 delta, Space space) {
    if (RefuseNonFinite(*this, "translation", math::IsFinite(delta))) return;
    SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    if (RefuseNonFinite(*this, "rotation angle", math::IsFinite(eulerDegrees))) return;
    const Quat q = math::FromEuler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat q = math::AngleAxis(degrees, axis);
    // The offset from the point is rotated and added back: turning (3, 0, 0) by 180 degrees about
    // the y axis through (1, 0, 0) makes the offset (2, 0, 0) into (-2, 0, 0), which lands on (-1,
    // 0, 0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 point, Vec3 worldUp) {
    const Vec3 dir = point - position();
    if (!math::IsFinite(dir) || glm::length(dir) < math::kEpsilon) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

// ---------------------------------------------------------------- hierarchy

void Transform::DetachFromParent() {
    if (parent_) {
        // From the back: the children removed most often are the latest added.
        auto& siblings = parent_->children_;
        const auto it = std::find(siblings.rbegin(), siblings.rend(), this);
        if (it != siblings.rend()) siblings.erase(std::next(it).base());
        parent_ = nullptr;
    } else {
        entity().world().RootRemove(*this);
    }
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    // IsChildOf counts the transform itself, so it cannot be made its own parent either.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent: '{}' cannot become a child of its own descendant '{}'",
                   entity().name, parent->entity().name);
        return;
    }
    // The world pose has to be read while the old parent is still linked; afterwards it would be
    // derived from the new one.
    const Vec3 p = position();
    const Quat q = rotation();
    const Vec3 s = lossyScale();
    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        entity().world().MoveToScene(entity(), parent->entity().scene());
    } else {
        entity().world().RootAdd(*this);
    }
    dirty_ = false;  // force the walk below to reach every descendant
    MarkDirty();
    if (keepWorld) {
        SetPosition(p);
        SetRotation(q);
        const Vec3 ps = parent ? parent->lossyScale() : Vec3(1.0f);
        // Local scale is world scale over parent scale, so 6 under a parent of 2 gives 3. Where
        // the parent's scale is about 0, the world value is kept undivided.
        auto safeDiv = [](float a, float b) { return std::abs(b) < math::kEpsilon ? a : a / b; };
        SetLocalScale({safeDiv(s.x, ps.x), safeDiv(s.y, ps.y), safeDiv(s.z, ps.z)});
    }
    // The new parent may be active where the old one was not, or the reverse, so OnEnable or
    // OnDisable can run before SetParent returns.
    entity().world().RefreshActivation(entity());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform& Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount())
        throw IndexOutOfRange("GetChild(" + std::to_string(i) + ") on '" + entity().name +
                              "', which has " + std::to_string(childCount()) + " children");
    return *children_[static_cast<std::size_t>(i)];
}

// At each level the first child with the wanted name is taken, with no return to later ones of the
// same name. An empty path gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    Transform* at = nullptr;
    const std::vector<Transform*>* level = &children_;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        auto it = std::find_if(level->begin(), level->end(),
                               [&](const Transform* c) { return c->entity().name == part; });
        if (it == level->end()) return nullptr;
        at = *it;
        level = &at->children_;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : entity().world().Roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->children_;
        std::erase(list, this);
        // The index counts the list without this transform: moving A to 2 in [A, B, C] first
        // leaves [B, C], then inserts at its end.
        const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
    } else {
        World& w = entity().world();
        w.RootRemove(*this);
        w.RootAdd(*this, index);
    }
}

// For the first child of the second child of the root in slot 4, the walk up collects 0, 1, 4,
// reversed to {4, 1, 0}. An ancestor's key is a prefix of it and so compares smaller.
std::vector<std::uint32_t> Transform::SceneOrderKey() const {
    std::vector<std::uint32_t> key;
    for (const Transform* t = this; t; t = t->parent_) {
        if (const Transform* p = t->parent_) {
            const auto& siblings = p->children_;
            key.push_back(static_cast<std::uint32_t>(
                std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
        } else {
            // Root slots keep the roots' order while the world's root list has holes.
            key.push_back(static_cast<std::uint32_t>(t->rootSlot_));
        }
    }
    std::reverse(key.begin(), key.end());
    return key;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

}  // namespace ridge
