// Objects, components and prefab instances of scene files (field values and references are in
// scene_refs.cpp).
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/name_match.h"
#include "engine/scene/scene_builder.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace ridge {
namespace scene_detail {
namespace {

/// "found <what>; valid: <valid>".
std::string Found(JsonValue value, std::string_view valid) {
    return fmt::format("found {}; valid: {}", value.View().Describe(), valid);
}

// The views point into the names held by the registered types, so nothing is copied. The list is
// built anew on each call, which only the unknown-type reports make; a load without such mistakes
// never pays for it.
std::vector<std::string_view> RegisteredNames() {
    std::vector<std::string_view> names;
    for (const ComponentType* t : TypeRegistry::All())
        names.push_back(t->name);
    return names;
}

// These lists do two jobs: they decide which keys are accepted, and they are printed as the valid
// keys in reports. A key added here also needs a branch in SplitObject or a reader of its own;
// otherwise it is accepted and then silently ignored.
constexpr std::array<std::string_view, 8> kObjectKeys = {
    "name", "id", "tag", "layer", "active", "transform", "components", "children"};
constexpr std::array<std::string_view, 10> kInstanceKeys = {
    "prefab", "name",      "id",        "tag",        "layer",
    "active", "transform", "overrides", "components", "children"};
// The first five keys are read straight from the entry by ApplyOverrides; the last five go through
// ObjectKeys like those of an object. "id", "components" and "children" are absent, so an override
// using one gets an unknown-key report.
constexpr std::array<std::string_view, 10> kOverrideKeys = {
    "object", "component", "index", "enabled", "fields",
    "name",   "tag",       "layer", "active",  "transform"};
constexpr std::array<std::string_view, 4> kComponentKeys = {"type", "id", "enabled", "fields"};
constexpr std::array<std::string_view, 3> kTransformKeys = {"position", "rotation", "scale"};

/// Sorts the members of an object-like record into `keys` in one pass; every member whose key
/// is not in `valid` goes to `unknown` (by index).
void SplitObject(JsonValue node, std::span<const std::string_view> valid, ObjectKeys& keys,
                 std::vector<std::size_t>& unknown) {
    for (std::size_t i = 0; i < node.size(); ++i) {
        const std::string_view k = node.KeyAt(i);
        if (std::find(valid.begin(), valid.end(), k) == valid.end()) {
            // The index is kept rather than the key, because ReportUnknownKeys needs both the key
            // and the line of its value.
            unknown.push_back(i);
            continue;
        }
        const JsonValue v = node.ValueAt(i);
        if (k == "name")
            keys.name = v;
        else if (k == "id")
            keys.id = v;
        else if (k == "tag")
            keys.tag = v;
        else if (k == "layer")
            keys.layer = v;
        else if (k == "active")
            keys.active = v;
        else if (k == "transform")
            keys.transform = v;
        else if (k == "components")
            keys.components = v;
        else if (k == "children")
            keys.children = v;
        else if (k == "prefab")
            keys.prefab = v;
        else if (k == "overrides")
            keys.overrides = v;
        // override-only keys (object, component, ...) are read by ApplyOverrides itself
    }
}

}  // namespace

// Makes text from a file fit for a message: control bytes become '?', and long text is cut near 64
// bytes. A 64-byte text is shown whole; 65 ASCII bytes become the first 64 plus "...". If a
// three-byte character starts at byte 63, bytes 64 and 65 are still copied and the cut falls at
// byte 66.
std::string Shown(std::string_view text) {
    constexpr std::size_t kLimit = 64;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative,
        // pass the test for less than 0x20 and turn into '?'.
        const auto u = static_cast<unsigned char>(text[i]);
        // Cut only before the first byte of a character, so the text stays valid UTF-8.
        if (i >= kLimit && (u & 0xC0) != 0x80) return out + "...";
        out += (u < 0x20 || u == 0x7f) ? '?' : text[i];
    }
    return out;
}

// An empty parent adds no slash, so top-level names stay bare: "" and "Level" give "Level", then
// "Level" and "Door" give "Level/Door".
std::string JoinPath(const std::string& parent, std::string_view name) {
    if (parent.empty()) return std::string(name);
    std::string out;
    out.reserve(parent.size() + 1 + name.size());
    out += parent;
    out += '/';
    out += name;
    return out;
}

