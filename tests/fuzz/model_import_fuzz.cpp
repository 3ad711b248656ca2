// Fuzzing the model importer: any bytes read as a model must give an asset whose parts hold
// together (valid triangles, bone indices inside their skin, finite positions) or an error
// naming the model, and never a crash, a hang, a leak or undefined behaviour.
#include "engine/core/log.h"
#include "engine/render/model_asset.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ridge;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LogCapture quiet;
    std::string error;
    const ModelAssetPtr asset = ModelAsset::FromMemory(bytes, "fuzz", &error);
    if (!asset) {
        if (error.rfind("model 'fuzz': ", 0) != 0) std::abort();
        return 0;
    }
    for (const ModelPart& part : asset->parts) {
        if (!part.mesh || !part.mesh->IsValid()) std::abort();
        if (part.material < 0 || static_cast<std::size_t>(part.material) >= asset->materials.size())
            std::abort();
        if (part.node < 0 || static_cast<std::size_t>(part.node) >= asset->nodes.size())
            std::abort();
        for (const Vec3& p : part.mesh->vertices())
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
        if (!part.skin) continue;
        for (const BoneWeights& w : part.mesh->boneWeights())
            for (int k = 0; k < 4; ++k)
                if (w.weights[k] > 0 && w.bones[k] >= part.skin->JointCount()) std::abort();
    }
    return 0;
}
