#pragma once
// Template members of Component and Entity (included at the end of entity.h).

#include "engine/reflect/type_registry.h"

namespace ridge {

namespace detail {

/// `c` as a T when it is one (subclasses included), else nullptr. Component classes are
/// matched by their registry description, which remembers each answer; other types (interfaces
/// a component may implement) fall back to a dynamic cast.
template <typename T>
T* AsKind(Component& c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        if (const ComponentType* own = c.Type())
            return own->IsKindOf(TypeRegistry::Of<T>(), c) ? static_cast<T*>(&c) : nullptr;
    }
    return dynamic_cast<T*>(&c);
}

}  // namespace detail

template <typename T>
T* Entity::Get() const {
    for (const auto& c : components_)
        if (!c->destroying_)
            if (T* t = detail::AsKind<T>(*c)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> Entity::GetAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroying_)
            if (T* t = detail::AsKind<T>(*c)) out.push_back(t);
    return out;
}

template <typename T>
T* Entity::GetInChildren(bool includeInactive) const {
    // The check covers ancestors too, so starting below an inactive parent finds nothing. Each
    // recursive call repeats it, which cuts off inactive subtrees.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = Get<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->entity().GetInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> Entity::GetAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    auto mine = GetAll<T>();
    out.insert(out.end(), mine.begin(), mine.end());
    for (Transform* child : transform_->children()) {
        auto sub = child->entity().GetAllInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <typename T>
T* Entity::GetInParent() const {
    // Begins with this entity and takes the nearest match; active flags are not consulted.
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->entity().Get<T>()) return c;
    return nullptr;
}

template <typename T>
T& Entity::Add() {
    static_assert(std::is_base_of_v<Component, T>, "Add<T> needs a component type");
    const ComponentType& type = TypeRegistry::Of<T>();
    // The downcast is valid because Attach returns the very object made here.
    return static_cast<T&>(Attach(std::make_unique<T>(), &type, type.hooks));
}

template <typename T>
T* Component::Get() const { return entity_->Get<T>(); }
template <typename T>
T* Component::GetInChildren(bool includeInactive) const {
    return entity_->GetInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetInParent() const { return entity_->GetInParent<T>(); }
template <typename T>
std::vector<T*> Component::GetAll() const { return entity_->GetAll<T>(); }
template <typename T>
T& Component::Add() const { return entity_->Add<T>(); }

}  // namespace ridge
