#pragma once
/// `LevelLink`: how the integrated hero reaches the level controller on the HUD object (tag
/// "gui") without depending on the controller's class: through the fields and named methods the
/// controller registers with the type registry. The hero needs the lever-or-sign slot `ObjPaky`,
/// the use button `TlacitkoNaSwitch`, the gold label `coinLabel`, the panel lists
/// `dalsiToasty`, `dalsiToasty2`, `tlacitka`, and the operation `TahnoutPakou`.
///
/// The controller is the first component of the HUD object that registers a field `ObjPaky`.
/// A HUD without one leaves every call here without effect (each access says so once in the
/// log).

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"

#include <string_view>

namespace ridge {

class Entity;
class Text;

class LevelLink {
public:
    /// Binds to the controller on `hud` (null: unbound).
    void Bind(Entity* hud);
    /// The HUD object and its controller (null when unbound or gone).
    Entity* hud() const { return hud_.Get(); }
    Component* controller() const { return controller_.Get(); }

    /// The lever or sign in reach (null when none).
    Entity* ObjPaky() const;
    void SetObjPaky(Entity* e);
    /// Shows or hides the use button.
    void ShowUseButton(bool shown);
    /// Whether the use button is shown.
    bool UseButtonShown() const;
    /// Writes `text` into the gold label.
    void SetCoinLabel(std::string_view text);
    /// Element `i` of the controller's list `dalsiToasty`, `dalsiToasty2` or `tlacitka` (null
    /// when the list or the element is missing).
    Ref<Entity> ListElement(std::string_view list, int i) const;
    /// Calls the controller's `TahnoutPakou` (pull the lever or read the sign in reach).
    void TahnoutPakou();

private:
    template <typename F>
    F* Field(std::string_view name) const;
    void Missing(std::string_view what) const;

    Ref<Entity> hud_;
    Ref<Component> controller_;
    mutable bool reported_ = false;
};

}  // namespace ridge
