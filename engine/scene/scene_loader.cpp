#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/reflect/name_match.h"
#include "engine/scene/scene_builder.h"

#include <fmt/format.h>

#include <algorithm>

namespace ridge {
namespace scene_detail {
namespace {

/// "found <what>; valid: <valid>" for a JSON value.
std::string Found(const json& value, std::string_view valid) {
    return fmt::format("found {}; valid: {}", JsonView(value).Describe(), valid);
}

std::vector<std::string_view> RegisteredNames() {
    std::vector<std::string_view> names;
    for (const ComponentType* t : TypeRegistry::All())
        names.push_back(t->name);
    return names;
}

const json* Find(const json& node, std::string_view key) {
    const auto& obj = node.get_ref<const json::object_t&>();
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &it->second;
}

}  // namespace

std::string Shown(std::string_view text) {
    constexpr std::size_t kLimit = 64;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == kLimit) return out + "...";
        const auto u = static_cast<unsigned char>(text[i]);
        out += (u < 0x20 || u == 0x7f) ? '?' : text[i];
    }
    return out;
}

std::string JoinPath(const std::string& parent, std::string_view name) {
    return parent.empty() ? std::string(name) : parent + "/" + std::string(name);
}

bool IdKey(const json& value, std::string& key) {
    if (value.is_string()) {
        key = value.get<std::string>();
        return !key.empty() && key.size() <= 200;
    }
    if (value.is_number_integer() || value.is_number_unsigned()) {
        key = value.dump();
        return true;
    }
    return false;
}

void SceneBuilder::Report(const Scope& scope, std::string object, std::string component,
                          std::string field, std::string message) {
    Problem p;
    p.file = scope.doc ? scope.doc->label : std::string();
    p.object = std::move(object);
    p.component = std::move(component);
    p.field = std::move(field);
    p.message = std::move(message);
    p.context = scope.context;
    problems_.Add(std::move(p));
}

bool SceneBuilder::CheckKeys(const json& node, std::initializer_list<std::string_view> valid,
                             std::string_view what, Scope& scope, const std::string& path,
                             std::string_view component) {
    bool ok = true;
    for (const auto& [key, value] : node.get_ref<const json::object_t&>()) {
        if (std::find(valid.begin(), valid.end(), key) != valid.end()) continue;
        const std::vector<std::string_view> names(valid.begin(), valid.end());
        Report(scope, path, std::string(component), {},
               fmt::format("unknown key '{}' in {}{}; valid keys: {}", Shown(key), what,
                           DidYouMean(key, names), JoinNames(names)));
        ok = false;
    }
    return ok;
}

std::vector<Entity*> SceneBuilder::BuildFile(const SceneDocument& doc, Transform* parent) {
    Scope scope;
    scope.doc = &doc;
    if (doc.kind == SceneDocument::Kind::Prefab) scope.prefabChain.push_back(doc.name);
    BuildScope(scope, parent, 0);
    return scope.tops;
}

void SceneBuilder::BuildScope(Scope& scope, Transform* parent, int depth) {
    const json& root = *scope.doc->root;
    if (!root.is_object()) {
        Report(scope, {}, {}, {}, Found(root, "a record {\"objects\": [...]}"));
        return;
    }
    CheckKeys(root, {"objects"}, "the file", scope, {});
    const json* objects = Find(root, "objects");
    if (!objects) {
        Report(scope, {}, {}, {}, "the file has no \"objects\" list");
        return;
    }
    if (!objects->is_array()) {
        Report(scope, {}, {}, "objects", Found(*objects, "a list of objects"));
        return;
    }
    const bool prefab = scope.doc->kind == SceneDocument::Kind::Prefab;
    if (prefab && objects->size() != 1)
        Report(
            scope, {}, {}, "objects",
            fmt::format("a prefab holds exactly one top-level object, its root; found {}{}",
                        objects->size(), objects->size() > 1 ? " (only the first is used)" : ""));
    for (std::size_t i = 0; i < objects->size(); ++i) {
        if (prefab && i > 0) break;
        if (Entity* e = BuildObject((*objects)[i], parent, scope, {}, i, depth))
            scope.tops.push_back(e);
    }
    Resolve(scope);
}