// Strings and whole numbers share one key space: 7 and "7" both become the key "7" and therefore
// clash in RegisterId. The limit of 200 counts bytes, not characters. On false, key may already
// hold the refused text, so callers must not use it.
bool IdKey(JsonValue value, std::string& key) {
    if (value.IsString()) {
        key = std::string(value.AsString());
        return !key.empty() && key.size() <= 200;
    }
    std::int64_t i = 0;
    if (value.IsInteger() && value.View().AsInteger(i)) {
        key = std::to_string(i);
        return true;
    }
    return false;
}

// File and context come from the scope, so a fault inside a prefab is reported against the
// prefab's own file, together with the chain of instances that led to it. Pass the scope whose
// document the line number belongs to.
void SceneBuilder::Report(const Scope& scope, int line, std::string object, std::string component,
                          std::string field, std::string message) {
    Problem p;
    p.file = scope.doc ? scope.doc->label : std::string();
    p.line = line;
    p.object = std::move(object);
    p.component = std::move(component);
    p.field = std::move(field);
    p.message = std::move(message);
    p.context = scope.context;
    problems_.Add(std::move(p));
}

// The indices in unknown must have been collected from this same node, since keys and lines are
// looked up through them. An empty list returns before the name vector is built, which keeps the
// usual case cheap.
void SceneBuilder::ReportUnknownKeys(JsonValue node, const std::vector<std::size_t>& unknown,
                                     std::span<const std::string_view> valid, std::string_view what,
                                     Scope& scope, const std::string& path,
                                     std::string_view component) {
    if (unknown.empty()) return;
    const std::vector<std::string_view> names(valid.begin(), valid.end());
    for (std::size_t i : unknown) {
        const std::string_view key = node.KeyAt(i);
        Report(scope, node.ValueAt(i).line(), path, std::string(component), {},
               fmt::format("unknown key '{}' in {}{}; valid keys: {}", Shown(key), what,
                           DidYouMean(key, names), JoinNames(names)));
    }
}

std::vector<Entity*> SceneBuilder::BuildFile(const SceneDocument& doc, Transform* parent) {
    Scope scope;
    scope.doc = &doc;
    // A prefab built directly starts the chain with its own name, so an instance of itself is
    // refused at the first level instead of after one needless expansion. A scene starts with an
    // empty chain.
    if (doc.kind == SceneDocument::Kind::Prefab) scope.prefabChain.push_back(doc.name);
    BuildScope(scope, parent, 0);
    return scope.tops;
}

// Builds one file in two phases: first all objects with their contents, then the references.
// BuildInstance calls it again with a fresh scope for each prefab, so recursion runs BuildScope,
// BuildObject, BuildInstance, BuildScope, bounded by the depth, nesting and object limits.
void SceneBuilder::BuildScope(Scope& scope, Transform* parent, int depth) {
    const JsonValue root = scope.doc->root();
    if (!root.IsRecord()) {
        Report(scope, root.line(), {}, {}, {}, Found(root, "a record {\"objects\": [...]}"));
        return;
    }
    std::vector<std::size_t> unknown;
    for (std::size_t i = 0; i < root.size(); ++i)
        if (root.KeyAt(i) != "objects") unknown.push_back(i);
    static constexpr std::array<std::string_view, 1> kFileKeys = {"objects"};
    ReportUnknownKeys(root, unknown, kFileKeys, "the file", scope, {});
    const JsonValue objects = root.Find("objects");
    // A missing "objects" key also ends up here. The line reported is that of the root, which
    // exists in both cases.
    if (!objects.IsList()) {
        Report(scope, root.line(), {}, {}, "objects", Found(objects, "a list of objects"));
        return;
    }
    const bool prefab = scope.doc->kind == SceneDocument::Kind::Prefab;
    // This only reports; the loop below does the limiting. With three objects the first is built
    // and the other two are skipped. With none, tops stays empty and BuildInstance falls back to a
    // placeholder.
    if (prefab && objects.size() != 1)
        Report(scope, objects.line(), {}, {}, "objects",
               fmt::format("a prefab holds exactly one top-level object, its root; found {}{}",
                           objects.size(), objects.size() > 1 ? " (only the first is used)" : ""));
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (prefab && i > 0) break;
        if (Entity* e = BuildObject(objects[i], parent, scope, {}, i, depth))
            scope.tops.push_back(e);
    }
    // Must come after the loop, because a reference may point to an object further down the file.
    // Nested prefabs have already resolved their own scopes by now, during BuildObject.
    Resolve(scope);
}

