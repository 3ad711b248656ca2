// Easing curves and MoveTo tweens in game time.
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/packages/easing.h"
#include "engine/packages/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ridge {
namespace {

TEST(Easing, NamedCurvesAtStartMiddleAndEnd) {
    struct Case {
        const char* name;
        // easeOutBounce at 0.5 is on its second arc: 7.5625 × (0.5 − 1.5/2.75)² + 0.75 = 0.015625
        // + 0.75. easeInBack comes to about −0.088, since it dips below zero before it rises.
        float atHalf;
    };
    // Values at 0.5 worked out by hand from each curve's formula.
    const Case cases[] = {
        {"linear", 0.5f},
        {"easeInQuad", 0.25f},
        {"easeOutQuad", 0.75f},
        {"easeInOutQuad", 0.5f},
        {"easeInCubic", 0.125f},
        {"easeOutCubic", 0.875f},
        {"easeInSine", 1 - std::sqrt(0.5f)},  // 1 − cos(π/4)
        {"easeOutSine", std::sqrt(0.5f)},
        {"easeInOutSine", 0.5f},
        {"easeInExpo", 0.03125f},  // 2^−5
        {"easeOutExpo", 0.96875f},
        {"easeInOutExpo", 0.5f},
        {"easeInCirc", 1 - std::sqrt(0.75f)},
        {"easeOutBounce", 0.765625f},
        {"easeInBack", 0.125f * (2.70158f) - 0.25f * 1.70158f},  // t²((s+1)t − s)
    };
    for (const Case& c : cases) {
        // Needed because Ease treats an unknown name as linear. A misspelt "easeInOutQuad" would
        // still give 0.5 at the middle and pass the checks below.
        ASSERT_NE(FindEase(c.name), nullptr) << c.name;
        EXPECT_NEAR(Ease(c.name, 0.0f), 0.0f, 1e-6) << c.name;
        EXPECT_NEAR(Ease(c.name, 0.5f), c.atHalf, 1e-5) << c.name;
        EXPECT_NEAR(Ease(c.name, 1.0f), 1.0f, 1e-6) << c.name;
    }
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndInOutCurvesAreSymmetric) {
    // Fixes the size of the list; an empty one would let the loop pass without testing anything.
    EXPECT_EQ(EaseNames().size(), 31u);
    for (std::string_view name : EaseNames()) {
        EaseFunction f = FindEase(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_NEAR(f(0), 0.0f, 1e-6) << name;
        EXPECT_NEAR(f(1), 1.0f, 1e-6) << name;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        if (name.rfind("easeInOut", 0) == 0) {
            // Symmetry about the middle means f(t) + f(1 − t) = 1. For easeInOutQuad at 0.3 that
            // is 0.18 + 0.82.
            for (float t : {0.1f, 0.3f, 0.45f})
                EXPECT_NEAR(f(t) + f(1 - t), 1.0f, 1e-5) << name << " at " << t;
        }
    }
    // One letter short of "easeInOutExpo": names must match in full.
    EXPECT_EQ(FindEase("easeInOutExp"), nullptr);
    EXPECT_FLOAT_EQ(Ease("easeInOutExp", 0.3f), 0.3f);  // unknown: linear
    EXPECT_FLOAT_EQ(Ease("easeInQuad", 2.0f), 1.0f);    // progress is clamped
}

class TweenTest : public ::testing::Test {
protected:
    // Declared first because the two members below are initialised from it, and members are
    // initialised in order of declaration.
    World world;
    TweenSystem& tweens = InstallTweening(world);
    Entity& coin = world.CreateEntity("coin");
};

TEST_F(TweenTest, MoveToFollowsTheCurveInGameTime) {
    coin.transform().SetPosition({0, 0, 0});
    bool arrived = false;
    TweenOptions opt;
    opt.onComplete = [&] { arrived = true; };
    // A nonzero id means the tween was accepted; the bad-input test below gets 0 for a refused
    // one.
    ASSERT_NE(Tween::MoveTo(coin, {10, 0, -4}, 1.0f, "easeInOutExpo", opt), 0u);
    EXPECT_TRUE(Tween::IsTweening(coin));
    world.Frames(30, 1.0 / 60);  // half-way in time: half-way in space for this curve
    EXPECT_NEAR(coin.transform().position().x, 5.0f, 1e-3);
    EXPECT_NEAR(coin.transform().position().z, -2.0f, 1e-3);
    world.Frames(15, 1.0 / 60);  // 0.75 s: (2 − 2^−5) / 2 of the way
    // The exponent is 10 − 20 × 0.75 = −5 and 2^−5 = 0.03125, so (2 − 0.03125) / 2 = 0.984375.
    EXPECT_NEAR(coin.transform().position().x, 10 * 0.984375f, 1e-3);
    EXPECT_FALSE(arrived);
    world.Frames(15, 1.0 / 60);
    // Compared exactly: after 30 + 15 + 15 frames, one second, the object must be on the target
    // itself, with no rounding left from the curve.
    EXPECT_EQ(coin.transform().position(), Vec3(10, 0, -4));
    EXPECT_TRUE(arrived);
    EXPECT_FALSE(Tween::IsTweening(coin));
}

TEST_F(TweenTest, PausedGameTimeHoldsTheTweenUnlessItIgnoresTheTimeScale) {
    Entity& other = world.CreateEntity("other");
    Tween::MoveTo(coin, {1, 0, 0}, 1.0f, "linear");
    TweenOptions realTime;
    realTime.ignoreTimeScale = true;
    Tween::MoveTo(other, {1, 0, 0}, 1.0f, "linear", realTime);
    // Set through a static call and not on this world, so it has to be put back to 1 before the
    // test ends.
    Time::SetTimeScale(0);
    world.Frames(30, 1.0 / 60);
    EXPECT_EQ(coin.transform().position().x, 0.0f);
    EXPECT_NEAR(other.transform().position().x, 0.5f, 1e-3);
    Time::SetTimeScale(1);
    world.Frames(30, 1.0 / 60);
    // Half-way after 60 frames, of which only 30 counted. A tween that made up for the paused time
    // would already be at 1.
    EXPECT_NEAR(coin.transform().position().x, 0.5f, 1e-3);
}

TEST_F(TweenTest, DelayReplacementStopAndBadInput) {
    coin.transform().SetPosition({2, 0, 0});
    TweenOptions delayed;
    delayed.delay = 0.5f;
    Tween::MoveTo(coin, {4, 0, 0}, 0.5f, "linear", delayed);
    coin.transform().SetPosition({0, 0, 0});  // the start is taken when the delay ends
    world.Frames(30, 1.0 / 60);
    EXPECT_NEAR(coin.transform().position().x, 0.0f, 1e-4);
    world.Frames(15, 1.0 / 60);
    // 0.25 s into a 0.5 s move from 0 to 4 is 2. Had the start been taken at the call, when the
    // coin was at 2, it would be at 3.
    EXPECT_NEAR(coin.transform().position().x, 2.0f, 1e-3);

    // A second MoveTo replaces the first from where the object is.
    Tween::MoveTo(coin, {2, 10, 0}, 0.5f, "linear");
    // The first tween still has 0.25 s to run here. If it survived, it would go on pulling x
    // towards 4, while the new one holds x at 2.
    EXPECT_EQ(tweens.ActiveCount(), 1u);
    // 0.5 s is 30 frames; the extra one leaves room for rounding in the summed time.
    world.Frames(31, 1.0 / 60);
    EXPECT_NEAR(coin.transform().position().y, 10.0f, 1e-4);
    EXPECT_NEAR(coin.transform().position().x, 2.0f, 1e-4);

    Tween::MoveTo(coin, {0, 0, 0}, 1.0f, "linear");
    world.Frames(6, 1.0 / 60);
    // Stopping leaves the object where it is, a tenth of the way along, and neither finishes the
    // move nor undoes it.
    Tween::Stop(coin);
    const Vec3 stopped = coin.transform().position();
    world.Frames(30, 1.0 / 60);
    EXPECT_EQ(coin.transform().position(), stopped);

    LogCapture log;
    EXPECT_EQ(Tween::MoveTo(coin, {NAN, 0, 0}, 1.0f, "linear"), 0u);
    EXPECT_TRUE(log.Contains("must be finite"));
    // An unknown curve is logged but does not refuse the move, unlike a target that is not finite.
    // The tween runs and ends on its target.
    EXPECT_NE(Tween::MoveTo(coin, {0, 0, 0}, 0.1f, "easeInOutExp"), 0u);
    EXPECT_TRUE(log.Contains("no easing curve named 'easeInOutExp'"));
    world.Frames(10, 1.0 / 60);
    EXPECT_EQ(coin.transform().position(), Vec3(0, 0, 0));

    // A destroyed object ends its tween quietly.
    Tween::MoveTo(coin, {5, 5, 5}, 1.0f, "linear");
    // coin refers to a destroyed entity from here on, so only the tween count is checked.
    world.Destroy(coin);
    world.Frames(2, 1.0 / 60);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

}  // namespace
}  // namespace ridge
