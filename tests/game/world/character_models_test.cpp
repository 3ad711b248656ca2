// The committed character models (heroes, enemy kinds, crew): each reads as a skinned model over
// our humanoid rig, in the rig's bind pose, with weights that add up to 1, standing on the floor
// facing +z, painted, with its hands, feet and head bound to the bones they belong to and its
// joints blended so that they bend without tearing.

#include "engine/anim/humanoid.h"
#include "engine/render/model_asset.h"
#include "engine/render/skin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace ridge {
namespace {

constexpr const char* kCharacters[] = {"hero_modular", "ranger", "warden", "guard", "archer",
                                       "king", "mummy", "crew_a", "crew_b", "crew_c"};

/// Model-space bind position of a rig bone (the engine's own table).
Vec3 BindWorld(int bone) {
    Vec3 p(0);
    for (int b = bone; b >= 0; b = HumanBoneParent(b)) p += HumanBoneBindPosition(b);
    return p;
}

/// Weight a vertex gives to the joint named `bone`.
float WeightOn(const ModelPart& part, std::size_t v, std::string_view bone) {
    const BoneWeights& bw = part.mesh->boneWeights()[v];
    float w = 0;
    for (int k = 0; k < 4; ++k) {
        const std::uint16_t j = bw.bones[k];
        if (j < part.skin->jointNames.size() && part.skin->jointNames[j] == bone)
            w += bw.weights[k];
    }
    return w;
}

TEST(CharacterModels, EachIsASkinnedBodyOverTheHumanoidRig) {
    for (const char* name : kCharacters) {
        SCOPED_TRACE(name);
        std::string error;
        const ModelAssetPtr model =
            ModelAsset::Load(std::string("models/characters/") + name + ".gltf", &error);
        ASSERT_NE(model, nullptr) << error;
        ASSERT_FALSE(model->parts.empty());

        const Vec3 lo = model->bounds.min(), hi = model->bounds.max();
        EXPECT_NEAR(lo.y, 0.0f, 0.02f) << "the feet stand on the origin";
        EXPECT_GT(hi.y, 1.75f);
        EXPECT_LT(hi.y, 2.05f);
        EXPECT_LT(hi.x - lo.x, 0.9f) << "arms hang along the body";

        std::size_t triangles = 0;
        for (const ModelPart& part : model->parts) {
            ASSERT_NE(part.skin, nullptr) << "every part follows the rig";
            triangles += part.mesh->TriangleCount();
            // The importer keeps the joints a part's vertices use.
            const Skin& skin = *part.skin;
            ASSERT_FALSE(skin.jointNames.empty());
            ASSERT_EQ(skin.inverseBind.size(), skin.jointNames.size());
            for (std::size_t j = 0; j < skin.jointNames.size(); ++j) {
                const int bone = FindHumanBone(skin.jointNames[j]);
                ASSERT_GE(bone, 0) << "'" << skin.jointNames[j] << "' is not a rig bone";
                // The bind pose is the rig's: the inverse bind matrix takes the bone's joint
                // to the joint space's origin.
                const Vec4 origin = skin.inverseBind[j] * Vec4(BindWorld(bone), 1.0f);
                EXPECT_LT(glm::length(Vec3(origin)), 1e-4f) << skin.jointNames[j];
            }
            const std::size_t n = part.mesh->vertices().size();
            ASSERT_EQ(part.mesh->boneWeights().size(), n);
            ASSERT_EQ(part.mesh->colors().size(), n) << "painted with vertex colours";
            for (std::size_t v = 0; v < n; ++v) {
                const BoneWeights& bw = part.mesh->boneWeights()[v];
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    EXPECT_GE(bw.weights[k], 0.0f);
                    if (bw.weights[k] > 0) {
                        ASSERT_LT(bw.bones[k], skin.jointNames.size());
                    }
                    sum += bw.weights[k];
                }
                ASSERT_NEAR(sum, 1.0f, 1e-4f) << "vertex " << v;
            }
        }
        EXPECT_LT(triangles, 6500u) << "sixty characters on screen must stay cheap";
    }
}

TEST(CharacterModels, HandsFeetAndHeadFollowTheirOwnBones) {
    // The vertex nearest each point (model space, game axes) and the bone that must carry most
    // of it: a model mirrored or with its sides swapped fails here.
    struct Probe {
        Vec3 at;
        const char* bone;
    };
    const Probe probes[] = {
        {{-0.24f, 0.8f, 0.0f}, "handL"}, {{0.24f, 0.8f, 0.0f}, "handR"},
        {{-0.1f, 0.02f, 0.17f}, "footL"}, {{0.1f, 0.02f, 0.17f}, "footR"},
        {{0.0f, 1.69f, 0.2f}, "head"},  // the nose
    };
    for (const char* name : kCharacters) {
        SCOPED_TRACE(name);
        std::string error;
        const ModelAssetPtr model =
            ModelAsset::Load(std::string("models/characters/") + name + ".gltf", &error);
        ASSERT_NE(model, nullptr) << error;
        for (const Probe& probe : probes) {
            SCOPED_TRACE(probe.bone);
            float best = std::numeric_limits<float>::max(), weight = 0;
            for (const ModelPart& part : model->parts) {
                const auto& vertices = part.mesh->vertices();
                for (std::size_t v = 0; v < vertices.size(); ++v) {
                    const float d = glm::length(vertices[v] - probe.at);
                    if (d < best) {
                        best = d;
                        weight = WeightOn(part, v, probe.bone);
                    }
                }
            }
            EXPECT_LT(best, 0.1f) << "something of the body is there";
            EXPECT_GT(weight, 0.5f);
        }
    }
}

TEST(CharacterModels, ElbowsKneesHipsAndSpineBlendAcrossTheirJoints) {
    // Vertices that share their weight between the two bones of a joint bend it smoothly; a
    // model bound rigidly bone by bone tears open there.
    const std::pair<const char*, const char*> joints[] = {
        {"upperArmL", "forearmL"}, {"upperArmR", "forearmR"}, {"thighL", "shinL"},
        {"thighR", "shinR"},       {"hips", "thighL"},        {"hips", "thighR"},
        {"spine", "spine2"},       {"spine2", "upperArmL"},   {"spine2", "upperArmR"},
    };
    for (const char* name : kCharacters) {
        SCOPED_TRACE(name);
        std::string error;
        const ModelAssetPtr model =
            ModelAsset::Load(std::string("models/characters/") + name + ".gltf", &error);
        ASSERT_NE(model, nullptr) << error;
        for (const auto& [above, below] : joints) {
            int shared = 0;
            for (const ModelPart& part : model->parts)
                for (std::size_t v = 0; v < part.mesh->vertices().size(); ++v)
                    if (WeightOn(part, v, above) >= 0.25f && WeightOn(part, v, below) >= 0.25f)
                        ++shared;
            EXPECT_GE(shared, 8) << above << " and " << below;
        }
    }
}

}  // namespace
}  // namespace ridge
