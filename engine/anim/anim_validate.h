#pragma once
/// Checks of the animation content for `ridgeblade validate`.
///
/// Game code that plays clips by name declares those names once at start-up, next to its type
/// registration, so the validator can prove every one of them exists in the catalogue:
///
///     UsedClipNames::Declare("HeroAnim", {"idle", "walk", "jogging", ...});
///
/// The validate command then calls ValidateAnimationContent(std::cout) after every
/// Register...Types() and adds the returned count to its problem total.

#include "engine/anim/clip_catalogue.h"

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ridge {

/// Clip names the game's code plays, with the name of the class that plays them (registration
/// data like the type registry; declaring a pair twice keeps one).
class UsedClipNames {
public:
    static void Declare(std::string_view user, std::initializer_list<std::string_view> names);
    static void Declare(std::string_view user, const std::vector<std::string>& names);
    /// Every declared (user, clip name) pair in declaration order.
    static const std::vector<std::pair<std::string, std::string>>& All();
};

/// Writes one line for each name in `usedNames` that `catalogue` lacks ("<file>: clip 'x' used
/// by <user> is not in the catalogue") and returns how many there were.
int ValidateClipNames(std::ostream& out, const ClipCatalogue& catalogue,
                      const std::vector<std::string>& usedNames, std::string_view user);

/// Loads content/anim/clips.json and every content/anim/controllers/*.json, and checks the
/// declared clip names and the state behaviours the controllers name. Writes one line per
/// problem and returns the number of problems (0: all good).
int ValidateAnimationContent(std::ostream& out);

}  // namespace ridge