// Charges one object to the budget of the whole load; the counter belongs to the builder, so
// prefab contents count too. Call it before creating an entity and create nothing on false. Object
// 1,048,576 is still accepted, the next is refused, and only the first refusal is reported.
bool SceneBuilder::CountObject(Scope& scope, const std::string& path) {
    if (objects_ >= kMaxObjectsPerLoad) {
        if (!budgetReported_)
            Report(scope, 0, path, {}, {},
                   fmt::format("the load would make more than {} objects; the rest is left out",
                               kMaxObjectsPerLoad));
        budgetReported_ = true;
        return false;
    }
    ++objects_;
    return true;
}

// Checks the limits that count components and charges them when there is room in all of them. With
// a max of 3, the fourth component is refused. Limits with a cost function are left to CountCost,
// since their cost is taken from the finished component.
bool SceneBuilder::CountLimited(const ComponentType& type, Scope& scope, const std::string& path,
                                int line) {
    for (const LoadLimit* limit : type.loadLimits) {
        if (limit->cost || limited_[limit] < limit->max) continue;
        if (limitsReported_.insert(limit).second)
            Report(scope, line, path, type.name, {},
                   fmt::format("the load would make more than {} {}; the rest are left out",
                               limit->max, limit->what));
        return false;
    }
    // Charging is a separate pass so that a refusal leaves every counter untouched. In a single
    // loop, a type with two limits could use up a place in the first and then be refused by the
    // second.
    for (const LoadLimit* limit : type.loadLimits)
        if (!limit->cost) ++limited_[limit];
    return true;
}

// Charges limits by what a finished component costs. With max 100 and 70 used, a cost of 20 fits
// and makes 90; a following cost of 25 exceeds the room of 10, so trim is called with 10 and used
// becomes 100. After that the room is 0, and only components costing nothing fit.
void SceneBuilder::CountCost(Component& c, const ComponentType& type, Scope& scope,
                             const std::string& path, int line) {
    for (const LoadLimit* limit : type.loadLimits) {
        if (!limit->cost) continue;
        std::size_t& used = limited_[limit];
        // Cannot wrap below zero: used starts at zero, grows only by a cost that fits the room,
        // and is otherwise set to exactly max.
        const std::size_t room = limit->max - used;
        const std::size_t cost = limit->cost(c);
        if (cost <= room) {
            used += cost;
            continue;
        }
        if (limit->trim) limit->trim(c, room);
        used = limit->max;
        if (limitsReported_.insert(limit).second)
            Report(scope, line, path, type.name, {},
                   fmt::format("the load would make more than {} {}; this component is cut to "
                               "{} and later ones to none",
                               limit->max, limit->what, room));
    }
}

// Builds one object with everything below it, or returns nullptr when no entity was made. Only
// parents of accepted objects are passed down, so a refused object takes its whole subtree with
// it, while its siblings still load.
Entity* SceneBuilder::BuildObject(JsonValue node, Transform* parent, Scope& scope,
                                  const std::string& parentPath, std::size_t index, int depth) {
    if (!node.IsRecord()) {
        Report(scope, node.line(), JoinPath(parentPath, fmt::format("[{}]", index)), {}, {},
               Found(node, "an object record {\"name\": ..., \"components\": [...]}"));
        return nullptr;
    }
    // Top-level objects have depth 0, so depths 0 to 127 are built and 128 is refused. This also
    // bounds the recursion through BuildContents.
    if (depth >= kMaxObjectDepth) {
        Report(scope, node.line(), parentPath, {}, {},
               fmt::format("objects are nested deeper than {} levels; the object at index {} "
                           "and everything below it are left out",
                           kMaxObjectDepth, index));
        return nullptr;
    }
    // The mere presence of the key decides, not its type: {"prefab": 5} is treated as an instance,
    // and BuildInstance reports the wrong value and makes a placeholder.
    const bool instance = node.Find("prefab").present();
    ObjectKeys keys;
    std::vector<std::size_t> unknown;
    const std::span<const std::string_view> valid =
        instance ? std::span<const std::string_view>(kInstanceKeys)
                 : std::span<const std::string_view>(kObjectKeys);
    SplitObject(node, valid, keys, unknown);
    if (instance) {
        Entity* e = BuildInstance(keys, parent, scope, parentPath, depth);
        // Reported after the build because the object's path may depend on the prefab: without a
        // "name" of its own, the instance goes by the name of the prefab's root.
        if (e && !unknown.empty())
            ReportUnknownKeys(node, unknown, valid, "a prefab instance", scope,
                              JoinPath(parentPath, e->name));
        return e;
    }

    std::string_view name = "Object";
    if (keys.name.IsString()) name = keys.name.AsString();
    const std::string path = JoinPath(parentPath, name);
    if (keys.name.present() && !keys.name.IsString())
        Report(scope, keys.name.line(), path, {}, "name", Found(keys.name, "a string"));
    ReportUnknownKeys(node, unknown, valid, "an object", scope, path);
    if (!CountObject(scope, path)) return nullptr;
    Entity& e = world_.CreateEntity(std::string(name), parent, scene_);
    ApplyObjectKeys(e, keys, scope, path);
    // The object claims its id before its components and children claim theirs. When an id is used
    // twice, the first claim wins, so this order decides which one keeps it.
    if (keys.id.present()) RegisterId(keys.id, e, scope, path, {});
    BuildContents(e, keys, scope, path, depth);
    return &e;
}

