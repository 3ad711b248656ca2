#pragma once
/// `Template`: a field naming something to copy at run time — a prefab (content/prefabs/) or an
/// object of a loaded scene (often an inactive one kept as a model).
///
/// In scene files:
///     "arrow": {"prefab": "Arrow"}        // content/prefabs/Arrow.json (checked at load)
///     "arrow": "Pool/Arrow"               // any object reference (path or {"id": ...})
///     "arrow": null                       // not set
///
///     Entity& a = arrow.Instantiate(world(), tip.position(), tip.rotation());

#include "engine/core/entity.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/reflect/field_codec.h"

#include <string>

namespace ridge {

class World;

class Template {
public:
    /// Prefab name (content/prefabs/<prefab>.json); empty when the template is an object.
    std::string prefab;
    /// The object to copy when `prefab` is empty.
    Ref<Entity> object;

    /// Not set.
    Template() = default;
    /// A template of a prefab.
    static Template FromPrefab(std::string name);
    /// A template of an existing object.
    static Template FromObject(Entity& e);

    /// True when a prefab is named or the object is alive.
    bool IsSet() const { return !prefab.empty() || object.IsAlive(); }
    /// "prefab 'Arrow'", "object 'Pool/Arrow'" or "nothing", for messages.
    std::string Describe() const;

    /// Makes a copy whose root is placed at the given world pose under `parent` (the active
    /// scene's object when there is no parent). OnCreate and OnEnable of the copy run inside
    /// the call. Throws MissingReference when the template is not set, its object was
    /// destroyed, or the prefab cannot be read.
    Entity& Instantiate(World& world, Vec3 position, Quat rotation,
                        Transform* parent = nullptr) const;
    /// Same, keeping the original's own local pose.
    Entity& Instantiate(World& world, Transform* parent = nullptr) const;

    /// How templates are read from and written to files.
    static const FieldCodec* Codec();

    friend bool operator==(const Template&, const Template&) = default;
};

}  // namespace ridge
