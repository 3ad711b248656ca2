#pragma once
/// `HudStatus`: the HUD's read-outs of the hero's state that the level controller leaves alone:
/// the health bar beside the health number, and the hero level beside the XP bar.
///
///     {"type": "HudStatus", "fields": {"healthFill": {"path": "HUD/HealthBar/Fill",
///        "component": "Image"}, "levelText": {"path": "HUD/XpLevel", "component": "Text"}}}
///
/// Every frame the health bar's fill is the hero's health (`HeroAnim.zivoty`) as a share of
/// `maxHealth`, and the level text reads "Lv " and the hero level of the saved experience
/// (its whole thousands, level 1 below 2000). It only shows; it changes nothing it reads.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"

namespace ridge {

class HeroAnim;

class HudStatus final : public Behaviour {
public:
    /// The filled image of the health bar (its fillAmount is set, 0..1).
    Ref<Image> healthFill;
    /// Health of a full bar, points (> 0).
    int maxHealth = 100;
    /// The text that shows the hero level.
    Ref<Text> levelText;

    void OnStart() override;
    void OnUpdate() override;

    static void Reflect(TypeInfo<HudStatus>& t);

private:
    Ref<HeroAnim> hero_;
    int shownLevel_ = -1;
};

}  // namespace ridge
