/*
 * A puzzle of three numbered pillars. Each pillar's trigger sets its own flag in the hadanka
 * component on the hierarchy's root, and that component polls the flags every update, giving its
 * reward once when all three are set. Pieces may arrive in any order.
 */
#include "game/world/hadanka.h"

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/world/levers.h"

namespace ridge {

void hadanka::Reflect(TypeInfo<hadanka>& t) {
    t.field("dvere", &hadanka::dvere)
        .field("done", &hadanka::done)
        .field("jedna", &hadanka::jedna)
        .field("dva", &hadanka::dva)
        .field("tri", &hadanka::tri)
        .field("ObjNaZapnuti", &hadanka::ObjNaZapnuti)
        .field("CvaknutiZvuk", &hadanka::CvaknutiZvuk)
        .method("zvukCvak", &hadanka::zvukCvak);
}

void hadanka::zvukCvak() {
    AudioSource* source = Get<AudioSource>();
    if (source && CvaknutiZvuk) source->PlayOnce(CvaknutiZvuk);
}

void hadanka::OnUpdate() {
    // done acts as a latch; without it the animation and sound would restart every update.
    if (done || !(jedna && dva && tri)) return;
    if (Entity* target = ObjNaZapnuti.Get()) target->SetActive(true);
    done = true;
    PlayAnimation(dvere.Get());
    if (AudioSource* source = Get<AudioSource>()) source->Play();
}

void Sloup::Reflect(TypeInfo<Sloup>& t) { t.field("HadankaScript", &Sloup::HadankaScript); }

void Sloup::OnStart() {
    // The pillar must stand below a root that carries hadanka, because the trigger handler uses
    // this reference directly.
    HadankaScript = transform().root().entity().Get<hadanka>();
    StartSequence(Settle());
}

Task Sloup::Settle() {
    co_await Seconds(kSettleSeconds);
    // Once kinematic, the pillar no longer reacts to forces or knocks.
    if (Rigidbody* body = Get<Rigidbody>()) body->isKinematic = true;
}

namespace {

// The leading digit 1..3 of a name, or 0.
int Number(const std::string& name) {
    // Looks at the first character only: "2_stone" gives 2, "12" gives 1 and "4" gives 0.
    return !name.empty() && name[0] >= '1' && name[0] <= '3' ? name[0] - '0' : 0;
}

}  // namespace

void Sloup::OnTriggerEnter(Collider& other) {
    const int pillar = Number(entity().name);
    if (pillar == 0) return;
    int piece = Number(other.entity().name);
    // The collider may sit on a child with another name, so the name of the body it belongs to is
    // tried next.
    if (piece != pillar)
        if (Rigidbody* body = other.attachedRigidbody()) piece = Number(body->entity().name);
    if (piece != pillar) return;
    hadanka& puzzle = *HadankaScript;
    bool& satisfied = pillar == 1 ? puzzle.jedna : pillar == 2 ? puzzle.dva : puzzle.tri;
    // A piece entering again makes no second click. Leaving the trigger does not clear the flag.
    if (satisfied) return;
    satisfied = true;
    puzzle.zvukCvak();
}

}  // namespace ridge
