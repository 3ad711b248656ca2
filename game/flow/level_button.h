#pragma once
/// `setStars`: one button of a level-select page. It shows its level's best time ("M:SS"), as
/// many star icons as the best run collected, the lock while the level before it was never
/// finished, and marks the player's frontier level (the button named as the saved "maxlevel").
///
/// Which scene the button loads is scene data: the button's onClick calls `cisloLevelu` with the
/// level number and `nazevLevelu` with the scene name. A level whose scene is not in the build
/// list yet stays locked whatever the progress, with its `soonLabel` shown, so a press can never
/// end in a silent failed load.
///
/// Refreshes (`zmena`) run when the button starts, every time it becomes visible, and when the
/// saved "update" is 1 (the first button that sees it refreshes and clears it).

#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"

#include <string>

namespace ridge {

class Button;
class Entity;
class Text;

class setStars final : public Behaviour {
public:
    /// The level number of this button, 1..81.
    int level = 0;
    /// Star icons, shown from index 0 upwards.
    List<Ref<Entity>> hvezdy;
    /// The best-time label.
    Ref<Text> text;
    /// The level-number label, shown while the level is open.
    Ref<Entity> cislovka;
    /// The lock icon, shown while the level is locked.
    Ref<Entity> zamek;
    /// The best time split into whole minutes and seconds (0 and 0 when never finished).
    int minuty = 0;
    int sekundy = 0;
    /// Shown (with the lock) while the level's scene is not built yet.
    Ref<Entity> soonLabel;
    /// The frontier mark: shown and pulsing while this button is the frontier level.
    Ref<Entity> frontierMark;

    /// What the last refresh showed: locked (by progress or because the scene is not built),
    /// unlocked by progress (the level before was finished), the frontier mark.
    bool locked() const { return locked_; }
    bool unlocked() const { return unlocked_; }
    bool frontier() const { return frontier_; }
    bool sceneBuilt() const { return sceneBuilt_; }
    int starsShown() const { return starsShown_; }
    /// The scene this button loads (the argument of its onClick `nazevLevelu`), or empty.
    std::string sceneName() const;

    /// Refresh from the saved progress.
    void zmena();
    /// Shows as many star icons as `key` (a level's star key, "1".."81") holds, at most one per
    /// icon.
    void aktivace(const std::string& key);

    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

    static void Reflect(TypeInfo<setStars>& t);

private:
    bool locked_ = false;
    bool unlocked_ = true;
    bool frontier_ = false;
    bool sceneBuilt_ = true;
    int starsShown_ = 0;
    bool warnedStars_ = false;  // a star count past the icons is reported once per button
};

/// The scene a level button loads: the string argument of the first `nazevLevelu` call bound to
/// its onClick, or empty when it has none.
std::string LevelSceneOf(const Button& button);

/// "M:SS" of a best time in whole seconds; 0:00 for kNeverCompleted (and for negatives).
std::string BestTimeLabel(int seconds);

}  // namespace ridge
