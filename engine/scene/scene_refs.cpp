// Field values and references of scene files: the codecs' read context, reading the fields of
// a component, and resolving references once every object of a file exists.
#include "engine/reflect/name_match.h"
#include "engine/scene/scene_builder.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace ridge::scene_detail {
namespace {

// Gives the readable form of a type name for messages, such as "int" for the mangled "i". The
// demangler allocates its result with malloc, hence std::free as the deleter; if it fails, the
// mangled name is used.
std::string TypeText(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// Words a reference for error messages in the form the file used. It relies on ParseReference
// having made sure that an id or a path is present.
std::string Described(const RefWritten& written) {
    if (written.hasId && written.hasPath)
        return fmt::format("'{}' below the object with id '{}'", Shown(written.path), Shown(written.id));
    if (written.hasId) return fmt::format("the object with id '{}'", Shown(written.id));
    return fmt::format("'{}'", Shown(written.path));
}

std::vector<Entity*> ChildrenOf(const Entity& e) {
    std::vector<Entity*> out;
    out.reserve(e.transform().children().size());
    for (Transform* t : e.transform().children())
        out.push_back(&t->entity());
    return out;
}

// The views point into the objects' own names, so they may be used only while those objects live
// and keep their names.
std::vector<std::string_view> NamesOf(const std::vector<Entity*>& list) {
    std::vector<std::string_view> out;
    for (Entity* e : list)
        out.push_back(e->name);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- FieldReader

FieldReader::FieldReader(SceneBuilder& builder, Scope& scope, std::string object,
                         std::string_view component, std::string_view field, JsonValue value,
                         ObjectId owner, const void* fieldKey)
    : builder_(builder),
      scope_(scope),
      object_(std::move(object)),
      component_(component),
      field_(field),
      value_(value),
      owner_(owner),
      fieldKey_(fieldKey),
      steps_(builder.steps_),
      base_(builder.steps_.size()) {}

// base_ is the number of steps the builder held when this reader was made. Cutting back to it
// drops what this read added and keeps the steps of any read around it.
FieldReader::~FieldReader() { steps_.resize(base_); }

// Builds the place of a value within its field from the steps above base_. Step indexes are stored
// one higher than the real ones, so that 0 can mean "not an index": field "items" with index 3 and
// then member "speed" gives "items[2].speed". A step held as text is added as it stands and must
// bring its own separator.
std::string FieldReader::FieldPath() const {
    std::string out(field_);
    for (std::size_t i = base_; i < steps_.size(); ++i) {
        const ReadStep& p = steps_[i];
        if (p.index > 0)
            out += "[" + std::to_string(p.index - 1) + "]";
        else if (!p.member.empty())
            out += "." + std::string(p.member);
        else
            out += p.text;
    }
    return out;
}

void FieldReader::Mismatch(const ValueView& found, std::string_view valid) {
    // The line of the exact value when it comes from this file's document.
    int line = value_.line();
    // Comparing the ops table shows that the node really is a JsonNode, which the cast depends on.
    // For any other kind of view the line of the whole field is used.
    if (found.ops() == &JsonDoc::ViewOps() && found.present())
        line = JsonValue(static_cast<const JsonNode*>(found.node())).line();
    failed_ = true;
    builder_.Report(scope_, line, object_, component_, FieldPath(),
                    fmt::format("found {}; valid: {}", found.Describe(), valid));
}

void FieldReader::Problem(std::string message) {
    failed_ = true;
    builder_.Report(scope_, value_.line(), object_, component_, FieldPath(), std::move(message));
}

// Only queues the reference, since the object it names may not be built yet. Nothing is written to
// the field here; Resolve assigns it through the target, so the component must stay where it is
// until then.
void FieldReader::Reference(const ValueView& value, const RefTarget& target) {
    RefWritten written;
    if (!builder_.ParseReference(value, target, written, *this)) return;
    PendingRef ref;
    ref.written = std::move(written);
    ref.target = target;
    ref.owner = owner_;
    ref.ownerField = fieldKey_;
    ref.object = object_;
    ref.component = component_;
    // The path is put together now because the steps are gone by the time Resolve reports a
    // problem.
    ref.field = FieldPath();
    ref.value = value.ops() == &JsonDoc::ViewOps() && value.present()
                    ? JsonValue(static_cast<const JsonNode*>(value.node()))
                    : value_;
    scope_.refs.push_back(std::move(ref));
    // Marks the field as having queued references, so that ReadFields can tell cheaply whether a
    // later value must drop some. Without a field key the reference cannot be dropped that way.
    if (owner_ && fieldKey_) scope_.refFields.emplace(owner_.Packed(), fieldKey_);
}

bool FieldReader::Resource(std::string_view kind, std::string_view name) {
    if (kind == "prefab") return builder_.CheckPrefab(name, *this);
    Problem(fmt::format("unknown kind of resource '{}'", kind));
    return false;
}

// ---------------------------------------------------------------- SceneBuilder: values

bool SceneBuilder::ParseReference(const ValueView& value, const RefTarget& target, RefWritten& written,
                                  FieldReader& reader) {
    // Checks only the form of a reference and fills `written`; whether the object exists is left
    // to Resolve. A plain string is a path, and a record can combine an id, a path, a component
    // type and an index.
    static constexpr std::string_view kValid =
        "a reference: an object path \"A/B\", {\"id\": ...}, {\"path\": ..., \"component\": ...} "
        "or null";
    if (value.kind() == ValueKind::String) {
        if (value.AsString().empty()) {
            reader.Problem("found an empty path; write null for no reference");
            return false;
        }
        written.hasPath = true;
        written.path = std::string(value.AsString());
        return true;
    }
    if (value.kind() != ValueKind::Record) {
        reader.Mismatch(value, kValid);
        return false;
    }
    // A bad member clears this flag but does not stop the loop, because a return inside the lambda
    // leaves only that member. One load can therefore report every mistake in the record.
    bool ok = true;
    value.ForEachMember([&](std::string_view key, ValueView v) {
        ReadPart part(reader, "." + std::string(key));
        if (key == "id") {
            std::int64_t i = 0;
            if (v.kind() == ValueKind::String && !v.AsString().empty()) {
                written.id = std::string(v.AsString());
            } else if (v.kind() == ValueKind::Integer && v.AsInteger(i)) {
                // Whole numbers are stored as text, so {"id": 7} and {"id": "7"} look up the same
                // key.
                written.id = std::to_string(i);
            } else {
                reader.Mismatch(v, "a non-empty string or a whole number");
                ok = false;
                return;
            }
            written.hasId = true;
        } else if (key == "path") {
            if (v.kind() != ValueKind::String || v.AsString().empty()) {
                reader.Mismatch(v, "a non-empty object path \"A/B\"");
                ok = false;
                return;
            }
            written.hasPath = true;
            written.path = std::string(v.AsString());
        } else if (key == "component") {
            if (v.kind() != ValueKind::String) {
                reader.Mismatch(v, "a component type name");
                ok = false;
                return;
            }
            written.component = std::string(v.AsString());
            // Unknown types are caught here, with a suggestion for a misspelt name, so
            // PickComponent can later take an empty name as the only reason for having no type.
            if (!TypeRegistry::Find(written.component)) {
                std::vector<std::string_view> names;
                for (const ComponentType* t : TypeRegistry::All())
                    names.push_back(t->name);
                reader.Problem(fmt::format("unknown component type '{}'{}", Shown(written.component),
                                           DidYouMean(written.component, names)));
                ok = false;
            } else if (target.wantsEntity) {
                reader.Problem(
                    "this field takes an object, not a component; leave out "
                    "\"component\"");
                ok = false;
            }
        } else if (key == "index") {
            if (!codecs::ReadWholeNumber(v, 0, 65535, written.index, reader)) ok = false;
        } else {
            reader.Problem(
                fmt::format("unknown key '{}' in a reference; valid keys: id, path, "
                            "component, index",
                            Shown(key)));
            ok = false;
        }
    });
    // Tested only when the members were fine, so a malformed id does not also bring the message
    // that the id is missing. A record with nothing but "component" fails here.
    if (ok && !written.hasId && !written.hasPath) {
        reader.Problem("a reference needs \"path\" or \"id\"");
        ok = false;
    }
    return ok;
}

// Reports through the field's reader, so the message carries the place where the prefab is named.
// The name is checked before the library is asked, and the prefab must be readable at this point,
// not just when it is used.
bool SceneBuilder::CheckPrefab(std::string_view name, FieldReader& reader) {
    if (std::string why = CheckPrefabName(name); !why.empty()) {
        reader.Problem(
            fmt::format("prefab name '{}' is refused: {} (prefabs are looked up only "
                        "inside content/prefabs/)",
                        Shown(name), why));
        return false;
    }
    Problem err;
    if (!prefabs_.Get(name, err)) {
        reader.Problem(fmt::format("prefab '{}' cannot be used: {}", name, err.message));
        return false;
    }
    return true;
}

// Sets the fields the file names and leaves the others at their current values. An unknown field
// or one without a codec is reported and skipped, so the rest of the record still takes effect.
// `again` marks values that may replace earlier ones.
void SceneBuilder::ReadFields(Component& c, const ComponentType& type, JsonValue fields,
                              Scope& scope, const std::string& path, bool again) {
    if (!fields.IsRecord()) {
        Report(scope, fields.line(), path, type.name, "fields",
               fmt::format("found {}; valid: a record of field values {{\"name\": value, ...}}",
                           fields.View().Describe()));
        return;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string_view key = fields.KeyAt(i);
        const JsonValue value = fields.ValueAt(i);
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            std::vector<std::string_view> names;
            for (const auto& field : type.fields)
                names.push_back(field.name);
            Report(scope, value.line(), path, type.name, Shown(key),
                   fmt::format("{} has no field '{}'{}; its fields: {}", type.name, Shown(key),
                               DidYouMean(key, names), names.empty() ? "none" : JoinNames(names)));
            continue;
        }
        if (!f->codec) {
            Report(scope, value.line(), path, type.name, std::string(key),
                   fmt::format("the field's type {} cannot be set from a file", TypeText(f->type)));
            continue;
        }
        // A field set a second time drops the references its first value asked for. Only
        // overrides can do that (a record cannot name a key twice).
        if (again && scope.refFields.erase({c.Id().Packed(), f}) > 0)
            std::erase_if(scope.refs, [&](const PendingRef& r) {
                return r.owner == c.Id() && r.ownerField == f;
            });
        // The field key is passed only when `again` is set, so only those reads leave entries in
        // refFields. One field may have queued several references, and the erase above removes all
        // that share its key.
        FieldReader reader(*this, scope, path, type.name, key, value, c.Id(), again ? f : nullptr);
        f->codec->Read(value.View(), f->address(c), reader);
    }
}

// ---------------------------------------------------------------- SceneBuilder: references

Entity* SceneBuilder::FindPath(const Scope& scope, Entity* base, std::string_view path,
                               std::string& why) {
    // Walks the path one name at a time from `base`, or from the file's top-level objects when
    // base is null. `full` keeps the whole text while `path` shrinks to the part still to be
    // walked.
    const std::string_view full = path;
    Entity* at = base;
    // The part of the path walked so far, for messages only.
    auto walked = [&] {
        const std::string_view done = full.substr(0, full.size() - path.size());
        std::string out = base ? base->name : std::string();
        // What has been walked ends with a slash, which the - 1 removes: for "A/B/C" with "C"
        // left, done is "A/B/" and "A/B" is shown, after the name of the base if there is one.
        if (!done.empty()) out = JoinPath(out, done.substr(0, done.size() - 1));
        return out;
    };
    std::vector<Entity*> children;
    while (true) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Catches a leading slash, a doubled one as in "A//B", and a trailing one, since "A/"
        // leaves an empty rest for the next round.
        if (part.empty()) {
            why = "the path has an empty part";
            return nullptr;
        }
        if (at) children = ChildrenOf(*at);
        const std::vector<Entity*>& level = at ? children : scope.tops;
        Entity* found = nullptr;
        std::size_t matches = 0;
        // The index covers the top level only and exists only if Resolve built it. Both branches
        // give the same result: the first object of that name and the number of matches.
        if (!at && !scope.topIndex.empty()) {
            if (auto it = scope.topIndex.find(part); it != scope.topIndex.end()) {
                matches = it->second.size();
                found = it->second.front();
            }
        } else {
            for (Entity* e : level)
                if (e->name == part && matches++ == 0) found = e;
        }
        if (matches == 0) {
            const auto names = NamesOf(level);
            const std::string list = names.empty() ? "none" : JoinNames(names);
            why = at ? fmt::format("'{}' has no child named '{}'{}; its children: {}",
                                   Shown(walked()), Shown(part), DidYouMean(part, names), list)
                     : fmt::format(
                           "the file has no top-level object named '{}'{}; top-level "
                           "objects: {}",
                           Shown(part), DidYouMean(part, names), list);
            return nullptr;
        }
        // Two objects of one name are an error at every level, even if only one of them has the
        // child that comes next. Taking the first would make the reference depend on the order of
        // the objects.
        if (matches > 1) {
            why = fmt::format(
                "{} objects named '{}' are {}; give the one you mean an id and refer "
                "to it with {{\"id\": ...}}",
                matches, Shown(part),
                at ? "children of '" + Shown(walked()) + "'" : "at the top level");
            return nullptr;
        }
        at = found;
        if (slash == std::string_view::npos) return at;
        path = path.substr(slash + 1);
    }
}

// Returns the component at the written index among those that fit. Only components that match the
// named type, if one is given, and that the field accepts are counted: with index 1 on an object
// whose components are two that fit with an unfit one between them, the last is returned.
Component* SceneBuilder::PickComponent(Entity& e, const PendingRef& ref, std::string& why) {
    const ComponentType* named =
        ref.written.component.empty() ? nullptr : TypeRegistry::Find(ref.written.component);
    std::int64_t seen = 0;
    bool namedButWrongKind = false;
    for (const auto& owned : e.components()) {
        Component& c = *owned;
        if (named && !named->isKind(c)) continue;
        if (!ref.target.accepts(c)) {
            // Remembers that the named type is present but does not suit the field, so the message
            // can say this instead of claiming that the component is missing.
            namedButWrongKind = namedButWrongKind || named != nullptr;
            continue;
        }
        if (seen++ == ref.written.index) return &c;
    }
    std::vector<std::string_view> has;
    for (const auto& owned : e.components())
        has.push_back(owned->TypeName());
    if (namedButWrongKind) {
        why = fmt::format("{} names a {} component, but this field takes a {}", Described(ref.written),
                          named->name, ref.target.typeName);
    } else if (seen == 0) {
        why = fmt::format("{} has no {} component (it has: {})", Described(ref.written),
                          named ? named->name : std::string(ref.target.typeName), JoinNames(has));
    } else {
        why = fmt::format("{} has {} {} component(s); index {} is out of range",
                          Described(ref.written), seen,
                          named ? named->name : std::string(ref.target.typeName), ref.written.index);
    }
    return nullptr;
}

// Must run after all objects of the scope are built, as a reference may point to one that comes
// later in the file. Each reference is handled by itself: a failed one is reported, its field is
// left unassigned, and the loop goes on.
void SceneBuilder::Resolve(Scope& scope) {
    // Scenes with many top-level objects look names up through an index.
    if (scope.tops.size() > 16 && !scope.refs.empty())
        for (Entity* e : scope.tops)
            scope.topIndex[e->name].push_back(e);
    for (const PendingRef& ref : scope.refs) {
        auto report = [&](std::string message) {
            Report(scope, ref.value.line(), ref.object, ref.component, ref.field,
                   std::move(message));
        };
        Entity* entity = nullptr;
        Component* component = nullptr;
        if (ref.written.hasId) {
            auto it = scope.ids.find(ref.written.id);
            if (it == scope.ids.end()) {
                std::vector<std::string_view> ids;
                for (const auto& [key, object] : scope.ids)
                    ids.push_back(key);
                // Sorted so that the suggested id does not depend on the iteration order of the
                // map.
                std::sort(ids.begin(), ids.end());
                report(fmt::format("no object or component has the id '{}' in this file{}",
                                   Shown(ref.written.id), DidYouMean(ref.written.id, ids)));
                continue;
            }
            // An id may belong to an object or to a component. For a component, its owner is noted
            // too, so a path can start there and a field that takes an object can receive it.
            if (auto* e = dynamic_cast<Entity*>(it->second)) {
                entity = e;
            } else if (auto* c = dynamic_cast<Component*>(it->second)) {
                component = c;
                entity = &c->entity();
            }
        }
        if (ref.written.hasPath) {
            std::string why;
            // With an id the path starts below that object, otherwise at the top level of the
            // file.
            Entity* found = FindPath(scope, ref.written.hasId ? entity : nullptr, ref.written.path, why);
            if (!found) {
                report(fmt::format("no object at {}: {}", Described(ref.written), why));
                continue;
            }
            entity = found;
            // The path has led to another object, so a component found through the id no longer
            // applies.
            component = nullptr;
        }
        if (!entity) continue;
        if (ref.target.wantsEntity) {
            ref.target.assign(ref.target.field, entity);
            continue;
        }
        // An id that names a component directly picks exactly that one, and the index plays no
        // part. If the reference also names a component type, the search below runs over the
        // owner's components instead.
        if (component && ref.written.component.empty()) {
            if (!ref.target.accepts(*component)) {
                report(fmt::format("the id '{}' names a {} component; this field takes a {}",
                                   Shown(ref.written.id), component->TypeName(), ref.target.typeName));
                continue;
            }
            ref.target.assign(ref.target.field, component);
            continue;
        }
        std::string why;
        if (Component* picked = PickComponent(*entity, ref, why))
            ref.target.assign(ref.target.field, picked);
        else
            report(why);
    }
    scope.refs.clear();
    scope.refFields.clear();
    // The index has to be emptied with the references. Filling it again on top of old entries
    // would list objects twice, and their names would then count as ambiguous.
    scope.topIndex.clear();
}

}  // namespace ridge::scene_detail
