#pragma once
// Internal to ridge_scene: the machinery behind BuildDocument (scene_loader.h). Objects and
// components are built in scene_loader.cpp, field values and references in scene_refs.cpp.

#include "engine/reflect/field_codec.h"
#include "engine/scene/scene_loader.h"

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ridge::scene_detail {

/// A reference as written in a file, checked for form.
struct RefWritten {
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
    RefWritten written;
    RefTarget target;
    /// The component whose field holds the reference, and that field.
    ObjectId owner;
    const void* ownerField = nullptr;
    /// Where, for messages (the line is looked up only when a problem is reported).
    std::string object, component, field;
    JsonValue value;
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
    /// Fields (owner id, field) holding pending references, so a field set twice drops the
    /// references of its first value.
    std::set<std::pair<std::uint64_t, const void*>> refFields;
    /// Top-level objects by name while references are resolved (large files only).
    std::map<std::string, std::vector<Entity*>, std::less<>> topIndex;
    /// Prefabs being built around this one, outermost first (cycle check).
    std::vector<std::string> prefabChain;
};

/// The members of an object record (or of an override), found in one pass over its keys.
struct ObjectKeys {
    JsonValue name, id, tag, layer, active, transform, components, children, prefab, overrides;
};

class SceneBuilder;

/// One step into a value being read: a list index (index > 0: element index - 1), a record
/// member, or a text a codec gave.
struct ReadStep {
    std::size_t index;
    std::string_view member;
    std::string text;
};

/// The ReadContext handed to field codecs: knows the exact place in the file.
class FieldReader final : public ReadContext {
public:
    /// `value` is the field's value in the file (for line numbers); `owner` and `fieldKey`
    /// name the component and field that references read here belong to. The object,
    /// component and field names are copied: callers often build them on the spot
    /// ("overrides[2].index").
    FieldReader(SceneBuilder& builder, Scope& scope, std::string object, std::string_view component,
                std::string_view field, JsonValue value, ObjectId owner = {},
                const void* fieldKey = nullptr);
    ~FieldReader() override;
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    void Mismatch(const ValueView& found, std::string_view valid) override;
    void Problem(std::string message) override;
    void Enter(std::string part) override { steps_.push_back({0, {}, std::move(part)}); }
    void EnterIndex(std::size_t i) override { steps_.push_back({i + 1, {}, {}}); }
    void EnterMember(std::string_view name) override { steps_.push_back({0, name, {}}); }
    void Leave() override {
        if (steps_.size() > base_) steps_.pop_back();
    }
    void Reference(const ValueView& value, const RefTarget& target) override;
    bool Resource(std::string_view kind, std::string_view name) override;

    /// The field with the place inside it: "targets[2].speed".
    std::string FieldPath() const;
    bool failed() const { return failed_; }

private:
    SceneBuilder& builder_;
    Scope& scope_;
    std::string object_;
    std::string component_;
    std::string field_;
    JsonValue value_;
    ObjectId owner_;
    const void* fieldKey_;
    /// The builder's step stack; this reader's steps start at base_.
    std::vector<ReadStep>& steps_;
    std::size_t base_;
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
    void Report(const Scope& scope, int line, std::string object, std::string component,
                std::string field, std::string message);
    /// Checks the form of a reference value; false after reporting through `reader`.
    bool ParseReference(const ValueView& value, const RefTarget& target, RefWritten& written,
                        FieldReader& reader);
    /// Checks that a prefab named by a template exists and can be read.
    bool CheckPrefab(std::string_view name, FieldReader& reader);

private:
    // scene_loader.cpp
    void BuildScope(Scope& scope, Transform* parent, int depth);
    Entity* BuildObject(JsonValue node, Transform* parent, Scope& scope,
                        const std::string& parentPath, std::size_t index, int depth);
    Entity* BuildInstance(const ObjectKeys& keys, Transform* parent, Scope& scope,
                          const std::string& parentPath, int depth);
    void BuildContents(Entity& e, const ObjectKeys& keys, Scope& scope, const std::string& path,
                       int depth);
    void BuildComponent(Entity& e, JsonValue node, Scope& scope, const std::string& path,
                        std::size_t index);
    void ApplyObjectKeys(Entity& e, const ObjectKeys& keys, Scope& scope, const std::string& path);
    void ApplyTransform(Entity& e, JsonValue node, Scope& scope, const std::string& path);
    void ApplyOverrides(Entity& root, JsonValue list, Scope& scope, const std::string& path,
                        std::string_view prefab);
    void RegisterId(JsonValue id, Object& target, Scope& scope, const std::string& path,
                    std::string_view component);
    void ReportUnknownKeys(JsonValue node, const std::vector<std::size_t>& unknown,
                           std::span<const std::string_view> valid, std::string_view what,
                           Scope& scope, const std::string& path, std::string_view component = {});
    /// Counts one more object; false (reported once) when the load's budget is used up.
    bool CountObject(Scope& scope, const std::string& path);
    /// Counts one more component of `type` against its counted load limits; false (reported
    /// once per limit) when one is used up.
    bool CountLimited(const ComponentType& type, Scope& scope, const std::string& path, int line);
    /// Takes the cost of a component whose fields are read against its costed load limits,
    /// trimming it (reported once per limit) where it goes past one.
    void CountCost(Component& c, const ComponentType& type, Scope& scope, const std::string& path,
                   int line);

    // scene_refs.cpp
    /// Reads field values into a component. `again` is true for overrides, which may set a
    /// field that an earlier override of the same file set already.
    void ReadFields(Component& c, const ComponentType& type, JsonValue fields, Scope& scope,
                    const std::string& path, bool again = false);
    void Resolve(Scope& scope);
    Entity* FindPath(const Scope& scope, Entity* base, std::string_view path, std::string& why);
    Component* PickComponent(Entity& e, const PendingRef& ref, std::string& why);

    friend class FieldReader;
    World& world_;
    PrefabLibrary& prefabs_;
    /// Steps into the value being read, shared by the readers (they never overlap).
    std::vector<ReadStep> steps_;
    SceneHandle scene_;
    ProblemList& problems_;
    std::size_t objects_ = 0;
    bool budgetReported_ = false;
    /// What the load made so far against each component load limit.
    std::unordered_map<const LoadLimit*, std::size_t> limited_;
    std::set<const LoadLimit*> limitsReported_;
};

/// Whether a JSON value is usable as an id, and its key ("door1", "12").
bool IdKey(JsonValue value, std::string& key);
/// A name, key or id from a file as shown in a message: control bytes replaced, long texts cut.
std::string Shown(std::string_view text);
/// "Parent/Name" (or "Name" at the top).
std::string JoinPath(const std::string& parent, std::string_view name);

}  // namespace ridge::scene_detail
