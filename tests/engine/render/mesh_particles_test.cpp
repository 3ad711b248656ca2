// Generated meshes, dynamic meshes, textures and particle effects.
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include <functional>

namespace ridge {
namespace {

// Builds meshes, textures and particle systems directly through their interfaces and checks the
// data they hold, without looking at drawn output. Solid shapes run through one parameterised
// test, each case pairing a factory with its expected size. Bad input is given under a log
// capture, to show that it is reported and what state remains. Particle systems are stepped by
// hand with Simulate or by frames of the fixture's world.
struct ShapeCase {
    const char* name;
    // A factory, not a finished mesh, so the shape is built when its test runs and not while the
    // suite is being registered.
    std::function<MeshPtr()> make;
    Vec3 size;  // expected bounds
};

class GeneratedMesh : public ::testing::TestWithParam<ShapeCase> {};

// Compares each face with the direction from the bounds' centre to the triangle. That holds for
// convex shapes like those listed here; a shape with hollows could fail although its faces are
// right.
TEST_P(GeneratedMesh, FacesPointOutwardAndBoundsMatchTheSize) {
    const MeshPtr m = GetParam().make();
    ASSERT_TRUE(m->IsValid());
    ASSERT_GT(m->TriangleCount(), 0u);
    // The loops below index normals by vertex number, so a size mismatch has to end the test here.
    ASSERT_EQ(m->normals().size(), m->vertices().size());
    ASSERT_EQ(m->uv().size(), m->vertices().size());
    const Vec3 size = m->bounds().size();
    for (int a = 0; a < 3; ++a)
        EXPECT_NEAR(size[a], GetParam().size[a], 1e-4f) << "axis " << a;
    // Every real triangle faces away from the shape's centre (the front face the backend
    // draws), and its vertex normals agree with it.
    const Vec3 centre = m->bounds().center;
    const auto& p = m->vertices();
    const auto& t = m->triangles();
    int checked = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        // Left unnormalised: its length is twice the triangle's area, which serves the sliver
        // test, and only the sign of the dot products matters.
        const Vec3 face = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
        if (glm::length(face) < 1e-7f) continue;  // pole slivers
        const Vec3 mid = (p[t[i]] + p[t[i + 1]] + p[t[i + 2]]) / 3.0f;
        EXPECT_GT(glm::dot(face, mid - centre), 0) << "triangle " << i / 3 << " faces inwards";
        EXPECT_GT(glm::dot(face, m->normals()[t[i]]), 0) << "triangle " << i / 3;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The cone's nine corners stand 40 degrees apart, so its base is narrower than the circle. Along x
// it spans 1.5 * (1 + cos 20°) = 2.90954, along z 2 * 1.5 * sin 80° = 2.95442. The names become
// part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GeneratedMesh,
    ::testing::Values(
        ShapeCase{"Box",
                  [] {
                      return meshes::Box({2, 1, 3});
                  },
                  {2, 1, 3}},
        ShapeCase{"Sphere", [] { return meshes::Sphere(0.75f); }, {1.5f, 1.5f, 1.5f}},
        ShapeCase{"Capsule", [] { return meshes::Capsule(0.5f, 3); }, {1, 3, 1}},
        ShapeCase{"ShortCapsule",
                  [] { return meshes::Capsule(0.5f, 0.2f); },
                  {1, 1, 1}},  // never shorter than its two caps
        ShapeCase{"Cylinder", [] { return meshes::Cylinder(0.25f, 2); }, {0.5f, 2, 0.5f}},
        ShapeCase{"Cone", [] { return meshes::Cone(1.5f, 3, 9); }, {2.90954f, 3, 2.95442f}}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.name); });

TEST(FlatMeshes, PlaneFacesUpAndQuadFacesTheCamera) {
    const MeshPtr plane = meshes::Plane({4, 6}, 3);
    // 3 x 3 cells with two triangles each.
    EXPECT_EQ(plane->TriangleCount(), 18u);
    EXPECT_NEAR(plane->bounds().size().x, 4, 1e-5f);
    EXPECT_NEAR(plane->bounds().size().z, 6, 1e-5f);
    const MeshPtr quad = meshes::Quad({2, 1});
    for (const MeshPtr& m : {plane, quad}) {
        const auto& p = m->vertices();
        const auto& t = m->triangles();
        const Vec3 want = m == plane ? Vec3(0, 1, 0) : Vec3(0, 0, -1);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            // Normalised so that a dot product of 1 means the same direction; a triangle without
            // area would give NaN and fail.
            const Vec3 face =
                glm::normalize(glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]));
            EXPECT_NEAR(glm::dot(face, want), 1, 1e-5f) << m->name;
        }
    }
}

