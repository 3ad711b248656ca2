/*
 * Walks the entities of a world and appends each scene name found, paired with a text saying which
 * object and member it came from. The component checks are independent, so one entity can add
 * entries for several components. Names come either from scene data or from constants of the
 * component classes. Entries already in `out` stay, and duplicates are not removed.
 */
#include "game/flow/scene_names.h"

#include "engine/core/entity.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/selectable.h"
#include "game/flow/guiskript.h"
#include "game/flow/guiskript_zaloha.h"
#include "game/flow/main_menu.h"
#include "game/flow/startup.h"

#include <fmt/format.h>

namespace ridge {

namespace {

/// "Menu/Levels 1-20/7": the object's path below the scratch holder.
std::string PathOf(const Entity& e) {
    std::string path = e.name;
    // Stops at the transform that has no parent, so the holder's own name is left out. Each step
    // puts a parent's name in front, building the path from the object upwards.
    for (const Transform* p = e.transform().parent(); p && p->parent(); p = p->parent())
        path = p->entity().name + "/" + path;
    return path;
}

}  // namespace

void CollectFlowSceneNames(World& world, std::vector<SceneNameUse>& out) {
    world.ForEachEntity([&](Entity& e) {
        // A call whose argument is not a string is passed over, since it carries no scene name.
        if (const Button* button = e.Get<Button>())
            for (const PersistentCall& call : button->onClick.calls)
                if (call.method == "nazevLevelu")
                    if (const auto* name = std::get_if<std::string>(&call.argument))
                        out.push_back({*name, PathOf(e) + " onClick nazevLevelu"});
        // Empty table slots are skipped, but the reported index is still the slot's own position
        // in the table.
        if (const guiskriptZaloha* gui = e.Get<guiskriptZaloha>()) {
            for (int i = 0; i < gui->nazev.Count(); ++i)
                if (!gui->nazev[i].empty())
                    out.push_back(
                        {gui->nazev[i], fmt::format("{} guiskriptZaloha.nazev[{}]", PathOf(e), i)});
            // This route is a class constant, so it is listed even when the table holds no names.
            out.push_back({std::string(guiskriptZaloha::kMainMenu),
                           PathOf(e) + " guiskriptZaloha.toMainMenu"});
        }
        if (const guiskript* gui = e.Get<guiskript>()) {
            for (int i = 0; i < gui->nazev.Count(); ++i)
                if (!gui->nazev[i].empty())
                    out.push_back(
                        {gui->nazev[i], fmt::format("{} guiskript.nazev[{}]", PathOf(e), i)});
            out.push_back({std::string(guiskript::kShopScene), PathOf(e) + " guiskript.openShop"});
        }
        // Presence of the component is enough here, as its three routes are constants.
        if (e.Get<mainMenu>()) {
            out.push_back({std::string(mainMenu::kShopScene), PathOf(e) + " mainMenu.shop"});
            out.push_back(
                {std::string(mainMenu::kShipShopScene), PathOf(e) + " mainMenu.shipshop"});
            out.push_back(
                {std::string(mainMenu::kTutorialScene), PathOf(e) + " mainMenu.tutorial"});
        }
        if (const Loading* loading = e.Get<Loading>())
            out.push_back({loading->scena, PathOf(e) + " Loading.scena"});
    });
}

}  // namespace ridge
