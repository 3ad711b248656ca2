/*
 * Gives eight component classes the names the type registry knows them by, each string spelled
 * like its class; the abstract base Renderer has no entry of its own, and MeshRenderer brings in
 * its fields through its own Reflect.
 */
#include "engine/render/render_types.h"

#include "engine/reflect/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/model_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/render/rig_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace ridge {

void RegisterRenderTypes() {
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<Light>("Light");
    TypeRegistry::Register<MeshFilter>("MeshFilter");
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Register<ModelRenderer>("ModelRenderer");
    TypeRegistry::Register<ParticleSystem>("ParticleSystem");
    TypeRegistry::Register<RigRenderer>("RigRenderer");
    TypeRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
}

}  // namespace ridge