TEST(FlatMeshes, HeightfieldFollowsItsSamples) {
    // 3 × 2 samples, 2 m apart: a ramp rising along x.
    const MeshPtr h = meshes::Heightfield({0, 1, 2, 0, 1, 2}, 3, 2, 2);
    // 3 x 2 samples enclose 2 x 1 cells, each of two triangles.
    ASSERT_EQ(h->TriangleCount(), 4u);
    // Samples run along x first, starting at the origin: index 5 is column 2, row 1, so x = 2 * 2,
    // z = 1 * 2 and the height is the sample itself, 2.
    EXPECT_EQ(h->vertices()[5], Vec3(4, 2, 2));
    EXPECT_NEAR(h->bounds().size().y, 2, 1e-5f);
    // The normals lean against the slope (up and towards -x).
    EXPECT_LT(h->normals()[1].x, 0);
    EXPECT_GT(h->normals()[1].y, 0);
    LogCapture log;
    // Three heights cannot fill 3 x 2 samples. The result is an empty mesh and an error, not a
    // null pointer.
    EXPECT_EQ(meshes::Heightfield({0, 1, 2}, 3, 2)->TriangleCount(), 0u);
    EXPECT_EQ(log.Count("heightfield", LogLevel::Error), 1);
}

TEST(DynamicMesh, RebuildsBumpTheVersionAndBadDataIsRefused) {
    Mesh trail;
    trail.name = "TrailFX";
    const auto v0 = trail.version();
    trail.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    trail.SetTriangles({0, 1, 2, 2, 1, 3});
    EXPECT_GT(trail.version(), v0);
    EXPECT_EQ(trail.TriangleCount(), 2u);
    EXPECT_EQ(trail.bounds().size(), Vec3(1, 1, 0));

    LogCapture log;
    const auto before = trail.version();
    trail.SetTriangles({0, 1, 9});  // index beyond the vertices
    trail.SetTriangles({0, 1});     // not whole triangles
    trail.SetVertices({{0, 0, 0}, {std::nanf(""), 0, 0}});
    // Each refused call leaves the whole mesh as it was, version included, and logs one error with
    // the mesh's name, hence three below.
    EXPECT_EQ(trail.version(), before);
    EXPECT_EQ(trail.TriangleCount(), 2u);
    EXPECT_EQ(trail.vertices().size(), 4u);
    EXPECT_EQ(log.Count("TrailFX", LogLevel::Error), 3);

    trail.Clear();
    EXPECT_EQ(trail.TriangleCount(), 0u);
    // Valid does not mean there is something to draw: an empty mesh is valid too.
    EXPECT_TRUE(trail.IsValid());
}

// The steps share one mesh, so their order matters. SetVertices accepts a list too short for the
// present triangles: with three vertices left, index 3 dangles and the mesh is invalid until they
// return. The assignment step replaces a valid mesh with an invalid one, which a stale remembered
// answer would miss.
TEST(DynamicMesh, ValidityFollowsEveryChange) {
    // Validity is remembered per version: each step's answer must come from the mesh as it now is.
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
    m.SetTriangles({0, 1, 2, 2, 1, 3});
    struct Step {
        const char* what;
        std::function<void()> act;
        bool valid;
    };
    const Step steps[] = {
        {"built", [] {}, true},
        {"vertices cut below the indices",
         [&] {
             m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
         },
         false},
        {"asked again unchanged", [] {}, false},
        {"vertices back",
         [&] {
             m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
         },
         true},
        {"assigned from a broken mesh",
         [&] {
             Mesh broken;
             broken.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}});
             broken.SetTriangles({0, 1, 3});
             broken.SetVertices({{0, 0, 0}});
             m = broken;
         },
         false},
        {"cleared", [&] { m.Clear(); }, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(m.IsValid(), s.valid);
        EXPECT_EQ(Mesh(m).IsValid(), s.valid);  // a copy answers for itself
    }
}

TEST(TextureData, PixelsAreCheckedAndChangesUploadAgain) {
    // 8 pixels in 2 cells gives cells 4 pixels wide, so x = 4 is the first pixel of the second
    // colour.
    auto t = Texture::Checker(8, 2, {1, 1, 1, 1}, {0, 0, 0, 1});
    EXPECT_EQ(t->GetPixel(0, 0), (Color{1, 1, 1, 1}));
    EXPECT_EQ(t->GetPixel(4, 0), (Color{0, 0, 0, 1}));
    EXPECT_EQ(t->GetPixel(-5, 99), t->GetPixel(0, 7));  // clamped reads
    const auto v = t->version();
    LogCapture log;
    // Column 8 is one past the last. Reads clamp, but a write outside is an error.
    t->SetPixel(8, 0, {1, 0, 0, 1});
    EXPECT_EQ(log.Count("outside", LogLevel::Error), 1);
    t->SetPixel(1, 1, {1, 0, 0, 1});
    t->Apply();
    // Compared only after Apply; the test does not promise that SetPixel alone raises the version.
    EXPECT_GT(t->version(), v);
    EXPECT_EQ(t->GetPixel(1, 1), (Color{1, 0, 0, 1}));
}

