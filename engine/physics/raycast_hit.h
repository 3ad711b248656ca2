#pragma once
/// Query results and options shared by the physics queries.

#include "engine/core/layer_mask.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

#include <limits>

namespace ridge {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggers {
    /// Triggers are passed through (the default).
    Ignore,
    /// Triggers are reported like solid colliders.
    Collide,
};

/// Layer kept out of the default query mask, for objects that queries should not see unless a
/// mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
/// Default mask of the queries: every layer but kIgnoreRaycastLayer.
inline constexpr LayerMask kDefaultRaycastLayers{~(1u << kIgnoreRaycastLayer)};
/// "No distance limit" for casts; queries reach at most kMaxQueryDistance.
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();
/// Longest reach of a cast, metres.
inline constexpr float kMaxQueryDistance = 10000.0f;

/// Where a ray or a swept shape met a collider.
struct RaycastHit {
    /// World position of the hit, metres (for swept shapes: where the shape touched).
    Vec3 point{0, 0, 0};
    /// Unit surface normal at the hit, pointing back towards the query.
    Vec3 normal{0, 0, 0};
    /// Distance travelled from the query's origin to the hit, metres.
    float distance = 0.0f;
    /// The collider hit.
    Ref<Collider> collider;
    /// Its body (null for a static collider).
    Ref<Rigidbody> rigidbody;
    /// The body's transform when the collider belongs to a body, else the collider's.
    Ref<Transform> transform;
    /// Triangle index for mesh and heightfield hits, -1 otherwise.
    int triangleIndex = -1;
};

}  // namespace ridge