bool SceneBuilder::CountObject(Scope& scope, const std::string& path) {
    if (objects_ >= kMaxObjectsPerLoad) {
        if (!budgetReported_)
            Report(scope, path, {}, {},
                   fmt::format("the load would make more than {} objects; the rest is left out",
                               kMaxObjectsPerLoad));
        budgetReported_ = true;
        return false;
    }
    ++objects_;
    return true;
}

Entity* SceneBuilder::BuildObject(const json& node, Transform* parent, Scope& scope,
                                  const std::string& parentPath, std::size_t index, int depth) {
    if (!node.is_object()) {
        Report(scope, JoinPath(parentPath, fmt::format("[{}]", index)), {}, {},
               Found(node, "an object record {\"name\": ..., \"components\": [...]}"));
        return nullptr;
    }
    if (depth >= kMaxObjectDepth) {
        Report(scope, parentPath, {}, {},
               fmt::format("objects are nested deeper than {} levels; the object at index {} "
                           "and everything below it are left out",
                           kMaxObjectDepth, index));
        return nullptr;
    }
    if (Find(node, "prefab")) return BuildInstance(node, parent, scope, parentPath, depth);

    std::string name = "Object";
    if (const json* n = Find(node, "name")) {
        if (n->is_string())
            name = n->get<std::string>();
        else
            Report(scope, JoinPath(parentPath, name), {}, "name", Found(*n, "a string"));
    }
    const std::string path = JoinPath(parentPath, name);
    CheckKeys(node, {"name", "id", "tag", "layer", "active", "transform", "components", "children"},
              "an object", scope, path);
    if (!CountObject(scope, path)) return nullptr;
    Entity& e = world_.CreateEntity(name, parent, scene_);
    ApplyObjectKeys(e, node, scope, path);
    if (const json* id = Find(node, "id")) RegisterId(*id, e, scope, path, {});
    BuildContents(e, node, scope, path, depth);
    return &e;
}

Entity* SceneBuilder::BuildInstance(const json& node, Transform* parent, Scope& scope,
                                    const std::string& parentPath, int depth) {
    const json& prefabValue = *Find(node, "prefab");
    std::string given;  // the name the instance sets, if any
    const json* nameValue = Find(node, "name");
    if (nameValue && nameValue->is_string()) given = nameValue->get<std::string>();
    std::string prefab = prefabValue.is_string() ? prefabValue.get<std::string>() : std::string();
    std::string path =
        JoinPath(parentPath, given.empty() ? (prefab.empty() ? "Object" : prefab) : given);
    CheckKeys(node,
              {"prefab", "name", "id", "tag", "layer", "active", "transform", "overrides",
               "components", "children"},
              "a prefab instance", scope, path);
    if (nameValue && !nameValue->is_string())
        Report(scope, path, {}, "name", Found(*nameValue, "a string"));

    std::shared_ptr<const SceneDocument> doc;
    if (!prefabValue.is_string()) {
        Report(scope, path, {}, "prefab", Found(prefabValue, "a prefab name"));
    } else if (std::string why = CheckPrefabName(prefab); !why.empty()) {
        Report(scope, path, {}, "prefab",
               fmt::format("prefab name '{}' is refused: {} (prefabs are looked up only inside "
                           "content/prefabs/)",
                           Shown(prefab), why));
    } else if (std::find(scope.prefabChain.begin(), scope.prefabChain.end(), prefab) !=
               scope.prefabChain.end()) {
        std::string chain;
        for (const auto& p : scope.prefabChain)
            chain += p + " -> ";
        Report(scope, path, {}, "prefab",
               fmt::format("prefab '{}' would contain itself: {}{}", prefab, chain, prefab));
    } else if (static_cast<int>(scope.prefabChain.size()) >= kMaxPrefabNesting) {
        Report(scope, path, {}, "prefab",
               fmt::format("prefab instances are nested deeper than {} levels", kMaxPrefabNesting));
    } else {
        Problem err;
        doc = prefabs_.Get(prefab, err);
        if (!doc) {
            std::string where = err.file.empty() ? std::string() : err.file + ": ";
            Report(scope, path, {}, "prefab",
                   fmt::format("prefab '{}' cannot be used: {}{}", prefab,
                               err.message.find("content/") != std::string::npos ? "" : where,
                               err.message));
        }
    }

    Entity* root = nullptr;
    if (doc) {
        Scope inner;
        inner.doc = doc.get();
        inner.context = fmt::format("in the instance '{}' of {}", path, scope.doc->label);
        if (!scope.context.empty()) inner.context += ", " + scope.context;
        inner.prefabChain = scope.prefabChain;
        inner.prefabChain.push_back(prefab);
        BuildScope(inner, parent, depth);
        if (!inner.tops.empty()) root = inner.tops.front();
    }
    const bool placeholder = root == nullptr;
    if (placeholder) {
        // Keep the object so that paths through it and its own contents still work.
        if (!CountObject(scope, path)) return nullptr;
        root = &world_.CreateEntity(given.empty() ? (prefab.empty() ? "Object" : prefab) : given,
                                    parent, scene_);
    } else if (!given.empty()) {
        root->name = given;
    }
    path = JoinPath(parentPath, root->name);
    ApplyObjectKeys(*root, node, scope, path);
    if (const json* id = Find(node, "id")) RegisterId(*id, *root, scope, path, {});
    if (const json* overrides = Find(node, "overrides"); overrides && !placeholder)
        ApplyOverrides(*root, *overrides, scope, path, prefab);
    BuildContents(*root, node, scope, path, depth);
    return root;
}

