/*
 * Hands out object ids from a slot table and resolves them back to pointers. Constructing an
 * Object registers it, either in a fresh slot or under the id left pending by a ReservedIdScope,
 * and its destructor frees the slot for reuse. The pending id and the current remap scope are
 * process-wide values that the scope classes save and restore, so scopes must end in reverse order
 * of creation.
 */
#include "engine/core/object.h"

#include <utility>
#include <vector>

namespace ridge {
namespace {

struct Slot {
    // Null while the slot is free or only reserved, which is why Find returns nullptr for a
    // reserved id.
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> free;
    // Includes reservations, since Reserve raises it before an object exists.
    std::size_t live = 0;
};

Registry& Table() {
    static Registry r;
    return r;
}

ObjectId& PendingId() {
    static ObjectId id;
    return id;
}

RefRemapScope*& CurrentRemap() {
    static RefRemapScope* scope = nullptr;
    return scope;
}

}  // namespace

Object* ObjectRegistry::Find(ObjectId id) {
    if (!id) return nullptr;
    auto& t = Table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

std::size_t ObjectRegistry::LiveCount() { return Table().live; }

ObjectId ObjectRegistry::Register(Object* object) {
    auto& t = Table();
    // Taking the pending id also clears it, so a second object built in the same scope gets a
    // fresh slot.
    if (ObjectId pending = std::exchange(PendingId(), ObjectId{}); pending) {
        t.slots[pending.index].object = object;
        return pending;
    }
    const ObjectId id = Reserve();
    t.slots[id.index].object = object;
    return id;
}

ObjectId ObjectRegistry::Reserve() {
    auto& t = Table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = nullptr;
    ++t.live;
    return {index, t.slots[index].generation};
}

void ObjectRegistry::Release(ObjectId id) { Unregister(id); }

void ObjectRegistry::Unregister(ObjectId id) {
    auto& t = Table();
    // A stale or repeated release stops here; otherwise the index would enter the free list twice
    // and two objects could share a slot.
    if (id.index >= t.slots.size() || t.slots[id.index].generation != id.generation) return;
    Slot& s = t.slots[id.index];
    s.object = nullptr;
    // Generation 0 is reserved for null ids; skip it when the counter wraps.
    if (++s.generation == 0) s.generation = 1;
    // Slot 3 released at generation 1 is next issued as {3, 2}, so an old {3, 1} fails the
    // comparison in Find.
    t.free.push_back(id.index);
    --t.live;
}

Object::~Object() { ObjectRegistry::Unregister(id_); }

ReservedIdScope::ReservedIdScope(ObjectId reserved) : previous_(PendingId()) {
    PendingId() = reserved;
}

ReservedIdScope::~ReservedIdScope() {
    // A reservation nobody consumed stays reserved; the caller releases it.
    PendingId() = previous_;
}

RefRemapScope::RefRemapScope(Lookup lookup) : lookup_(std::move(lookup)), outer_(CurrentRemap()) {
    CurrentRemap() = this;
}

RefRemapScope::~RefRemapScope() { CurrentRemap() = outer_; }

ObjectId RefRemapScope::Remap(ObjectId id) {
    RefRemapScope* scope = CurrentRemap();
    // Only the innermost scope is asked, and its answer is used as it stands.
    return scope ? scope->lookup_(id) : id;
}

}  // namespace ridge
