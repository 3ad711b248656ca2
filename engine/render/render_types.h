#pragma once
/// Registration of the renderer's component types with the type registry.

namespace ridge {

/// Registers Camera, Light, MeshFilter, MeshRenderer, ModelRenderer, RigRenderer,
/// SkinnedMeshRenderer and ParticleSystem.
/// Idempotent.
void RegisterRenderTypes();

}  // namespace ridge
