#pragma once
/// `Loader`: the game's run-time resource loader. Given a name, it loads the object template
/// stored in the resources under that name (the prefab content/prefabs/<name>.json) and returns
/// a new copy of it, or nothing when there is no such template.

#include <string>
#include <string_view>

namespace ridge {

class Entity;
class Transform;
class World;

class Loader {
public:
    Loader() = delete;

    /// A new copy of the template `name` under `parent` (in the active scene when null), with
    /// the template's own local pose; OnCreate and OnEnable of the copy have run. Returns
    /// nullptr without logging when there is no such template (or it cannot be read); `why`,
    /// when given, then says what was wrong.
    static Entity* LoadObject(World& world, std::string_view name, Transform* parent = nullptr,
                              std::string* why = nullptr);
};

}  // namespace ridge
