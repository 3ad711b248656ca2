#pragma once
/// Identity of engine objects (entities and components) and the generational registry behind
/// `Ref<T>`.
///
/// Every object gets a slot index and a generation when it is created. Destroying the object bumps
/// the slot's generation, so every id that still names it reads as dead from then on, even after
/// the slot is reused.

#include <cstdint>
#include <functional>

namespace ridge {

/// A generational id: slot index plus generation. Generation 0 is never issued, so a
/// default-constructed id is null.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
    /// Packs the id into 64 bits (for maps and logging).
    std::uint64_t Packed() const { return (std::uint64_t{generation} << 32) | index; }
};

class Object;

/// The process-wide table of live objects. Main thread only.
class ObjectRegistry {
public:
    /// The live object with this id, or nullptr when it was destroyed or never existed.
    static Object* Find(ObjectId id);
    /// Number of live objects (for leak checks in tests).
    static std::size_t LiveCount();

    /// Takes a slot for an object that does not exist yet; the next object constructed inside a
    /// ReservedIdScope for this id gets it. Until then the id reads as dead.
    static ObjectId Reserve();
    /// Frees a reserved slot that was never used.
    static void Release(ObjectId id);

private:
    friend class Object;
    friend class ReservedIdScope;
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
};

/// Base of everything a `Ref` can point at. Not copyable as an identity: a copy is a new object
/// with a new id.
class Object {
public:
    virtual ~Object();
    Object(const Object&) : id_(ObjectRegistry::Register(this)) {}
    Object& operator=(const Object&) { return *this; }

    /// This object's id; stays the same for its whole life.
    ObjectId Id() const { return id_; }

protected:
    Object() : id_(ObjectRegistry::Register(this)) {}

private:
    ObjectId id_;
};

/// While alive, the next Object constructed takes the reserved id instead of a fresh one.
class ReservedIdScope {
public:
    explicit ReservedIdScope(ObjectId reserved);
    ~ReservedIdScope();
    ReservedIdScope(const ReservedIdScope&) = delete;
    ReservedIdScope& operator=(const ReservedIdScope&) = delete;

private:
    ObjectId previous_;
};

/// While alive, copies of `Ref`s whose target is a key of the map are redirected to the mapped
/// object. `World::Spawn` uses it so references inside a copied tree point into the copy.
class RefRemapScope {
public:
    using Lookup = std::function<ObjectId(ObjectId)>;
    explicit RefRemapScope(Lookup lookup);
    ~RefRemapScope();
    RefRemapScope(const RefRemapScope&) = delete;
    RefRemapScope& operator=(const RefRemapScope&) = delete;

    /// The id a copied reference should hold: the mapped id inside a scope, else `id` itself.
    static ObjectId Remap(ObjectId id);

private:
    Lookup lookup_;
    RefRemapScope* outer_;
};

}  // namespace ridge
