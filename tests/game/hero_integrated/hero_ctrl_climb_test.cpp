// The integrated hero on holds and walls, on its climbing ground (tests/fixtures/hero_integrated/
// climb.json) with the game's own controllers: the hold search's rules, the ends of an edge, a
// corner, pulling up over the top, the one way out of a climb, vaults and wall runs.

#include "engine/core/entity.h"
#include "engine/prefs/prefs.h"
#include "tests/game/hero_integrated/ctrl_sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ridge::hero_ctrl_test {
namespace {

using Climb = HeroCtrl::ClimbState;

class HeroCtrlClimbTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::OpenInMemory(); }

    static CtrlSimOptions Options() {
        CtrlSimOptions o;
        o.scene = "hero_integrated/climb.json";
        o.gameController = true;
        return o;
    }

    /// Steps until `done` holds (true) or `frames` frames have passed (false).
    static bool StepUntil(CtrlSim& s, int frames, const std::function<bool()>& done) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            s.Step();
        }
        return done();
    }

    /// Stands the hero at `at` facing +z and lets it settle.
    static void StandAt(CtrlSim& s, Vec3 at) {
        s.Place(at);
        s.Step(5);
    }

    /// Stands the hero below a hold and climbs until it hangs on the hold's edge.
    static void HangBelow(CtrlSim& s, Vec3 at) {
        StandAt(s, at);
        s.Press("Climb");
        ASSERT_TRUE(StepUntil(s, 300, [&] { return s.hero().climbState == Climb::Edge; }))
            << "still " << static_cast<int>(s.hero().climbState);
        s.Step(10);  // the hang settles
    }

    /// One hold search as the climb button asks for it, with the stick's forward `v`.
    static void SearchWith(CtrlSim& s, float v) {
        HeroCtrl& hero = s.hero();
        hero.v = v;
        hero.doClimb = true;
        hero.CheckClimb();
    }

    static float Yaw(const Transform& t) { return math::ToEuler(t.rotation()).y; }
};

// ---------------------------------------------------------------- the hold search

