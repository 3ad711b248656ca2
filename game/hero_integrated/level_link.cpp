/*
 * Reaches a HUD controller whose class is not known here by looking up its fields by name and
 * exact type at run time. Bind picks the controller and has to come first. The slot, button and
 * list accessors then go through Field, which gives a null pointer for an unbound link, an absent
 * field or a field of another type, and they turn that into an empty result or no action.
 */
#include "game/hero_integrated/level_link.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"

#include <typeindex>

namespace ridge {

namespace {

/// The reflected field `name` of type F on `c`, or nullptr.
template <typename F>
F* FieldOfType(Component& c, std::string_view name) {
    const ComponentType* type = c.Type();
    const FieldInfo* f = type ? type->FindField(name) : nullptr;
    // The cast below is unchecked, so the registered type must be exactly F: a Ref<Text> field
    // asked for as Ref<Entity> counts as missing.
    if (!f || f->type != std::type_index(typeid(F))) return nullptr;
    return static_cast<F*>(f->address(c));
}

}  // namespace

void LevelLink::Bind(Entity* hud) {
    hud_ = Ref<Entity>(hud);
    controller_.Reset();
    reported_ = false;
    if (!hud) return;
    for (const auto& c : hud->components()) {
        const ComponentType* type = c->Type();
        if (type && type->FindField("ObjPaky")) {
            controller_ = Ref<Component>(c.get());
            return;
        }
    }
}

template <typename F>
F* LevelLink::Field(std::string_view name) const {
    Component* c = controller_.Get();
    if (!c) {
        Missing(name);
        return nullptr;
    }
    F* f = FieldOfType<F>(*c, name);
    if (!f) Missing(name);
    return f;
}

void LevelLink::Missing(std::string_view what) const {
    // One flag serves all names: after the first miss, other gaps stay silent until the next Bind
    // lowers it.
    if (reported_) return;
    reported_ = true;
    const Entity* h = hud_.Get();
    Log::Warn(
        "HeroCtrl: the level controller on the HUD object '{}' (tag \"gui\") has no field '{}' "
        "the hero can use; level controller calls do nothing",
        h ? h->name : std::string("(none)"), what);
}

Entity* LevelLink::ObjPaky() const {
    const Ref<Entity>* f = Field<Ref<Entity>>("ObjPaky");
    return f ? f->Get() : nullptr;
}

void LevelLink::SetObjPaky(Entity* e) {
    if (Ref<Entity>* f = Field<Ref<Entity>>("ObjPaky")) *f = Ref<Entity>(e);
}

void LevelLink::ShowUseButton(bool shown) {
    if (Ref<Entity>* f = Field<Ref<Entity>>("TlacitkoNaSwitch"))
        if (Entity* button = f->Get()) button->SetActive(shown);
}

bool LevelLink::UseButtonShown() const {
    const Ref<Entity>* f = Field<Ref<Entity>>("TlacitkoNaSwitch");
    const Entity* button = f ? f->Get() : nullptr;
    return button && button->activeSelf();
}

void LevelLink::SetCoinLabel(std::string_view text) {
    // Tries FieldOfType directly, because Field would report a miss on the first of the two
    // accepted types.
    Component* c = controller_.Get();
    if (!c) return Missing("coinLabel");
    // The label is a text, or an object holding one.
    if (Ref<Text>* label = FieldOfType<Ref<Text>>(*c, "coinLabel")) {
        if (Text* t = label->Get()) t->text = std::string(text);
        return;
    }
    if (Ref<Entity>* label = FieldOfType<Ref<Entity>>(*c, "coinLabel")) {
        if (Entity* e = label->Get())
            if (Text* t = e->GetInChildren<Text>(true)) t->text = std::string(text);
        return;
    }
    Missing("coinLabel");
}

Ref<Entity> LevelLink::ListElement(std::string_view list, int i) const {
    const List<Ref<Entity>>* f = Field<List<Ref<Entity>>>(list);
    // Both ends are checked: index 3 in a list of 3 gives an empty Ref.
    if (!f || i < 0 || i >= f->Count()) return {};
    return (*f)[i];
}

void LevelLink::TahnoutPakou() {
    Entity* h = hud_.Get();
    if (!h || !controller_) return Missing("TahnoutPakou");
    // Sent by name to the HUD object, not to the controller component itself.
    Message(*h, "TahnoutPakou", {}, SendOptions::RequireReceiver);
}

}  // namespace ridge
