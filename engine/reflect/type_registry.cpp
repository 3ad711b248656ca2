/*
 * Keeps one process-wide table of component class descriptions and finds them by C++ type, by
 * registered name or in registration order. Slot creates a description the first time its type is
 * asked for; it can be found by name only once Name has accepted it. The type map owns the
 * descriptions on the heap, so the plain pointers in the name map and the order list stay valid
 * while the maps grow.
 */
#include "engine/reflect/type_registry.h"

#include "engine/core/log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

namespace ridge {
namespace {

struct Registry {
    std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> byType;
    // The transparent comparator lets Find look up a string_view without building a std::string.
    std::map<std::string, ComponentType*, std::less<>> byName;
    std::vector<const ComponentType*> order;
};

// Built on the first call, so a registration that runs during static initialisation finds the
// table ready.
Registry& Table() {
    static Registry r;
    return r;
}

}  // namespace

// The case numbers are positions in the MethodArg variant, so reordering its alternatives means
// changing them here. Index 0, the empty argument, falls to the default.
ArgKind KindOf(const MethodArg& arg) {
    switch (arg.index()) {
        case 1: return ArgKind::Bool;
        case 2: return ArgKind::Int;
        case 3: return ArgKind::Float;
        case 4: return ArgKind::String;
        case 5: return ArgKind::Object;
        default: return ArgKind::None;
    }
}

std::string_view ArgKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "none";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
    }
    return "none";
}

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view methodName, ArgKind arg) const {
    for (const auto& m : methods)
        if (m.name == methodName && m.arg == arg) return &m;
    return nullptr;
}

bool ComponentType::HasMethodNamed(std::string_view methodName) const {
    for (const auto& m : methods)
        if (m.name == methodName) return true;
    return false;
}

// Runs the real type test once and stores the answer for IsKindOf. Growing fills the gap with 0,
// "not asked yet": an empty cache asked about index 5 becomes six entries, of which only the last
// is set.
bool ComponentType::LearnKindOf(const ComponentType& kind, const Component& c) const {
    const bool yes = kind.isKind ? kind.isKind(c) : false;
    if (kindOf_.size() <= kind.index) kindOf_.resize(kind.index + 1, 0);
    kindOf_[kind.index] = yes ? kKindYes : kKindNo;
    return yes;
}

ComponentType& TypeRegistry::Slot(std::type_index type, bool& fresh) {
    auto& t = Table();
    // For a new type operator[] inserts a null pointer, which is what marks the slot as fresh.
    auto& slot = t.byType[type];
    fresh = !slot;
    if (fresh) {
        slot = std::make_unique<ComponentType>();
        slot->type = type;
        // The map already counts the new entry, so the first description gets 1 - 1 = 0.
        slot->index = static_cast<std::uint32_t>(t.byType.size() - 1);
    }
    return *slot;
}

// Refuses a name held by another description and leaves `type` unchanged in that case. Register
// then returns before Reflect runs.
bool TypeRegistry::Name(ComponentType& type, std::string name) {
    auto& t = Table();
    auto it = t.byName.find(name);
    if (it != t.byName.end() && it->second != &type) {
        Log::Error("type registry: the name '{}' is already taken by another class; {} stays "
                   "unregistered",
                   name, type.name);
        return false;
    }
    type.name = std::move(name);
    t.byName[type.name] = &type;
    t.order.push_back(&type);
    return true;
}

const ComponentType* TypeRegistry::Find(std::string_view name) {
    auto& t = Table();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) {
    auto& t = Table();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second.get();
}

std::vector<const ComponentType*> TypeRegistry::All() { return Table().order; }

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, hence std::free as the deleter. When it fails, the
    // raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string out = status == 0 && name ? name.get() : type.name();
    // Game code reads better without the namespace.
    if (auto pos = out.rfind("::"); pos != std::string::npos) out = out.substr(pos + 2);
    // For "ridge::HeroMotor" the last "::" is at 5, so the text from 7 on, "HeroMotor", is
    // returned.
    return out;
}

}  // namespace ridge
