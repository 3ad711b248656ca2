// Fuzzing the scene loader over the game's own content: every engine and game component type is
// registered and the content directory is the game's, so inputs grown from the real scenes and
// prefabs reach prefab overrides, templates and fields of the components the game ships. Each
// input is built as a scene and as a prefab, the way `ridgeblade validate` builds files (under
// an inactive holder, no frame run); problems are fine, crashes, leaks and undefined behaviour
// are not.
#include "app/game_types.h"
#include "engine/core/entity.h"
#include "engine/core/paths.h"
#include "engine/core/world.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/prefab_library.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_loader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ridge;
    static PrefabLibrary& prefabs = []() -> PrefabLibrary& {
        RegisterEngineTypes();
        app::RegisterGameTypes();
        paths::SetContentDirectory(RIDGE_FUZZ_GAME_CONTENT_DIR);
        // The game's prefabs are read once and kept across inputs.
        static PrefabLibrary library;
        return library;
    }();

    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto kind : {SceneDocument::Kind::Scene, SceneDocument::Kind::Prefab}) {
        Problem error;
        const auto doc = ParseSceneDocument(kind, "Fuzz", "Fuzz.json", text, error);
        if (!doc) continue;
        World world;
        Entity& holder = world.CreateEntity("holder");
        holder.SetActive(false);
        BuildDocument(world, prefabs, *doc, {0, &holder.transform()});
    }
    return 0;
}