void SceneBuilder::BuildContents(Entity& e, const json& node, Scope& scope, const std::string& path,
                                 int depth) {
    if (const json* components = Find(node, "components")) {
        if (!components->is_array()) {
            Report(scope, path, {}, "components", Found(*components, "a list of components"));
        } else {
            for (std::size_t i = 0; i < components->size(); ++i)
                BuildComponent(e, (*components)[i], scope, path, i);
        }
    }
    if (const json* children = Find(node, "children")) {
        if (!children->is_array()) {
            Report(scope, path, {}, "children", Found(*children, "a list of objects"));
        } else {
            for (std::size_t i = 0; i < children->size(); ++i)
                BuildObject((*children)[i], &e.transform(), scope, path, i, depth + 1);
        }
    }
}

void SceneBuilder::BuildComponent(Entity& e, const json& node, Scope& scope,
                                  const std::string& path, std::size_t index) {
    const std::string label = fmt::format("components[{}]", index);
    if (!node.is_object()) {
        Report(scope, path, label, {},
               Found(node, "a component record {\"type\": ..., \"fields\": {...}}"));
        return;
    }
    const json* typeValue = Find(node, "type");
    if (!typeValue) {
        Report(scope, path, label, {}, "the component has no \"type\"");
        return;
    }
    if (!typeValue->is_string()) {
        Report(scope, path, label, "type", Found(*typeValue, "a component type name"));
        return;
    }
    const std::string typeName = typeValue->get<std::string>();
    const ComponentType* type = TypeRegistry::Find(typeName);
    if (!type) {
        Report(scope, path, label, {},
               fmt::format("unknown component type '{}'{}", Shown(typeName),
                           DidYouMean(typeName, RegisteredNames())));
        return;
    }
    CheckKeys(node, {"type", "id", "enabled", "fields"}, "a component", scope, path, type->name);
    if (type->type == std::type_index(typeid(Transform))) {
        Report(scope, path, type->name, {},
               "the transform is part of every object; set it with the object's \"transform\" key");
        return;
    }
    if (!type->create) {
        Report(scope, path, type->name, {},
               "this component type cannot be created from a file (it is abstract or has no "
               "default constructor)");
        return;
    }
    Component* c = nullptr;
    try {
        c = &e.AddComponent(*type);
    } catch (const std::exception& ex) {
        Report(scope, path, type->name, {},
               fmt::format("creating the component failed: {}", ex.what()));
        return;
    }
    if (const json* enabled = Find(node, "enabled")) {
        FieldReader reader(*this, scope, path, type->name, "enabled", {});
        bool on = true;
        if (codecs::Bool()->Read(JsonView(*enabled), &on, reader)) {
            if (auto* b = dynamic_cast<Behaviour*>(c))
                b->SetEnabled(on);
            else
                reader.Problem(type->name + " has no enabled switch (only behaviours have one)");
        }
    }
    if (const json* id = Find(node, "id")) RegisterId(*id, *c, scope, path, type->name);
    if (const json* fields = Find(node, "fields")) ReadFields(*c, *type, *fields, scope, path);
}

