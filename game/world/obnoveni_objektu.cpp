/*
 * Keeps one watched object in the world by means of a repeating check started in OnStart.
 */
#include "game/world/obnoveni_objektu.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"

namespace ridge {

void ObnoveniObjektu::Reflect(TypeInfo<ObnoveniObjektu>& t) {
    t.field("SpawnObject", &ObnoveniObjektu::SpawnObject)
        .field("Hlidani", &ObnoveniObjektu::Hlidani)
        .method("Obnovit", &ObnoveniObjektu::Obnovit);
}

void ObnoveniObjektu::OnStart() { ScheduleRepeating("Obnovit", kPeriod, kPeriod); }

void ObnoveniObjektu::Obnovit() {
    if (Hlidani) return;
    // Storing the new copy makes the following checks return early until that copy is gone too.
    Hlidani = &SpawnObject.Instantiate(world(), transform().position(), transform().rotation());
}

}  // namespace ridge
