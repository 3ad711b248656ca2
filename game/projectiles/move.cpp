#include "game/projectiles/move.h"

#include "engine/anim/clip_player.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace ridge {

void move::Reflect(TypeInfo<move>& t) {
    t.field("hvezdice", &move::hvezdice)
        .field("enemy", &move::enemy)
        .field("hracStrela", &move::hracStrela)
        .field("strela", &move::strela)
        .field("cerveny", &move::cerveny)
        .field("damage", &move::damage)
        .field("speed", &move::speed)
        .field("OdchylkaLetu", &move::OdchylkaLetu)
        .field("leva", &move::leva)
        .field("prava", &move::prava)
        .field("cas", &move::cas)
        .field("counter", &move::counter)
        .field("root", &move::root)
        .field("VznikSipCamera", &move::VznikSipCamera)
        .field("Klipy", &move::Klipy)
        .field("Kamera", &move::Kamera)
        .field("HlavniKamera", &move::HlavniKamera)
        .field("impactEffect", &move::impactEffect)
        .field("spawnpoint", &move::spawnpoint)
        .field("layerMask", &move::layerMask)
        .field("animace", &move::animace)
        .field("Matros", &move::Matros)
        .method("stopInvoke", &move::stopInvoke)
        .method("kameraNum", &move::kameraNum)
        .method("kameraKonec", &move::kameraKonec)
        .method("ShowKamera", &move::ShowKamera)
        .method("HideKamera", &move::HideKamera)
        .method("Unblock", &move::Unblock)
        .method("RemoveSelf", &move::RemoveSelf)
        .method("RemoveRoot", &move::RemoveRoot)
        .method("Freeze", &move::Freeze)
        .method("Vanish", &move::Vanish);
}

void move::stopInvoke() { stop = true; }
void move::kameraNum() {}
void move::kameraKonec() {}
void move::ShowKamera() {}
void move::HideKamera() {}
void move::Unblock() { zoomTest = false; }
void move::RemoveSelf() {}
void move::RemoveRoot() {}
void move::Freeze() { stopInvoke(); }
void move::Vanish() {}
void move::OnStart() {}
void move::OnUpdate() {}
void move::OnFixedStep() {}
void move::OnDestroy() {}
void move::OnTriggerEnter(Collider&) {}
void move::OnCollisionEnter(const Contact&) {}

}  // namespace ridge
