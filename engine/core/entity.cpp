/*
 * Carries out state changes on entities, tags and behaviours and passes their effects on to the
 * World. Active and enabled flags are stored before the world is asked to refresh activation.
 * Attach gives a component its entity pointer, and the component reaches the world, and through it
 * the scheduler, by that pointer.
 */
#include "engine/core/entity.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

#include <ostream>

namespace ridge {

Entity::Entity(World& world, std::string entityName, SceneHandle scene)
    : name(std::move(entityName)), world_(&world), scene_(scene) {}

EntityTag& EntityTag::operator=(std::string_view value) {
    if (value_ == value) return *this;
    World& world = owner_->world();
    // Must run while value_ still holds the old text: the call gets only the owner, so the old tag
    // can be read only from there.
    world.TagIndexRemove(*owner_);
    value_.assign(value);
    world.TagIndexAdd(*owner_);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const EntityTag& tag) { return out << tag.str(); }

Entity::~Entity() {
    // Components go in reverse order of addition; the transform last.
    while (!components_.empty()) components_.pop_back();
}

void Entity::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("object '{}': layer {} is outside 0..31; layer stays {}", name, layer, layer_);
        return;
    }
    layer_ = layer;
}

// The walk starts at the object's own transform, so one inactive grandparent gives false even when
// activeSelf_ is true here.
bool Entity::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->entity().activeSelf_) return false;
    return true;
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->RefreshActivation(*this);
}

Component& Entity::AddComponent(const ComponentType& type) {
    if (!type.create)
        throw std::invalid_argument("component type " + type.name + " cannot be created by name");
    return Attach(type.create(), &type, type.hooks);
}

Component& Entity::Attach(std::unique_ptr<Component> component, const ComponentType* type,
                          std::uint32_t hooks) {
    // Refers to the heap object, so it outlives the move below and any reallocation of
    // components_.
    Component& c = *component;
    c.entity_ = this;
    c.type_ = type;
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    // Comes last because OnCreate may run inside it and needs the entity pointer set. The
    // transform is skipped only if transform_ already points to it.
    if (&c != transform_) world_->ComponentAttached(c);
    return c;
}

// ---------------------------------------------------------------- Component / Behaviour

Transform& Component::transform() const { return entity_->transform(); }

World& Component::world() const { return entity_->world(); }

std::string_view Component::TypeName() const {
    if (type_) return type_->name;
    return "Component";
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before Attach there is no entity, so only the flag is kept.
    if (entity_) world().RefreshActivation(entity());
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && entity().activeInHierarchy(); }

void Behaviour::Schedule(std::string_view name, double seconds) {
    world().scheduler().Schedule(*this, name, seconds);
}

void Behaviour::ScheduleRepeating(std::string_view name, double first, double period) {
    // Written as a negation so that NaN is refused too; `period <= 0` would let it through.
    if (!(period > 0)) {
        Log::Error("{} on '{}': ScheduleRepeating('{}') needs a period above 0, got {}",
                   TypeName(), entity().name, name, period);
        return;
    }
    world().scheduler().Schedule(*this, name, first, period);
}

void Behaviour::CancelScheduled(std::string_view name) { world().scheduler().Cancel(*this, name); }

void Behaviour::CancelAllScheduled() { world().scheduler().CancelAll(*this); }

bool Behaviour::IsScheduled(std::string_view name) const {
    return world().scheduler().IsScheduled(*this, name);
}

SequenceHandle Behaviour::StartSequence(Task task) {
    return world().scheduler().Start(*this, std::move(task));
}

// The handle alone picks the sequence; this behaviour is not passed along, unlike in
// StopAllSequences.
void Behaviour::StopSequence(SequenceHandle handle) { world().scheduler().Stop(handle); }

void Behaviour::StopAllSequences() { world().scheduler().StopAll(*this); }

}  // namespace ridge
