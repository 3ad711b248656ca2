// glTF models: the committed tiny figure (tests/fixtures/models, written by
// tools/gen_test_models.py) imports with its skin, materials, textures and axes; drawn by a
// ModelRenderer over the humanoid rig it follows a clip of the catalogue, the bone map renames
// joints and a joint the rig lacks follows its parent; unreadable model and texture files are
// one log line and a placeholder.
#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/clip_catalogue.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/model_asset.h"
#include "engine/render/model_renderer.h"
#include "engine/render/render_system.h"
#include "tests/engine/render/recording_backend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ridge {
namespace {

namespace fs = std::filesystem;

void ExpectNear(Vec3 a, Vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

/// Model-space bind position of a rig bone, from the rig's own table.
Vec3 BindWorld(int bone) {
    Vec3 p(0);
    for (int b = bone; b >= 0; b = HumanBoneParent(b)) p += HumanBoneBindPosition(b);
    return p;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const ModelPart* PartWith(const ModelAsset& a, const std::string& material, bool skinned) {
    for (const ModelPart& p : a.parts)
        if (a.materials[static_cast<std::size_t>(p.material)]->name == material &&
            (p.skin != nullptr) == skinned)
            return &p;
    return nullptr;
}

/// The rig bone a joint of a part's skin is named after (-1 for none).
int RigBone(const ModelPart& part, std::uint16_t joint) {
    return joint < part.skin->JointCount() ? FindHumanBone(part.skin->jointNames[joint]) : -1;
}

int NodeNamed(const ModelAsset& a, const std::string& name) {
    for (std::size_t i = 0; i < a.nodes.size(); ++i)
        if (a.nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

/// Content folder of the fixture models; restored afterwards.
class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override { paths::SetContentDirectory(RIDGE_TEST_FIXTURE_DIR); }
    void TearDown() override {
        paths::SetContentDirectory({});
        if (!scratch.empty()) fs::remove_all(scratch);
    }
    /// A fresh content folder of its own (for broken files).
    fs::path Scratch(const std::string& name) {
        scratch = fs::temp_directory_path() / ("ridge-model-" + name);
        fs::remove_all(scratch);
        fs::create_directories(scratch / "models");
        paths::SetContentDirectory(scratch);
        return scratch;
    }
    const fs::path fixtures = fs::path(RIDGE_TEST_FIXTURE_DIR) / "models";
    fs::path scratch;
};

TEST_F(ModelFixture, TinyFigureImportsWithSkinMaterialsTexturesAndTheGamesAxes) {
    std::string error;
    const ModelAssetPtr a = ModelAsset::Load("models/tiny.gltf", &error);
    ASSERT_NE(a, nullptr) << error;
    ASSERT_EQ(a->parts.size(), 3u);
    const ModelPart* body = PartWith(*a, "cloth", true);
    const ModelPart* head = PartWith(*a, "skin", true);
    const ModelPart* hat = PartWith(*a, "cloth", false);
    ASSERT_TRUE(body && head && hat);

    // The skin: joints named after the rig's bones (those the body is weighted to: all but
    // root and hips), each inverse bind taking its bone's bind place (left side at -x, as the
    // game has it) to the joint's origin.
    EXPECT_EQ(body->skin->JointCount(), static_cast<std::size_t>(kHumanBoneCount - 2));
    for (std::size_t j = 0; j < body->skin->JointCount(); ++j) {
        SCOPED_TRACE(body->skin->jointNames[j]);
        const int b = RigBone(*body, static_cast<std::uint16_t>(j));
        ASSERT_GE(b, 0);
        EXPECT_GE(body->jointNodes[j], 0);
        ExpectNear(Vec3(body->skin->InverseBind(j) * Vec4(BindWorld(b), 1)), Vec3(0), 1e-5f);
    }
    // Weights: each vertex's add up to 1; left-arm vertices lie at -x, right-arm ones at +x;
    // the elbow ring is shared half and half between upper arm and forearm.
    const Mesh& m = *body->mesh;
    ASSERT_TRUE(m.IsSkinned());
    const int upperL = static_cast<int>(HumanBone::UpperArmL);
    const int foreL = static_cast<int>(HumanBone::ForearmL);
    int elbow = 0;
    for (std::size_t v = 0; v < m.vertices().size(); ++v) {
        const BoneWeights& w = m.boneWeights()[v];
        EXPECT_NEAR(w.weights[0] + w.weights[1] + w.weights[2] + w.weights[3], 1, 1e-5f);
        const int b0 = RigBone(*body, w.bones[0]), b1 = RigBone(*body, w.bones[1]);
        const std::string bone(HumanBoneName(static_cast<HumanBone>(b0)));
        if (bone.find("Arm") != std::string::npos || bone.rfind("hand", 0) == 0) {
            EXPECT_EQ(m.vertices()[v].x < 0, bone.back() == 'L') << bone << " vertex " << v;
        }
        const bool shared = w.weights[1] > 0 && ((b0 == upperL && b1 == foreL) ||
                                                 (b0 == foreL && b1 == upperL));
        if (shared) {
            EXPECT_NEAR(w.weights[0], 0.5f, 1e-5f);
            EXPECT_NEAR(m.vertices()[v].y, BindWorld(foreL).y, 1e-5f);
            ++elbow;
        }
    }
    EXPECT_EQ(elbow, 4);
    // Texture coordinates as written (v = 0 the top row): the first ring of the first tube
    // starts at (0, 0), the next ring a third of the way down.
    ASSERT_EQ(m.uv().size(), m.vertices().size());
    ExpectNear(m.vertices()[0], BindWorld(upperL) + Vec3(-0.04f, 0, -0.04f), 1e-5f);
    EXPECT_NEAR(m.uv()[0].y, 0, 1e-6f);
    EXPECT_NEAR(m.uv()[4].y, 1 / 3.0f, 1e-6f);

    // Every face of the boxes points out of its box after the mirroring.
    for (const ModelPart* p : {head, hat}) {
        const auto& v = p->mesh->vertices();
        const auto& t = p->mesh->triangles();
        const Vec3 c = p->mesh->bounds().center;
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            const Vec3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            const Vec3 mid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
            EXPECT_GT(glm::dot(n, mid - c), 0) << p->mesh->name << " triangle " << i / 3;
        }
    }
    // The hat's node: 1.9 m up, turned a quarter round y (+x turns to -z).
    const int hatNode = NodeNamed(*a, "hat");
    ASSERT_EQ(hat->node, hatNode);
    ExpectNear(Vec3(a->nodes[static_cast<std::size_t>(hatNode)].world * Vec4(0.15f, 0, 0, 1)),
               {0, 1.9f, -0.15f}, 1e-5f);

    // Materials: screen colours, factors and their pictures (external and embedded).
    const Material& cloth = *a->materials[static_cast<std::size_t>(body->material)];
    EXPECT_NEAR(cloth.color.r, 0.9f, 2e-3f);
    EXPECT_NEAR(cloth.color.g, 0.85f, 2e-3f);
    EXPECT_NEAR(cloth.color.b, 0.8f, 2e-3f);
    EXPECT_NEAR(cloth.roughness, 0.6f, 1e-5f);
    EXPECT_NEAR(cloth.metallic, 0.1f, 1e-5f);
    ASSERT_NE(cloth.mainTexture, nullptr);
    EXPECT_EQ(cloth.mainTexture->width(), 4);
    EXPECT_EQ(cloth.mainTexture->GetPixel(0, 0), (Color{200 / 255.0f, 120 / 255.0f, 60 / 255.0f, 1}));
    ASSERT_NE(cloth.roughnessTexture, nullptr);
    EXPECT_EQ(cloth.roughnessTexture->width(), 2);
    EXPECT_EQ(cloth.normalTexture, nullptr);
    const Material& skin = *a->materials[static_cast<std::size_t>(head->material)];
    ASSERT_NE(skin.mainTexture, nullptr);
    ASSERT_EQ(skin.mainTexture->width(), 2);
    EXPECT_EQ(skin.mainTexture->GetPixel(1, 1), (Color{200 / 255.0f, 60 / 255.0f, 60 / 255.0f, 1}));
    ASSERT_NE(skin.normalTexture, nullptr);
    EXPECT_EQ(skin.normalTexture->GetPixel(0, 0), (Color{128 / 255.0f, 128 / 255.0f, 1, 1}));
    EXPECT_NE(skin.mainTexture, Texture::Placeholder());

    // Bounds: the feet's tips to the hat.
    EXPECT_NEAR(a->bounds.min().y, -0.03f, 1e-4f);
    EXPECT_NEAR(a->bounds.max().y, 1.93f, 1e-4f);
}

TEST_F(ModelFixture, OneLoadIsSharedByEveryUserOfAFile) {
    std::string error;
    const ModelAssetPtr a = ModelAsset::Get("models/tiny.gltf", &error);
    ASSERT_NE(a, nullptr) << error;
    EXPECT_EQ(ModelAsset::Get("models/tiny.gltf", &error), a);
    EXPECT_NE(ModelAsset::Get("models/tiny_renamed.gltf", &error), a);
}

TEST_F(ModelFixture, UnreadableModelFilesAreErrorsNamingTheFileAndTheReason) {
    const std::string gltf = ReadFile(fixtures / "tiny.gltf");
    const std::string bin = ReadFile(fixtures / "tiny.bin");
    ASSERT_FALSE(gltf.empty());
    const fs::path dir = Scratch("broken") / "models";
    const struct {
        const char* file;
        std::string bytes;  // "-" leaves the file out
        const char* reason;
    } cases[] = {
        {"missing.gltf", "-", "no such file"},
        {"empty.gltf", "", "empty"},
        {"truncated.gltf", gltf.substr(0, gltf.size() / 2), ""},
        {"garbage.glb", "glTF\x02 but nothing a model is made of", ""},
        {"garbage.gltf", "{ this is not json", ""},
        {"no_triangles.gltf",
         R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],)"
         R"( "nodes": [{"name": "lonely"}]})",
         "no triangles"},
        {"tiny.gltf", gltf, ""},  // its buffer tiny.bin is not beside it
        {"figure.obj", "v 0 0 0\n", "glTF 2.0"},
    };
    for (const auto& c : cases)
        if (std::string(c.bytes) != "-") std::ofstream(dir / c.file, std::ios::binary) << c.bytes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_EQ(ModelAsset::Load(std::string("models/") + c.file, &error), nullptr);
        EXPECT_NE(error.find(std::string("models/") + c.file), std::string::npos) << error;
        EXPECT_GT(error.size(), std::string("model 'models/").size() + strlen(c.file) + 4)
            << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // The buffer beside it mends the last but one.
    std::ofstream(dir / "tiny.bin", std::ios::binary) << bin;
    std::string error;
    EXPECT_NE(ModelAsset::Load("models/tiny.gltf", &error), nullptr) << error;
    // The shared loader tells only its first caller that a file is broken.
    bool first = false;
    EXPECT_EQ(ModelAsset::Get("models/garbage.gltf", &error, &first), nullptr);
    EXPECT_TRUE(first);
    EXPECT_EQ(ModelAsset::Get("models/garbage.gltf", &error, &first), nullptr);
    EXPECT_FALSE(first);
    EXPECT_NE(error.find("garbage.gltf"), std::string::npos);
}

TEST_F(ModelFixture, AMissingBaseColourTextureIsTheCheckerPlaceholderACorruptMapIsLeftOut) {
    const fs::path dir = Scratch("textures") / "models";
    for (const char* f : {"tiny.gltf", "tiny.bin", "tiny_normal.png"})
        fs::copy_file(fixtures / f, dir / f);
    std::ofstream(dir / "tiny_rough.png", std::ios::binary) << "not a picture";
    LogCapture log;
    std::string error;
    const ModelAssetPtr a = ModelAsset::Load("models/tiny.gltf", &error);
    ASSERT_NE(a, nullptr) << error;
    const Material& cloth = *a->materials[static_cast<std::size_t>(PartWith(*a, "cloth", true)->material)];
    EXPECT_EQ(cloth.mainTexture, Texture::Placeholder());
    EXPECT_EQ(cloth.roughnessTexture, nullptr);  // a map is left out
    EXPECT_EQ(log.Count("tiny_albedo.png", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("tiny_rough.png", LogLevel::Error), 1);
    const Material& skin = *a->materials[static_cast<std::size_t>(PartWith(*a, "skin", true)->material)];
    EXPECT_NE(skin.normalTexture, Texture::Placeholder());
}

// ---------------------------------------------------------------- drawn by ModelRenderer

class ModelRendererTest : public ModelFixture {
protected:
    void SetUp() override {
        // The clip catalogue comes from the game's content; the models from the fixtures.
        paths::SetContentDirectory(RIDGE_TEST_CONTENT_DIR);
        std::vector<std::string> errors;
        auto catalogue = ClipCatalogue::LoadContent(errors);
        for (const auto& e : errors) ADD_FAILURE() << e;
        ModelFixture::SetUp();
        RegisterAnimTypes();
        InstallAnimation(world, catalogue);
        InstallRender(world, std::make_unique<RecordingBackend>(&views, &scene));
        Entity& cam = world.CreateEntity("Cam");
        cam.Add<Camera>();
        cam.transform().SetPosition({1, 1, -5});
    }
    /// A rig placed and turned, with a ModelRenderer of `model` on its root.
    Entity& Character(const std::string& name, const std::string& model,
                      std::vector<std::string> boneMap = {}, Vec3 at = {1, 0, 2}) {
        Entity& e = BuildHumanoidRig(world, name);
        e.transform().SetPosition(at);
        e.transform().SetEulerAngles({0, 30, 0});
        auto& r = e.Add<ModelRenderer>();
        r.model = model;
        r.boneMap = std::move(boneMap);
        return e;
    }
    Transform& Bone(Entity& e, HumanBone b) { return *e.Get<Skeleton>()->Bone(b); }
    /// Where a bind-pose vertex goes when carried rigidly by `bone` of `e`.
    Vec3 Carried(Entity& e, int bone, Vec3 bind) {
        return Bone(e, static_cast<HumanBone>(bone)).TransformPoint(bind - BindWorld(bone));
    }
    /// World positions of `mesh` as drawn in the last frame (by `owner`'s skinned draw when
    /// given: every character draws the same shared mesh).
    std::vector<Vec3> Drawn(const Mesh& mesh, const Entity* owner = nullptr) {
        for (const MeshDraw& d : scene.items) {
            if (d.mesh != &mesh) continue;
            if (owner && d.model != owner->transform().localToWorldMatrix()) continue;
            std::vector<Vec3> out;
            for (const Vec3& p : d.joints.empty() ? mesh.vertices() : SkinPositions(mesh, d.joints))
                out.push_back(Vec3(d.model * Vec4(p, 1)));
            return out;
        }
        return {};
    }

    World world;
    std::vector<RecordingBackend::View> views;
    FrameScene scene;
};

TEST_F(ModelRendererTest, SkinnedFigurePlaysAClipAndItsVerticesFollowTheBones) {
    Entity& hero = Character("Hero", "models/tiny.gltf");
    auto* r = hero.Get<ModelRenderer>();
    hero.Add<ClipPlayer>().Play("walk");
    world.Frames(20);
    const ModelAsset& a = *r->asset();
    ASSERT_FALSE(a.IsPlaceholder());
    const ModelPart& body = *PartWith(a, "cloth", true);
    const std::vector<Vec3> drawn = Drawn(*body.mesh);
    ASSERT_EQ(drawn.size(), body.mesh->vertices().size());
    int single = 0, blended = 0;
    float moved = 0;
    const RenderBounds box = r->bounds();
    for (std::size_t v = 0; v < drawn.size(); ++v) {
        const BoneWeights& w = body.mesh->boneWeights()[v];
        const Vec3 bind = body.mesh->vertices()[v];
        const Vec3 first = Carried(hero, RigBone(body, w.bones[0]), bind);
        if (w.weights[0] > 0.999f) {
            ExpectNear(drawn[v], first, 1e-4f);
            ++single;
        } else {
            const Vec3 second = Carried(hero, RigBone(body, w.bones[1]), bind);
            ExpectNear(drawn[v], first * w.weights[0] + second * w.weights[1], 1e-4f);
            ++blended;
        }
        moved = std::max(moved, glm::length(drawn[v] - hero.transform().TransformPoint(bind)));
        EXPECT_TRUE(box.Contains(drawn[v])) << "vertex " << v;
    }
    EXPECT_GT(single, 0);
    EXPECT_GT(blended, 0);
    EXPECT_GT(moved, 0.02f);  // the clip bent the figure
    // The static hat sits at its node under the character.
    const ModelPart& hat = *PartWith(a, "cloth", false);
    const std::vector<Vec3> hatDrawn = Drawn(*hat.mesh);
    ASSERT_FALSE(hatDrawn.empty());
    ExpectNear(hatDrawn[0],
               hero.transform().TransformPoint(
                   Vec3(a.nodes[static_cast<std::size_t>(hat.node)].world *
                        Vec4(hat.mesh->vertices()[0], 1))),
               1e-4f);
    // A spawned copy shares the load and follows its own bones.
    Entity& copy = world.Spawn(hero, {5, 0, 2}, math::kIdentity, nullptr);
    world.Frame(1.0 / 60);
    EXPECT_EQ(copy.Get<ModelRenderer>()->asset(), r->asset());
    EXPECT_GT(copy.Get<ModelRenderer>()->bounds().min().x, 4);
}

TEST_F(ModelRendererTest, BoneMapRenamesJointsAndJointsTheRigLacksFollowTheirParent) {
    const std::vector<std::string> map = {"ArmUpper.L=upperArmL", "ArmLower.L=forearmL",
                                          "Hand.L=handL"};
    Entity& mapped = Character("Mapped", "models/tiny_renamed.gltf", map);
    Entity& unmapped = Character("Unmapped", "models/tiny_renamed.gltf", {}, {-1, 0, 3});
    LogCapture log;
    for (Entity* e : {&mapped, &unmapped}) {
        Bone(*e, HumanBone::UpperArmL).SetLocalEulerAngles({0, 0, -60});
        Bone(*e, HumanBone::ForearmL).SetLocalEulerAngles({-50, 0, 0});
        Bone(*e, HumanBone::Head).SetLocalEulerAngles({0, 40, 0});
    }
    world.Frame(1.0 / 60);
    EXPECT_EQ(log.Count("ponytail", LogLevel::Error), 0);  // it follows the head instead
    const ModelAsset& a = *mapped.Get<ModelRenderer>()->asset();
    const int hand = static_cast<int>(HumanBone::HandL);
    const int spine2 = static_cast<int>(HumanBone::Spine2);
    const int headBone = static_cast<int>(HumanBone::Head);
    struct Case {
        Entity* who;
        int leftArmFollows;  // the bone carrying the left hand's tip
    } cases[] = {{&mapped, hand}, {&unmapped, spine2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who->name);
        auto* r = c.who->Get<ModelRenderer>();
        int tips = 0, tail = 0;
        for (std::size_t i = 0; i < a.parts.size(); ++i) {
            const ModelPart& part = a.parts[i];
            if (!part.skin) continue;
            EXPECT_NE(r->BoundSkin(i), nullptr);
            const std::vector<Vec3> drawn = Drawn(*part.mesh, c.who);
            ASSERT_EQ(drawn.size(), part.mesh->vertices().size());
            for (std::size_t v = 0; v < drawn.size(); ++v) {
                const BoneWeights& w = part.mesh->boneWeights()[v];
                if (w.weights[0] < 0.999f) continue;
                const std::string& joint = part.skin->jointNames[w.bones[0]];
                const Vec3 bind = part.mesh->vertices()[v];
                if (joint == "Hand.L") {
                    ExpectNear(drawn[v], Carried(*c.who, c.leftArmFollows, bind), 1e-4f);
                    ++tips;
                } else if (joint == "ponytail") {
                    ExpectNear(drawn[v], Carried(*c.who, headBone, bind), 1e-4f);
                    ++tail;
                }
            }
        }
        EXPECT_GT(tips, 0);
        EXPECT_GT(tail, 0);
    }
}

TEST_F(ModelRendererTest, UnreadableModelDrawsThePlaceholderAndIsLoggedOncePerFile) {
    const fs::path dir = Scratch("renderer") / "models";
    std::ofstream(dir / "junk.gltf", std::ios::binary) << "\x01\x02 junk";
    LogCapture log;
    Entity& a = Character("A", "models/gone.gltf");
    Entity& b = Character("B", "models/gone.gltf");
    Entity& c = Character("C", "models/junk.gltf");
    world.Frames(2);
    for (Entity* e : {&a, &b, &c}) {
        SCOPED_TRACE(e->name);
        auto* r = e->Get<ModelRenderer>();
        EXPECT_TRUE(r->asset()->IsPlaceholder());
        const Mesh& box = *ModelAsset::Placeholder()->parts[0].mesh;
        EXPECT_EQ(Drawn(box).size(), box.vertices().size());
        EXPECT_NEAR(r->bounds().size().y, 1.8f, 1e-4f);
        EXPECT_TRUE(r->isVisible());
    }
    EXPECT_EQ(log.Count("models/gone.gltf", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("models/junk.gltf", LogLevel::Error), 1);
    const Material& m = *ModelAsset::Placeholder()->materials[0];
    EXPECT_EQ(m.mainTexture, Texture::Placeholder());
    EXPECT_TRUE(m.unlit);
}

}  // namespace
}  // namespace ridge
