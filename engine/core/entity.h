#pragma once
/// `Entity`: a scene object with a name, a tag, a layer, an active flag, a transform and
/// components. Entities are created and destroyed through the World.

#include "engine/core/component.h"
#include "engine/core/transform.h"

#include <fmt/core.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ridge {

class World;
class Entity;

/// An object's tag. It reads like a string and is assigned like one; assigning it keeps the
/// world's tag index (behind FindWithTag and FindAllWithTag) current.
class EntityTag {
public:
    /// The tag of `owner`, empty (untagged); it lives and dies with its owner.
    explicit EntityTag(Entity& owner) : owner_(&owner) {}
    EntityTag(const EntityTag&) = delete;
    /// Sets the tag text ("" untags) and moves the owner to that tag in the world's index.
    EntityTag& operator=(std::string_view value);
    /// Takes the other object's tag text (the owner stays).
    EntityTag& operator=(const EntityTag& other) { return *this = std::string_view(other.value_); }

    /// The tag text ("" when untagged).
    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    operator std::string_view() const { return value_; }
    /// True when untagged.
    bool empty() const { return value_.empty(); }
    const char* c_str() const { return value_.c_str(); }
    /// Compares the tag text.
    friend bool operator==(const EntityTag& a, std::string_view b) { return a.value_ == b; }
    /// Writes the tag text.
    friend std::ostream& operator<<(std::ostream& out, const EntityTag& tag);

private:
    Entity* owner_;
    std::string value_;
};

/// Identifies the scene an entity belongs to (0: created by code outside any scene load).
using SceneHandle = std::uint32_t;

class Entity final : public Object {
public:
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    /// The object's name (need not be unique).
    std::string name;
    /// The object's tag (one per object; empty = untagged).
    EntityTag tag{*this};

    /// Layer 0..31 for collision and culling masks.
    int layer() const { return layer_; }
    /// Sets the layer; values outside 0..31 are refused with a logged error.
    void SetLayer(int layer);

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all ancestors active: only such objects run and are found.
    bool activeInHierarchy() const;
    /// Switches the object on or off; OnEnable/OnDisable (and a first OnCreate) follow at once
    /// for it and its descendants.
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    World& world() const { return *world_; }
    SceneHandle scene() const { return scene_; }
    /// True once Destroy was requested (the object goes away at the end of the frame).
    bool IsDestroying() const { return destroying_; }

    template <typename T> T* Get() const;
    template <typename T> T* GetInChildren(bool includeInactive = false) const;
    template <typename T> T* GetInParent() const;
    template <typename T> std::vector<T*> GetAll() const;
    template <typename T> std::vector<T*> GetAllInChildren(bool includeInactive = false) const;
    /// Adds a component of type T. On an active object OnCreate and OnEnable run at once.
    template <typename T> T& Add();
    /// Adds a component through its type description (the scene loader's path).
    Component& AddComponent(const ComponentType& type);

    /// Every component in order; the transform first.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Comparing tags (the usual way game code tests what it touched).
    bool CompareTag(std::string_view t) const { return tag == t; }

private:
    friend class World;
    friend class Transform;
    Entity(World& world, std::string entityName, SceneHandle scene);
    Component& Attach(std::unique_ptr<Component> component, const ComponentType* type,
                      std::uint32_t hooks);

    World* world_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    SceneHandle scene_ = 0;
    std::size_t worldIndex_ = 0;  // position in World::entities_
    std::size_t tagSlot_ = 0;     // position in the world's index entry for its tag
};

}  // namespace ridge

/// Tags print as their text (with fmt/format.h, as Log does).
template <>
struct fmt::formatter<ridge::EntityTag> : fmt::formatter<std::string_view> {
    template <typename Context>
    auto format(const ridge::EntityTag& tag, Context& ctx) const {
        return fmt::formatter<std::string_view>::format(std::string_view(tag.str()), ctx);
    }
};

#include "engine/core/entity_inl.h"
