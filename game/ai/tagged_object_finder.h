#pragma once
/// `TaggedObjectFinder`: the list of target objects (by default the players) that a brain, a
/// state or a trigger works on, found by tag and cached, because a scene-wide tag search is too
/// expensive to run every frame.

#include "engine/core/errors.h"
#include "engine/core/ref.h"
#include "engine/reflect/field_codec.h"
#include "game/ai/ai_enums.h"

#include <string>
#include <vector>

namespace ridge {

class Entity;
class Transform;
class World;

struct TaggedObjectFinder {
    /// True: the owner searches its own `tags`; false: it shares its parent's finder (the
    /// state's for a trigger, the brain's for a state).
    bool useCustomTags = false;
    /// Tags of the objects that count as targets.
    List<std::string> tags{std::string("Player")};
    /// The cached targets, tag by tag in scene order.
    List<Ref<Transform>> taggedTransforms;
    /// The one moment at which the cache is rebuilt.
    CachePoint cachePoint = CachePoint::Awake;

    /// Rebuilds the cache from every active object carrying one of `tags`, but only when
    /// `potentialCachePoint` is this finder's `cachePoint`.
    void CacheTransforms(World& world, CachePoint potentialCachePoint);
    /// Rebuilds the cache at the finder's own cache point (that is, always).
    void CacheTransforms(World& world) { CacheTransforms(world, cachePoint); }
    /// Every active object currently carrying `tag`, in scene order.
    std::vector<Entity*> GetObjectsWithTag(World& world, const std::string& tag) const;
    /// The cached targets, after dropping those whose object has been destroyed.
    const List<Ref<Transform>>& GetTransforms();

    static void Reflect(RecordInfo<TaggedObjectFinder>& r);
};

}  // namespace ridge
