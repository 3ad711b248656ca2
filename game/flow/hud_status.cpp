/*
 * Polls the hero's health and the saved experience and writes them to the HUD, skipping a widget
 * that does not resolve; the hero itself is looked up once, at start.
 */
#include "game/flow/hud_status.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "game/flow/progress.h"
#include "game/flow/saved_keys.h"
#include "game/hero_modular/hero_anim.h"

#include <algorithm>
#include <string>

namespace ridge {

void HudStatus::Reflect(TypeInfo<HudStatus>& t) {
    t.field("healthFill", &HudStatus::healthFill)
        .field("maxHealth", &HudStatus::maxHealth)
        .field("levelText", &HudStatus::levelText);
}

void HudStatus::OnStart() {
    if (Entity* player = world().FindWithTag("Player")) hero_ = player->Get<HeroAnim>();
}

void HudStatus::OnUpdate() {
    if (Image* fill = healthFill.Get(); fill && hero_) {
        // The divisor is at least 1, so a maxHealth of 0 cannot divide by zero; 150 health of 100
        // gives 1.5, clamped below to 1.
        const float share =
            static_cast<float>(hero_->zivoty) / static_cast<float>(std::max(1, maxHealth));
        fill->fillAmount = std::clamp(share, 0.0f, 1.0f);
    }
    if (Text* text = levelText.Get()) {
        const int level = flow::HeroLevel(saved::Get(keys::xp));
        // The string is rebuilt only when the level changes; the initial -1 makes the first pass
        // write it.
        if (level != shownLevel_) {
            text->text = "Lv " + std::to_string(level);
            shownLevel_ = level;
        }
    }
}

}  // namespace ridge
