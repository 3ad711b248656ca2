#include "game/world/trap_loops.h"

#include "engine/anim/clip_player.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"

#include <string>

namespace ridge {

void TrapAnimationLoop::OnStart() {
    ClipPlayer* player = Get<ClipPlayer>();
    if (!player)
        throw MissingReference("the trap animation '" + std::string(TypeName()) + "' on '" +
                               entity().name + "' needs a ClipPlayer on the same object");
    // The player's states are made on first use: loop the ones it has, its default clip and
    // the ones played here.
    for (const ClipState& s : player->states())
        if (ClipState* state = player->State(s.name())) state->wrapMode = WrapMode::Loop;
    if (!player->defaultClip.empty())
        if (ClipState* state = player->State(player->defaultClip)) state->wrapMode = WrapMode::Loop;
    for (std::string_view clip : clips_) {
        ClipState* state = player->State(clip);
        if (!state) continue;  // unknown clip: the player has logged it
        state->wrapMode = WrapMode::Loop;
        player->Play(clip);
    }
}

void DT_06::OnTriggerEnter(Collider&) {
    Entity* spikes = world().FindWithTag(kSpikesTag);
    if (!spikes)
        throw MissingReference("DT_06 on '" + entity().name +
                               "' found no object tagged \"spikes\"");
    ClipPlayer* player = spikes->Get<ClipPlayer>();
    if (!player)
        throw MissingReference("DT_06 on '" + entity().name + "': the object '" + spikes->name +
                               "' tagged \"spikes\" has no ClipPlayer");
    player->Play(kSpikesClip);
}

}  // namespace ridge
