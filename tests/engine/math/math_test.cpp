/*
 * Checks the vector, quaternion, interpolation, angle-wrapping and smoothing functions of
 * ridge::math against hand-worked values and general properties. Most tests walk a local table of
 * cases, with SCOPED_TRACE naming the row, so a failed EXPECT reports its inputs and the remaining
 * rows still run. Vectors are compared by distance and rotations by their effect on the axes,
 * because q and -q turn a vector identically. The stepping functions are called repeatedly on
 * their own results, with limits checked at each step and arrival checked at the end. The helpers
 * recompute angles with the standard library, so those comparisons do not depend on the code under
 * test.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ridge::Color;
using ridge::Quat;
using ridge::Vec2;
using ridge::Vec3;
namespace m = ridge::math;

// The expected values below fix how these axes are used: +y is up, +z is forward, and a yaw of 90
// degrees carries +z to +x.
const Vec3 kX{1, 0, 0};
const Vec3 kY{0, 1, 0};
const Vec3 kZ{0, 0, 1};
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::string Str(Vec3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

std::string Str(Quat q) {
    std::ostringstream out;
    out << "quat(w " << q.w << ", x " << q.x << ", y " << q.y << ", z " << q.z << ")";
    return out.str();
}

// Compares by the length of the difference, not per component. A tolerance of 0 passes only if
// that length computes to exactly 0. NaN or infinity in the actual value fails whatever the
// tolerance.
testing::AssertionResult VecNear(Vec3 actual, Vec3 expected, float tol) {
    if (m::IsFinite(actual) && glm::length(actual - expected) <= tol) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << Str(actual) << " is not within " << tol << " of " << Str(expected);
}

/// Same rotation (q and -q alike), judged by where the three axes end up.
testing::AssertionResult SameRotation(Quat actual, Quat expected, float tol) {
    // Rotating a vector uses the quaternion twice, so a flipped sign cancels out. Three
    // perpendicular axes pin the rotation down completely; a single axis would miss a twist about
    // itself.
    for (Vec3 axis : {kX, kY, kZ}) {
        // The finiteness test has to stand beside the comparison: a NaN length is not greater than
        // tol, so a NaN quaternion would otherwise count as a match.
        if (!m::IsFinite(actual) || glm::length(actual * axis - expected * axis) > tol) {
            return testing::AssertionFailure()
                   << Str(actual) << " and " << Str(expected) << " send " << Str(axis) << " to "
                   << Str(actual * axis) << " and " << Str(expected * axis);
        }
    }
    return testing::AssertionSuccess();
}

/// Difference of two angles in degrees reduced to [-180, 180], computed independently.
double AngleDiff(double a, double b) { return std::remainder(a - b, 360.0); }

/// Rotation angle of a unit quaternion in degrees, 0..180.
double RotationAngle(Quat q) {
    // For a unit quaternion this is the sine of half the angle. Using atan2 keeps small angles
    // accurate, where the cosine is too close to 1 to tell them apart. Taking the absolute value
    // of w folds long turns onto the short arc: 350 degrees has a half angle of 175, which reads
    // as 5 and so gives 10.
    const double s = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    return 2.0 * std::atan2(s, std::abs(double(q.w))) * 180.0 / 3.14159265358979323846;
}

// ---- Euler angles ----

TEST(MathEuler, RoundTripOverAGridRebuildsTheRotationWithAnglesInRange) {
    // The grid goes beyond one turn in yaw and roll and includes pitches of exactly 90 and -90, so
    // it covers wrapping, flipped pitch and gimbal lock in 25 * 17 * 10 = 4250 combinations.
    for (int pitch = -180; pitch <= 180; pitch += 15) {
        for (int yaw = -360; yaw <= 360; yaw += 45) {
            for (int roll = -180; roll <= 360; roll += 60) {
                const Vec3 in{float(pitch), float(yaw), float(roll)};
                SCOPED_TRACE("euler in " + Str(in));
                const Quat q = m::FromEuler(in);
                const Vec3 out = m::ToEuler(q);
                // The upper bound is strict: 0 is a permitted result and 360 is not, so each
                // direction has a single spelling.
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(out[i], 0.0f);
                    EXPECT_LT(out[i], 360.0f);
                }
                // This must hold even where the angles differ from the input, since several
                // triples can describe one rotation.
                EXPECT_TRUE(SameRotation(m::FromEuler(out), q, 1e-5f)) << "out " << Str(out);
                // Away from gimbal lock and with pitch in -90..90 the triple itself comes back.
                if (std::abs(AngleDiff(pitch, 0)) < 85.0) {
                    // Input and output may be whole turns apart, so they are compared through
                    // AngleDiff: -30 goes in, 330 comes out, and the remainder of 360 is 0. On
                    // this grid the steepest pitches that get here are 75 and -75.
                    for (int i = 0; i < 3; ++i) {
                        EXPECT_NEAR(AngleDiff(out[i], in[i]), 0.0, 1e-3) << "component " << i;
                    }
                }
            }
        }
    }
}

TEST(MathEuler, ToEulerNormalisesIntoTheCanonicalRange) {
    struct Case {
        Vec3 in, expected;
    };
    // Each component is brought into range by whole turns: 725 - 720 = 5 and -370 + 720 = 350. The
    // last row cannot be solved that way, because its pitch has to be folded back and the yaw and
    // roll turned by 180 to make up for it.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-30, -45, -10}, {330, 315, 350}},
        {{370, 725, -370}, {10, 5, 350}},
        {{10, 200, 300}, {10, 200, 300}},
        // Pitch beyond 90 reads back as the equivalent triple with pitch in -90..90.
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("euler in " + Str(c.in));
        const Vec3 out = m::ToEuler(m::FromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(AngleDiff(out[i], c.expected[i]), 0.0, 1e-3) << "component " << i;
            // AngleDiff treats 0 and 360 as equal, so the range needs its own check. It matters
            // most for the zero angles, where a tiny negative rounding error could wrap up to 360.
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
        }
    }
}

// With pitch at 90 or 270, yaw and roll turn about the same line, so their separate values cannot
// be recovered from the rotation. Only the pitch and the rebuilt rotation are therefore compared,
// not the whole triple.
TEST(MathEuler, GimbalLockKeepsPitchAndTheRotation) {
    struct Case {
        Vec3 in;
        float pitch;
    };
    // Pitches outside the output range are listed with their wrapped value: -90 reads back as 270,
    // and 450 as 450 - 360 = 90.
    const Case cases[] = {
        {{90, 30, 0}, 90},    {{90, 0, 45}, 90},      {{90, 250, 100}, 90},
        {{270, 10, 40}, 270}, {{-90, 100, -20}, 270}, {{450, -30, 300}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("euler in " + Str(c.in));
        const Quat q = m::FromEuler(c.in);
        const Vec3 out = m::ToEuler(q);
        // The tolerance is ten times wider than in the other Euler tests. Within 0.01 degree of 90
        // the sine changes by about 1.5e-8, which is finer than a float can resolve next to 1.
        EXPECT_NEAR(AngleDiff(out.x, c.pitch), 0.0, 1e-2);
        EXPECT_TRUE(SameRotation(m::FromEuler(out), q, 1e-5f)) << "out " << Str(out);
        EXPECT_TRUE(m::IsFinite(out));
    }
}

// Pins the sign of each angle and the order of composition: roll acts first, then pitch, then yaw.
// Swapping two factors in FromEuler would still pass the single-angle rows, so the rows that
// combine two angles are the ones that guard the order.
TEST(MathRotation, AxesSignsAndCompositionOrder) {
    struct Case {
        const char* what;
        Quat q;
        Vec3 v, expected;
    };
    const float c30 = std::cos(30.0f * m::kDeg2Rad);
    // For pitch 30 with yaw 90, pitch first tips +z to (0, -0.5, 0.866), then yaw swings that to
    // (0.866, -0.5, 0). In the opposite order yaw would give +x, which pitch leaves alone.
    // Likewise, roll 90 applied last would carry the tipped forward to (0.5, 0, 0.866). A zero
    // axis must mean no turn, not a division by its length.
    const Case cases[] = {
        {"identity", m::kIdentity, kZ, kZ},
        {"yaw 90 turns forward to +x", m::FromEuler({0, 90, 0}), kZ, kX},
        {"pitch 30 looks down", m::FromEuler({30, 0, 0}), kZ, {0, -0.5f, c30}},
        {"pitch 90 looks straight down", m::FromEuler({90, 0, 0}), kZ, -kY},
        {"roll 90 turns +x to +y", m::FromEuler({0, 0, 90}), kX, kY},
        {"pitch is applied in the yawed frame", m::FromEuler({30, 90, 0}), kZ, {c30, -0.5f, 0}},
        {"roll is innermost and keeps forward", m::FromEuler({30, 0, 90}), kZ, {0, -0.5f, c30}},
        {"angle-axis about an unnormalised up", m::AngleAxis(90, kY * 3.0f), kZ, kX},
        {"angle-axis about a zero axis", m::AngleAxis(45, Vec3(0)), kZ, kZ},
        {"angle-axis about +x looks down", m::AngleAxis(90, kX), kZ, -kY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(VecNear(c.q * c.v, c.expected, 1e-5f));
    }
    // GLM's constructor takes w first although it stores x, y, z, w.
    EXPECT_EQ(m::kIdentity.w, 1.0f);
    // SameRotation would accept w = -1 here too, so w is read directly: zero angles must give the
    // identity with its positive sign.
    EXPECT_NEAR(m::FromEuler({0, 0, 0}).w, 1.0f, 1e-6f);
    // Ties the two constructors together: a negative turn about +x and its wrapped pitch, 360 - 40
    // = 320, have to agree in sign.
    EXPECT_TRUE(SameRotation(m::AngleAxis(-40, kX), m::FromEuler({320, 0, 0}), 1e-5f));
}

// ---- angles ----

TEST(MathAngle, VectorAnglesIncludingZeroVectors) {
    struct Case {
        Vec3 a, b;
        float expected;
    };
    // A zero vector has no direction, and the agreed answer is 0, not NaN. A length of 1e-6 is
    // treated the same way, which is why that row expects 0 although the vector is perpendicular
    // to +y.
    const Case cases[] = {
        {kX, kY, 90},
        {kX, kX * 5.0f, 0},
        {kX, -kX, 180},
        {{1, 1, 0}, kX, 45},
        {Vec3(0), kX, 0},
        {kX, Vec3(0), 0},
        {Vec3(0), Vec3(0), 0},
        {{1e-6f, 0, 0}, kY, 0},
        // Nearly parallel: must not collapse to 0 the way acos(dot) does in float.
        {kX, {1, std::tan(0.01f * m::kDeg2Rad), 0}, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.a) + " vs " + Str(c.b));
        // In the nearly parallel row the cosine is about 1 - 1.5e-8, which rounds to 1 in float. A
        // result of 0 would then miss the expected 0.01 by ten times this tolerance.
        EXPECT_NEAR(m::Angle(c.a, c.b), c.expected, 1e-3f);
        // The angle is unsigned, so swapping the arguments may not change it.
        EXPECT_NEAR(m::Angle(c.b, c.a), c.expected, 1e-3f);
    }
}

TEST(MathAngle, SignedAngleMatchesYawAboutUp) {
    // The list stops at 170 on both sides because at a half turn both signs describe the same
    // rotation and the result would be ambiguous.
    for (float yaw : {-170.0f, -90.0f, -30.0f, 0.0f, 30.0f, 90.0f, 170.0f}) {
        SCOPED_TRACE(yaw);
        const Vec3 turned = m::FromEuler({0, yaw, 0}) * kZ;
        EXPECT_NEAR(m::SignedAngle(kZ, turned, kY), yaw, 1e-3f);
        // Looking along the axis from the other end reverses the sense of rotation, so negating
        // the axis must negate the angle.
        EXPECT_NEAR(m::SignedAngle(kZ, turned, -kY), -yaw, 1e-3f);
    }
}

TEST(MathAngle, RotationAnglesTakeTheShortArc) {
    struct Case {
        Quat a, b;
        float expected;
    };
    const Quat q = m::AngleAxis(40, kX);
    // The result lies in 0..180 whichever sign the quaternions carry: 350 degrees counts as 10,
    // and q against -q as 0. The 10 and 10.01 pair checks precision, since the cosine of half that
    // difference rounds to 1 in float.
    const Case cases[] = {
        {m::kIdentity, m::AngleAxis(30, kY), 30},
        {q, -q, 0},
        {m::kIdentity, m::AngleAxis(350, kY), 10},
        {m::AngleAxis(10, kY), m::AngleAxis(10.01f, kY), 0.01f},
        {m::FromEuler({0, 90, 0}), m::FromEuler({0, 270, 0}), 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.a) + " vs " + Str(c.b));
        EXPECT_NEAR(m::Angle(c.a, c.b), c.expected, 2e-3f);
    }
}

// ---- vectors ----

TEST(MathVector, NormalisedProjectedAndClamped) {
    EXPECT_TRUE(VecNear(m::Normalized(Vec3(0)), Vec3(0), 0));
    // Lengths this small count as zero. Scaling them up to 1 would turn rounding noise into a
    // direction.
    EXPECT_TRUE(VecNear(m::Normalized(Vec3(1e-6f, 0, 0)), Vec3(0), 0));
    EXPECT_TRUE(VecNear(m::Normalized(Vec3(3, 4, 0)), {0.6f, 0.8f, 0}, 1e-6f));
    EXPECT_TRUE(VecNear(m::Normalized(Vec3(0, 0, -7)), -kZ, 1e-6f));
    EXPECT_EQ(m::Normalized(Vec2(0)), Vec2(0));
    // VecNear takes Vec3 only, so the distance is written out for the two-component overload.
    EXPECT_NEAR(glm::length(m::Normalized(Vec2(0, -2)) - Vec2(0, -1)), 0.0f, 1e-6f);

    struct Case {
        const char* what;
        Vec3 actual, expected;
    };
    // The functions run while this table is built, and the loop only compares. With normal (0, 5,
    // 0) the part to remove is 10 / 25 of the normal, which is (0, 2, 0), leaving (1, 0, 3). With
    // axis (0, 0, -2) the factor is -6 / 4 = -1.5, giving (0, 0, 3). Neither argument has to be
    // normalised, and a negative maximum length gives zero instead of a reversed vector.
    const Case cases[] = {
        {"plane with unnormalised normal", m::ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}},
        {"plane with zero normal", m::ProjectOnPlane({1, 2, 3}, Vec3(0)), {1, 2, 3}},
        {"project onto unnormalised axis", m::Project({1, 2, 3}, {0, 0, -2}), {0, 0, 3}},
        {"project onto zero", m::Project({1, 2, 3}, Vec3(0)), Vec3(0)},
        {"clamp longer vector", m::ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}},
        {"clamp shorter vector", m::ClampMagnitude({3, 4, 0}, 10), {3, 4, 0}},
        {"clamp to a negative length", m::ClampMagnitude({3, 4, 0}, -1), Vec3(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(VecNear(c.actual, c.expected, 1e-5f));
    }
}

// ---- look and from-to rotations ----

TEST(MathLook, LookRotationKeepsForwardAndUpSideForEveryInput) {
    struct Case {
        Vec3 forward, up;
    };
    // Besides ordinary pairs, the table has up parallel or opposite to forward, a zero up and
    // pairs a tiny angle apart. For those the cross product of the two is zero or almost so, and
    // the function has to find a sideways axis by other means.
    const Case cases[] = {
        {kZ, kY},
        {kX, kY},
        {{1, 1, 1}, kY},
        {{0, -1, 1}, kY},
        {{3, 0, 0}, {0, 5, 0}},
        {-kZ, {0.3f, 1, 0}},
        {kY, kY},
        {-kY, kY},
        {kX, kX},
        {kX, -kX},
        {kZ, Vec3(0)},
        {{0, 1, 1e-6f}, kY},
        {{0, -1, 1e-3f}, kY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("forward " + Str(c.forward) + " up " + Str(c.up));
        const Quat q = m::LookRotation(c.forward, c.up);
        ASSERT_TRUE(m::IsFinite(q));
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        const Vec3 f = glm::normalize(c.forward);
        // Forward takes priority over up: it must be met to the same tolerance even when up gives
        // no usable roll.
        EXPECT_TRUE(VecNear(q * kZ, f, 1e-5f));
        const Vec3 side = glm::cross(f, c.up);
        // The length of side is the length of up times the sine of the angle between the two, so
        // this keeps pairs whose sine exceeds 0.001, whatever up's scale. For a zero up both sides
        // are 0 and the strict comparison skips the row, which also keeps normalize from dividing
        // by zero.
        if (glm::length(side) > 1e-3f * glm::length(c.up)) {
            // The new up lies in the plane of forward and up, on up's side.
            const Vec3 newUp = q * kY;
            EXPECT_NEAR(glm::dot(newUp, glm::normalize(side)), 0.0f, 1e-5f);
            // The check above also accepts a new up pointing the opposite way. The sign of this
            // product rules out an upside-down result.
            EXPECT_GT(glm::dot(newUp, c.up), 0.0f);
        }
    }
}

// With roll 0 the forward direction alone determines the rotation, so LookRotation must recover
// the quaternion that produced it. The pitches stay at or below 80 degrees, away from the poles
// where world up no longer settles the roll.
TEST(MathLook, LookRotationAgreesWithYawAndPitchAndIgnoresZeroForward) {
    for (float pitch : {-80.0f, -30.0f, 0.0f, 45.0f, 80.0f}) {
        for (float yaw : {0.0f, 60.0f, 135.0f, 250.0f}) {
            const Quat q = m::FromEuler({pitch, yaw, 0});
            SCOPED_TRACE(Str(Vec3(pitch, yaw, 0)));
            EXPECT_TRUE(SameRotation(m::LookRotation(q * kZ), q, 1e-5f));
            // The lengths of forward and up must not matter, hence the scaling by 7 and 0.1.
            EXPECT_TRUE(SameRotation(m::LookRotation(q * kZ * 7.0f, kY * 0.1f), q, 1e-5f));
        }
    }
    // Without a forward direction the result is the identity, even if an up is given. The
    // tolerance of 0 asks for exactly that, and a length of 1e-7 counts as zero as well.
    EXPECT_TRUE(SameRotation(m::LookRotation(Vec3(0)), m::kIdentity, 0));
    EXPECT_TRUE(SameRotation(m::LookRotation(Vec3(0), kX), m::kIdentity, 0));
    EXPECT_TRUE(SameRotation(m::LookRotation(Vec3(1e-7f, 0, 0)), m::kIdentity, 0));
}

TEST(MathLook, FromToRotationIsTheShortestTurnIncludingOpposites) {
    struct Case {
        Vec3 from, to;
    };
    // Opposite vectors have no unique shortest turn: each perpendicular axis will do, so no
    // particular quaternion is expected. The last row is close to opposite without being exactly
    // so, where a cross product is tiny but not zero.
    const Case cases[] = {
        {kX, kY},  {kX, kX * 2.0f}, {kZ, {0, -1, 1}},          {kX, -kX},
        {kY, -kY}, {kZ, -kZ},       {{1, 2, 3}, {-1, -2, -3}}, {{1, 2, 3}, {-1, -2, -3.01f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.from) + " to " + Str(c.to));
        const Quat q = m::FromToRotation(c.from, c.to);
        ASSERT_TRUE(m::IsFinite(q));
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VecNear(q * glm::normalize(c.from), glm::normalize(c.to), 1e-5f));
        // Reaching the target does not prove the turn is the shortest. A half turn about (1, 1, 0)
        // also carries +x to +y, but it measures 180 degrees where the vectors are only 90 apart.
        EXPECT_NEAR(RotationAngle(q), m::Angle(c.from, c.to), 1e-2);
    }
    EXPECT_TRUE(SameRotation(m::FromToRotation(Vec3(0), kX), m::kIdentity, 0));
    EXPECT_TRUE(SameRotation(m::FromToRotation(kX, Vec3(0)), m::kIdentity, 0));
}

// ---- interpolation ----

TEST(MathLerp, FactorIsClampedUnlessUnclamped) {
    struct Case {
        float a, b, t, expected;
    };
    // A NaN factor must act like 0 and return the start, so that one bad factor does not spread
    // into the result.
    const Case cases[] = {
        {0, 10, -1, 0},       {0, 10, 2, 10}, {0, 10, 0.25f, 2.5f},
        {10, 0, 0.25f, 7.5f}, {-5, 5, 1, 5},  {0, 10, kNaN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.t);
        EXPECT_NEAR(m::Lerp(c.a, c.b, c.t), c.expected, 1e-6f);
        EXPECT_TRUE(VecNear(m::Lerp(Vec3(c.a), Vec3(c.b), c.t), Vec3(c.expected), 1e-5f));
    }
    EXPECT_FLOAT_EQ(m::LerpUnclamped(0, 10, 2), 20);
    EXPECT_FLOAT_EQ(m::LerpUnclamped(0, 10, -0.5f), -5);
    // Going twice the distance from +x to +y gives (1, 0, 0) + 2 * (-1, 1, 0) = (-1, 2, 0).
    EXPECT_TRUE(VecNear(m::LerpUnclamped(kX, kY, 2), {-1, 2, 0}, 1e-6f));

    const Color black{0, 0, 0, 0};
    const Color white{1, 1, 1, 1};
    // Compared exactly: a clamped colour must equal its end colour in all four components, alpha
    // included.
    EXPECT_EQ(m::Lerp(black, white, 1.5f), white);
    EXPECT_EQ(m::Lerp(black, white, -1), black);
    EXPECT_EQ(m::Lerp(black, white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

TEST(MathLerp, InverseLerpAndClamp) {
    struct Case {
        float a, b, v, expected;
    };
    // An empty range gives 0 for values on it and off it, avoiding a division by b - a = 0.
    // Descending ranges work as well: (2.5 - 10) / (0 - 10) = 0.75.
    const Case cases[] = {
        {5, 5, 5, 0},   {5, 5, 100, 0}, {0, 10, 5, 0.5f},
        {0, 10, 20, 1}, {0, 10, -5, 0}, {10, 0, 2.5f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " in " << c.a << ".." << c.b);
        const float t = m::InverseLerp(c.a, c.b, c.v);
        EXPECT_NEAR(t, c.expected, 1e-6f);
    }
    EXPECT_EQ(m::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(m::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    // Bounds may come in either order: 3 and 0 mean the range 0..3, so 5 becomes 3. The integer
    // overload below follows the same rule.
    EXPECT_EQ(m::Clamp(5.0f, 3.0f, 0.0f), 3.0f);
    // NaN compares false with both bounds and could slip through unchanged; it has to become the
    // lower bound.
    EXPECT_EQ(m::Clamp(kNaN, 2.0f, 3.0f), 2.0f);
    EXPECT_EQ(m::Clamp(7, 0, 5), 5);
    EXPECT_EQ(m::Clamp(-7, 5, 0), 0);
    EXPECT_EQ(m::Clamp01(kNaN), 0.0f);
    EXPECT_EQ(m::Clamp01(1.5f), 1.0f);
}

TEST(MathLerp, SlerpOfDirectionsAndRotations) {
    const float h = std::sqrt(0.5f);
    // Direction and length are interpolated separately: halfway between +x of length 1 and +z of
    // length 2 lies the 45 degree direction with length 1.5. A straight line would cut the corner
    // and come out shorter.
    EXPECT_TRUE(VecNear(m::Slerp(kX, kZ * 2.0f, 0.5f), Vec3(h, 0, h) * 1.5f, 1e-5f));
    EXPECT_TRUE(VecNear(m::Slerp(kX, kY * 3.0f, 2), kY * 3.0f, 1e-5f));
    EXPECT_TRUE(VecNear(m::Slerp(kX, kY * 3.0f, -1), kX, 1e-5f));
    // With no direction at one end there is no angle to turn through, so the other vector's
    // direction is used and only the length grows.
    EXPECT_TRUE(VecNear(m::Slerp(Vec3(0), kX, 0.5f), kX * 0.5f, 1e-6f));
    // Between opposite directions the route is arbitrary. The test therefore asks only that the
    // midpoint is finite, keeps its length and is perpendicular to both ends.
    const Vec3 across = m::Slerp(kX, -kX, 0.5f);
    ASSERT_TRUE(m::IsFinite(across));
    EXPECT_NEAR(glm::length(across), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(across, kX), 0.0f, 1e-5f);

    struct Case {
        const char* what;
        Quat a, b;
        float t;
        Quat expected;
    };
    const Quat yaw90 = m::AngleAxis(90, kY);
    const Case cases[] = {
        {"halfway", m::kIdentity, yaw90, 0.5f, m::AngleAxis(45, kY)},
        {"negated target still takes the short arc", m::kIdentity, -yaw90, 0.5f,
         m::AngleAxis(45, kY)},
        {"short arc through zero", m::AngleAxis(10, kY), m::AngleAxis(350, kY), 0.5f, m::kIdentity},
        {"clamped above", m::kIdentity, yaw90, 3, yaw90},
        {"clamped below", m::kIdentity, yaw90, -3, m::kIdentity},
        {"equal ends", yaw90, yaw90, 0.3f, yaw90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(SameRotation(m::Slerp(c.a, c.b, c.t), c.expected, 1e-5f));
        // Lerp shares the table because the two agree at the ends and, by symmetry, at the middle.
        // Elsewhere they differ: a quarter of the way to 160 degrees, a normalised straight line
        // is at about 34.5 degrees and Slerp at 40.
        EXPECT_TRUE(SameRotation(m::Lerp(c.a, c.b, c.t), c.expected, 1e-5f));
    }
    // Slerp turns at a constant rate where the normalised straight line does not.
    EXPECT_TRUE(SameRotation(m::Slerp(m::kIdentity, m::AngleAxis(160, kY), 0.25f),
                             m::AngleAxis(40, kY), 1e-5f));
}

// ---- angles in degrees, wrapping ----

TEST(MathWrap, DeltaAngleLerpAngleAndMoveTowardsAngleWrapAround) {
    struct Delta {
        float current, target, expected;
    };
    // The result is the signed short way round: 350 to 10 is -340 + 360 = 20, and 90 to -270 is a
    // full turn, so 0. The last row guards against a tiny negative difference being wrapped to
    // almost 360.
    const Delta deltas[] = {
        {350, 10, 20}, {10, 350, -20}, {0, 90, 90},   {720, 10, 10},
        {-10, 10, 20}, {0, -90, -90},  {90, -270, 0}, {1e-6f, 0, -1e-6f},
    };
    for (const Delta& c : deltas) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(m::DeltaAngle(c.current, c.target), c.expected, 1e-4f);
    }
    // Half a turn is equally short both ways, so the sign is left open.
    EXPECT_NEAR(std::abs(m::DeltaAngle(0, 180)), 180.0f, 1e-4f);
    EXPECT_NEAR(std::abs(m::DeltaAngle(0, 540)), 180.0f, 1e-4f);
    for (float a = -725.0f; a <= 725.0f; a += 37.5f) {
        for (float b = -725.0f; b <= 725.0f; b += 41.25f) {
            const float d = m::DeltaAngle(a, b);
            EXPECT_GE(d, -180.0f);
            EXPECT_LE(d, 180.0f);
            // Adding the delta must land on the target up to whole turns. Together with the range
            // checks above, this determines the value everywhere except at exactly half a turn.
            EXPECT_NEAR(AngleDiff(a + d, b), 0.0, 1e-3) << a << " -> " << b;
        }
    }

    struct Interp {
        float a, b, t, expected;
    };
    // From 0 to 270 the short way is -90, so halfway is -45, which is the same angle as 315.
    // Results are compared through AngleDiff, so 360 and 0 both pass for the first row.
    const Interp lerps[] = {
        {350, 10, 0.5f, 0}, {10, 350, 0.5f, 0}, {0, 270, 0.5f, 315},
        {350, 10, 2, 10},   {350, 10, -1, 350},
    };
    for (const Interp& c : lerps) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " at " << c.t);
        EXPECT_NEAR(AngleDiff(m::LerpAngle(c.a, c.b, c.t), c.expected), 0.0, 1e-4);
    }
    // Here t is the largest step in degrees. A step of 50 stops at the target 20 degrees away, and
    // a negative step leaves the angle alone instead of moving it away from the target.
    const Interp moves[] = {
        {350, 10, 5, 355},
        {350, 10, 50, 10},
        {10, 350, 5, 5},
        {10, 350, -5, 10},
    };
    for (const Interp& c : moves) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b << " by " << c.t);
        EXPECT_NEAR(AngleDiff(m::MoveTowardsAngle(c.a, c.b, c.t), c.expected), 0.0, 1e-4);
    }
}

TEST(MathWrap, RepeatAndPingPong) {
    struct Case {
        float t, length, expected;
    };
    // Negative inputs wrap upwards, so -10 gives 350 where a plain fmod would give -10. A zero or
    // negative length has no range to wrap into and yields 0.
    const Case repeats[] = {
        {370, 360, 10},  {-10, 360, 350},    {720, 360, 0}, {-720, 360, 0},
        {2.5f, 1, 0.5f}, {-0.25f, 1, 0.75f}, {5, 0, 0},     {5, -2, 0},
    };
    for (const Case& c : repeats) {
        SCOPED_TRACE(testing::Message() << "Repeat(" << c.t << ", " << c.length << ")");
        EXPECT_NEAR(m::Repeat(c.t, c.length), c.expected, 1e-5f);
    }
    // Tiny negative inputs must not round up to the length itself.
    for (float t : {-1e-6f, -1e-7f, -1e-30f, -360.00003f, -0.0f}) {
        // Floats near 360 are about 3e-5 apart, so adding 360 to -1e-6 rounds to exactly 360,
        // outside the half-open range.
        const float r = m::Repeat(t, 360);
        EXPECT_GE(r, 0.0f) << t;
        EXPECT_LT(r, 360.0f) << t;
    }
    // The value rises to the length and falls back, repeating after twice the length: with 3, an
    // input of 4 is one past the top and gives 2, and 7 is one into the next cycle.
    const Case pingPongs[] = {
        {0, 3, 0}, {2, 3, 2}, {3, 3, 3}, {4, 3, 2}, {6, 3, 0}, {7, 3, 1}, {-1, 3, 1}, {1, 0, 0},
    };
    for (const Case& c : pingPongs) {
        SCOPED_TRACE(testing::Message() << "PingPong(" << c.t << ", " << c.length << ")");
        EXPECT_NEAR(m::PingPong(c.t, c.length), c.expected, 1e-5f);
    }
}

TEST(MathWrap, SignApproximatelyAndFiniteness) {
    EXPECT_EQ(m::Sign(0.0f), 1.0f);
    EXPECT_EQ(m::Sign(-0.5f), -1.0f);
    EXPECT_TRUE(m::Approximately(1.0f, 1.0f + 1e-7f));
    // The tolerance has to grow with the values: 0.5 is a relative difference of 5e-7 at a
    // million, yet far smaller gaps near 1 or 0 are rejected below.
    EXPECT_TRUE(m::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(m::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(m::Approximately(0.0f, 1e-3f));
    EXPECT_FALSE(m::IsFinite(kNaN));
    EXPECT_FALSE(m::IsFinite(Vec3(0, std::numeric_limits<float>::infinity(), 0)));
    // Quat takes w first, so the NaN lands in y; each component has to be inspected, not just w.
    EXPECT_FALSE(m::IsFinite(Quat(1, 0, kNaN, 0)));
    EXPECT_TRUE(m::IsFinite(m::kIdentity));
}

// ---- moving towards a target ----

TEST(MathMove, MoveTowardsStepsWithoutOvershoot) {
    struct Case {
        float current, target, maxDelta;
    };
    const Case cases[] = {
        {0, 1, 0.3f}, {5, -2, 0.7f}, {0, 1, 5}, {3, 3, 1}, {0, 1, 0}, {0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
        // A negative step counts as no step, so it may not push the value away from the target.
        const float step = std::max(0.0f, c.maxDelta);
        float x = c.current;
        int steps = 0;
        // The exact comparison is deliberate: the final step must return the target itself, not a
        // value a rounding error away from it. The limit of 100 ends the rows that never move.
        for (; steps < 100 && x != c.target; ++steps) {
            const float next = m::MoveTowards(x, c.target, c.maxDelta);
            EXPECT_LE(std::abs(next - x), step + 1e-6f);
            // The remaining distance must keep the sign of the original one or be zero; a negative
            // product means the value crossed the target.
            EXPECT_GE((c.target - next) * (c.target - c.current), 0.0f) << "passed the target";
            x = next;
        }
        if (step > 0) {
            EXPECT_EQ(x, c.target);
            // Moving 0 to 1 by 0.3 takes ceil(3.33) = 4 steps. The extra one allows for rounding,
            // as with 7 / 0.7, where accumulated error can leave a sliver after ten steps.
            EXPECT_LE(steps, int(std::ceil(std::abs(c.target - c.current) / step)) + 1);
        } else {
            EXPECT_EQ(x, c.current);
        }
    }

    const Vec3 goal(3, 4, 0);
    Vec3 p(0);
    int steps = 0;
    for (; steps < 10 && p != goal; ++steps) {
        const Vec3 next = m::MoveTowards(p, goal, 1.5f);
        EXPECT_LE(glm::length(next - p), 1.5f + 1e-5f);
        EXPECT_LT(glm::length(goal - next), glm::length(goal - p));
        p = next;
    }
    EXPECT_EQ(p, goal);
    // The distance is 5, so steps of 1.5 cover 1.5, 3 and 4.5, and a shortened fourth step lands
    // on the goal.
    EXPECT_EQ(steps, 4);
}

TEST(MathMove, RotateTowardsTurnsAtMostTheStepAndArrives) {
    const Quat target = m::FromEuler({20, 100, 0});
    // The same rotation is given with both signs. Following -target the long way round would take
    // about 37 steps instead of 15, which the step count below would reveal.
    for (Quat goal : {target, -target}) {
        Quat q = m::kIdentity;
        int steps = 0;
        for (; steps < 40 && m::Angle(q, goal) > 0; ++steps) {
            const Quat next = m::RotateTowards(q, goal, 7);
            EXPECT_LE(m::Angle(q, next), 7.0f + 1e-3f);
            EXPECT_LT(m::Angle(next, goal), m::Angle(q, goal));
            q = next;
        }
        EXPECT_TRUE(SameRotation(q, goal, 1e-6f));
        // The turn measures about 101.5 degrees, so steps of 7 need ceil(14.5) = 15. The loop ends
        // only once the measured angle is exactly 0, so the last step has to arrive fully.
        EXPECT_EQ(steps, int(std::ceil(RotationAngle(target) / 7.0)));
    }
    EXPECT_TRUE(SameRotation(m::RotateTowards(m::kIdentity, target, -5), m::kIdentity, 0));

    struct Case {
        Vec3 current, target;
        float maxRadians, maxMagnitude;
    };
    // Direction and length have separate limits per call. In the first row the quarter turn needs
    // 8 steps of 0.2 radians while the length is done after 6 steps of 0.5. The others cover an
    // opposite target, which has no unique turning axis, and a start with no direction.
    const Case cases[] = {
        {{2, 0, 0}, {0, 0, 5}, 0.2f, 0.5f},
        {kX, -kX, 0.5f, 1},
        {Vec3(0), {0, 3, 0}, 0.1f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.current) + " to " + Str(c.target));
        Vec3 v = c.current;
        int steps = 0;
        for (; steps < 100 && glm::length(v - c.target) > 1e-5f; ++steps) {
            const Vec3 next = m::RotateTowards(v, c.target, c.maxRadians, c.maxMagnitude);
            ASSERT_TRUE(m::IsFinite(next));
            // A zero vector has no direction, so the turning limit is only checked between two
            // vectors with a length. The length limit below applies in either case.
            if (glm::length(v) > 0 && glm::length(next) > 0) {
                EXPECT_LE(m::Angle(v, next) * m::kDeg2Rad, c.maxRadians + 1e-4f);
            }
            EXPECT_LE(std::abs(glm::length(next) - glm::length(v)), c.maxMagnitude + 1e-5f);
            v = next;
        }
        EXPECT_TRUE(VecNear(v, c.target, 1e-5f));
        EXPECT_LT(steps, 100);
    }
}

TEST(MathMove, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float start, target, velocity, smoothTime, dt, maxSpeed;
    };
    const float unlimited = 1e30f;
    const Case cases[] = {
        {0, 10, 0, 0.3f, 1.0f / 60, unlimited},
        {10, -5, 0, 0.1f, 0.02f, unlimited},
        {0, 1, 0, 0.1f, 0.5f, unlimited},  // frame much longer than the smoothing time
        {0, 1, 0, 0, 1.0f / 60, unlimited},
        {0, 100, 0, 0.5f, 1.0f / 30, 20},
        {3, 3, 0, 0.2f, 1.0f / 60, unlimited},
        // Arriving fast: the spring alone would swing past the target.
        {0, 1, 40, 0.3f, 1.0f / 60, unlimited},
        {3, 3, -5, 0.2f, 1.0f / 60, unlimited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " smooth "
                                        << c.smoothTime << " dt " << c.dt << " max " << c.maxSpeed);
        float x = c.start;
        float velocity = c.velocity;
        float time = 0;
        bool checkedRate = false;
        for (int i = 0; i < 1000; ++i) {
            // The velocity is passed by reference and updated, so it must be carried from call to
            // call. Resetting it each frame would lose the motion built up so far.
            const float next = m::SmoothDamp(x, c.target, velocity, c.smoothTime, c.dt, c.maxSpeed);
            time += c.dt;
            ASSERT_TRUE(std::isfinite(next) && std::isfinite(velocity));
            EXPECT_GE((c.target - next) * (c.target - c.start), 0.0f) << "overshot at step " << i;
            // The distance may not grow from one step to the next. This is what tests the rows
            // that start on their target, where the product above is always 0: even with a
            // velocity of -5, the value must stay at 3.
            EXPECT_LE(std::abs(c.target - next), std::abs(c.target - x) + 1e-6f) << "step " << i;
            if (c.maxSpeed != unlimited) {
                EXPECT_LE(std::abs(velocity), c.maxSpeed * 1.01f);
            }
            // Checked once per row, and only for starts at rest without a speed limit, since an
            // initial velocity or a cap changes the decay. With a smoothing time of 0, or a frame
            // of 0.5 s against 0.1 s, the condition already holds at the first step, so that one
            // step must do nearly all the work.
            if (!checkedRate && c.velocity == 0 && c.maxSpeed == unlimited &&
                time >= 4 * c.smoothTime) {
                // A critically damped spring leaves about 1% after four smoothing times.
                EXPECT_LE(std::abs(c.target - next), 0.05f * std::abs(c.target - c.start));
                checkedRate = true;
            }
            x = next;
        }
        EXPECT_NEAR(x, c.target, 1e-3f);
        EXPECT_NEAR(velocity, 0.0f, 1e-2f);
    }

    float velocity = 2;
    // When no time passes, the position and the stored velocity must both come back exactly
    // unchanged.
    EXPECT_EQ(m::SmoothDamp(1, 5, velocity, 0.3f, 0), 1.0f);
    EXPECT_EQ(velocity, 2.0f);
}

TEST(MathMove, SmoothDampVectorNeverPassesTheTarget) {
    struct Case {
        Vec3 start, target, velocity;
    };
    const Case cases[] = {
        {Vec3(0), {3, -4, 12}, Vec3(0)},
        {Vec3(0), kX, {0, 0, 5}},
        {Vec3(0), {0, 2, 0}, {0, 40, 0}},
        {{1, 1, 1}, {1, 1, 1}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.start) + " to " + Str(c.target));
        Vec3 p = c.start;
        Vec3 velocity = c.velocity;
        const Vec3 approach = c.target - c.start;
        for (int i = 0; i < 600; ++i) {
            p = m::SmoothDamp(p, c.target, velocity, 0.25f, 1.0f / 60);
            ASSERT_TRUE(m::IsFinite(p) && m::IsFinite(velocity));
            // Sideways motion is allowed; what is forbidden is crossing the plane through the
            // target at right angles to the original approach. If start and target coincide, the
            // approach is zero and the closing checks on position and speed do the testing.
            EXPECT_GE(glm::dot(c.target - p, approach), 0.0f) << "passed at step " << i;
        }
        EXPECT_TRUE(VecNear(p, c.target, 1e-3f));
        EXPECT_LT(glm::length(velocity), 1e-2f);
    }
}

}  // namespace
