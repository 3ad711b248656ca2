#pragma once
/// `Ref<T>`: a generational handle to an entity or a component.
///
/// A Ref reads as null once its target is destroyed; using it then throws MissingReference.
/// Game code keeps Refs, never raw pointers, across frames and across a `co_await`.

#include "engine/core/errors.h"
#include "engine/core/object.h"

#include <string>
#include <type_traits>

namespace ridge {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// A reference to `object` (nullptr gives a null Ref).
    Ref(T* object) : id_(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
    Ref(T& object) : id_(static_cast<const Object&>(object).Id()) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : id_(RefRemapScope::Remap(other.Id())) {}

    /// Copies inside World::Spawn are redirected into the spawned copy.
    Ref(const Ref& other) : id_(RefRemapScope::Remap(other.id_)) {}
    Ref& operator=(const Ref& other) {
        id_ = RefRemapScope::Remap(other.id_);
        return *this;
    }

    /// The target, or nullptr when the Ref is null or its target was destroyed.
    T* Get() const { return static_cast<T*>(ObjectRegistry::Find(id_)); }
    /// The target; throws MissingReference when there is none.
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }

    /// True while the target is alive.
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }

    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    T& Checked() const {
        T* p = Get();
        if (!p)
            throw MissingReference(id_ ? "the referenced object was destroyed"
                                       : "the reference was never set");
        return *p;
    }

    ObjectId id_;
};

}  // namespace ridge
