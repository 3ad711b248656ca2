// HeroCtrl: the damage the hero takes.
#include "engine/core/entity.h"
#include "engine/ui/graphic.h"
#include "game/hero_integrated/hero_ctrl.h"

#include <fmt/format.h>
#include <cmath>

namespace ridge {

void HeroCtrl::utok(float dmg) {
    // Infinity or NaN has no int value, so the casts below would be undefined.
    if (!std::isfinite(dmg)) return;
    // Fractions drop toward zero: 7.9 takes 7, 0.9 takes nothing.
    zivoty -= static_cast<int>(std::trunc(dmg));
    if (zivoty <= 0 && !dead) {
        dead = true;
        zivoty = 0;
    }
    // Later hits on a dead hero still subtract above, so health is pinned to zero again.
    if (dead) zivoty = 0;
    if (Entity* label = zivotyy.Get())
        if (Text* t = label->GetInChildren<Text>(true)) t->text = fmt::format("{}", zivoty);
    happened(fmt::format("hurt {} health {}", static_cast<int>(std::trunc(dmg)), zivoty));
}

}  // namespace ridge
