#include "engine/render/rig_renderer.h"

#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/render_backend.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace ridge {
namespace {

/// Limb radius in metres of the segment that ends at each bone (0: no segment), for a
/// character of 1.8 m.
constexpr float kSegmentRadius[kHumanBoneCount] = {
    0,       // Root: no segment (the root sits at the feet)
    0,       // Hips: no segment up from the root
    0.13f,   // Spine
    0.14f,   // Spine2
    0.05f,   // Neck
    0.05f,   // Head
    0.06f,   // UpperArmL (shoulder)
    0.055f,  // ForearmL
    0.045f,  // HandL
    0.06f,   // UpperArmR
    0.055f,  // ForearmR
    0.045f,  // HandR
    0.09f,   // ThighL (hip)
    0.085f,  // ShinL
    0.065f,  // FootL
    0.09f,   // ThighR
    0.085f,  // ShinR
    0.065f,  // FootR
};

// Built once on first use and shared by all rigs. Radius and height are 1, so the scale in each
// model matrix is directly the limb's radius and length.
const MeshPtr& UnitCylinder() {
    static const MeshPtr mesh = meshes::Cylinder(1.0f, 1.0f, 14);
    return mesh;
}
const MeshPtr& UnitSphere() {
    static const MeshPtr mesh = meshes::Sphere(1.0f, 14, 10);
    return mesh;
}

// Head and hands use the skin colour; the neck, like the remaining segments, uses the body
// material.
bool IsSkin(int bone) {
    const auto b = static_cast<HumanBone>(bone);
    return b == HumanBone::Head || b == HumanBone::HandL || b == HumanBone::HandR;
}

}  // namespace

void RigRenderer::Reflect(TypeInfo<RigRenderer>& t) {
    t.base<Renderer>()
        .field("thickness", &RigRenderer::thickness)
        .field("skinColor", &RigRenderer::skinColor);
}

RenderBounds RigRenderer::bounds() const {
    // Bound on first use here as well as in Submit: headless runs cull without submitting.
    Skeleton* skel = Get<Skeleton>();
    if (skel && !skel->IsBound()) skel->Bind();
    if (!skel) return RenderBounds(transform().position(), Vec3(0));
    bool any = false;
    RenderBounds b;
    for (int i = 0; i < kHumanBoneCount; ++i) {
        const Transform* bone = skel->Bone(static_cast<HumanBone>(i));
        if (!bone) continue;
        if (!any)
            b = RenderBounds(bone->position(), Vec3(0));
        else
            b.Encapsulate(bone->position());
        any = true;
    }
    if (!any) return RenderBounds(transform().position(), Vec3(0));
    // Room for the limbs' thickness, the head above its bone and the toes.
    const float t = std::isfinite(thickness) && thickness > 0 ? thickness : 1.0f;
    b.extents += Vec3(0.25f * t);
    return b;
}

void RigRenderer::Submit(FrameScene& scene) {
    Skeleton* skel = Get<Skeleton>();
    if (!skel) return;
    if (!skel->IsBound()) skel->Bind();
    const float t = std::isfinite(thickness) && thickness > 0 ? thickness : 1.0f;
    const MaterialPtr& body = sharedMaterial();
    if (!skin_ || skinMadeFrom_ != skinColor) {
        skin_ = body->Clone();
        skin_->color = skinColor;
        skinMadeFrom_ = skinColor;
    }
    scene.hold.push_back(body);
    scene.hold.push_back(skin_);
    scene.hold.push_back(UnitCylinder());
    scene.hold.push_back(UnitSphere());

    auto add = [&](const MeshPtr& mesh, const Material& m, const Mat4& model) {
        AddDraw(scene, *mesh, m, model);
    };
    auto ball = [&](Vec3 at, float r, const Material& m) {
        add(UnitSphere(), m, glm::scale(glm::translate(Mat4(1.0f), at), Vec3(r)));
    };
    auto limb = [&](Vec3 a, Vec3 b, float r, const Material& m) {
        const Vec3 d = b - a;
        const float len = glm::length(d);
        if (!(len > 1e-4f) || !math::IsFinite(d)) return;
        const Quat q = math::FromToRotation(math::kUp, d / len);
        const Mat4 model = glm::translate(Mat4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(q) *
                           glm::scale(Mat4(1.0f), Vec3(r, len, r));
        add(UnitCylinder(), m, model);
        ball(a, r, m);
        ball(b, r, m);
    };

    for (int i = 0; i < kHumanBoneCount; ++i) {
        const Transform* bone = skel->Bone(static_cast<HumanBone>(i));
        const int parent = HumanBoneParent(i);
        if (!bone || parent < 0 || kSegmentRadius[i] <= 0) continue;
        const Transform* from = skel->Bone(static_cast<HumanBone>(parent));
        if (!from) continue;
        limb(from->position(), bone->position(), kSegmentRadius[i] * t, IsSkin(i) ? *skin_ : *body);
    }
    // Pelvis between the hips, head above the head bone, hands and feet beyond their bones.
    const Transform* thighL = skel->Bone(HumanBone::ThighL);
    const Transform* thighR = skel->Bone(HumanBone::ThighR);
    if (thighL && thighR) limb(thighL->position(), thighR->position(), 0.1f * t, *body);
    if (const Transform* head = skel->Bone(HumanBone::Head))
        ball(head->TransformPoint({0, 0.1f, 0.01f}), 0.115f * t, *skin_);
    for (HumanBone h : {HumanBone::HandL, HumanBone::HandR})
        if (const Transform* hand = skel->Bone(h))
            ball(hand->TransformPoint({0, -0.05f, 0}), 0.05f * t, *skin_);
    for (HumanBone f : {HumanBone::FootL, HumanBone::FootR})
        if (const Transform* foot = skel->Bone(f))
            limb(foot->position(), foot->TransformPoint({0, -0.02f, 0.15f}), 0.05f * t, *body);
}

}  // namespace ridge