void SceneBuilder::ApplyObjectKeys(Entity& e, const json& node, Scope& scope,
                                   const std::string& path) {
    if (const json* tag = Find(node, "tag")) {
        FieldReader reader(*this, scope, path, {}, "tag", {});
        codecs::String()->Read(JsonView(*tag), &e.tag, reader);
    }
    if (const json* layer = Find(node, "layer")) {
        FieldReader reader(*this, scope, path, {}, "layer", {});
        std::int64_t l = 0;
        if (codecs::ReadWholeNumber(JsonView(*layer), 0, 31, l, reader))
            e.SetLayer(static_cast<int>(l));
    }
    if (const json* active = Find(node, "active")) {
        FieldReader reader(*this, scope, path, {}, "active", {});
        bool on = true;
        if (codecs::Bool()->Read(JsonView(*active), &on, reader)) e.SetActive(on);
    }
    if (const json* transform = Find(node, "transform")) ApplyTransform(e, *transform, scope, path);
}

void SceneBuilder::ApplyTransform(Entity& e, const json& node, Scope& scope,
                                  const std::string& path) {
    if (!node.is_object()) {
        Report(scope, path, {}, "transform",
               Found(node,
                     "a record {\"position\": [x, y, z], \"rotation\": [x, y, z], "
                     "\"scale\": [x, y, z]}"));
        return;
    }
    CheckKeys(node, {"position", "rotation", "scale"}, "a transform", scope, path);
    Transform& t = e.transform();
    if (const json* p = Find(node, "position")) {
        FieldReader reader(*this, scope, path, {}, "transform.position", {});
        Vec3 v;
        if (codecs::Vector3()->Read(JsonView(*p), &v, reader)) t.SetLocalPosition(v);
    }
    if (const json* r = Find(node, "rotation")) {
        FieldReader reader(*this, scope, path, {}, "transform.rotation", {});
        Quat q;
        if (codecs::Rotation()->Read(JsonView(*r), &q, reader)) t.SetLocalRotation(q);
    }
    if (const json* s = Find(node, "scale")) {
        FieldReader reader(*this, scope, path, {}, "transform.scale", {});
        Vec3 v;
        if (codecs::Vector3()->Read(JsonView(*s), &v, reader)) t.SetLocalScale(v);
    }
}

void SceneBuilder::RegisterId(const json& id, Object& target, Scope& scope, const std::string& path,
                              std::string_view component) {
    std::string key;
    if (!IdKey(id, key)) {
        Report(scope, path, std::string(component), "id",
               Found(id, "a non-empty string (up to 200 characters) or a whole number"));
        return;
    }
    const std::string owner = component.empty()
                                  ? fmt::format("object '{}'", path)
                                  : fmt::format("component {} of object '{}'", component, path);
    auto [it, fresh] = scope.idOwners.emplace(key, owner);
    if (!fresh) {
        Report(scope, path, std::string(component), "id",
               fmt::format("the id '{}' is already used by {}; ids must be unique in a file",
                           Shown(key), it->second));
        return;
    }
    scope.ids[key] = &target;
}

