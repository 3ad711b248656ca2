#pragma once
/// Levers and signs.
///
/// A lever group is a root object carrying the counter `skriptNaPaky` with lever objects named
/// "Switch" below it. Pulling a lever (the level controller's lever button, or an arrow that
/// hits it) plays the lever's sound and animation, renames it "SwitchDone" so that it cannot be
/// pulled again, and counts one pull on the counter of its root object: `PullSwitch` does all
/// of that for both callers. A "Switch" object without an animation is a sign: its
/// `SkriptNaText` holds the text the level shows instead.
///
/// Once at least `pocetPakMax` levers are pulled, the counter completes once: `prodleva`
/// seconds later `Aktivate()` switches `objNaAktivaci` on, plays the counter's own sound and
/// the animation `anim`, and in helm mode (`Kormidlo`) makes the object tagged "Player" a child
/// of `anim`'s object so that the hero rides along. Completion needs "at least" rather than
/// "exactly" the target count, so two pulls landing in one frame still open the way.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

#include <string>
#include <string_view>

namespace ridge {

class ClipPlayer;
class Entity;

/// The lever counter, on the root object of a lever group.
class skriptNaPaky final : public Behaviour {
public:
    /// Animation played at completion (its default clip); may be unset.
    Ref<ClipPlayer> anim;
    /// Levers pulled so far (>= 0).
    int pocetPak = 0;
    /// Levers needed to complete the group.
    int pocetPakMax = 2;
    /// Completion has been triggered (stays set for the rest of the level).
    bool done = false;
    /// Object switched on at completion; may be unset.
    Ref<Entity> objNaAktivaci;
    /// Delay in whole seconds between the completing pull and `Aktivate()`.
    int prodleva = 1;
    /// Helm mode: at completion the hero becomes a child of `anim`'s object.
    bool Kormidlo = false;

    /// Counts one pulled lever.
    void pridat();
    /// The completion steps (delayed call `prodleva` seconds after the group is complete).
    void Aktivate();

    void OnUpdate() override;
    static void Reflect(TypeInfo<skriptNaPaky>& t);
};

/// A readable sign: a "Switch" or "Text" object without an animation.
class SkriptNaText final : public Behaviour {
public:
    /// Text shown in the level's text panel when the hero uses the sign.
    std::string texxt;

    static void Reflect(TypeInfo<SkriptNaText>& t);
};

/// Name of a lever that can be pulled, and of one that has been.
inline constexpr std::string_view kSwitchName = "Switch";
inline constexpr std::string_view kSwitchDoneName = "SwitchDone";

/// Pulls a lever (or a trap hit by an arrow): counts one pull on the `skriptNaPaky` of its root
/// object when there is one, plays its sound (its AudioSource) and its animation (its
/// ClipPlayer's default clip; with `orParentAnimation`, the parent's when it has none), and
/// renames it "SwitchDone". Returns false, doing nothing, when it is already "SwitchDone".
bool PullSwitch(Entity& lever, bool orParentAnimation = false);

/// Plays a clip player's default clip ("play the animation"); nothing for a null player or one
/// without a default clip.
void PlayAnimation(ClipPlayer* player);

}  // namespace ridge
