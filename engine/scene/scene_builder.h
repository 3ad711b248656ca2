#pragma once
// Internal to ridge_scene: the machinery behind BuildDocument (scene_loader.h). Objects and
// components are built in scene_loader.cpp, field values and references in scene_refs.cpp.

#include "engine/reflect/field_codec.h"
#include "engine/scene/scene_loader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ridge::scene_detail {

using nlohmann::json;

/// A reference as written in a file, checked for form.
struct RefSpec {
    bool hasId = false;
    std::string id;
    bool hasPath = false;
    std::string path;
    /// Registered component type the file names, or empty.
    std::string component;
    std::int64_t index = 0;
};

/// A reference waiting for every object of its file to exist.
struct PendingRef {
    RefSpec spec;
    RefTarget target;
    /// The component whose field holds the reference, and the field's name.
    ObjectId owner;
    std::string ownerField;
    /// Where, for messages.
    std::string object, component, field;
};

/// One file being built: a scene, or one instance of a prefab.
struct Scope {
    const SceneDocument* doc = nullptr;
    /// Where the file is used from ("in the instance 'Level/Arrow' of scenes/A.json").
    std::string context;
    /// Top-level objects of the file, in order.
    std::vector<Entity*> tops;
    /// Objects and components by id.
    std::unordered_map<std::string, Object*> ids;
    std::unordered_map<std::string, std::string> idOwners;
    std::vector<PendingRef> refs;
    /// Fields (owner id, field name) holding pending references, so a field set twice drops
    /// the references of its first value.
    std::set<std::pair<std::uint64_t, std::string>> refFields;
    /// Top-level objects by name while references are resolved (large files only).
    std::unordered_map<std::string, std::vector<Entity*>> topIndex;
    /// Prefabs being built around this one, outermost first (cycle check).
    std::vector<std::string> prefabChain;
};

class SceneBuilder;

/// The ReadContext handed to field codecs: knows the exact place in the file.
class FieldReader final : public ReadContext {
public:
    FieldReader(SceneBuilder& builder, Scope& scope, const std::string& object,
                std::string_view component, std::string_view field, ObjectId owner)
        : builder_(builder),
          scope_(scope),
          object_(object),
          component_(component),
          field_(field),
          owner_(owner) {}

    void Mismatch(const ValueView& found, std::string_view valid) override;
    void Problem(std::string message) override;
    void Enter(std::string part) override { parts_.push_back(std::move(part)); }
    void Leave() override {
        if (!parts_.empty()) parts_.pop_back();
    }
    void Reference(const ValueView& value, const RefTarget& target) override;
    bool Resource(std::string_view kind, std::string_view name) override;

    /// The field with the place inside it: "targets[2].speed".
    std::string FieldPath() const;
    bool failed() const { return failed_; }

private:
    SceneBuilder& builder_;
    Scope& scope_;
    const std::string& object_;
    std::string_view component_;
    std::string_view field_;
    ObjectId owner_;
    std::vector<std::string> parts_;
    bool failed_ = false;
};

class SceneBuilder {
public:
    SceneBuilder(World& world, PrefabLibrary& prefabs, SceneHandle scene, ProblemList& problems)
        : world_(world), prefabs_(prefabs), scene_(scene), problems_(problems) {}

    /// Builds a whole file under `parent`; returns its top-level objects.
    std::vector<Entity*> BuildFile(const SceneDocument& doc, Transform* parent);
    std::size_t objectCount() const { return objects_; }

    // ---- used by FieldReader (scene_refs.cpp) ----
    void Report(const Scope& scope, std::string object, std::string component, std::string field,
                std::string message);
    /// Checks the form of a reference value; false after reporting through `reader`.
    bool ParseReference(const ValueView& value, const RefTarget& target, RefSpec& spec,
                        FieldReader& reader);
    /// Checks that a prefab named by a template exists and can be read.
    bool CheckPrefab(std::string_view name, FieldReader& reader);

private:
    // scene_loader.cpp
    void BuildScope(Scope& scope, Transform* parent, int depth);
    Entity* BuildObject(const json& node, Transform* parent, Scope& scope,
                        const std::string& parentPath, std::size_t index, int depth);
    Entity* BuildInstance(const json& node, Transform* parent, Scope& scope,
                          const std::string& parentPath, int depth);
    void BuildContents(Entity& e, const json& node, Scope& scope, const std::string& path,
                       int depth);
    void BuildComponent(Entity& e, const json& node, Scope& scope, const std::string& path,
                        std::size_t index);
    void ApplyObjectKeys(Entity& e, const json& node, Scope& scope, const std::string& path);
    void ApplyTransform(Entity& e, const json& node, Scope& scope, const std::string& path);
    void ApplyOverrides(Entity& root, const json& list, Scope& scope, const std::string& path,
                        std::string_view prefab);
    void RegisterId(const json& id, Object& target, Scope& scope, const std::string& path,
                    std::string_view component);
    bool CheckKeys(const json& node, std::initializer_list<std::string_view> valid,
                   std::string_view what, Scope& scope, const std::string& path,
                   std::string_view component = {});
    /// Counts one more object; false (reported once) when the load's budget is used up.
    bool CountObject(Scope& scope, const std::string& path);

    // scene_refs.cpp
    void ReadFields(Component& c, const ComponentType& type, const json& fields, Scope& scope,
                    const std::string& path);
    void Resolve(Scope& scope);
    Entity* FindPath(const Scope& scope, Entity* base, std::string_view path, std::string& why);
    Component* PickComponent(Entity& e, const PendingRef& ref, std::string& why);

    World& world_;
    PrefabLibrary& prefabs_;
    SceneHandle scene_;
    ProblemList& problems_;
    std::size_t objects_ = 0;
    bool budgetReported_ = false;
};

/// Whether a JSON value is usable as an id, and its key ("door1", "12").
bool IdKey(const json& value, std::string& key);
/// A name, key or id from a file as shown in a message: control bytes replaced, long texts cut.
std::string Shown(std::string_view text);
/// "Parent/Name" (or "Name" at the top).
std::string JoinPath(const std::string& parent, std::string_view name);

}  // namespace ridge::scene_detail