// Expands a prefab and applies the instance's own keys on top. Each check that fails reports and
// leaves doc null; the instance then becomes a plain placeholder object rather than vanishing.
// Returns nullptr only when the object budget is used up.
Entity* SceneBuilder::BuildInstance(const ObjectKeys& keys, Transform* parent, Scope& scope,
                                    const std::string& parentPath, int depth) {
    const std::string given = keys.name.IsString() ? std::string(keys.name.AsString()) : "";
    const std::string prefab = keys.prefab.IsString() ? std::string(keys.prefab.AsString()) : "";
    // A provisional path for messages until the prefab is built: the given name, else the prefab
    // name, else "Object". It is replaced once the root's real name is known.
    std::string path = JoinPath(parentPath, !given.empty()    ? given
                                            : !prefab.empty() ? prefab
                                                              : std::string("Object"));
    if (keys.name.present() && !keys.name.IsString())
        Report(scope, keys.name.line(), path, {}, "name", Found(keys.name, "a string"));

    std::shared_ptr<const SceneDocument> doc;
    if (!keys.prefab.IsString()) {
        Report(scope, keys.prefab.line(), path, {}, "prefab", Found(keys.prefab, "a prefab name"));
    } else if (std::string why = CheckPrefabName(prefab); !why.empty()) {
        Report(scope, keys.prefab.line(), path, {}, "prefab",
               fmt::format("prefab name '{}' is refused: {} (prefabs are looked up only inside "
                           "content/prefabs/)",
                           Shown(prefab), why));
    } else if (std::find(scope.prefabChain.begin(), scope.prefabChain.end(), prefab) !=
               scope.prefabChain.end()) {
        std::string chain;
        for (const auto& p : scope.prefabChain)
            chain += p + " -> ";
        Report(scope, keys.prefab.line(), path, {}, "prefab",
               fmt::format("prefab '{}' would contain itself: {}{}", prefab, chain, prefab));
    } else if (static_cast<int>(scope.prefabChain.size()) >= kMaxPrefabNesting) {
        Report(scope, keys.prefab.line(), path, {}, "prefab",
               fmt::format("prefab instances are nested deeper than {} levels", kMaxPrefabNesting));
    } else {
        Problem err;
        doc = prefabs_.Get(prefab, err);
        if (!doc) {
            // A missing file reads best on its own; a broken one with the file and line.
            std::string where;
            if (err.message.find("content/") == std::string::npos && !err.file.empty())
                where = err.file + (err.line > 0 ? ":" + std::to_string(err.line) : "") + ": ";
            Report(scope, keys.prefab.line(), path, {}, "prefab",
                   fmt::format("prefab '{}' cannot be used: {}{}", prefab, where, err.message));
        }
    }

    Entity* root = nullptr;
    if (doc) {
        // The prefab gets its own scope, so its ids cannot clash with those of the outer file or
        // of another instance of the same prefab. The chain is copied, not shared, so the added
        // name disappears again when this instance is done.
        Scope inner;
        inner.doc = doc.get();
        inner.context = fmt::format("in the instance '{}' of {}", path, scope.doc->label);
        if (!scope.context.empty()) inner.context += ", " + scope.context;
        inner.prefabChain = scope.prefabChain;
        inner.prefabChain.push_back(prefab);
        // The depth is passed on without adding one, because the prefab's root takes the place of
        // the instance object instead of sitting below it.
        BuildScope(inner, parent, depth);
        if (!inner.tops.empty()) root = inner.tops.front();
    }
    const bool placeholder = root == nullptr;
    if (placeholder) {
        // Keep the object so that paths through it and its own contents still work.
        if (!CountObject(scope, path)) return nullptr;
        // The placeholder is charged to the budget just above. A real root needs no such charge
        // here, as BuildObject counted it while building the inner scope.
        root = &world_.CreateEntity(given.empty() ? (prefab.empty() ? "Object" : prefab) : given,
                                    parent, scene_);
    } else if (!given.empty()) {
        root->name = given;
    }
    path = JoinPath(parentPath, root->name);
    // The order of these steps sets who wins. The prefab root's own values are in place already,
    // the instance's keys replace them, and the overrides come last, so an override of the root
    // beats the instance's "tag".
    ApplyObjectKeys(*root, keys, scope, path);
    // Registered in the outer scope, so the file holding the instance can refer to it. An id the
    // root has in its own prefab file stays in the inner scope.
    if (keys.id.present()) RegisterId(keys.id, *root, scope, path, {});
    // Skipped for a placeholder: the objects and components the overrides name were never made,
    // and each entry would only add a follow-up report to the real fault.
    if (keys.overrides.present() && !placeholder)
        ApplyOverrides(*root, keys.overrides, scope, path, prefab);
    // Added contents come after the overrides, so an override's "index" counts only components
    // that came with the prefab, never those listed on the instance.
    BuildContents(*root, keys, scope, path, depth);
    return root;
}

