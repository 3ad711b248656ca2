#pragma once
/// Plain results of navigation queries: path status, paths, nearest-point hits and the debug
/// view of a baked mesh.

#include "engine/math/math.h"
#include "engine/reflect/enum_names.h"

#include <cstdint>
#include <vector>

namespace ridge {

/// How far a path gets.
enum class NavMeshPathStatus {
    /// The path reaches the requested target.
    Complete,
    /// The target cannot be reached; the path ends at the reachable point closest to it.
    Partial,
    /// No path: no mesh, or the start or the target is not near the mesh.
    Invalid,
};

/// A path as corner points on the mesh surface, start first, end last (metres, world space).
struct NavMeshPath {
    /// How far the path gets.
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    /// Corner points, start first; empty for an Invalid path.
    std::vector<Vec3> corners;

    /// Empties the path (status Invalid).
    void Clear() {
        status = NavMeshPathStatus::Invalid;
        corners.clear();
    }
    /// Length of the polyline through the corners, metres.
    float Length() const {
        float d = 0;
        for (std::size_t i = 1; i < corners.size(); ++i)
            d += glm::distance(corners[i - 1], corners[i]);
        return d;
    }
};

/// Result of a nearest-point query.
struct NavMeshHit {
    /// True when a mesh point was found within the search distance.
    bool hit = false;
    /// The nearest point on the mesh surface, world space.
    Vec3 position{0, 0, 0};
    /// Distance from the queried point to `position`, metres.
    float distance = 0;
};

/// One polygon edge of the baked mesh for the inspector.
struct NavDebugEdge {
    /// End points, world space.
    Vec3 a, b;
    /// True on the outline of the walkable area (a wall or a drop), false between polygons.
    bool boundary = false;
};

/// One off-mesh link as baked (end points after snapping onto the mesh).
struct NavDebugLink {
    /// End points, world space.
    Vec3 start, end;
    /// Attachment radius, metres.
    float radius = 0;
    /// Usable from end to start as well.
    bool twoWay = true;
    /// False while the link's component is disabled.
    bool enabled = true;
};

/// The baked mesh as plain data, for drawing in the developer inspector.
struct NavDebugView {
    /// Surface triangles, three consecutive points each (world space, following the ground).
    std::vector<Vec3> triangles;
    /// Polygon edges.
    std::vector<NavDebugEdge> edges;
    /// Off-mesh links of the mesh.
    std::vector<NavDebugLink> links;
    /// Number of tiles of the mesh.
    int tiles = 0;
    /// Number of walkable polygons of the mesh.
    int polygons = 0;
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::NavMeshPathStatus, "Complete", "Partial", "Invalid");
