/*
 * Counts pulled levers and runs a group's completion once. PullSwitch raises the counter on the
 * lever's root object, and the counter's own update later compares it with the target and
 * schedules Aktivate. The link between the two is just that number, so pulls and completion may
 * fall in different frames.
 */
#include "game/world/levers.h"

#include "engine/anim/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace ridge {

void skriptNaPaky::Reflect(TypeInfo<skriptNaPaky>& t) {
    t.field("anim", &skriptNaPaky::anim)
        .field("pocetPak", &skriptNaPaky::pocetPak)
        .field("pocetPakMax", &skriptNaPaky::pocetPakMax)
        .field("done", &skriptNaPaky::done)
        .field("objNaAktivaci", &skriptNaPaky::objNaAktivaci)
        .field("prodleva", &skriptNaPaky::prodleva)
        .field("Kormidlo", &skriptNaPaky::Kormidlo)
        .method("pridat", &skriptNaPaky::pridat)
        .method("Aktivate", &skriptNaPaky::Aktivate);
}

void skriptNaPaky::pridat() { ++pocetPak; }

void skriptNaPaky::OnUpdate() {
    if (done || pocetPak < pocetPakMax) return;
    // Set before the delayed call is made; otherwise every frame of the delay would schedule
    // another Aktivate. With a target of 2, a count going from 1 to 3 still passes the test above
    // and completes once.
    done = true;
    Schedule("Aktivate", prodleva);
}

void skriptNaPaky::Aktivate() {
    // Each step stands alone: a group without a target object or an animation still does the
    // rest of its completion.
    if (Entity* target = objNaAktivaci.Get()) target->SetActive(true);
    if (AudioSource* source = Get<AudioSource>()) source->Play();
    ClipPlayer* player = anim.Get();
    PlayAnimation(player);
    // Both the hero and the animation's object are needed for the ride; only a missing hero is
    // logged.
    if (Kormidlo) {
        Entity* hero = world().FindWithTag("Player");
        if (!hero)
            Log::Warn("skriptNaPaky on '{}': helm mode found no object tagged \"Player\"",
                      entity().name);
        else if (player)
            hero->transform().SetParent(&player->transform(), true);
    }
}

void SkriptNaText::Reflect(TypeInfo<SkriptNaText>& t) { t.field("texxt", &SkriptNaText::texxt); }

void PlayAnimation(ClipPlayer* player) {
    if (player && !player->defaultClip.empty()) player->Play(player->defaultClip);
}

bool PullSwitch(Entity& lever, bool orParentAnimation) {
    // The object's name is the lever's whole pulled state: just this one name is refused, so
    // callers must check that the object is a lever at all.
    if (lever.name == kSwitchDoneName) return false;
    // Only the topmost object is searched, so a counter on a parent in between is not found. The
    // lever still plays and is renamed then.
    if (auto* counter = lever.transform().root().entity().Get<skriptNaPaky>()) counter->pridat();
    if (AudioSource* source = lever.Get<AudioSource>()) source->Play();
    ClipPlayer* player = lever.Get<ClipPlayer>();
    if (!player && orParentAnimation)
        if (Transform* parent = lever.transform().parent())
            player = parent->entity().Get<ClipPlayer>();
    PlayAnimation(player);
    lever.name = std::string(kSwitchDoneName);
    return true;
}

}  // namespace ridge
