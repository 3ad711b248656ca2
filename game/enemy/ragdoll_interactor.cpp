/*
 * Decides when a fallen enemy may get up and hands control back to its brain afterwards. Wire
 * subscribes to the helper's rag-doll event, which starts standUpTimer; when the timer is done,
 * OnUpdate asks the helper to end the rag doll if the hips lie still. The checks go on through the
 * blend and the get-up until the helper is back in plain animation, and Resume then releases the
 * knock-down lock. A dead enemy takes a separate path that keeps it down.
 */
#include "game/enemy/ragdoll_interactor.h"

#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "game/ai/npc_brain.h"
#include "game/enemy/enemy_wake.h"
#include "game/enemy/example_got_hit.h"
#include "game/enemy/ragdoll_helper.h"

namespace ridge {

// wired_ and the timer are not copied, so the copy subscribes for itself; a copied helper starts
// without listeners.
RagdollInteractor::RagdollInteractor(const RagdollInteractor& other)
    : Behaviour(other),
      deathSoundClips(other.deathSoundClips),
      ragdollHelper(other.ragdollHelper),
      hipsRigidbody(other.hipsRigidbody),
      audio(other.audio),
      Ai(other.Ai),
      gotHit(other.gotHit) {}

void RagdollInteractor::Reflect(TypeInfo<RagdollInteractor>& t) {
    t.field("deathSoundClips", &RagdollInteractor::deathSoundClips)
        .field("standUpBlocked", &RagdollInteractor::standUpBlocked)
        .field("ragdollHelper", &RagdollInteractor::ragdollHelper)
        .field("hipsRigidbody", &RagdollInteractor::hipsRigidbody)
        .field("audio", &RagdollInteractor::audio)
        .field("Ai", &RagdollInteractor::Ai)
        .field("gotHit", &RagdollInteractor::gotHit)
        .field("scream", &RagdollInteractor::scream)
        .method("ResetStates", &RagdollInteractor::ResetStates)
        .method("ScreamAudio", &RagdollInteractor::ScreamAudio);
}

void RagdollInteractor::OnStart() { Wire(); }

void RagdollInteractor::Wire() {
    if (wired_) return;
    wired_ = true;
    if (!ragdollHelper) ragdollHelper = Get<RagdollHelper>();
    if (!audio) audio = Get<AudioSource>();
    if (!Ai) Ai = Get<NpcBrain>();
    if (!gotHit) gotHit = Get<ExampleGotHitComponent>();
    if (RagdollHelper* helper = ragdollHelper.Get()) {
        if (!hipsRigidbody)
            if (Transform* hips = helper->pelvis.Get())
                hipsRigidbody = hips->entity().Get<Rigidbody>();
        // The handler holds a reference: once this component is gone it does nothing.
        Ref<RagdollInteractor> self(this);
        helper->OnRaggdolled += [self](const bool& ragdolled) {
            if (RagdollInteractor* me = self.Get()) me->OnRagdolled(ragdolled);
        };
    }
}

// If the enemy is still down, the next OnUpdate starts a new recheck, so it can still get up.
void RagdollInteractor::ResetStates() {
    standUpTimer.Stop();
    standUpBlocked = false;
}

void RagdollInteractor::ScreamAudio() {
    AudioSource* source = audio.Get();
    if (!source || source->isPlaying() || deathSoundClips.empty()) return;
    source->clip = nullptr;
    const int pick = Random::Index(static_cast<int>(deathSoundClips.size()));
    source->PlayOnce(deathSoundClips.at(pick));
}

void RagdollInteractor::OnRagdolled(bool ragdolled) {
    if (ragdolled) standUpTimer.Run(kLieSeconds);
}

void RagdollInteractor::OnDisable() { scream = false; }

void RagdollInteractor::OnUpdate() {
    Wire();
    RagdollHelper* helper = ragdollHelper.Get();
    if (!helper) return;
    if (const ExampleGotHitComponent* h = gotHit.Get(); h && h->dead) {
        helper->SetRagdolled(true);
        // The flag allows one attempt at the cry, even if ScreamAudio finds the source busy, until
        // OnDisable clears it.
        if (!scream) {
            scream = true;
            ScreamAudio();
        }
        return;
    }
    if (standUpBlocked) return;
    const bool down =
        helper->state != RagdollHelper::RagdollState::animated || helper->standUpStarted;
    if (standUpTimer.Done()) {
        if (down) {
            const Rigidbody* hips = hipsRigidbody.Get();
            // A missing hips body counts as speed 0, so it does not keep the enemy down.
            const float speed = hips ? glm::length(hips->velocity()) : 0.0f;
            if (speed < kStillSpeed) {
                standUpTimer.Run(kRecheckSeconds);
                // Takes effect only in the ragdolled state; during the blend and the get-up the
                // helper ignores it, and this branch just keeps the timer going until down turns
                // false.
                helper->SetRagdolled(false);
            }
        } else if (!helper->StandingUp()) {
            standUpTimer.Stop();
            Resume();
        }
    }
    if (!standUpTimer.Running() && down) standUpTimer.Run(kRecheckSeconds);
}

void RagdollInteractor::Resume() {
    RagdollHelper* helper = ragdollHelper.Get();
    if (!helper || !helper->KnockedDown()) return;
    // Released before the awake check: a sleeping enemy gets no brain now, but its next waking
    // finds this lock gone. A rag doll begun without a knock-down does not get this far.
    helper->ReleaseKnockDown();
    NpcBrain* brain = Ai.Get();
    if (!brain || !EnemyAwake(entity())) return;
    if (EnableBrain(*brain))
        if (BaseState* current = brain->currentState()) brain->ChangeActiveState(current);
}

}  // namespace ridge
