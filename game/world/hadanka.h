#pragma once
/// The numbered-pillar puzzle: `hadanka` on the puzzle's root object, a `Sloup` on each pillar.
///
/// Pillars and the pieces that belong on them are named with a leading digit "1", "2" or "3".
/// A piece entering a pillar's trigger volume satisfies that number when both names start with
/// the same digit (the first time only, with a click). Once all three numbers are satisfied the
/// puzzle is solved once: `ObjNaZapnuti` is switched on, the door animation `dvere` and the
/// puzzle's own sound play.
///
/// Each pillar finds the puzzle on its root object at start; 3 s later its body becomes
/// kinematic (it may settle under physics first, then stays put).

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/schedule/task.h"

namespace ridge {

class ClipPlayer;
class Entity;

class hadanka final : public Behaviour {
public:
    /// The door animation played when solved (its default clip); may be unset.
    Ref<ClipPlayer> dvere;
    /// Solved (stays set for the rest of the level).
    bool done = false;
    /// Pillar 1, 2 and 3 satisfied.
    bool jedna = false;
    bool dva = false;
    bool tri = false;
    /// Object switched on when solved; may be unset.
    Ref<Entity> ObjNaZapnuti;
    /// Click played once when a pillar is satisfied.
    AudioClipPtr CvaknutiZvuk;

    /// Plays `CvaknutiZvuk` once through the puzzle's AudioSource.
    void zvukCvak();

    void OnUpdate() override;
    static void Reflect(TypeInfo<hadanka>& t);
};

class Sloup final : public Behaviour {
public:
    /// Seconds after start until the pillar's body becomes kinematic.
    static constexpr double kSettleSeconds = 3.0;

    /// The puzzle on the pillar's root object (found at start).
    Ref<hadanka> HadankaScript;

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
    static void Reflect(TypeInfo<Sloup>& t);

private:
    Task Settle();
};

}  // namespace ridge
