#pragma once
/// `RigRenderer`: draws a humanoid rig (the Skeleton on the same object) from its bones: a
/// capsule between each bone and its parent bone, a ball on every joint, a head and feet. It is
/// how characters look until they have skinned meshes, and it follows every pose animation
/// writes into the bones.

#include "engine/render/renderer.h"

namespace ridge {

template <typename T>
class TypeInfo;

class RigRenderer final : public Renderer {
public:
    /// Scale of every limb's thickness (1: an adult of 1.8 m), > 0.
    float thickness = 1;
    /// Colour of the head and hands (the body takes `color`).
    Color skinColor{0.93f, 0.76f, 0.62f, 1};

    RigRenderer() = default;
    RigRenderer(const RigRenderer&) = default;
    static void Reflect(TypeInfo<RigRenderer>& t);

    /// Box around the bones and their thickness (the object's position when the object has no
    /// bound Skeleton).
    RenderBounds bounds() const override;
    void Submit(FrameScene& scene) override;
    CharacterRole characterRole() const override { return CharacterRole::DebugRig; }

private:
    MaterialPtr skin_;
    Color skinMadeFrom_{-1, -1, -1, -1};
};

}  // namespace ridge