// Shared by plain objects and instances. Components are added before children are built, both in
// file order. A value of the wrong type skips only its own list; the other is still built.
void SceneBuilder::BuildContents(Entity& e, const ObjectKeys& keys, Scope& scope,
                                 const std::string& path, int depth) {
    if (keys.components.present()) {
        if (!keys.components.IsList()) {
            Report(scope, keys.components.line(), path, {}, "components",
                   Found(keys.components, "a list of components"));
        } else {
            for (std::size_t i = 0; i < keys.components.size(); ++i)
                BuildComponent(e, keys.components[i], scope, path, i);
        }
    }
    if (keys.children.present()) {
        if (!keys.children.IsList()) {
            Report(scope, keys.children.line(), path, {}, "children",
                   Found(keys.children, "a list of objects"));
        } else {
            for (std::size_t i = 0; i < keys.children.size(); ++i)
                BuildObject(keys.children[i], &e.transform(), scope, path, i, depth + 1);
        }
    }
}

// Checks the record completely before creating anything, then sets enabled, id and fields in that
// order. Any early return costs only this one component; the object and its other components still
// load.
void SceneBuilder::BuildComponent(Entity& e, JsonValue node, Scope& scope, const std::string& path,
                                  std::size_t index) {
    if (!node.IsRecord()) {
        Report(scope, node.line(), path, fmt::format("components[{}]", index), {},
               Found(node, "a component record {\"type\": ..., \"fields\": {...}}"));
        return;
    }
    JsonValue typeValue, id, enabled, fields;
    std::vector<std::size_t> unknown;
    for (std::size_t i = 0; i < node.size(); ++i) {
        const std::string_view k = node.KeyAt(i);
        if (k == "type")
            typeValue = node.ValueAt(i);
        else if (k == "fields")
            fields = node.ValueAt(i);
        else if (k == "id")
            id = node.ValueAt(i);
        else if (k == "enabled")
            enabled = node.ValueAt(i);
        else
            unknown.push_back(i);
    }
    if (!typeValue.IsString()) {
        Report(scope, node.line(), path, fmt::format("components[{}]", index),
               typeValue.present() ? "type" : "",
               typeValue.present() ? Found(typeValue, "a component type name")
                                   : "the component has no \"type\"");
        return;
    }
    const std::string_view typeName = typeValue.AsString();
    const ComponentType* type = TypeRegistry::Find(typeName);
    if (!type) {
        Report(scope, typeValue.line(), path, fmt::format("components[{}]", index), {},
               fmt::format("unknown component type '{}'{}", Shown(typeName),
                           DidYouMean(typeName, RegisteredNames())));
        return;
    }
    // Reported only now because the message names the component type, which was not known while
    // the keys were being sorted.
    ReportUnknownKeys(node, unknown, kComponentKeys, "a component", scope, path, type->name);
    if (type->type == std::type_index(typeid(Transform))) {
        Report(scope, typeValue.line(), path, type->name, {},
               "the transform is part of every object; set it with the object's \"transform\" key");
        return;
    }
    if (!type->create) {
        Report(scope, typeValue.line(), path, type->name, {},
               "this component type cannot be created from a file (it is abstract or has no "
               "default constructor)");
        return;
    }
    // Asked before AddComponent, so a component over the limit is never created and does not have
    // to be removed again.
    if (!CountLimited(*type, scope, path, typeValue.line())) return;
    Component* c = nullptr;
    // An exception from creating one component becomes a problem in the list instead of ending the
    // load. Only types derived from std::exception are caught.
    try {
        c = &e.AddComponent(*type);
    } catch (const std::exception& ex) {
        Report(scope, typeValue.line(), path, type->name, {},
               fmt::format("creating the component failed: {}", ex.what()));
        return;
    }
    if (enabled.present()) {
        FieldReader reader(*this, scope, path, type->name, "enabled", enabled);
        bool on = true;
        if (codecs::Bool()->Read(enabled.View(), &on, reader)) {
            if (auto* b = dynamic_cast<Behaviour*>(c))
                b->SetEnabled(on);
            else
                reader.Problem(type->name + " has no enabled switch (only behaviours have one)");
        }
    }
    if (id.present()) RegisterId(id, *c, scope, path, type->name);
    if (fields.present()) ReadFields(*c, *type, fields, scope, path);
    // Must stay after ReadFields: the cost is computed from the component itself, which holds the
    // file's values only once its fields are read.
    CountCost(*c, *type, scope, path, typeValue.line());
}

