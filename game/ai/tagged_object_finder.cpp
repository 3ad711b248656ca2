/*
 * Holds the result of a tag search so that its readers need not search the scene again.
 * CacheTransforms refills the list at one chosen moment, and GetTransforms hands it out after
 * removing entries whose object is gone, so an object tagged after the rebuild stays absent until
 * the next one.
 */
#include "game/ai/tagged_object_finder.h"

#include "engine/core/entity.h"
#include "engine/core/world.h"

#include <algorithm>

namespace ridge {

void TaggedObjectFinder::Reflect(RecordInfo<TaggedObjectFinder>& r) {
    r.field("useCustomTags", &TaggedObjectFinder::useCustomTags)
        .field("tags", &TaggedObjectFinder::tags)
        .field("taggedTransforms", &TaggedObjectFinder::taggedTransforms)
        .field("cachePoint", &TaggedObjectFinder::cachePoint);
}

void TaggedObjectFinder::CacheTransforms(World& world, CachePoint potentialCachePoint) {
    // A call for another moment leaves the old list as it was, not emptied.
    if (potentialCachePoint != cachePoint) return;
    taggedTransforms.clear();
    for (const std::string& tag : tags)
        for (Entity* e : GetObjectsWithTag(world, tag))
            taggedTransforms.emplace_back(&e->transform());
}

std::vector<Entity*> TaggedObjectFinder::GetObjectsWithTag(World& world,
                                                           const std::string& tag) const {
    return world.FindAllWithTag(tag);
}

const List<Ref<Transform>>& TaggedObjectFinder::GetTransforms() {
    // Most frames nothing was destroyed; only then is the list rewritten.
    const bool anyGone = std::any_of(taggedTransforms.begin(), taggedTransforms.end(),
                                     [](const Ref<Transform>& t) { return !t; });
    if (anyGone) std::erase_if(taggedTransforms, [](const Ref<Transform>& t) { return !t; });
    // Callers get the live member, so a later rebuild changes the list they hold.
    return taggedTransforms;
}

}  // namespace ridge