class Particles : public ::testing::Test {
protected:
    // The entity is inactive while the component is added, so playOnAwake is set before the system
    // wakes. The reference points into the fixture's world, which gtest creates anew for each
    // test.
    ParticleSystem& Make(bool playOnAwake = false) {
        Entity& e = world.CreateEntity("FX");
        e.SetActive(false);
        auto& p = e.Add<ParticleSystem>();
        p.playOnAwake = playOnAwake;
        e.SetActive(true);
        return p;
    }
    World world;
};

TEST_F(Particles, BurstRateLifetimeAndStop) {
    ParticleSystem& p = Make();
    p.burst = 5;
    p.emissionRate = 10;
    p.lifetime = 1;
    p.Play();
    // The burst comes out within Play itself, before any time has passed.
    EXPECT_EQ(p.particleCount(), 5);
    p.Simulate(0.5f);  // 5 more from the rate
    EXPECT_EQ(p.particleCount(), 10);
    p.Stop();
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying());  // live particles finish
    p.Simulate(1.3f);            // past every lifetime (at most 1.2 s)
    EXPECT_EQ(p.particleCount(), 0);
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(Particles, CapNonLoopingAndWorldTime) {
    ParticleSystem& p = Make();
    p.maxParticles = 7;
    p.burst = 20;
    p.Play();
    // The cap cuts the burst of 20 down to 7.
    EXPECT_EQ(p.particleCount(), 7);
    p.Clear();
    p.maxParticles = 1000;
    p.burst = 0;
    p.looping = false;
    p.duration = 0.5f;
    p.emissionRate = 100;
    p.Play();
    for (int i = 0; i < 10; ++i)
        p.Simulate(0.1f);
    EXPECT_FALSE(p.isEmitting());
    // Half a second at 100 per second gives at most 50, though a full second is simulated. Only an
    // upper bound, as some particles may have expired.
    EXPECT_LE(p.particleCount(), 50);

    // The frame advances it with game time: nothing moves at time scale 0.
    ParticleSystem& q = Make(true);
    q.emissionRate = 0;
    q.burst = 3;
    // Make(true) activated the system with its default settings, so Play is called again now that
    // rate and burst are set.
    q.Play();
    world.time().timeScale = 0;
    world.Frames(10);
    EXPECT_EQ(q.particleCount(), 3);
    for (const auto& part : q.particles())
        EXPECT_EQ(part.age, 0);
}

TEST_F(Particles, ASpawnedCopyKeepsTheSettingsAndStartsEmpty) {
    ParticleSystem& p = Make();
    p.intensity = 3;
    p.startColor = {1, 0.5f, 0, 1};
    p.burst = 4;
    // Keeps the copy from starting by itself, so that its zero count and idle state below mean
    // something.
    p.playOnAwake = false;
    p.Play();
    ASSERT_EQ(p.particleCount(), 4);
    Entity& copy = world.Spawn(p.entity());
    ParticleSystem* q = copy.Get<ParticleSystem>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->particleCount(), 0);
    EXPECT_FALSE(q->isEmitting());
    EXPECT_EQ(q->intensity, 3);
    q->Play();
    ASSERT_EQ(q->particleCount(), 4);
    EXPECT_EQ(q->ColorOf(q->particles()[0]).r, 3);  // colour times intensity
    // Its own sequence: the copy's particles do not fly the original's way.
    EXPECT_NE(q->particles()[0].velocity, p.particles()[0].velocity);
}

TEST_F(Particles, ParticlesRiseAlongForwardAndFallWithGravity) {
    ParticleSystem& p = Make();
    p.transform().SetEulerAngles({-90, 0, 0});  // forward up
    // Without spread the particle flies straight along forward, which the check on x relies on.
    p.spread = 0;
    p.startSpeed = 4;
    p.lifetime = 10;
    p.gravityModifier = 1;
    p.Emit(1);
    p.Simulate(0.2f);
    ASSERT_EQ(p.particleCount(), 1);
    const float y1 = p.particles()[0].position.y;
    EXPECT_NEAR(p.particles()[0].position.x, 0, 1e-4f);
    // With gravity at 9.81 the height is about 4 * 0.2 - 0.5 * 9.81 * 0.04 = 0.6; the lower limit
    // leaves room for coarse stepping.
    EXPECT_GT(y1, 0.3f);  // 4 m/s up, slowed by gravity
    for (int i = 0; i < 10; ++i)
        p.Simulate(0.1f);  // well past the top of the arc
    // The top is reached after about 0.4 s and 1.2 s have passed, while the lifetime of 10 keeps
    // the particle alive.
    EXPECT_LT(p.particles()[0].velocity.y, 0);
    // By now the particle is below its emitter, so the bounds must follow live particles.
    EXPECT_TRUE(p.bounds().Contains(p.particles()[0].position));
}

}  // namespace
}  // namespace ridge
