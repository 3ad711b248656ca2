#pragma once
// A skinned body built in code over the humanoid rig, for render tests and benchmarks: a tube
// along every bone segment (parent joint to child joint), each ring weighted linearly from the
// parent bone (weight 1 at the parent joint) to the child bone (weight 1 at the child joint).
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/skin.h"

#include <cmath>
#include <memory>
#include <vector>

namespace ridge::testing {

struct SkinnedBody {
    MeshPtr mesh;
    std::shared_ptr<Skin> skin;
    /// Per vertex: how far along its segment it lies (0 at the parent joint, 1 at the child).
    std::vector<float> along;
};

/// The body of the rig under `character` (a bound Skeleton) in the character's own space, as
/// posed now (call it in the bind pose). `rings` rings of `sides` vertices per segment.
inline SkinnedBody BuildSkinnedBody(Entity& character, int rings = 5, int sides = 8) {
    SkinnedBody out;
    out.skin = std::make_shared<Skin>();
    Skeleton* skel = character.Get<Skeleton>();
    const Mat4 toCharacter = character.transform().worldToLocalMatrix();
    for (int b = 0; b < kHumanBoneCount; ++b) {
        out.skin->jointNames.emplace_back(HumanBoneName(static_cast<HumanBone>(b)));
        const Transform* bone = skel ? skel->Bone(static_cast<HumanBone>(b)) : nullptr;
        out.skin->inverseBind.push_back(
            bone ? glm::inverse(toCharacter * bone->localToWorldMatrix()) : Mat4(1.0f));
    }
    std::vector<Vec3> pos, nrm;
    std::vector<BoneWeights> weights;
    std::vector<std::uint32_t> tris;
    for (int b = 2; b < kHumanBoneCount; ++b) {
        const int p = HumanBoneParent(b);
        const Transform* from = skel ? skel->Bone(static_cast<HumanBone>(p)) : nullptr;
        const Transform* to = skel ? skel->Bone(static_cast<HumanBone>(b)) : nullptr;
        if (!from || !to) continue;
        const Vec3 a = Vec3(toCharacter * Vec4(from->position(), 1));
        const Vec3 c = Vec3(toCharacter * Vec4(to->position(), 1));
        const Vec3 axis = math::Normalized(c - a);
        const Vec3 side = math::Normalized(
            glm::cross(axis, std::abs(axis.y) > 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0)));
        const Vec3 side2 = glm::cross(axis, side);
        const auto base = static_cast<std::uint32_t>(pos.size());
        for (int r = 0; r < rings; ++r) {
            const float t = static_cast<float>(r) / static_cast<float>(rings - 1);
            for (int s = 0; s < sides; ++s) {
                const float ang = 2 * math::kPi * static_cast<float>(s) / static_cast<float>(sides);
                const Vec3 n = side * std::cos(ang) + side2 * std::sin(ang);
                pos.push_back(a + (c - a) * t + n * 0.05f);
                nrm.push_back(n);
                BoneWeights w;
                w.bones = {static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(b), 0, 0};
                w.weights = {1 - t, t, 0, 0};
                weights.push_back(w);
                out.along.push_back(t);
            }
        }
        for (int r = 0; r + 1 < rings; ++r)
            for (int s = 0; s < sides; ++s) {
                const auto i0 = base + static_cast<std::uint32_t>(r * sides + s);
                const auto i1 = base + static_cast<std::uint32_t>(r * sides + (s + 1) % sides);
                const auto sides32 = static_cast<std::uint32_t>(sides);
                tris.insert(tris.end(), {i0, i1, i1 + sides32, i0, i1 + sides32, i0 + sides32});
            }
    }
    out.mesh = std::make_shared<Mesh>();
    out.mesh->name = "SkinnedBody";
    out.mesh->SetVertices(std::move(pos));
    out.mesh->SetNormals(std::move(nrm));
    out.mesh->SetTriangles(std::move(tris));
    out.mesh->SetBoneWeights(std::move(weights));
    return out;
}

}  // namespace ridge::testing
