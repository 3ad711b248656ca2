#include "game/flow/level_button.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/flow/saved_keys.h"
#include "game/flow/shown.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ridge {

namespace {

using flow::SetShown;

/// Pulse of the frontier mark: real seconds per beat and how far it grows.
constexpr double kPulsePeriod = 1.2;
constexpr float kPulseGrowth = 0.08f;

}  // namespace

std::string LevelSceneOf(const Button& button) {
    for (const PersistentCall& call : button.onClick.calls)
        if (call.method == "nazevLevelu")
            if (const auto* name = std::get_if<std::string>(&call.argument)) return *name;
    return {};
}

std::string BestTimeLabel(int seconds) {
    if (seconds == keys::kNeverCompleted || seconds < 0) seconds = 0;
    return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

void setStars::Reflect(TypeInfo<setStars>& t) {
    t.field("level", &setStars::level)
        .field("hvezdy", &setStars::hvezdy)
        .field("text", &setStars::text)
        .field("cislovka", &setStars::cislovka)
        .field("zamek", &setStars::zamek)
        .field("minuty", &setStars::minuty)
        .field("sekundy", &setStars::sekundy)
        .field("soonLabel", &setStars::soonLabel)
        .field("frontierMark", &setStars::frontierMark)
        .method("zmena", &setStars::zmena)
        .method("aktivace", &setStars::aktivace);
}

std::string setStars::sceneName() const {
    const Button* button = Get<Button>();
    return button ? LevelSceneOf(*button) : std::string();
}

void setStars::OnEnable() { zmena(); }

void setStars::OnStart() { zmena(); }

void setStars::OnUpdate() {
    if (saved::Get(keys::update) == 1) {
        zmena();
        saved::Set(keys::update, 0);
    }
    if (Entity* mark = frontierMark.Get(); mark && frontier_) {
        // Real time: the mark keeps beating behind a paused panel.
        const double phase = std::fmod(Time::unscaledTime(), kPulsePeriod) / kPulsePeriod;
        const float s = 1.0f + kPulseGrowth * static_cast<float>(std::sin(phase * 6.283185307));
        mark->transform().SetLocalScale({s, s, 1});
    }
}

void setStars::zmena() {
    Button* button = Get<Button>();
    // 1. No frontier animation and no stars until the saved values say otherwise.
    frontier_ = false;
    SetShown(frontierMark, false);
    for (const Ref<Entity>& star : hvezdy)
        SetShown(star, false);
    starsShown_ = 0;

    const bool inRange = level >= keys::kFirstLevel && level <= keys::kLastLevel;
    if (!inRange)
        Log::Warn("setStars on '{}': level {} is outside {}..{}; it shows no progress",
                  entity().name, level, keys::kFirstLevel, keys::kLastLevel);

    // 2. Lock: levels 2..81 while the level before was never finished; any level whose scene
    // is not built yet.
    const std::string scene = button ? LevelSceneOf(*button) : std::string();
    SceneManager* scenes = world().System<SceneManager>();
    sceneBuilt_ = !scene.empty() && scenes && scenes->BuildIndexOf(scene) >= 0;
    bool lockedByProgress = false;
    if (inRange && level >= 2)
        lockedByProgress = saved::Get(keys::TimeOfLevel(level - 1)) == keys::kNeverCompleted;
    unlocked_ = !lockedByProgress;
    const bool decides = level >= 2 || !sceneBuilt_;  // level 1 keeps its scene's state
    if (decides) {
        locked_ = lockedByProgress || !sceneBuilt_;
        SetShown(zamek, locked_);
        SetShown(cislovka, !locked_);
        if (button) button->interactable = !locked_;
    } else {
        locked_ = button && !button->interactable;
    }
    // A level not built yet shows "Soon" where its best time would be.
    SetShown(soonLabel, !sceneBuilt_);
    if (Text* label = text.Get(); label && soonLabel) label->entity().SetActive(sceneBuilt_);

    // 3. Time.
    const int best = inRange ? saved::Get(keys::TimeOfLevel(level)) : keys::kNeverCompleted;
    const bool finished = best != keys::kNeverCompleted && best >= 0;
    minuty = finished ? best / 60 : 0;
    sekundy = finished ? best % 60 : 0;
    if (Text* label = text.Get()) label->text = BestTimeLabel(best);

    // 4. Stars.
    if (inRange) aktivace(std::string(keys::StarsOfLevel(level).name));

    // 5. Frontier mark, for every button (also out of range). Its pulse runs on real time, so
    // it beats inside a paused in-level map without starting the clock.
    if (entity().name == std::to_string(saved::Get(keys::maxlevel))) {
        frontier_ = true;
        SetShown(frontierMark, true);
    }
}

void setStars::aktivace(const std::string& key) {
    const int stored = saved::Get(IntKey{key});
    const int icons = hvezdy.Count();
    if ((stored > icons || stored < 0) && !warnedStars_) {
        warnedStars_ = true;
        Log::Warn("setStars on '{}': \"{}\" holds {} stars but the button has {} icons",
                  entity().name, key, stored, icons);
    }
    starsShown_ = std::clamp(stored, 0, icons);
    for (int i = 0; i < starsShown_; ++i)
        SetShown(hvezdy[i], true);
}

}  // namespace ridge
