// HeroCtrl: the unarmed melee blows. A punch or kick tests once, past half of its animation,
// with a fan of short rays in front of the hero, and hands the first enemy it meets the blow's
// damage (and, for a kick, the knock-down of its rag doll).
#include "engine/audio/audio_source.h"
#include "engine/core/entity.h"
#include "engine/core/message.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "game/hero_integrated/hero_ctrl.h"

#include <array>

namespace ridge {

namespace {

/// Normalised times of a swing: the hit test past this, the swing sound past that.
constexpr float kHitTime = 0.5f;
constexpr float kSoundTime = 0.3f;
/// Height of the rays above the hero's feet, metres.
constexpr float kRayHeight = 0.5f;

/// One ray of the fan: sideways share of the hero's right axis, and length factor.
struct Ray {
    float right;
    float length;
};
constexpr std::array<Ray, 5> kFan{
    {{0, 2}, {0.9f, 2.8f}, {-0.7f, 2.5f}, {0.3f, 2.2f}, {-0.3f, 2.2f}}};

/// Receivers of a blow on an enemy, reached by message so the hero needs no enemy types.
constexpr std::string_view kDamage = "Damage";
constexpr std::string_view kKnockDown = "AddForceBodyLife";

}  // namespace

void HeroCtrl::ReflectAttack(TypeInfo<HeroCtrl>& t) {
    t.field("EnemyLayers", &HeroCtrl::EnemyLayers)
        .field("attackRange", &HeroCtrl::attackRange)
        .field("ShortAttackBool", &HeroCtrl::ShortAttackBool)
        .field("ZvukBool", &HeroCtrl::ZvukBool)
        .field("Kick1", &HeroCtrl::Kick1)
        .field("Kick2", &HeroCtrl::Kick2)
        .field("Punch1", &HeroCtrl::Punch1)
        .field("Punch2", &HeroCtrl::Punch2)
        .field("zvuk", &HeroCtrl::zvuk)
        .field("zivoty", &HeroCtrl::zivoty)
        .field("dead", &HeroCtrl::dead)
        .method("utok", &HeroCtrl::utok);
}

void HeroCtrl::AttackBase() {
    float damage = 0;
    if (st.IsName(Kick1)) {
        attackRange = 2.2f;
        damage = 30;
    } else if (st.IsName(Kick2)) {
        attackRange = 3.6f;
        damage = 50;
    } else if (st.IsName(Punch1) || st.IsName(Punch2)) {
        attackRange = 2;
        damage = 10;
    } else {
        return;
    }
    if (st.normalizedTime > kHitTime)
        ShortAttack(attackRange, damage);
    else
        ShortAttackBool = false;
    if (st.normalizedTime > kSoundTime) {
        if (!ZvukBool) {
            ZvukBool = true;
            Sounds();
        }
    } else {
        ZvukBool = false;
    }
}

void HeroCtrl::ShortAttack(float distance, float dmg) {
    if (ShortAttackBool) return;
    ShortAttackBool = true;
    const Transform& self = transform();
    const Vec3 from = self.position() + self.up() * kRayHeight;
    const float r = col ? col->radius : 0.35f;
    for (const Ray& ray : kFan) {
        RaycastHit hit;
        const Vec3 dir = self.forward() + self.right() * ray.right;
        if (Physics::Raycast(from, dir, hit, r * distance * ray.length, EnemyLayers)) {
            ShortAttackHit(hit, dmg);
            return;
        }
    }
}

void HeroCtrl::ShortAttackHit(const RaycastHit& hit, float dmg) {
    Transform* t = hit.transform.Get();
    if (!t) return;
    Entity& struck = t->entity();
    Message(struck, kDamage, dmg);
    if (struck.layer() == 0) SoundDeffect();
    if (st.IsName(Kick1) || st.IsName(Kick2)) Message(struck, kKnockDown, dmg);
    happened("blow " + struck.name);
}

namespace {

void PlayIndex(AudioSource* audio, const List<AudioClipPtr>& clips, int index) {
    if (!audio || index < 0 || index >= static_cast<int>(clips.size())) return;
    if (const AudioClipPtr& clip = clips.at(index)) audio->PlayOnce(clip);
}

}  // namespace

void HeroCtrl::Sounds() {
    if (st.IsName(Kick1))
        PlayIndex(audio.Get(), zvuk, 7);
    else if (st.IsName(Kick2))
        PlayIndex(audio.Get(), zvuk, 8);
    else if (st.IsName(Punch1) || st.IsName(Punch2))
        PlayIndex(audio.Get(), zvuk, 6);
}

void HeroCtrl::SoundDeffect() {
    if (st.IsName(Punch1) || st.IsName(Punch2)) {
        PlayIndex(audio.Get(), zvuk, Random::Range(0, 2) == 0 ? 13 : 17);
    } else if (st.IsName(Kick1) || st.IsName(Kick2)) {
        constexpr std::array<int, 4> kKickHits{14, 18, 19, 15};
        PlayIndex(audio.Get(), zvuk, kKickHits[static_cast<std::size_t>(Random::Range(0, 4))]);
    }
}

}  // namespace ridge
