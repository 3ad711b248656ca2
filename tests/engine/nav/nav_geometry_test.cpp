// The bake input: shapes turned into closed, outward-facing triangle shells; validation; hashing.
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_settings.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace ridge {
namespace {

// Checks the bake's input without a world or a bake: NavGeometry is filled by hand, then its
// triangles, error texts or hash are examined. Shapes go through ExpectClosedOutwardShell, which
// looks at positions rather than indices and so does not depend on how a shape shares its
// vertices. The validation tests spoil one value of a valid input at a time and look for a phrase
// in the message. The hash tests change one input at a time and compare with an unchanged base.
const Mat4 kIdentity{1.0f};

/// Every triangle's front faces away from `inside`, and the shell is closed: each edge is
/// shared by exactly two triangles running it in opposite directions.
void ExpectClosedOutwardShell(const NavGeometry& g, Vec3 inside) {
    // An empty shell would pass both loops below unnoticed. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_FALSE(g.Empty());
    std::string error;
    ASSERT_TRUE(g.Validate(&error)) << error;
    // Positions are rounded to 0.1 mm, so 1.00001 and 1.0 both give 10000. Corners computed
    // separately for neighbouring faces then still match.
    auto key = [](Vec3 a) {
        return std::to_string(std::lround(a.x * 1e4)) + "," +
               std::to_string(std::lround(a.y * 1e4)) + "," +
               std::to_string(std::lround(a.z * 1e4));
    };
    // Keys are directed, from first to second corner, so a shared edge appears as two entries, one
    // for each direction.
    std::map<std::pair<std::string, std::string>, int> edges;
    for (std::size_t t = 0; t < g.TriangleCount(); ++t) {
        const Vec3 a = g.vertices[g.indices[t * 3]], b = g.vertices[g.indices[t * 3 + 1]],
                   c = g.vertices[g.indices[t * 3 + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        // This needs a shape whose faces can all be seen from `inside`, as with a box, sphere or
        // capsule. Being strict, it also fails on a triangle without area, whose normal is zero.
        EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), 0) << "triangle " << t << " faces in";
        ++edges[{key(a), key(b)}];
        ++edges[{key(b), key(c)}];
        ++edges[{key(c), key(a)}];
    }
    for (const auto& [e, n] : edges) {
        // A count of 2 means two triangles run the edge the same way: one is flipped or doubled.
        EXPECT_EQ(n, 1) << "edge " << e.first << " -> " << e.second << " used " << n << " times";
        EXPECT_EQ(edges.count({e.second, e.first}), 1u)
            << "edge " << e.first << " -> " << e.second << " has no twin: the shell is open";
    }
}

TEST(NavGeometry, ShapesAreClosedShellsFacingOut) {
    // The turn applies first and the shift second, so the local origin lands exactly on (3, 1,
    // -2).
    const Mat4 moved = glm::rotate(glm::translate(kIdentity, Vec3(3, 1, -2)), 0.7f, Vec3(0, 1, 0));
    {
        NavGeometry g;
        g.AddBox(moved, Vec3(0.5f, 0, 0), Vec3(2, 1, 4));
        EXPECT_EQ(g.TriangleCount(), 12u);
        ExpectClosedOutwardShell(g, Vec3(moved * Vec4(0.5f, 0, 0, 1)));
        Vec3 lo, hi;
        ASSERT_TRUE(g.Bounds(lo, hi));
        // Turning about y leaves heights alone: the centre at y = 1 and a height of 1 give 0.5 to
        // 1.5.
        EXPECT_NEAR(lo.y, 0.5f, 1e-5f);
        EXPECT_NEAR(hi.y, 1.5f, 1e-5f);
    }
    {
        NavGeometry g;
        g.AddSphere(moved, Vec3(0), 1.5f, NavArea::Walkable, 9);  // odd counts are rounded up
        ExpectClosedOutwardShell(g, Vec3(3, 1, -2));
        for (Vec3 v : g.vertices)
            EXPECT_NEAR(glm::distance(v, Vec3(3, 1, -2)), 1.5f, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        NavGeometry g;
        // The 3 m is the full length with both caps, so the straight part is 3 - 2 * 0.5 = 2 m.
        g.AddCapsule(kIdentity, Vec3(1, 2, 3), 0.5f, 3.0f, axis);
        ExpectClosedOutwardShell(g, Vec3(1, 2, 3));
        Vec3 lo, hi;
        ASSERT_TRUE(g.Bounds(lo, hi));
        EXPECT_NEAR(hi[axis] - lo[axis], 3.0f, 1e-4f) << "axis " << axis;
        // The next axis, wrapping from z to x, measures the width: twice the radius.
        EXPECT_NEAR(hi[(axis + 1) % 3] - lo[(axis + 1) % 3], 1.0f, 1e-4f) << "axis " << axis;
    }
}

TEST(NavGeometry, IgnoredPiecesAddNothingAndBadMeshesAreRefused) {
    NavGeometry g;
    g.AddBox(kIdentity, Vec3(0), Vec3(1), NavArea::Ignore);
    g.AddTriangle(Vec3(0), Vec3(1), Vec3(2), NavArea::Ignore);
    EXPECT_TRUE(g.Empty());
    // Index 2 points past the two vertices.
    EXPECT_FALSE(g.AddMesh(kIdentity, {Vec3(0), Vec3(1)}, {0, 1, 2}));
    // Two indices do not make a whole triangle.
    EXPECT_FALSE(g.AddMesh(kIdentity, {Vec3(0), Vec3(1), Vec3(2)}, {0, 1}));
    // A refused mesh must leave nothing behind, not even its vertices.
    EXPECT_TRUE(g.Empty());
    ASSERT_TRUE(g.AddMesh(glm::translate(kIdentity, Vec3(0, 5, 0)),
                          {Vec3(0), Vec3(0, 0, 1), Vec3(1, 0, 0)}, {0, 1, 2},
                          NavArea::NotWalkable));
    ASSERT_EQ(g.TriangleCount(), 1u);
    EXPECT_EQ(g.areas[0], NavArea::NotWalkable);
    EXPECT_FLOAT_EQ(g.vertices[0].y, 5.0f);
}

TEST(NavGeometry, ValidateNamesTheProblem) {
    struct Case {
        const char* what;
        std::function<void(NavGeometry&)> spoil;
        const char* needle;
    };
    // Index 4 of the flat list is 4 / 3 = 1, remainder 1: hence index 1 of triangle 1 in the
    // message.
    const Case cases[] = {
        {"index past the end", [](NavGeometry& g) { g.indices[4] = 99; },
         "index 1 of triangle 1 is 99"},
        {"missing area", [](NavGeometry& g) { g.areas.pop_back(); }, "indices for"},
        {"NaN vertex", [](NavGeometry& g) { g.vertices[2].y = std::nanf(""); },
         "vertex 2 is not finite"},
        {"Ignore area", [](NavGeometry& g) { g.areas[0] = NavArea::Ignore; },
         "triangle 0 has area"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one case's damage cannot hide the next one's.
        NavGeometry g;
        g.AddTriangle(Vec3(0), Vec3(0, 0, 1), Vec3(1, 0, 0));
        g.AddTriangle(Vec3(0), Vec3(0, 0, 2), Vec3(2, 0, 0));
        c.spoil(g);
        std::string error;
        EXPECT_FALSE(g.Validate(&error)) << c.what;
        EXPECT_NE(error.find(c.needle), std::string::npos) << c.what << ": " << error;
    }
}

TEST(NavGeometry, HashFollowsEveryInputThatChangesTheMesh) {
    auto base = [] {
        NavGeometry g;
        g.AddBox(kIdentity, Vec3(0), Vec3(4, 1, 4));
        return g;
    };
    // Geometry and settings feed one hasher, always in this order, so hashes differ only through
    // their contents.
    auto hashOf = [](const NavGeometry& g, const NavBakeSettings& s = {}) {
        NavHasher h;
        g.Hash(h);
        s.Hash(h);
        return h.Value();
    };
    const std::uint64_t h0 = hashOf(base());
    // A second, separately built box must agree, which rules out addresses or other per-object
    // state in the hash.
    EXPECT_EQ(hashOf(base()), h0);

    NavGeometry moved = base();
    moved.vertices[3].x += 0.001f;
    EXPECT_NE(hashOf(moved), h0);
    NavGeometry blocked = base();
    blocked.areas[5] = NavArea::NotWalkable;
    EXPECT_NE(hashOf(blocked), h0);
    NavBakeSettings wider;
    wider.agentRadius = 0.6f;
    EXPECT_NE(hashOf(base(), wider), h0);

    // -0 and +0 are the same place.
    NavGeometry a, b;
    a.AddTriangle(Vec3(0.0f, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0));
    // The two zeros compare equal but differ in their sign bit, so hashing the raw bytes would
    // tell them apart.
    b.AddTriangle(Vec3(-0.0f, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0));
    EXPECT_EQ(hashOf(a), hashOf(b));
}

TEST(NavBakeSettings, ValidateNamesFieldValueAndRange) {
    struct Case {
        std::function<void(NavBakeSettings&)> spoil;
        const char* needle;
    };
    // A slope of 90 lies just past the printed limit of 89. NaN needs its own case because it
    // compares false with both ends of a range.
    const Case cases[] = {
        {[](NavBakeSettings& s) { s.agentRadius = 0; }, "agentRadius is 0"},
        {[](NavBakeSettings& s) { s.agentHeight = -1; }, "agentHeight is -1"},
        {[](NavBakeSettings& s) { s.agentSlope = 90; }, "agentSlope is 90 (valid: from 0 to 89"},
        {[](NavBakeSettings& s) { s.cellSize = std::nanf(""); }, "cellSize is nan"},
        {[](NavBakeSettings& s) { s.tileSize = 8; }, "tileSize is 8"},
    };
    // The defaults must be valid, and a caller that wants no message may pass null.
    EXPECT_TRUE(NavBakeSettings{}.Validate(nullptr));
    for (const Case& c : cases) {
        NavBakeSettings s;
        c.spoil(s);
        std::string error;
        EXPECT_FALSE(s.Validate(&error));
        EXPECT_NE(error.find(c.needle), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace ridge
