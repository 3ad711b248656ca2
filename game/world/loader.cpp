#include "game/world/loader.h"

#include "engine/core/world.h"
#include "engine/scene/problem.h"
#include "engine/scene/scene_manager.h"

namespace ridge {

Entity* Loader::LoadObject(World& world, std::string_view name, Transform* parent,
                           std::string* why) {
    SceneManager& scenes = InstallSceneManager(world);
    Problem problem;
    // Asking the library first keeps a missing template quiet here: the caller says what it
    // skips.
    if (!scenes.prefabs().Get(name, problem)) {
        if (why) *why = problem.ToString();
        return nullptr;
    }
    Entity* copy = scenes.Instantiate(name, parent);
    if (!copy && why) *why = "the template '" + std::string(name) + "' could not be built";
    return copy;
}

}  // namespace ridge
