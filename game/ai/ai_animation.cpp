/*
 * Looks up animation records by name and turns animation requests into playback. Both adapters
 * receive a record through OnAnimationState: one sets up a clip on a clip player and fades to it,
 * the other fades an animation controller between states and remembers the last record to decide
 * whether a fade is due.
 */
#include "game/ai/ai_animation.h"

#include "engine/anim/anim_controller.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

#include <algorithm>

namespace ridge {

// ---------------------------------------------------------------- records

void AIAnimationState::Reflect(TypeInfo<AIAnimationState>& t) {
    t.field("name", &AIAnimationState::name)
        .field("startFrame", &AIAnimationState::startFrame)
        .field("endFrame", &AIAnimationState::endFrame)
        .field("speed", &AIAnimationState::speed)
        .field("animationWrapMode", &AIAnimationState::animationWrapMode)
        .field("crossFadeIn", &AIAnimationState::crossFadeIn)
        .field("crossFadeOut", &AIAnimationState::crossFadeOut)
        .field("transitionTime", &AIAnimationState::transitionTime)
        .field("foldoutOpen", &AIAnimationState::foldoutOpen);
}

void AIAnimationStates::Reflect(TypeInfo<AIAnimationStates>& t) {
    t.field("animationType", &AIAnimationStates::animationType)
        .field("states", &AIAnimationStates::states);
}

AIAnimationState* AIAnimationStates::GetStateWithName(const std::string& stateName) {
    if (auto it = byName_.find(stateName); it != byName_.end()) {
        if (AIAnimationState* cached = it->second.Get()) return cached;
        // The stale entry must go first, because emplace below would not replace an existing key.
        byName_.erase(it);  // the record was destroyed: look again
    }
    for (const Ref<AIAnimationState>& r : states)
        if (AIAnimationState* s = r.Get(); s && s->name == stateName) {
            byName_.emplace(stateName, r);
            return s;
        }
    // Misses are not remembered, so an unknown name scans the whole list on every call.
    return nullptr;
}

// ---------------------------------------------------------------- CharacterAnimator

void CharacterAnimator::Reflect(TypeInfo<CharacterAnimator>& t) {
    t.field("player", &CharacterAnimator::player);
}

void CharacterAnimator::OnCreate() { Look(); }

void CharacterAnimator::Look() {
    if (looked_) return;
    // Set before the search, so a failed search is neither repeated nor warned about again.
    looked_ = true;
    if (!player) player = GetInChildren<ClipPlayer>(true);
    if (!player)
        Log::Warn("No animation component found for the '{}' object or child objects",
                  entity().name);
}

void CharacterAnimator::OnAnimationState(const AIAnimationState& state) {
    Look();
    ClipPlayer* p = player.Get();
    if (!p) return;
    // Without an animation system the player itself reports unknown names.
    bool known = true;
    if (const AnimationSystem* anim = world().System<AnimationSystem>())
        known = anim->catalogue().Find(state.name) != nullptr;
    if (!known) {
        // Requests can repeat often, so each missing name is logged only once per adapter.
        if (std::find(reported_.begin(), reported_.end(), state.name) == reported_.end()) {
            reported_.push_back(state.name);
            Log::Warn("The animation state \"{}\" couldn't be found.", state.name);
        }
        return;
    }
    ClipState* clip = p->State(state.name);
    if (!clip) return;
    // Wrap mode and speed are written before the fade so that the clip starts with this record's
    // settings.
    clip->wrapMode = state.animationWrapMode;
    clip->speed = state.speed;
    p->CrossFade(state.name);
}

// ---------------------------------------------------------------- AnimGraphAnimation

void AnimGraphAnimation::Reflect(TypeInfo<AnimGraphAnimation>& t) {
    t.field("controller", &AnimGraphAnimation::controller);
}

void AnimGraphAnimation::OnCreate() {
    if (!controller) controller = Get<AnimController>();
}

void AnimGraphAnimation::OnAnimationState(const AIAnimationState& state) {
    AIAnimationState* previous = last_.Get();
    // Compares addresses, not names: two records with the same name count as different requests.
    if (previous == &state) return;
    AnimController* c = controller.Get();
    // Either side can ask for the fade, but its length comes from the new record: if the previous
    // one has crossFadeOut and the new one has transitionTime 0.2, the fade takes 0.2 seconds.
    if (c && (state.crossFadeIn || (previous && previous->crossFadeOut)))
        c->CrossFade(state.name, state.transitionTime);
    // Stored even when no fade was started, so the next request is compared with this record.
    last_ = const_cast<AIAnimationState*>(&state);
}

}  // namespace ridge
