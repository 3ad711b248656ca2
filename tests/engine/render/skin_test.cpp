// Skinned meshes over the humanoid rig: vertices follow their bones (the CPU skinning and the
// joint matrices handed to the backend agree), bounds follow the pose, joints bind by name
// through the bone map, and the character view picks the skinned body or the rig's figure.
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/rig_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "tests/engine/render/recording_backend.h"
#include "tests/engine/render/skinned_body.h"

#include <gtest/gtest.h>

namespace ridge {
namespace {

using testing::BuildSkinnedBody;
using testing::SkinnedBody;

// The tolerance applies to each axis on its own, not to the distance between the points, and a
// miss does not stop the test.
void ExpectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Each test poses bones, runs a frame, then reads what the recording backend wrote into `views`
// and `scene`. The backend is given only raw pointers to these two, and every view drawn
// overwrites `scene`.
class SkinTest : public ::testing::Test {
protected:
    SkinTest() : render(InstallRender(world, std::make_unique<RecordingBackend>(&views, &scene))) {
        // The scene is recorded only when a view is drawn, so a camera is needed. From z = -5 it
        // faces the characters, which stand at z = 2.
        Entity& cam = world.CreateEntity("Cam");
        cam.Add<Camera>();
        cam.transform().SetPosition({1, 1, -5});
    }
    /// A posed-looking character: placed, turned and scaled, with a body built in bind pose.
    Entity& Character(SkinnedMeshRenderer** out, SkinnedBody* body) {
        // The body is measured from the bones as they stand, so pose them only after this returns.
        // A bone turned earlier would become part of the bind pose.
        Entity& hero = BuildHumanoidRig(world, "Hero");
        hero.transform().SetPosition({1, 0, 2});
        hero.transform().SetEulerAngles({0, 30, 0});
        // With a turn and a scale, character space and world space differ, so mixing them up shows
        // in the position checks.
        hero.transform().SetLocalScale(Vec3(1.1f));
        *body = BuildSkinnedBody(hero);
        *out = &hero.Add<SkinnedMeshRenderer>();
        (*out)->SetMesh(body->mesh, body->skin, nullptr);
        return hero;
    }
    Transform& Bone(Entity& e, HumanBone b) {
        Transform* t = e.Get<Skeleton>()->Bone(b);
        EXPECT_NE(t, nullptr);
        return *t;
    }
    /// World positions of the mesh as drawn in the last frame (from the recorded item).
    std::vector<Vec3> DrawnWorld(const Mesh& mesh) {
        std::vector<Vec3> out;
        // Vertices keep the mesh's order, so callers can pair them by index. A mesh that was not
        // drawn gives an empty list, and one drawn twice gives its vertices twice.
        for (const MeshDraw& d : scene.items) {
            if (d.mesh != &mesh) continue;
            // These joints point at the backend's copies, which the next drawn view replaces, so
            // read them before running another frame.
            for (const Vec3& p : SkinPositions(mesh, d.joints))
                out.push_back(Vec3(d.model * Vec4(p, 1)));
        }
        return out;
    }

