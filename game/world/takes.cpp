/*
 * Holds what a pickup is worth and removes it once collected. The item vanishes at once but lives
 * on briefly so that its sound can be heard.
 */
#include "game/world/takes.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"

#include <fmt/format.h>

namespace ridge {

void Takes::Food::Reflect(RecordInfo<Food>& r) { r.field("Energie", &Food::Energie); }
void Takes::Gold::Reflect(RecordInfo<Gold>& r) { r.field("Zlato", &Gold::Zlato); }

void Takes::Reflect(TypeInfo<Takes>& t) {
    t.field("Type", &Takes::Type).field("food", &Takes::food).field("gold", &Takes::gold);
}

std::string Takes::NoticeText() const {
    return Type == type::Food ? fmt::format("{} Food", food.Energie)
                              : fmt::format("{} Gold", gold.Zlato);
}

int Takes::HealthAfter(int zivoty) const {
    // With Energie 10, health 99 becomes 109, while 100 stays 100.
    return Type == type::Food && zivoty <= kHungryUpTo ? zivoty + food.Energie : zivoty;
}

namespace {

void HideRenderedChildren(Transform& t) {
    for (Transform* child : t.children()) {
        // Descends only through children without a renderer; a rendered child is switched off as a
        // whole, with what hangs below it.
        if (child->entity().Get<Renderer>())
            child->entity().SetActive(false);
        else
            HideRenderedChildren(*child);
    }
}

}  // namespace

void ConsumePickup(Entity& item) {
    // Goes first so that the item cannot be touched again while it waits for removal. The item
    // itself stays active, since its AudioSource has yet to play.
    if (Collider* collider = item.Get<Collider>()) collider->SetEnabled(false);
    if (Renderer* renderer = item.Get<Renderer>()) renderer->SetEnabled(false);
    HideRenderedChildren(item.transform());
    if (AudioSource* source = item.Get<AudioSource>(); source && !source->isPlaying())
        source->Play();
    item.world().Destroy(item, Takes::kRemoveDelay);
}

}  // namespace ridge
