/*
 * Carries a single asynchronous scene load through op_: Start fills it, Step must be called
 * repeatedly to advance the hold, and Reset empties it for another Start.
 */
#include "game/flow/held_load.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"

#include <cmath>

namespace ridge::flow {

bool HeldSceneLoad::Start(World& world, std::string_view scene) {
    if (op_) return false;
    SceneManager* scenes = world.System<SceneManager>();
    if (!scenes) return false;
    auto op = scenes->LoadSceneAsync(scene);
    // op_ is still untouched here, so a refused load does not block a later Start.
    if (op->failed()) return false;
    op_ = std::move(op);
    op_->allowSceneActivation = false;
    progress_ = 0;
    readyAt_ = -1;
    return true;
}

bool HeldSceneLoad::Step() {
    if (!op_ || op_->failed() || op_->isDone()) return false;
    progress_ = op_->progress();
    if (progress_ < kHoldFrom || op_->allowSceneActivation) return false;
    // A negative value marks a hold not yet begun, so the time is stamped once: reached at 10 s,
    // activation is allowed from 13 s.
    if (readyAt_ < 0) readyAt_ = Time::unscaledTime();
    if (Time::unscaledTime() - readyAt_ < kHoldSeconds) return false;
    op_->allowSceneActivation = true;
    return true;
}

void HeldSceneLoad::Reset() {
    op_.reset();
    progress_ = 0;
    readyAt_ = -1;
}

float HeldSceneLoad::shown() const {
    return static_cast<float>(std::round(progress_ * 100.0) / 100.0);
}

}  // namespace ridge::flow