// Serves plain objects, instances and overrides alike. A key that is absent changes nothing, which
// is how an instance without "layer" keeps the layer of its prefab's root. Name and id are not
// handled here; each caller deals with them itself.
void SceneBuilder::ApplyObjectKeys(Entity& e, const ObjectKeys& keys, Scope& scope,
                                   const std::string& path) {
    if (keys.tag.present()) {
        FieldReader reader(*this, scope, path, {}, "tag", keys.tag);
        // Reading goes into a copy that starts as the current tag, so a read that writes nothing
        // leaves the tag as it was.
        std::string tag = e.tag;
        codecs::String()->Read(keys.tag.View(), &tag, reader);
        e.tag = tag;
    }
    if (keys.layer.present()) {
        FieldReader reader(*this, scope, path, {}, "layer", keys.layer);
        std::int64_t l = 0;
        if (codecs::ReadWholeNumber(keys.layer.View(), 0, 31, l, reader))
            e.SetLayer(static_cast<int>(l));
    }
    if (keys.active.present()) {
        FieldReader reader(*this, scope, path, {}, "active", keys.active);
        bool on = true;
        if (codecs::Bool()->Read(keys.active.View(), &on, reader)) e.SetActive(on);
    }
    if (keys.transform.present()) ApplyTransform(e, keys.transform, scope, path);
}

// Each key is read and applied separately, so a bad "position" does not stop "rotation", and an
// instance giving only "position" keeps the prefab's rotation and scale. The values are local,
// relative to the parent.
void SceneBuilder::ApplyTransform(Entity& e, JsonValue node, Scope& scope,
                                  const std::string& path) {
    if (!node.IsRecord()) {
        Report(scope, node.line(), path, {}, "transform",
               Found(node,
                     "a record {\"position\": [x, y, z], \"rotation\": [x, y, z], "
                     "\"scale\": [x, y, z]}"));
        return;
    }
    Transform& t = e.transform();
    std::vector<std::size_t> unknown;
    for (std::size_t i = 0; i < node.size(); ++i) {
        const std::string_view k = node.KeyAt(i);
        const JsonValue v = node.ValueAt(i);
        if (k == "position") {
            FieldReader reader(*this, scope, path, {}, "transform.position", v);
            Vec3 p;
            if (codecs::Vector3()->Read(v.View(), &p, reader)) t.SetLocalPosition(p);
        } else if (k == "rotation") {
            FieldReader reader(*this, scope, path, {}, "transform.rotation", v);
            // The file gives Euler degrees, and the rotation codec turns them into the quaternion
            // that the transform takes.
            Quat q;
            if (codecs::Rotation()->Read(v.View(), &q, reader)) t.SetLocalRotation(q);
        } else if (k == "scale") {
            FieldReader reader(*this, scope, path, {}, "transform.scale", v);
            Vec3 s;
            if (codecs::Vector3()->Read(v.View(), &s, reader)) t.SetLocalScale(s);
        } else {
            unknown.push_back(i);
        }
    }
    ReportUnknownKeys(node, unknown, kTransformKeys, "a transform", scope, path);
}

