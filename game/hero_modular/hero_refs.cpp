/*
 * Depth-first walks over a transform tree, taking a child before its own descendants, and the
 * error line for a reference that was not found. The walks keep no state and hand out raw pointers
 * into the scene; the two that look for a single item answer null when nothing matches.
 */
#include "game/hero_modular/hero_refs.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace ridge::hero_refs {

namespace {

void Collect(const Transform& t, std::vector<Transform*>& out) {
    for (Transform* child : t.children()) {
        out.push_back(child);
        Collect(*child, out);
    }
}

}  // namespace

std::vector<Transform*> TransformsUnder(const Transform& root) {
    std::vector<Transform*> out;
    Collect(root, out);
    return out;
}

Transform* FindBelow(const Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->entity().name == name) return child;
        if (Transform* t = FindBelow(*child, name)) return t;
    }
    return nullptr;
}

Component* ProjectileFlight(Entity& root) {
    // The object's own components are tried before its children, so a match here wins over one
    // further down.
    for (const auto& c : root.components())
        if (const ComponentType* type = c->Type(); type && type->name == "move") return c.get();
    for (Transform* child : root.transform().children())
        if (Component* c = ProjectileFlight(child->entity())) return c;
    return nullptr;
}

void ReportMissing(const Component& owner, std::string_view field, std::string_view what) {
    Log::Error("{} on '{}': {} is missing: {}", owner.TypeName(), owner.entity().name, field, what);
}

}  // namespace ridge::hero_refs
