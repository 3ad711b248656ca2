// Projectile flight on the test range: damage by difficulty, swept flight that cannot tunnel,
// levers, star pickups, star ricochets and curves.

#include "game/projectiles/move.h"
#include "engine/core/entity.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/render/renderer.h"
#include "engine/scene/template.h"
#include "game/flow/saved_keys.h"
#include "game/hero_modular/hero_anim.h"
#include "game/world/levers.h"
#include "tests/game/projectiles/proj_sim.h"

#include <gtest/gtest.h>

namespace ridge::proj_test {
namespace {

/// Where an arrow's tip is: the front face of its box (its pivot for a shot without one).
Vec3 Tip(const move& m) {
    const BoxCollider* box = m.entity().Get<BoxCollider>();
    const float reach = box ? box->center.z + box->size.z / 2 : 0;
    return m.transform().position() + m.transform().forward() * reach;
}

TEST(MoveDamage, PlayerShotsAddTheBowDamageByDifficulty) {
    struct Case {
        int diff;
        bool enemy;
        int expected;
    };
    const Case cases[] = {
        {2, false, 107}, {1, false, 115}, {0, false, 130}, {0, true, 100}, {5, false, 100}};
    for (const Case& c : cases) {
        ProjSim w;
        saved::Set(keys::diff, c.diff);
        saved::Set(keys::dmgLuk, 15);
        move& arrow = w.Arrow(Vec3(-200, 1, 0), Vec3(0, 0, 1), 20, c.enemy);
        w.Step();
        EXPECT_EQ(arrow.damage, c.expected) << "diff " << c.diff << (c.enemy ? " enemy" : "");
    }
}

// An arrow at 120 m/s covers 4 m in a frame of 1/30 s: without a sweep it would jump over the
// 5 cm board and the 10 cm enemy.
TEST(MoveSweep, FastArrowAtThirtyFramesStopsAtThinTargets) {
    struct Case {
        float x;
        const char* parentRoot;  // object the stuck arrow hangs under, "" for none
    };
    const Case cases[] = {{0, ""}, {-40, "Enemy"}};
    for (const Case& c : cases) {
        ProjSim w("Fixture", 30);
        move& arrow = w.Arrow(Vec3(c.x, 1, 0.5f), Vec3(0, 0, 1), 120);
        w.StepSeconds(0.5);
        const Vec3 p = arrow.transform().position();
        EXPECT_TRUE(arrow.stop) << "x " << c.x;
        EXPECT_NEAR(Tip(arrow).z, 10, 0.1) << "x " << c.x << ": the arrow passed or fell short";
        EXPECT_NEAR(p.x, c.x, 0.01);
        Transform* parent = arrow.transform().parent();
        if (*c.parentRoot) {
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->root().entity().name, c.parentRoot);
        } else {
            EXPECT_EQ(parent, nullptr) << "a board hit leaves the arrow where it stuck";
        }
        // Stuck means stuck: a second later it is still there.
        w.StepSeconds(1);
        EXPECT_NEAR(arrow.transform().position().z, p.z, 1e-3);
    }
}

TEST(MoveSweep, ArrowPullsALeverOnceAndStaysInIt) {
    ProjSim w("Fixture", 30);
    Entity& lever = w.Find("Levers/Switch");
    move& arrow = w.Arrow(Vec3(20, 1, 0.5f), Vec3(0, 0, 1), 120);
    w.StepSeconds(0.5);
    EXPECT_EQ(lever.name, "SwitchDone");
    EXPECT_EQ(w.Find("Levers").Get<skriptNaPaky>()->pocetPak, 1);
    EXPECT_EQ(arrow.transform().parent(), &lever.transform());
    EXPECT_TRUE(arrow.stop);
    const float z = arrow.transform().position().z;
    w.StepSeconds(1);
    EXPECT_FLOAT_EQ(arrow.transform().position().z, z);
    EXPECT_FALSE(PullSwitch(lever)) << "the use button cannot pull it again";
    EXPECT_EQ(w.Find("Levers").Get<skriptNaPaky>()->pocetPak, 1);
}

TEST(MoveSweep, StarPickupIsCreditedOnceAndOnlyWhenAHeroCountsIt) {
    {
        ProjSim w("Fixture", 30);
        move& arrow = w.Arrow(Vec3(-20, 1, 0.5f), Vec3(0, 0, 1), 120);
        w.StepSeconds(0.3);
        EXPECT_EQ(w.Find("Hero").Get<StarProbe>()->counter, 1);
        EXPECT_TRUE(arrow.done);
        EXPECT_EQ(w.sim().TryFind("HVEZDA"), nullptr) << "a credited star leaves the level";
        EXPECT_FALSE(arrow.stop) << "a star pickup does not stop the arrow";
    }
    {
        // No hero counts stars here: the star stays for the hero to collect.
        ProjSim w("Fixture", 30);
        w.world().Destroy(*w.Find("Hero").Get<StarProbe>());
        w.Step();
        w.Arrow(Vec3(-20, 1, 0.5f), Vec3(0, 0, 1), 120);
        w.StepSeconds(0.3);
        EXPECT_NE(w.sim().TryFind("HVEZDA"), nullptr);
    }
}

// The projectile templates of the content, as a bow, a gun or an archer makes them: each flies
// after its root and sticks in the board; the star never passes it.
TEST(MovePrefabs, ContentShotsFlyAndStick) {
    struct Case {
        const char* prefab;
        int damage;  // with "diff" 1 and "dmgLuk" 10
        bool glows;
    };
    const Case cases[] = {{"projectiles/Arrow", 110, false},
                          {"projectiles/Red Arrow", 110, true},
                          {"projectiles/Bullet", 110, false},
                          {"projectiles/EnemyArrow", 10, false},
                          {"projectiles/hvezda", 110, false}};
    for (const Case& c : cases) {
        ProjSim w;
        saved::Set(keys::diff, 1);
        saved::Set(keys::dmgLuk, 10);
        Entity& shot = Template::FromPrefab(c.prefab).Instantiate(w.world(), Vec3(0, 1, 0.5f),
                                                                  math::kIdentity);
        move* m = shot.GetInChildren<move>();
        ASSERT_NE(m, nullptr) << c.prefab;
        w.StepSeconds(1);
        EXPECT_EQ(m->damage, c.damage) << c.prefab;
        EXPECT_LT(Tip(*m).z, 10.2f) << c.prefab << " passed the board";
        if (!m->hvezdice) {
            EXPECT_TRUE(m->stop) << c.prefab;
            EXPECT_NEAR(Tip(*m).z, 10, 0.1) << c.prefab << ": the tip sticks in the board";
        }
        if (c.glows) {
            const Renderer* shaft = m->Matros.Get();
            ASSERT_NE(shaft, nullptr);
            EXPECT_EQ(const_cast<Renderer*>(shaft)->material().emission, (Color{2, 0, 2, 1}));
        }
        EXPECT_EQ(w.Logged(), "") << c.prefab;
    }
}

// In a level of the modular hero the shot-down star counts for that hero, once per arrow: the
// second star on the arrow's way stays for the hero to collect.
TEST(MoveSweep, ShotDownStarCountsForTheModularHero) {
    auto w = ProjSim::ContentScene("1_Home");
    HeroAnim& hero = w->sim().Get<HeroAnim>("HeroModular");
    std::vector<Entity*> stars;
    w->world().ForEachEntity([&](Entity& e) {
        if (e.name == "HVEZDA") stars.push_back(&e);
    });
    ASSERT_GE(stars.size(), 2u);
    const Vec3 first = stars[0]->transform().position();
    w->Arrow(first - Vec3(0, 0, 3), Vec3(0, 0, 1), 40, false, 60);
    w->StepSeconds(1.5);
    EXPECT_EQ(hero.counter, 1);
    int left = 0;
    w->world().ForEachEntity([&](Entity& e) { left += e.name == "HVEZDA" ? 1 : 0; });
    EXPECT_EQ(left, static_cast<int>(stars.size()) - 1);
}

int CountSparks(World& world) {
    int n = 0;
    world.ForEachEntity([&](Entity& e) { n += e.name == "Spark" ? 1 : 0; });
    return n - 1;  // the model itself
}

TEST(MoveStar, TwoRicochetsBounceTwiceWithSparksThenStick) {
    ProjSim w;
    move& star = w.Star(Vec3(150, 1, 0), 40);
    w.Step();
    star.counter = 2;  // a random 0..3 is drawn at the throw
    std::vector<float> driftSpeeds;
    float lastSpeed = star.speed;
    for (int i = 0; i < 90 && !star.stop; ++i) {
        w.Step();
        if (star.speed != lastSpeed) {
            driftSpeeds.push_back(star.odrazFloat);
            lastSpeed = star.speed;
        }
    }
    ASSERT_TRUE(star.stop) << "the star never stuck";
    EXPECT_EQ(driftSpeeds.size(), 2u) << "two ricochets";
    for (float d : driftSpeeds) {
        EXPECT_GE(d, 10);
        EXPECT_LE(d, 50);
    }
    EXPECT_EQ(CountSparks(w.world()), 2);
    EXPECT_EQ(star.counter, 0);
    EXPECT_GT(star.speed, 0) << "after two reversals it flies forward again";
    const float z = star.transform().position().z;
    EXPECT_NEAR(z, 3 - 0.1, 0.1) << "it sticks in the far wall, its third wall";
    EXPECT_TRUE(star.entity().Get<Rigidbody>()->isKinematic);
    w.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(star.transform().position().z, z);
}

TEST(MoveStar, CurvedThrowDriftsSidewaysForItsTimeThenFalls) {
    struct Case {
        bool leva, prava;
        float drift;  // expected x offset after 0.5 s: 4 m/s sideways
    };
    const Case cases[] = {{true, false, -2}, {false, true, 2}, {false, false, 0}};
    for (const Case& c : cases) {
        ProjSim w;
        const Vec3 start(-100, 1, -50);
        move& star = w.Star(start, 10);
        star.leva = c.leva;
        star.prava = c.prava;
        w.StepSeconds(0.5);
        Vec3 p = star.transform().position();
        EXPECT_NEAR(p.x - start.x, c.drift, 0.25) << "leva " << c.leva << " prava " << c.prava;
        EXPECT_NEAR(p.y, start.y, 0.01) << "no fall before its time";
        EXPECT_GT(p.z - start.z, 4.5f);
        EXPECT_FALSE(star.stop1);
        w.StepSeconds(0.15);
        EXPECT_TRUE(star.stop1) << "the throw's 0.6 s are over";
        EXPECT_EQ(star.counter, 0) << "a falling star ricochets no more";
        w.StepSeconds(0.5);
        p = star.transform().position();
        EXPECT_LT(p.y, start.y - 0.8f) << "it falls";
    }
}

}  // namespace
}  // namespace ridge::proj_test