TEST_F(HeroCtrlClimbTest, SearchRulesStickBackwardsTurnedHoldsAndAClimbOverTheTop) {
    struct Case {
        const char* what;
        float v;
        float holdYaw;
        bool topAlready;
        Climb expected;
    };
    const Case cases[] = {
        {"standing still, the ledge above", 0.0f, 0, false, Climb::Climb},
        {"easing back (-0.15) asks for nothing", -0.15f, 0, false, Climb::None},
        {"pulling back (-0.5) looks below: nothing there", -0.5f, 0, false, Climb::None},
        {"a ledge turned 59 degrees", 0.0f, 59, false, Climb::Climb},
        {"a ledge turned 60 degrees", 0.0f, 60, false, Climb::None},
        {"a ledge turned 90 degrees", 0.0f, 90, false, Climb::None},
        {"already at a top: no second search upwards", 0.0f, 0, true, Climb::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtrlSim s(Options());
        Entity* hold = s.sim().world().Find("climbObjectTop");
        ASSERT_NE(hold, nullptr);
        hold->transform().SetRotation(math::FromEuler(Vec3(0, c.holdYaw, 0)));
        StandAt(s, Vec3(0, 0, 0.6f));
        ASSERT_TRUE(s.hero().Grounded());
        s.hero().isTop = c.topAlready;
        SearchWith(s, c.v);
        EXPECT_EQ(s.hero().climbState, c.expected);
        if (c.expected == Climb::None) {
            EXPECT_FALSE(s.body().isKinematic);
            EXPECT_NEAR(Yaw(s.t()), 0.0f, 0.01f);
        } else {
            EXPECT_TRUE(s.body().isKinematic);
            EXPECT_EQ(s.hero().curT.Get(), &hold->transform());
            EXPECT_TRUE(s.hero().climbUp);
            // The ledge's underside is 0.8 m above the sweep: the long climb.
            EXPECT_TRUE(s.hero().climbLong);
            EXPECT_GT(s.hero().hitDistance, 0.6f);
            EXPECT_TRUE(s.hero().isTop);
        }
    }
}

TEST_F(HeroCtrlClimbTest, AnObjectOnTheClimbLayersThatIsNoHoldLeavesTheHeroUpright) {
    CtrlSim s(Options());
    StandAt(s, Vec3(100, 0, 0));
    SearchWith(s, 0.0f);
    EXPECT_EQ(s.hero().climbState, Climb::None);
    // Neither the slab's pitch nor its yaw: the hero stands as it stood.
    const Vec3 euler = math::ToEuler(s.t().rotation());
    EXPECT_NEAR(euler.x, 0.0f, 0.01f);
    EXPECT_NEAR(euler.y, 0.0f, 0.01f);
    EXPECT_FALSE(s.body().isKinematic);
    // A press of the button in play neither climbs nor tilts.
    s.Press("Climb");
    s.Step(30);
    EXPECT_EQ(s.hero().baseState, HeroCtrl::BaseState::Base);
    EXPECT_NEAR(math::ToEuler(s.t().rotation()).x, 0.0f, 0.01f);
}

// ---------------------------------------------------------------- on the edge

TEST_F(HeroCtrlClimbTest, ShimmyingToTheEndsOfA4mEdgeShowsTheHangEndAt176AndLetsGoAt2) {
    struct Case {
        float stick;
        const char* hangEnd;
        float side;
    };
    for (const Case& c : {Case{1, "HangR", 1}, Case{-1, "HangL", -1}}) {
        SCOPED_TRACE(c.hangEnd);
        CtrlSim s(Options());
        HangBelow(s, Vec3(0, 0, 0.6f));
        ASSERT_EQ(s.anim().controller, "climb");
        s.Stick(c.stick, 0);
        float hangEndAt = 0;
        ASSERT_TRUE(StepUntil(s, 600, [&] {
            if (hangEndAt == 0 && s.anim().GetBool(c.hangEnd)) hangEndAt = s.t().position().x;
            return s.hero().climbState == Climb::None;
        }));
        const float letGoAt = s.t().position().x;
        // Shimmying covers at most 0.9 m/s, 1.5 cm a frame.
        EXPECT_NEAR(hangEndAt * c.side, 1.76f, 0.02f);
        EXPECT_NEAR(letGoAt * c.side, 2.0f, 0.02f);
        // Letting go is the exit: on foot again, falling free.
        s.Stick(0, 0);
        s.Step(2);
        EXPECT_EQ(s.hero().baseState, HeroCtrl::BaseState::Base);
        EXPECT_EQ(s.anim().controller, "baseC");
        EXPECT_FALSE(s.body().isKinematic);
        EXPECT_FALSE(s.hero().isTop);
    }
}

TEST_F(HeroCtrlClimbTest, ACornerIsTurnedOntoTheNextHoldWithinASecondAndAHalf) {
    CtrlSim s(Options());
    HangBelow(s, Vec3(19.5f, 0, 0.6f));
    const Transform* first = s.hero().curT.Get();
    ASSERT_NE(first, nullptr);
    s.Stick(1, 0);
    ASSERT_TRUE(StepUntil(s, 240, [&] { return s.hero().climbState == Climb::Corner; }));
    const Transform* next = s.hero().curT.Get();
    ASSERT_NE(next, first);
    int frames = 0;
    ASSERT_TRUE(StepUntil(s, 90, [&] {
        ++frames;
        return s.hero().climbState != Climb::Corner;
    })) << "still turning after 90 frames";
    EXPECT_EQ(s.hero().climbState, Climb::Edge);
    EXPECT_EQ(s.hero().curT.Get(), next);
    EXPECT_FALSE(s.anim().GetBool("CornerR"));
    // Facing the second face (+x), hands on its hold.
    EXPECT_NEAR(Yaw(s.t()), 90.0f, 0.1f);
    EXPECT_NEAR(s.t().position().x, 21.0f - s.hero().climbOffsetToWall, 0.05f);
    EXPECT_LT(s.t().position().z, 1.0f - 0.3f);  // clear of the first face
}

TEST_F(HeroCtrlClimbTest, AHeldClimbButtonCatchesTheNextHoldAsTheHeroLetsGoOfAnEdge) {
    CtrlSim s(Options());
    HangBelow(s, Vec3(18.0f, 0, 0.6f));
    const Transform* first = s.hero().curT.Get();
    s.Stick(-1, 0);
    ASSERT_TRUE(StepUntil(s, 600, [&] { return s.anim().GetBool("HangL"); }));
    // The button held from the hang's end on; its repeat is kept back until the hero lets go.
    s.Touch("Climb", true);
    ASSERT_TRUE(StepUntil(s, 120, [&] {
        if (s.hero().climbState == Climb::None) return true;
        s.hero().halfSec = 0;
        return false;
    }));
    s.hero().halfSec = 0.4f;  // the repeat falls on the next frame
    s.Step();
    // Let go and caught the ledge above at once: climbing again, not frozen on foot.
    EXPECT_EQ(s.hero().baseState, HeroCtrl::BaseState::Climb);
    EXPECT_EQ(s.anim().controller, "climb");
    EXPECT_EQ(s.hero().climbState, Climb::Climb);
    ASSERT_NE(s.hero().curT.Get(), nullptr);
    EXPECT_NE(s.hero().curT.Get(), first);
    s.Touch("Climb", false);
    s.Stick(0, 0);
    EXPECT_TRUE(StepUntil(s, 300, [&] { return s.hero().climbState == Climb::Edge; }));
    s.Step(60);  // the hang settles at its height below the new ledge
    EXPECT_NEAR(s.t().position().y, 3.7f - s.hero().heightOffsetToEdge, 0.02f);
}

TEST_F(HeroCtrlClimbTest, PullingUpEndsOnceTheMotionPassesItsEndAndStandsTheHeroOnTheTop) {
    CtrlSim s(Options());
    HangBelow(s, Vec3(0, 0, 0.6f));
    ASSERT_TRUE(s.hero().isTop);
    s.Press("Climb");
    ASSERT_TRUE(StepUntil(s, 30, [&] { return s.hero().climbState == Climb::Top; }));
    float lastTime = 0;
    ASSERT_TRUE(StepUntil(s, 300, [&] {
        if (s.hero().climbState != Climb::Top) return true;
        if (s.hero().st.IsTag("Top")) lastTime = s.hero().st.normalizedTime;
        return false;
    }));
    EXPECT_EQ(s.hero().climbState, Climb::None);
    EXPECT_LE(lastTime, 1.0f);  // still pulling at the end of the motion
    EXPECT_GT(s.hero().st.normalizedTime, 1.0f);
    s.Step(60);
    EXPECT_EQ(s.hero().baseState, HeroCtrl::BaseState::Base);
    EXPECT_EQ(s.anim().controller, "baseC");
    EXPECT_TRUE(s.hero().Grounded());
    // On the step's top (3 m), past its lip (z = 1) with the whole capsule.
    EXPECT_NEAR(s.t().position().y, 3.0f, 0.05f);
    EXPECT_GT(s.t().position().z, 1.0f + 0.2f);
}

TEST_F(HeroCtrlClimbTest, AWallFaceIsClimbedUpToItsTopEdgeAndOverTheTop) {
    CtrlSim s(Options());
    StandAt(s, Vec3(120, 0, 0.6f));
    s.Press("Climb");
    EXPECT_EQ(s.hero().climbState, Climb::Wall);
    EXPECT_EQ(s.hero().baseState, HeroCtrl::BaseState::Climb);
    EXPECT_TRUE(s.hero().isTop);  // a face leads to its top
    // Without the stick the hero stays where it holds on.
    s.Step(30);
    const float heldAt = s.t().position().y;
    s.Step(30);
    EXPECT_NEAR(s.t().position().y, heldAt, 0.01f);
    // Up the face until the hands reach its top edge (4 m): then it hangs from the edge.
    s.Stick(0, 1);
    ASSERT_TRUE(StepUntil(s, 600, [&] { return s.hero().climbState == Climb::Edge; }));
    EXPECT_FALSE(s.anim().GetBool("WallClimb"));
    EXPECT_NEAR(s.t().position().y, 4.0f - s.hero().heightOffsetToEdge * 1.1f, 0.05f);
    s.Stick(0, 0);
    s.Step(10);
    s.Press("Climb");
    ASSERT_TRUE(StepUntil(s, 300, [&] { return s.hero().baseState == HeroCtrl::BaseState::Base; }));
    s.Step(60);
    EXPECT_TRUE(s.hero().Grounded());
    EXPECT_NEAR(s.t().position().y, 4.0f, 0.05f);
}

TEST_F(HeroCtrlClimbTest, ClimbingDownAFaceToTheGroundLetsGo) {
    CtrlSim s(Options());
    StandAt(s, Vec3(120, 0, 0.6f));
    s.Press("Climb");
    ASSERT_EQ(s.hero().climbState, Climb::Wall);
    s.Stick(0, 1);
    s.Step(40);
    ASSERT_GT(s.t().position().y, 0.3f);
    s.Stick(0, -1);
    ASSERT_TRUE(StepUntil(s, 300, [&] { return s.hero().baseState == HeroCtrl::BaseState::Base; }));
    EXPECT_FALSE(s.body().isKinematic);
    EXPECT_EQ(s.anim().controller, "baseC");
}

// ---------------------------------------------------------------- the one way out

TEST_F(HeroCtrlClimbTest, ExitClimbUndoesTheClimbAndKeepsADrawnWeaponInHand) {
    using W = HeroCtrl::WeaponState;
    struct Case {
        W weapon;
        HeroCtrl::BaseState after;
        const char* drawn;
    };
    const Case cases[] = {
        {W::Bow, HeroCtrl::BaseState::Combat, "Bow"},
        {W::Sword, HeroCtrl::BaseState::Combat, "Sword"},
        {W::Pistol, HeroCtrl::BaseState::Combat, "Pistol"},
        {W::Unarmed, HeroCtrl::BaseState::Base, nullptr},
        {W::Rifle, HeroCtrl::BaseState::Base, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.weapon));
        CtrlSim s(Options());
        HangBelow(s, Vec3(0, 0, 0.6f));
        ASSERT_TRUE(s.hero().isTop);
        s.hero().weaponState = c.weapon;
        // What a rag doll starting mid-climb calls.
        s.hero().ExitClimb();
        EXPECT_EQ(s.hero().baseState, c.after);
        EXPECT_EQ(s.anim().controller, "baseC");
        EXPECT_EQ(s.hero().climbState, Climb::None);
        EXPECT_EQ(s.hero().curT.Get(), nullptr);
        EXPECT_FALSE(s.hero().isTop);
        EXPECT_FALSE(s.body().isKinematic);
        EXPECT_TRUE(s.body().useGravity);
        EXPECT_TRUE(s.hero().reset);
        for (const char* weapon : {"Bow", "Sword", "Pistol"})
            EXPECT_EQ(s.anim().GetBool(weapon), c.drawn && std::string_view(weapon) == c.drawn)
                << weapon;
        EXPECT_EQ(s.anim().GetBool("NoHolster"), c.drawn != nullptr);
        // The next frame runs the state it returned to, not the climb.
        s.Step(3);
        EXPECT_EQ(s.anim().controller, "baseC");
        EXPECT_EQ(s.hero().baseState, c.after);
    }
}