// Records an id for an object, or for a component when component is not empty. Both kinds share
// one table per file, so an object and a component cannot have the same id.
void SceneBuilder::RegisterId(JsonValue id, Object& target, Scope& scope, const std::string& path,
                              std::string_view component) {
    std::string key;
    if (!IdKey(id, key)) {
        Report(scope, id.line(), path, std::string(component), "id",
               Found(id, "a non-empty string (up to 200 characters) or a whole number"));
        return;
    }
    const std::string owner = component.empty()
                                  ? fmt::format("object '{}'", path)
                                  : fmt::format("component {} of object '{}'", component, path);
    // emplace leaves an existing entry alone, so the first owner keeps the id and it->second still
    // names that owner in the message. The later target is built normally but cannot be reached by
    // this id.
    auto [it, fresh] = scope.idOwners.emplace(key, owner);
    if (!fresh) {
        Report(scope, id.line(), path, std::string(component), "id",
               fmt::format("the id '{}' is already used by {}; ids must be unique in a file",
                           Shown(key), it->second));
        return;
    }
    scope.ids[key] = &target;
}

// Changes objects the prefab has already built, entry by entry in list order, so a later entry
// wins over an earlier one for the same value. The scope is that of the file holding the instance,
// because the overrides are written there: their problems are reported against that file.
void SceneBuilder::ApplyOverrides(Entity& root, JsonValue list, Scope& scope,
                                  const std::string& path, std::string_view prefab) {
    if (!list.IsList()) {
        Report(scope, list.line(), path, {}, "overrides", Found(list, "a list of overrides"));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonValue entry = list[i];
        const std::string label = fmt::format("overrides[{}]", i);
        if (!entry.IsRecord()) {
            Report(scope, entry.line(), path, {}, label,
                   Found(entry,
                         "an override record {\"object\": ..., \"component\": ..., "
                         "\"fields\": {...}}"));
            continue;
        }
        ObjectKeys keys;
        std::vector<std::size_t> unknown;
        SplitObject(entry, kOverrideKeys, keys, unknown);
        ReportUnknownKeys(entry, unknown, kOverrideKeys, "an override", scope, path);
        const JsonValue object = entry.Find("object"), component = entry.Find("component"),
                        index = entry.Find("index"), enabled = entry.Find("enabled"),
                        fields = entry.Find("fields");
        // Without "object", or with an empty string, the entry applies to the instance root
        // itself.
        Entity* target = &root;
        std::string targetPath = path;
        if (object.present()) {
            if (!object.IsString()) {
                Report(scope, object.line(), path, {}, label + ".object",
                       Found(object, "a path below the instance root (\"\" for the root)"));
                continue;
            }
            const std::string_view rel = object.AsString();
            if (!rel.empty()) {
                std::string why;
                target = FindPath(scope, &root, rel, why);
                if (!target) {
                    Report(scope, object.line(), path, {}, label + ".object",
                           fmt::format("the prefab '{}' has no object '{}' below its root: {}",
                                       prefab, Shown(rel), why));
                    continue;
                }
                targetPath = JoinPath(path, rel);
            }
        }
        if (component.present()) {
            Component* c = nullptr;
            const ComponentType* type =
                component.IsString() ? TypeRegistry::Find(component.AsString()) : nullptr;
            std::int64_t which = 0;
            if (!component.IsString()) {
                Report(scope, component.line(), targetPath, {}, label + ".component",
                       Found(component, "a component type name"));
            } else if (!type) {
                Report(scope, component.line(), targetPath, {}, label + ".component",
                       fmt::format("unknown component type '{}'{}", Shown(component.AsString()),
                                   DidYouMean(component.AsString(), RegisteredNames())));
            } else {
                if (index.present()) {
                    FieldReader reader(*this, scope, targetPath, {}, label + ".index", index);
                    // A bad index drops the whole entry, including its "name", "tag" or
                    // "transform". An unknown or missing component, by contrast, is reported and
                    // those object keys are still applied below.
                    if (!codecs::ReadWholeNumber(index.View(), 0, 65535, which, reader)) continue;
                }
                std::int64_t seen = 0;
                for (const auto& owned : target->components())
                    if (type->isKind(*owned) && seen++ == which) {
                        c = owned.get();
                        break;
                    }
                if (!c)
                    Report(scope, component.line(), targetPath, {}, label + ".component",
                           seen == 0 ? fmt::format("the object has no {} component", type->name)
                                     : fmt::format("the object has {} {} component(s); index {} "
                                                   "is out of range",
                                                   seen, type->name, which));
            }
            // Fields are read by the type of the component found, not the type named in the entry;
            // the two can differ when isKind accepts more than the exact type.
            if (c && c->Type()) {
                if (enabled.present()) {
                    FieldReader reader(*this, scope, targetPath, c->Type()->name, "enabled",
                                       enabled);
                    bool on = true;
                    if (codecs::Bool()->Read(enabled.View(), &on, reader)) {
                        if (auto* b = dynamic_cast<Behaviour*>(c))
                            b->SetEnabled(on);
                        else
                            reader.Problem(c->Type()->name + " has no enabled switch");
                    }
                }
                if (fields.present()) ReadFields(*c, *c->Type(), fields, scope, targetPath, true);
            }
        } else if (fields.present() || enabled.present()) {
            Report(scope, entry.line(), targetPath, {}, label,
                   "\"fields\" and \"enabled\" need a \"component\" naming which one");
        }
        // The new name is written straight into the object. targetPath was made earlier, so
        // reports from the rest of this entry still show the old name.
        if (keys.name.present()) {
            FieldReader reader(*this, scope, targetPath, {}, "name", keys.name);
            codecs::String()->Read(keys.name.View(), &target->name, reader);
        }
        ApplyObjectKeys(*target, keys, scope, targetPath);
    }
}

}  // namespace scene_detail

