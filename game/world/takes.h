#pragma once
/// `Takes`: the pickup record on a food or gold item (the item's object is tagged "Takes").
///
/// It has no behaviour of its own: a hero that enters the item's trigger volume reads the
/// record and collects it. What every hero does alike is here: the notice text, the health a
/// meal gives, and `ConsumePickup`, which takes the item out of play.

#include "engine/core/component.h"
#include "engine/reflect/enum_names.h"
#include "engine/reflect/field_codec.h"
#include "engine/reflect/type_registry.h"

#include <string>
#include <string_view>

namespace ridge {

class Takes final : public Component {
public:
    /// Kind of pickup.
    enum class type { Food = 0, Gold = 1 };
    /// A meal.
    struct Food {
        /// Health points restored.
        int Energie = 10;
        static void Reflect(RecordInfo<Food>& r);
    };
    /// A heap of coins.
    struct Gold {
        /// Gold given.
        int Zlato = 15;
        static void Reflect(RecordInfo<Gold>& r);
    };

    /// Tag of pickup objects.
    static constexpr std::string_view kTag = "Takes";
    /// Seconds between collecting an item and its removal (its sound plays meanwhile).
    static constexpr float kRemoveDelay = 1.0f;
    /// Meals restore health only up to this health (inclusive); there is no cap above it.
    static constexpr int kHungryUpTo = 99;

    /// Kind of this pickup.
    type Type = type::Food;
    /// The meal (used when Type is Food).
    Food food;
    /// The coins (used when Type is Gold).
    Gold gold;

    /// The notice shown when collected: "10 Food" (Energie followed by " Food") or "15 Gold"
    /// (Zlato followed by " Gold").
    std::string NoticeText() const;
    /// Health after eating this item at health `zivoty`: + Energie when zivoty <= 99 and the
    /// item is food (no upper cap), otherwise unchanged.
    int HealthAfter(int zivoty) const;

    static void Reflect(TypeInfo<Takes>& t);
};

/// Takes a collected item out of play: switches off its collider and its renderer, deactivates
/// every descendant that has a renderer, plays its AudioSource unless it is playing, and
/// destroys it `Takes::kRemoveDelay` seconds later.
void ConsumePickup(Entity& item);

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::Takes::type, "Food", "Gold");