void SceneBuilder::ApplyOverrides(Entity& root, const json& list, Scope& scope,
                                  const std::string& path, std::string_view prefab) {
    if (!list.is_array()) {
        Report(scope, path, {}, "overrides", Found(list, "a list of overrides"));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        const std::string label = fmt::format("overrides[{}]", i);
        if (!entry.is_object()) {
            Report(scope, path, {}, label,
                   Found(entry,
                         "an override record {\"object\": ..., \"component\": ..., "
                         "\"fields\": {...}}"));
            continue;
        }
        CheckKeys(entry,
                  {"object", "component", "index", "enabled", "fields", "name", "tag", "layer",
                   "active", "transform"},
                  "an override", scope, path);
        Entity* target = &root;
        std::string targetPath = path;
        if (const json* object = Find(entry, "object")) {
            if (!object->is_string()) {
                Report(scope, path, {}, label + ".object",
                       Found(*object, "a path below the instance root (\"\" for the root)"));
                continue;
            }
            const std::string rel = object->get<std::string>();
            if (!rel.empty()) {
                std::string why;
                target = FindPath(scope, &root, rel, why);
                if (!target) {
                    Report(scope, path, {}, label + ".object",
                           fmt::format("the prefab '{}' has no object '{}' below its root: {}",
                                       prefab, Shown(rel), why));
                    continue;
                }
                targetPath = JoinPath(path, rel);
            }
        }
        const json* component = Find(entry, "component");
        const json* fields = Find(entry, "fields");
        const json* enabled = Find(entry, "enabled");
        if (component) {
            Component* c = nullptr;
            std::string typeName = component->is_string() ? component->get<std::string>() : "";
            const ComponentType* type = TypeRegistry::Find(typeName);
            std::int64_t index = 0;
            if (!component->is_string()) {
                Report(scope, targetPath, {}, label + ".component",
                       Found(*component, "a component type name"));
            } else if (!type) {
                Report(scope, targetPath, {}, label + ".component",
                       fmt::format("unknown component type '{}'{}", Shown(typeName),
                                   DidYouMean(typeName, RegisteredNames())));
            } else {
                if (const json* idx = Find(entry, "index")) {
                    FieldReader reader(*this, scope, targetPath, {}, label + ".index", {});
                    if (!codecs::ReadWholeNumber(JsonView(*idx), 0, 65535, index, reader)) continue;
                }
                std::int64_t seen = 0;
                for (const auto& owned : target->components())
                    if (type->isKind(*owned) && seen++ == index) {
                        c = owned.get();
                        break;
                    }
                if (!c)
                    Report(scope, targetPath, {}, label + ".component",
                           seen == 0 ? fmt::format("the object has no {} component", type->name)
                                     : fmt::format("the object has {} {} component(s); index {} "
                                                   "is out of range",
                                                   seen, type->name, index));
            }
            if (c && c->Type()) {
                if (enabled) {
                    FieldReader reader(*this, scope, targetPath, c->Type()->name, "enabled", {});
                    bool on = true;
                    if (codecs::Bool()->Read(JsonView(*enabled), &on, reader)) {
                        if (auto* b = dynamic_cast<Behaviour*>(c))
                            b->SetEnabled(on);
                        else
                            reader.Problem(c->Type()->name + " has no enabled switch");
                    }
                }
                if (fields) ReadFields(*c, *c->Type(), *fields, scope, targetPath);
            }
        } else if (fields || enabled) {
            Report(scope, targetPath, {}, label,
                   "\"fields\" and \"enabled\" need a \"component\" naming which one");
        }
        if (const json* name = Find(entry, "name")) {
            FieldReader reader(*this, scope, targetPath, {}, "name", {});
            codecs::String()->Read(JsonView(*name), &target->name, reader);
        }
        ApplyObjectKeys(*target, entry, scope, targetPath);
    }
}

}  // namespace scene_detail

BuildResult BuildDocument(World& world, PrefabLibrary& prefabs, const SceneDocument& doc,
                          const BuildOptions& options) {
    BuildResult result;
    World::ActivationBatch batch(world);
    const SceneHandle scene = options.parent ? options.parent->entity().scene() : options.scene;
    scene_detail::SceneBuilder builder(world, prefabs, scene, result.problems);
    result.roots = builder.BuildFile(doc, options.parent);
    result.objectCount = builder.objectCount();
    return result;
}

std::vector<std::string> PrefabsUsedBy(const SceneDocument& doc) {
    using scene_detail::json;
    std::vector<std::string> out;
    std::function<void(const json&, int)> walk = [&](const json& node, int depth) {
        if (!node.is_object() || depth >= kMaxObjectDepth) return;
        const auto& obj = node.get_ref<const json::object_t&>();
        if (auto p = obj.find("prefab"); p != obj.end() && p->second.is_string()) {
            std::string name = p->second.get<std::string>();
            if (std::find(out.begin(), out.end(), name) == out.end())
                out.push_back(std::move(name));
        }
        if (auto c = obj.find("children"); c != obj.end() && c->second.is_array())
            for (const json& child : c->second)
                walk(child, depth + 1);
    };
    if (doc.root && doc.root->is_object()) {
        const auto& obj = doc.root->get_ref<const json::object_t&>();
        if (auto it = obj.find("objects"); it != obj.end() && it->second.is_array())
            for (const json& o : it->second)
                walk(o, 0);
    }
    return out;
}

}  // namespace ridge