BuildResult BuildDocument(World& world, PrefabLibrary& prefabs, const SceneDocument& doc,
                          const BuildOptions& options) {
    BuildResult result;
    // Opened before anything is built, so no object is activated while its fields and references
    // are incomplete. It is destroyed after the builder and after the return value is set, so
    // callbacks it starts run only once the build is finished.
    World::ActivationBatch batch(world);
    // Under a parent, the parent's scene wins over options.scene, which keeps a hierarchy within a
    // single scene.
    const SceneHandle scene = options.parent ? options.parent->entity().scene() : options.scene;
    scene_detail::SceneBuilder builder(world, prefabs, scene, result.problems);
    result.roots = builder.BuildFile(doc, options.parent);
    // Placeholders for prefabs that could not be used are included, since they are charged to the
    // same counter.
    result.objectCount = builder.objectCount();
    return result;
}

// Walks the parsed file without building or opening anything. Names are returned as written and
// not checked, so a listed prefab may still be refused or missing when the document is built.
std::vector<std::string> PrefabsUsedBy(const SceneDocument& doc) {
    std::vector<std::string> out;
    std::function<void(JsonValue, int)> walk = [&](JsonValue node, int depth) {
        // The same depth limit as in BuildObject, so prefabs that lie too deep to be built are not
        // listed, and the recursion stays bounded.
        if (!node.IsRecord() || depth >= kMaxObjectDepth) return;
        if (const JsonValue p = node.Find("prefab"); p.IsString()) {
            std::string name(p.AsString());
            // The search keeps the order of first appearance, which a sorted set would lose:
            // Arrow, Door, Arrow gives Arrow, Door.
            if (std::find(out.begin(), out.end(), name) == out.end())
                out.push_back(std::move(name));
        }
        const JsonValue children = node.Find("children");
        for (std::size_t i = 0; i < children.size(); ++i)
            walk(children[i], depth + 1);
    };
    const JsonValue objects = doc.root().Find("objects");
    for (std::size_t i = 0; i < objects.size(); ++i)
        walk(objects[i], 0);
    return out;
}

}  // namespace ridge