    World world;
    std::vector<RecordingBackend::View> views;
    FrameScene scene;
    // Declared last because members are initialised in declaration order: the world, views and
    // scene must exist before InstallRender gets them.
    RenderSystem& render;
};

TEST_F(SkinTest, VerticesFollowTheirBonesAndBlendedOnesLieBetween) {
    SkinnedMeshRenderer* body = nullptr;
    SkinnedBody made;
    Entity& hero = Character(&body, &made);
    // Bind-pose world positions of every vertex relative to each bone it hangs on.
    const std::vector<Vec3> bind = made.mesh->vertices();
    Bone(hero, HumanBone::UpperArmR).SetLocalEulerAngles({40, 0, 70});
    Bone(hero, HumanBone::ForearmR).SetLocalEulerAngles({0, 0, 90});
    Bone(hero, HumanBone::Spine).SetLocalEulerAngles({20, 15, 0});
    // Shifting a joint stretches the segment above it, which checks that translation reaches the
    // vertices as well as rotation.
    Bone(hero, HumanBone::ThighL).SetLocalPosition(Bone(hero, HumanBone::ThighL).localPosition() +
                                                  Vec3(0, 0.1f, 0));
    world.Frame(1.0 / 60);

    // The rig has no RigRenderer here, so the skinned body is the only item.
    ASSERT_EQ(scene.items.size(), 1u);
    const MeshDraw& item = scene.items[0];
    // Compared exactly, without a tolerance: the matrices the component reports must be the very
    // ones handed to the backend.
    const std::vector<Mat4> joints = body->JointMatrices();
    ASSERT_EQ(item.joints.size(), joints.size());
    for (std::size_t j = 0; j < joints.size(); ++j)
        EXPECT_EQ(item.joints[j], joints[j]) << "joint " << j;

    const std::vector<Vec3> drawn = DrawnWorld(*made.mesh);
    ASSERT_EQ(drawn.size(), bind.size());
    int single = 0, blended = 0;
    for (std::size_t i = 0; i < bind.size(); ++i) {
        const BoneWeights& w = made.mesh->boneWeights()[i];
        // Where the vertex goes when carried rigidly by one of its bones.
        auto carried = [&](int k) {
            // A joint index can be cast to a bone because BuildSkinnedBody adds its joints in
            // HumanBone order.
            const Transform& bone = Bone(hero, static_cast<HumanBone>(w.bones[k]));
            // The inverse bind matrix takes the vertex from mesh space into the bone's own space;
            // TransformPoint then places it with the bone's present pose.
            const Vec3 local = Vec3(made.skin->inverseBind[w.bones[k]] * Vec4(bind[i], 1));
            return bone.TransformPoint(local);
        };
        const float t = made.along[i];
        // With five rings t is 0, 0.25, 0.5, 0.75 or 1. The end values are exact, so comparing
        // floats with == works, and there one bone holds the full weight.
        if (t == 0 || t == 1) {
            ExpectNear(drawn[i], carried(t == 0 ? 0 : 1), 1e-4f);
            ++single;
        } else {
            // Blending matrices by weight equals blending the carried points: at t = 0.25 the
            // vertex lies a quarter of the way from the parent's point to the child's.
            const Vec3 a = carried(0), b = carried(1);
            ExpectNear(drawn[i], a + (b - a) * t, 1e-4f);
            ++blended;
        }
    }
    // Both kinds must have occurred, or one of the branches above checked nothing.
    EXPECT_GT(single, 0);
    EXPECT_GT(blended, 0);
    // The bent forearm really moved its vertices (not all at their bind place).
    const Transform& hand = Bone(hero, HumanBone::HandR);
    float nearestToHand = 1e9f;
    for (const Vec3& p : drawn)
        nearestToHand = std::min(nearestToHand, glm::length(p - hand.position()));
    // The tube radius is 0.05 and the character's scale 1.1, so the ring around the hand joint
    // lies about 0.055 from it.
    EXPECT_LT(nearestToHand, 0.06f);
}

TEST_F(SkinTest, BoundsFollowThePoseAndHoldEveryVertex) {
    SkinnedMeshRenderer* body = nullptr;
    SkinnedBody made;
    Entity& hero = Character(&body, &made);
    struct Case {
        const char* name;
        HumanBone bone;
        Vec3 euler;
    };
    const Case cases[] = {
        {"bind", HumanBone::Root, {0, 0, 0}},
        {"right arm straight up", HumanBone::UpperArmR, {0, 0, 180}},
        {"bowing", HumanBone::Spine, {80, 0, 0}},
        {"lying down", HumanBone::Root, {90, 0, 0}},
    };
    // Taken before any bone moves, so this is the bind pose box the later cases are measured
    // against.
    const RenderBounds standing = body->bounds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the bind rotations first, or poses would pile up: the bowing case would still
        // have its arm raised.
        for (int b = 0; b < kHumanBoneCount; ++b)
            Bone(hero, static_cast<HumanBone>(b))
                .SetLocalRotation(hero.Get<Skeleton>()->BindRotation(static_cast<HumanBone>(b)));
        Bone(hero, c.bone).SetLocalEulerAngles(c.euler);
        world.Frame(1.0 / 60);
        const RenderBounds box = body->bounds();
        RenderBounds grown = box;
        // A little slack, so that rounding does not push out a vertex lying on a face of the box.
        grown.extents += Vec3(1e-4f);
        for (const Vec3& p : DrawnWorld(*made.mesh))
            ASSERT_TRUE(grown.Contains(p)) << p.x << " " << p.y << " " << p.z;
        if (c.bone == HumanBone::UpperArmR) {
            EXPECT_GT(box.max().y, standing.max().y + 0.3f);
        }
        // The bind case also uses Root, so the angle tells them apart. Lying down turns the body's
        // height into depth.
        if (c.bone == HumanBone::Root && c.euler.x == 90) {
            EXPECT_LT(box.size().y, standing.size().y * 0.5f);
        }
    }
}

TEST_F(SkinTest, JointsBindByNameThroughTheBoneMap) {
    LogCapture log;
    Entity& hero = BuildHumanoidRig(world, "Hero");
    Entity& child = world.CreateEntity("Model");
    // The renderer goes on this child, which has no Skeleton of its own; the bones belong to its
    // parent.
    child.transform().SetParent(&hero.transform(), false);
    auto skin = std::make_shared<Skin>();
    skin->jointNames = {"ArmUpper_R", "tail"};
    const Transform& arm = *hero.Get<Skeleton>()->Bone(HumanBone::UpperArmR);
    // Taken before the arm is turned below, so it describes the bind pose. Neither entity is
    // moved, so mesh and world positions coincide.
    skin->inverseBind = {arm.worldToLocalMatrix(), Mat4(1.0f)};
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({arm.position() + Vec3(0, -0.2f, 0), {0, 1, 0}, {0.1f, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    mesh->SetBoneWeights({{{0, 0, 0, 0}, {1, 0, 0, 0}},
                          {{1, 0, 0, 0}, {1, 0, 0, 0}},
                          {{1, 0, 0, 0}, {1, 0, 0, 0}}});
    auto& r = child.Add<SkinnedMeshRenderer>();
    r.boneMap = {"ArmUpper_R=upperArmR", "nonsense"};
    r.SetMesh(mesh, skin, nullptr);

    hero.Get<Skeleton>()->Bone(HumanBone::UpperArmR)->SetLocalEulerAngles({0, 0, 180});
    // Several frames, so the counts of 1 below also show that each error is logged once and not
    // every frame.
    world.Frames(3);
    const std::vector<Vec3> drawn = DrawnWorld(*mesh);
    ASSERT_EQ(drawn.size(), 3u);
    // The mapped joint swings the first vertex above the shoulder; the joint with no bone
    // leaves its vertices where the mesh has them.
    ExpectNear(drawn[0], arm.TransformPoint(Vec3(skin->inverseBind[0] * Vec4(mesh->vertices()[0], 1))),
               1e-4f);
    // The vertex began 0.2 below the shoulder; half a turn about z brings it about as far above.
    EXPECT_GT(drawn[0].y, arm.position().y + 0.1f);
    ExpectNear(drawn[1], {0, 1, 0}, 1e-5f);
    EXPECT_EQ(log.Count("'tail'", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("nonsense", LogLevel::Error), 1);

    // Bone weights are normalised, and bad ones are refused.
    mesh->SetBoneWeights({{{0, 1, 0, 0}, {2, 2, 0, 0}},
                          {{0, 0, 0, 0}, {0, 0, 0, 0}},
                          {{0, 0, 0, 0}, {-1, 0, 0, 0}}});
    // Weights 2 and 2 become 2 / 4 = 0.5 each. The all-zero set and the lone -1 both end with a
    // full weight in the first slot.
    EXPECT_FLOAT_EQ(mesh->boneWeights()[0].weights[0], 0.5f);
    EXPECT_FLOAT_EQ(mesh->boneWeights()[1].weights[0], 1.0f);
    EXPECT_FLOAT_EQ(mesh->boneWeights()[2].weights[0], 1.0f);
    const auto before = mesh->boneWeights();
    mesh->SetBoneWeights({{{0, 0, 0, 0}, {std::nanf(""), 0, 0, 0}}, {}, {}});
    // One NaN rejects the whole call, so the other vertices keep their earlier weights too.
    EXPECT_EQ(mesh->boneWeights(), before);
}

TEST_F(SkinTest, TheCharacterViewDrawsTheBodyOrTheRigNeverBoth) {
    SkinnedMeshRenderer* body = nullptr;
    SkinnedBody made;
    Entity& hero = Character(&body, &made);
    auto& rig = hero.Add<RigRenderer>();
    Entity& plain = BuildHumanoidRig(world, "Mannequin");  // no body: its rig always draws
    plain.transform().SetPosition({-1, 0, 2});
    plain.Add<RigRenderer>();

    struct Counted {
        int skinned = 0, rigid = 0;
    };
    auto count = [&] {
        Counted c;
        // Counts only what the camera sees. Items with joint matrices are skinned bodies; those
        // without are the rigid pieces of a rig.
        for (std::uint32_t i : views.at(0).desc.visibleItems)
            ++(scene.items[i].joints.empty() ? c.rigid : c.skinned);
        return c;
    };
    world.Frame(1.0 / 60);
    const Counted skinnedView = count();
    EXPECT_EQ(skinnedView.skinned, 1);
    EXPECT_GT(skinnedView.rigid, 20);  // the mannequin
    EXPECT_TRUE(rig.isVisible());      // culled as usual although not drawn

    render.characterView = RenderSystem::CharacterView::DebugRig;
    world.Frame(1.0 / 60);
    const Counted debugView = count();
    EXPECT_EQ(debugView.skinned, 0);
    // The mannequin's pieces are in both counts, so the increase comes from the hero's own rig.
    EXPECT_GT(debugView.rigid, skinnedView.rigid + 20);  // both rigs
    // The hidden body still takes part in culling, just as the rig did in the other view.
    EXPECT_TRUE(body->isVisible());
}

}  // namespace
}  // namespace ridge