// ---------------------------------------------------------------- walls on foot

TEST_F(HeroCtrlClimbTest, RunningAtLowWallsVaultsAtTheirTakeOffSpeedWhichLaterJumpsKeep) {
    struct Case {
        const char* wall;
        float x;
        float takeOff;  // 0: no vault
        // The jump height kept: the last vault speed set on the way up, and rising past a
        // waist-high wall's top the knee-high probe is the last to see it.
        float kept;
    };
    for (const Case& c : {Case{"knee-high", 40, 4.6f, 4.6f}, Case{"waist-high", 50, 5.5f, 4.6f},
                          Case{"high", 60, 0.0f, 4.0f}}) {
        SCOPED_TRACE(c.wall);
        CtrlSim s(Options());
        StandAt(s, Vec3(c.x, 0, 0));
        s.Stick(0, 1);
        float maxUp = 0;
        bool vaultPlayed = false, drawBlockedInVault = false;
        StepUntil(s, 150, [&] {
            maxUp = std::max(maxUp, s.body().velocity().y);
            if (s.hero().st.IsTag("LedgeJump")) {
                vaultPlayed = true;
                drawBlockedInVault = drawBlockedInVault || !s.hero().canDrawHolster;
            }
            return s.t().position().z > 4.5f;
        });
        s.Stick(0, 0);
        s.Step(90);
        EXPECT_FLOAT_EQ(s.hero().jumpHeight, c.kept);
        if (c.takeOff == 0) {
            EXPECT_LT(s.t().position().z, 3.0f);  // stopped by the wall
            EXPECT_FALSE(vaultPlayed);
        } else {
            EXPECT_NEAR(maxUp, c.takeOff, 0.05f);
            EXPECT_GT(s.t().position().z, 3.4f);  // over the wall
            EXPECT_TRUE(vaultPlayed);
            EXPECT_TRUE(drawBlockedInVault);
        }
        // The vault's state has ended: its request is down and draws are allowed again.
        EXPECT_FALSE(s.anim().GetBool("ClimbLegde") && vaultPlayed);
        EXPECT_TRUE(s.hero().canDrawHolster);
        // A later ordinary jump takes off at the jump height the vault left.
        ASSERT_TRUE(s.hero().Grounded());
        s.Press("Jump");
        EXPECT_NEAR(s.body().velocity().y, s.hero().jumpHeight, 0.05f);
    }
}

