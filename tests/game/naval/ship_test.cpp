// The player's ship: strength from the shop's upgrades and the crew, lean and rocking, the
// batteries and their reloads, the damage taken and a sunk ship's silence.
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scenery/water_surface.h"
#include "game/flow/saved_keys.h"
#include "game/naval/ship_stats.h"
#include "tests/game/naval/naval_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ridge::naval_test {
namespace {

// Builds a full-length list with a 1 for each given member; at() throws on an index outside the
// list, so a mistyped case fails loudly.
std::vector<std::int32_t> CrewOwning(std::initializer_list<int> members) {
    std::vector<std::int32_t> flags(static_cast<std::size_t>(keys::piratesPole.length), 0);
    for (int k : members)
        flags.at(static_cast<std::size_t>(k)) = 1;
    return flags;
}

// Both ends are included, so (0, 9) marks ten members.
std::vector<std::int32_t> CrewRange(int first, int last) {
    std::vector<std::int32_t> flags(static_cast<std::size_t>(keys::piratesPole.length), 0);
    for (int k = first; k <= last; ++k)
        flags.at(static_cast<std::size_t>(k)) = 1;
    return flags;
}

struct CrewCase {
    const char* what;
    std::vector<std::int32_t> crew;
    float speed;
    int life;
    float reload;
};

// The seeded ship: speed 10, life 150, reload 2.0 s.
TEST(ShipStrength, CrewTableGivesSpeedLifeAndReloadFromTheFirstFrame) {
    // The bonus multiplies speed and life and is subtracted from the reload. Members 0, 10 and 20
    // together add 15 hundredths: speed 10 × 1.15 = 11.5, life 150 × 1.15 = 172.5 cut to 172,
    // reload 2.0 - 1.15 = 0.85 s.
    const std::vector<CrewCase> cases = {
        {"no crew", {}, 10.0f, 150, 1.0f},
        {"member 0", CrewOwning({0}), 10.4f, 156, 0.96f},
        // 1.08 summed in floats is 1.0799999 and 150 × that truncates to 161.
        {"members 0 and 1", CrewOwning({0, 1}), 10.8f, 162, 0.92f},
        {"members 0, 10, 20", CrewOwning({0, 10, 20}), 11.5f, 172, 0.85f},
        {"members 0-9", CrewRange(0, 9), 14.0f, 210, 0.6f},
        // 2.5: the reload formula gives -0.5 s; the floor holds it.
        {"all 30", CrewRange(0, 29), 25.0f, 375, naval::kMinFireRate},
    };
    for (const CrewCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new world, since the strength is worked out when the ship is created
        // and the crew must be in the settings before that.
        NavalSim s("naval/sea.json", [&] { saved::Set(keys::piratesPole, c.crew); });
        // Before any frame: the ship was created when the level controller put it into play.
        s.Step();
        Controller& ship = s.ship();
        EXPECT_NEAR(ship.speed, c.speed, 1e-4f);
        EXPECT_NEAR(ship.maxSpeed, c.speed, 1e-4f);
        EXPECT_EQ(ship.Health, c.life);
        EXPECT_NEAR(ship.fireRate, c.reload, 1e-4f);
        EXPECT_EQ(s.TextOf("HUD/Life"), "Life " + std::to_string(c.life));
        // The ship's own crew list has to match the saved one in length, down to zero for the
        // first case.
        EXPECT_EQ(ship.piratesPoleX.Count(), static_cast<int>(c.crew.size()));
    }
}

TEST(ShipStrength, BonusIsWholeHundredthsAndTheReloadHasAFloor) {
    EXPECT_EQ(naval::CrewBonusHundredths({}), 100);
    const std::vector<std::int32_t> longer(40, 1);  // flags past index 30 count nothing
    // Ten flags at 4 hundredths, ten at 5 and, from index 20 to 30, eleven at 6 give 40 + 50 + 66;
    // the remaining nine add nothing.
    EXPECT_EQ(naval::CrewBonusHundredths(longer), 100 + 40 + 50 + 66);
    const std::vector<std::int32_t> notOne = {2, -1, 1};
    // Only the last flag counts, and index 2 is worth 4 hundredths, hence 104.
    EXPECT_EQ(naval::CrewBonusHundredths(notOne), 104) << "only a flag of 1 is an owned member";
    // A bonus of 1.2 against a base reload of 0.5 s would give -0.7 s, so the floor has to take
    // over.
    const naval::ShipStats slow = naval::ComputeShipStats(10, 150, 0.5f, 120);
    EXPECT_EQ(slow.fireRate, naval::kMinFireRate);
    // 2,000,000,000 × 2.5 is 5,000,000,000, beyond a 32-bit int, so the result must be clamped to
    // the largest value instead of wrapping to a negative life.
    EXPECT_EQ(naval::ComputeShipStats(10, 2000000000, 2.0f, 250).health, 2147483647)
        << "a huge life saturates instead of overflowing";
}

TEST(ShipRoll, LeanRightsAtItsOwnRateAndExactly120KeepsTheBookkeeping) {
    NavalSim s;
    s.Step();
    Controller& ship = s.ship();
    Transform& hull = ship.transform();
    // At rest the rocking is 3·sin(t) °/s: from t = 0 it adds well under 0.01° in a frame.
    ship.t = 0;
    hull.SetEulerAngles(Vec3(0, 0, 30));
    s.Step();
    EXPECT_NEAR(hull.eulerAngles().z, 30.0f - 30.0f / 60.0f, 0.02f) << "30° rights at 30°/s";
    // The rate is the lean itself, so it slows as the hull comes up: 30·e^-0.5 after 0.5 s,
    // plus 3·(1 − cos 0.5) ≈ 0.37° of rocking.
    s.StepSeconds(0.5 - 1.0 / 60.0);
    EXPECT_NEAR(hull.eulerAngles().z, 18.2f + 0.37f, 0.3f);
    // 330° is a lean of 30° to the other side, so righting it means the angle grows towards 360:
    // one frame at 30°/s gives 330.5.
    hull.SetEulerAngles(Vec3(0, 0, 330));  // leaning the other way
    ship.t = 0;
    s.Step();
    EXPECT_NEAR(hull.eulerAngles().z, 330.0f + 30.0f / 60.0f, 0.02f);
    EXPECT_NEAR(hull.eulerAngles().x, 0.0f, 1e-3f) << "no pitch";

    // Values the roll code would hardly produce by itself, so any write to them during the update
    // is noticed.
    ship.tra = 77;
    ship.opt = 4.5f;
    hull.SetEulerAngles(Vec3(0, 0, 120));
    // The angle goes through a rotation and back, which may round it; at 119.99 or 120.01 the
    // update would take another branch and the checks below would mean nothing.
    ASSERT_EQ(hull.eulerAngles().z, 120.0f) << "the test needs an exact 120° read back";
    // The update is called directly, so no other work of a frame can turn the hull away from the
    // exact angle first.
    ship.OnUpdate();
    EXPECT_EQ(ship.tra, 77.0f) << "at exactly 120° the roll bookkeeping keeps its value";
    EXPECT_EQ(ship.opt, 4.5f);
}

/// The seeded ship with no crew: a broadside reload of 2.0 − 1 = 1.0 s.
void NoCrew() { saved::Set(keys::piratesPole, std::vector<std::int32_t>(30, 0)); }

// The timeline is a shot at 0 s, a refused tap at about 0.5 s and another shot once the 1.0 s
// reload has passed. The refused tap must neither fire nor restart the reload.
TEST(ShipGuns, RightFiresAtOnceThenAfterTheReload) {
    NavalSim s("naval/sea.json", NoCrew);
    s.Step();
    ASSERT_NEAR(s.ship().fireRate, 1.0f, 1e-5f);
    s.Tap("Right");
    // Tap runs the frame with the finger down and leaves the release queued; this extra frame
    // delivers it, so the next tap is a new press.
    s.Step();
    EXPECT_EQ(s.Shots("BallR"), 1) << "the first tap fires at 0 s";
    EXPECT_TRUE(s.ship().right_cannons);
    s.StepSeconds(0.5);
    s.Tap("Right");
    s.Step();
    EXPECT_EQ(s.Shots("BallR"), 1) << "a tap during the reload does nothing";
    s.StepSeconds(0.5);
    EXPECT_FALSE(s.ship().right_cannons) << "reloaded after 1.0 s";
    s.Tap("Right");
    s.Step();
    EXPECT_EQ(s.Shots("BallR"), 2);
    EXPECT_EQ(s.Shots("BallL"), 0);
    // The right battery has just started to reload, so these shots also show that front and left
    // do not wait for it.
    s.Tap("Front");
    s.Tap("Left");
    s.Step();
    EXPECT_EQ(s.Shots("BallF"), 1);
    EXPECT_EQ(s.Shots("BallL"), 1);
    EXPECT_TRUE(s.sim().Errors().empty()) << s.Logged();
}

TEST(ShipGuns, BroadsidesLeaveFromTheirSidesSpawnPoints) {
    NavalSim s;
    s.Step();
    Controller& ship = s.ship();
    const std::string right[] = {"spawn", "spawn1", "spawn2"};
    const std::string left[] = {"spawnl", "spawn1l", "spawn2l"};
    for (int i = 0; i < 30; ++i) {
        // The flags already stand as they do during a reload, yet each FireR call still yields a
        // ball, 30 in all. The reload gate therefore lies in front of FireR and not within it, and
        // new callers must check it themselves.
        ship.right_cannons = ship.left_cannons = ship.forward_cannons = true;
        ship.FireR();
        ship.FireL();
        ship.FireF();
        EXPECT_EQ(ship.rn, right[ship.rf]);
        EXPECT_EQ(ship.ln, left[ship.lf]);
        EXPECT_TRUE(ship.fn == "spawn1f" || ship.fn == "spawn2f") << ship.fn;
    }
    s.Step();
    EXPECT_EQ(s.Shots("BallR"), 30);
    // Balls fly 20 m/s along their own axis and are gone after 3 s.
    s.StepSeconds(3.1);
    int live = 0;
    // Balls already marked for destruction may still be among the roots, so they are left out of
    // the count.
    for (Transform* root : s.world().Roots())
        if (root->entity().name == "BallR" && !root->entity().IsDestroying()) ++live;
    EXPECT_EQ(live, 0);
}

TEST(ShipGuns, HeldKeysWaitForTheReloadToo) {
    // Without the reload gate a held C fired every frame: 60 balls a second.
    NavalSim s("naval/sea.json", NoCrew);
    s.Step();
    s.KeyDown(Key::C);
    // Half a second past the first reload: shots fall at 0 s and 1.0 s, and the next would come at
    // 2.0 s, well after the key is released.
    s.StepSeconds(1.5);
    s.KeyUp(Key::C);
    s.Step();
    EXPECT_EQ(s.Shots("BallR"), 2) << "at 0 s and at 1.0 s";
}

TEST(ShipGuns, ArrowKeysSteerWithoutFiringTheBroadsideButtons) {
    NavalSim s;
    s.Step();
    // The arrow key shares its name with the touch button "Left", which fires the left battery;
    // holding it must steer without setting off that button.
    s.KeyDown(Key::Left);
    s.StepSeconds(0.5);
    s.KeyUp(Key::Left);
    s.Step();
    EXPECT_EQ(s.Shots("BallL"), 0);
}

TEST(ShipGuns, TimeScaleZeroFreezesTheReload) {
    NavalSim s("naval/sea.json", NoCrew);
    s.Step();
    s.Tap("Right");
    s.Step();
    ASSERT_EQ(s.Shots("BallR"), 1);
    s.sim().SetTimeScale(0);
    // These are three seconds of unscaled time, three times the reload, while game time stands
    // still. A reload measured on the wrong clock would be over by now.
    s.StepSeconds(3);
    EXPECT_TRUE(s.ship().right_cannons) << "no game time passed";
    s.Tap("Right");
    s.Step();
    EXPECT_EQ(s.Shots("BallR"), 1);
    s.sim().SetTimeScale(1);
    // Slightly more than the whole reload, because almost none of it had passed before the time
    // was frozen.
    s.StepSeconds(1.05);
    s.Tap("Right");
    s.Step();
    EXPECT_EQ(s.Shots("BallR"), 2);
}

TEST(ShipThrust, UpAddsThrustOnTheWaterPlaneUntilTopSpeed) {
    NavalSim s;
    s.Step();
    Rigidbody& body = s.Get<Rigidbody>("Ships/Ship0");
    // The ship starts 0.3 m too high, so the height check below shows that it is brought back to
    // the water plane and did not merely stay there.
    s.Place("Ships/Ship0", Vec3(0, 0.3f, 0));
    s.KeyDown(Key::Up);
    s.StepSeconds(1);
    EXPECT_GT(body.velocity().z, 0.5f) << "the bow is +z";
    EXPECT_NEAR(s.Find("Ships/Ship0").transform().position().y, 0.0f, 0.05f);
    s.StepSeconds(20);
    // Thrust stops near the top speed, not exactly at it, so a margin of 1.5 is allowed after 20 s
    // under way.
    EXPECT_LT(glm::length(body.velocity()), s.ship().maxSpeed + 1.5f);
    s.KeyUp(Key::Up);
}

// The crew is emptied so that the saved 25 is not multiplied. The hits then give 15, 5 and 0; the
// last one would reach -5, so life has to stop at zero.
TEST(ShipDamage, ThreeHitsOfTenOn25ShowLifeThenOneDefeat) {
    NavalSim s("naval/sea.json", [] {
        saved::Set(keys::shipLife, 25);
        NoCrew();
    });
    s.Step();
    ASSERT_EQ(s.ship().Health, 25);
    const std::string expected[] = {"Life 15", "Life 5", "Life 0"};
    for (const std::string& life : expected) {
        s.SpawnModel("EnemyBall", s.Find("Ships/Ship0").transform().position());
        s.Step(3);
        EXPECT_EQ(s.TextOf("HUD/Life"), life);
    }
    EXPECT_TRUE(s.Shown("Ships/Ship0/Fire"));
    EXPECT_TRUE(s.Shown("HUD/Dead1"));
    EXPECT_FALSE(s.Shown("HUD/Right")) << "the controls are hidden";
    EXPECT_TRUE(s.hud().lost());
    // More hits: the life stays 0 and the defeat is not shown again.
    s.SpawnModel("EnemyBall", s.Find("Ships/Ship0").transform().position());
    s.Step(3);
    EXPECT_EQ(s.ship().Health, 0);
    // The first defeat panel gives way to the second after about 3 s. A repeated defeat would
    // bring the first one back, which the next hit checks.
    s.StepSeconds(3.1);
    EXPECT_FALSE(s.Shown("HUD/Dead1"));
    EXPECT_TRUE(s.Shown("HUD/Dead2"));
    s.SpawnModel("EnemyBall", s.Find("Ships/Ship0").transform().position());
    s.Step(3);
    EXPECT_FALSE(s.Shown("HUD/Dead1")) << "no second defeat";
    // The log tells a defeat that ran twice from one that ran once, even if the panels look the
    // same.
    EXPECT_EQ(s.LogCount("the ship sank"), 1);

    // A sunk ship takes no orders: no thrust, no shot.
    s.KeyDown(Key::C);
    s.KeyDown(Key::Up);
    s.StepSeconds(0.5);
    EXPECT_EQ(s.Shots("BallR"), 0);
    EXPECT_LT(glm::length(s.Get<Rigidbody>("Ships/Ship0").velocity()), 0.01f);
}

TEST(ShipCameras, FollowCameraTrailsAndOrbitCircles) {
    NavalSim s;
    Entity& camera = s.Find("Camera");
    FollowShip& follow = camera.Add<FollowShip>();
    follow.target = &s.Find("Ships/Ship0").transform();
    s.Place("Ships/Ship0", Vec3(0, 0, 0));
    // A yaw of 90° turns the bow from +z to +x, so astern means a smaller x; a camera that ignored
    // the ship's heading would sit at a smaller z instead.
    s.Find("Ships/Ship0").transform().SetEulerAngles(Vec3(0, 90, 0));  // facing +x
    // The camera trails its target, so it gets several seconds to settle before its position is
    // measured.
    s.StepSeconds(6);
    const Vec3 ship = s.Find("Ships/Ship0").transform().position();
    const Vec3 at = camera.transform().position();
    EXPECT_NEAR(glm::length(Vec2(at.x - ship.x, at.z - ship.z)), 15.0f, 0.2f) << "1.5 × 10 m";
    EXPECT_LT(at.x, ship.x - 14.0f) << "behind the ship's stern";
    EXPECT_NEAR(at.y, ship.y + 14.0f, 0.3f);
    EXPECT_GT(glm::dot(camera.transform().forward(), glm::normalize(ship - at)), 0.999f)
        << "it looks at the ship";

    // The orbit view: heroDistance behind, pitched 22° down, around a point above the ship.
    follow.SetEnabled(false);
    // The follow camera is switched off first because it and the ship's own camera code move the
    // same entity, and each would overwrite the other.
    Controller& c = s.ship();
    c.camState = Controller::CameraState::Orbit;
    s.Step(3);
    // The orbit centre lies 2 / 1.2 ≈ 1.67 m above the ship's position, so the distance is
    // measured from there and not from the hull.
    const Vec3 pivot = s.Find("Ships/Ship0").transform().position() + Vec3(0, 2.0f / 1.2f, 0);
    EXPECT_NEAR(glm::distance(camera.transform().position(), pivot), c.heroDistance, 0.05f);
    EXPECT_NEAR(camera.transform().eulerAngles().x, 22.0f, 0.1f);
    EXPECT_EQ(c.ySpeed, 40.0f);
    // The request is made through the input flag, and one frame must be enough to change both the
    // state and the field of view.
    c.camInput.doFPS = true;
    s.Step();
    EXPECT_EQ(c.camState, Controller::CameraState::FirstPerson);
    EXPECT_EQ(camera.Get<Camera>()->fieldOfView, 80.0f);
}

TEST(ShipSea, HullsRideTheWavesOfAMovingSea) {
    NavalSim s;
    // A sea is there before the level starts (the ships look for it when they are created).
    Entity& water = s.world().CreateEntity("Water");
    WaterSurface& sea = water.Add<WaterSurface>();
    sea.size = Vec2(400, 400);
    s.Step();
    // The extremes start far outside the possible heights, so the first frame replaces both.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 120; ++i) {
        s.Step();
        const Vec3 ship = s.Find("Ships/Ship0").transform().position();
        // The hull is compared with the sea at its own x and z after each frame, to a millimetre;
        // a height taken a frame late would drift off as the waves move.
        EXPECT_NEAR(ship.y, sea.HeightAt(ship.x, ship.z), 1e-3f);
        const Vec3 enemy = s.Find("EnemyShip").transform().position();
        EXPECT_NEAR(enemy.y, sea.HeightAt(enemy.x, enemy.z), 1e-3f) << "its path lies at y = 0";
        low = std::min(low, ship.y);
        high = std::max(high, ship.y);
    }
    // A flat, still sea would satisfy every height check above, so this makes sure that there
    // really were waves to ride during the two seconds.
    EXPECT_GT(high - low, 0.1f) << "the hull goes up and down";
}

}  // namespace
}  // namespace ridge::naval_test
