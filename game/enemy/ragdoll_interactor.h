#pragma once
/// `RagdollInteractor`: decides when a knocked-down enemy gets up, and when its brain runs again.
///
/// A rag doll starts a 4 s timer. When it runs out, the enemy gets up once its hips move slower
/// than 0.2 m/s (the timer restarts with 2 s either way); 2 s after that, once the get-up
/// animation is over, the knock-down lock is released and the brain resumes in the state it
/// was in (entered again, so its animation plays). A sleeping enemy's brain stays off until the
/// activity manager wakes it. A dead enemy stays a rag doll and screams once.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "game/hero_integrated/duration_timer.h"

namespace ridge {

class AudioSource;
class ExampleGotHitComponent;
class NpcBrain;
class RagdollHelper;
class Rigidbody;

class RagdollInteractor final : public Behaviour {
public:
    /// Hips slower than this may get up, m/s.
    static constexpr float kStillSpeed = 0.2f;
    /// Time a knocked-down enemy lies before it tries to get up, seconds.
    static constexpr float kLieSeconds = 4.0f;
    /// Time between the later checks, seconds.
    static constexpr float kRecheckSeconds = 2.0f;

    RagdollInteractor() = default;
    /// A copy (Spawn) carries the clips and wiring; it starts with its timer stopped.
    RagdollInteractor(const RagdollInteractor& other);

    /// Screams; one is picked at random (an empty list screams nothing).
    List<AudioClipPtr> deathSoundClips;
    /// Getting up is suspended while set.
    bool standUpBlocked = false;
    /// The helper, the hips body, the audio source, the brain and the damage handler (on this
    /// object, and the helper's pelvis body, unless set).
    Ref<RagdollHelper> ragdollHelper;
    Ref<Rigidbody> hipsRigidbody;
    Ref<AudioSource> audio;
    Ref<NpcBrain> Ai;
    Ref<ExampleGotHitComponent> gotHit;
    /// The get-up timer (frame clock).
    App::DurationTimer standUpTimer{false};
    /// The death scream has been played.
    bool scream = false;

    /// Stops the timer and lifts standUpBlocked.
    void ResetStates();
    /// Unless the audio source is already sounding, plays one random scream once.
    void ScreamAudio();
    /// Handler of the helper's OnRaggdolled: a rag doll starts the 4 s timer.
    void OnRagdolled(bool ragdolled);

    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;
    static void Reflect(TypeInfo<RagdollInteractor>& t);

private:
    void Wire();
    void Resume();
    bool wired_ = false;
};

}  // namespace ridge