TEST_F(HeroCtrlClimbTest, AWallRunLastsHalfASecondThenWallRunningIsLockedForTwo) {
    CtrlSim s(Options());
    // Along the wall on the ledge, and off its end into the air.
    StandAt(s, Vec3(80, 2.5f, -4));
    s.Stick(0, 1);
    double started = -1, locked = -1, freed = -1;
    float runUp = 0;
    StepUntil(s, 300, [&] {
        const double now = s.sim().time().time;
        if (started < 0 && s.anim().GetBool("WallRunL")) started = now;
        if (started >= 0 && locked < 0 && s.anim().GetBool("WallRunL"))
            runUp = std::max(runUp, s.body().velocity().y);
        if (started >= 0 && locked < 0 && !s.hero().canWallRun) locked = now;
        if (locked >= 0 && s.hero().canWallRun) freed = now;
        // While locked the wall beside the hero asks for no run.
        if (locked >= 0 && freed < 0) {
            EXPECT_FALSE(s.anim().GetBool("WallRunL"));
        }
        return freed >= 0;
    });
    ASSERT_GE(started, 0) << "no wall run beside the wall";
    ASSERT_GE(locked, 0);
    ASSERT_GE(freed, 0);
    EXPECT_NEAR(locked - started, 0.5, 0.02);
    EXPECT_NEAR(freed - locked, 2.0, 0.02);
    EXPECT_NEAR(runUp, 3.0f, 0.05f);  // running up along the wall
}

}  // namespace
}  // namespace ridge::hero_ctrl_test
