/*
 * Implements the template field in three parts: a codec that converts between file values and the
 * field, factories with a text form for messages, and the copying at run time. A template holds
 * either a prefab name or an object reference, and a non-empty prefab name wins wherever both
 * could apply. Reading checks the prefab name early, while the instantiating calls look the target
 * up again and throw when it is gone.
 */
#include "engine/scene/template.h"

#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

#include <fmt/format.h>

namespace ridge {
namespace {

class TemplateCodec final : public FieldCodec {
public:
    std::string Describe() const override {
        return "{\"prefab\": \"Name\"}, an object reference (path or {\"id\": ...}), or null";
    }

    // A false return leaves the field as it was, because each failing branch exits before
    // assigning to it.
    bool Read(const ValueView& v, void* field, ReadContext& ctx) const override {
        Template& t = *static_cast<Template*>(field);
        if (v.IsNull()) {
            t = Template();
            return true;
        }
        const ValueView prefab = v.Member("prefab");
        if (prefab.present()) {
            // An extra key beside "prefab" is rejected, so a record such as {"prefab": "Arrow",
            // "id": 7} cannot be read two ways.
            if (v.size() != 1) {
                ctx.Problem(fmt::format("found {}; a prefab template has the one key \"prefab\"",
                                        v.Describe()));
                return false;
            }
            if (prefab.kind() != ValueKind::String) {
                ReadPart part(ctx, ".prefab");
                ctx.Mismatch(prefab, "a prefab name");
                return false;
            }
            if (!ctx.Resource("prefab", prefab.AsString())) return false;
            t = Template::FromPrefab(std::string(prefab.AsString()));
            return true;
        }
        if (v.kind() != ValueKind::String && v.kind() != ValueKind::Record) {
            ctx.Mismatch(v, Describe());
            return false;
        }
        // Clears any earlier prefab name first; left in place, it would take precedence over the
        // object reference.
        t = Template();
        ctx.Reference(v, RefTarget::ForEntity(t.object));
        return true;
    }

    Value Write(const void* field, WriteContext& ctx) const override {
        const Template& t = *static_cast<const Template*>(field);
        // An unset template or one whose object is gone passes a null pointer on to the reference
        // writer.
        if (!t.prefab.empty()) {
            Value out;
            out.Set("prefab", t.prefab);
            return out;
        }
        return ctx.Reference(t.object.Get());
    }
};

// Walks up the parents and prepends each name, so Arrow under Pool under Root gives
// "Root/Pool/Arrow".
std::string PathOf(const Entity& e) {
    std::string path = e.name;
    for (const Transform* p = e.transform().parent(); p; p = p->parent())
        path = p->entity().name + "/" + path;
    return path;
}

}  // namespace

Template Template::FromPrefab(std::string name) {
    Template t;
    t.prefab = std::move(name);
    return t;
}

Template Template::FromObject(Entity& e) {
    Template t;
    t.object = Ref<Entity>(e);
    return t;
}

std::string Template::Describe() const {
    if (!prefab.empty()) return fmt::format("prefab '{}'", prefab);
    if (const Entity* e = object.Get()) return fmt::format("object '{}'", PathOf(*e));
    // A non-zero id without a live object means the reference was set once and its target has
    // since gone.
    return object.Id() ? "a destroyed object" : "nothing";
}

Entity& Template::Instantiate(World& world, Vec3 position, Quat rotation, Transform* parent) const {
    if (!prefab.empty()) {
        // A null result becomes an exception here, which lets callers receive a plain reference.
        Entity* e = InstallSceneManager(world).Instantiate(prefab, position, rotation, parent);
        if (!e)
            throw MissingReference(fmt::format("prefab '{}' could not be instantiated", prefab));
        return *e;
    }
    Entity* original = object.Get();
    if (!original)
        throw MissingReference(object.Id() ? "the template's object was destroyed"
                                           : "the template is not set");
    return world.Spawn(*original, position, rotation, parent);
}

// Follows the same prefab-then-object choice as the overload above, but passes no pose on.
Entity& Template::Instantiate(World& world, Transform* parent) const {
    if (!prefab.empty()) {
        Entity* e = InstallSceneManager(world).Instantiate(prefab, parent);
        if (!e)
            throw MissingReference(fmt::format("prefab '{}' could not be instantiated", prefab));
        return *e;
    }
    Entity* original = object.Get();
    if (!original)
        throw MissingReference(object.Id() ? "the template's object was destroyed"
                                           : "the template is not set");
    return world.Spawn(*original, parent);
}

const FieldCodec* Template::Codec() {
    // The codec has no state, so one instance built on first use serves all template fields.
    static const TemplateCodec codec;
    return &codec;
}

}  // namespace ridge
