// Fuzzing the scene loader: any bytes, loaded as a scene and as a prefab, must give problems
// and never a crash, a hang, a leak or undefined behaviour. The loaded objects are then run for
// a few frames, their templates instantiated, and the scene unloaded.
#include "engine/core/errors.h"
#include "tests/support/probe_components.h"
#include "tests/support/sim_world.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ridge;
    static const bool registered = [] {
        RegisterProbeTypes();
        return true;
    }();
    (void)registered;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SimWorld sim(SimWorldOptions().Content(RIDGE_FUZZ_CONTENT_DIR));
    sim.LoadSceneText(text, "Fuzz");
    sim.Step(2);
    std::vector<Ref<ProbeFields>> probes;
    sim.world().ForEachEntity([&](Entity& e) {
        for (ProbeFields* p : e.GetAll<ProbeFields>()) probes.emplace_back(p);
    });
    for (const auto& p : probes) {
        if (!p || !p->spawn.IsSet()) continue;
        try {
            p->spawn.Instantiate(sim.world(), {0, 0, 0}, math::kIdentity);
        } catch (const MissingReference&) {
            // a template whose prefab has problems, or whose object is gone
        }
    }
    sim.scenes().UnloadSceneAsync("Fuzz");
    sim.Step(1);

    Problem error;
    if (sim.scenes().prefabs().AddFromText("FuzzPrefab", text, error))
        sim.scenes().Instantiate("FuzzPrefab");
    sim.Step(1);
    return 0;
}
