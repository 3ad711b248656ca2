#pragma once
/// Backend: a baked navigation mesh (Detour tiles) with its query object, built from a
/// NavGeometry by Recast or loaded from the cache. Internal to engine/nav.

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/nav_settings.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ridge::nav_detour {

/// Polygon flags: walkable ground, and off-mesh links that are switched on.
inline constexpr unsigned short kFlagWalk = 1;
inline constexpr unsigned short kFlagLink = 2;
/// Polygon area ids.
inline constexpr unsigned char kAreaGround = 0;
inline constexpr unsigned char kAreaLink = 1;

/// An off-mesh link handed to the bake (world space).
struct BakeLink {
    Vec3 start, end;
    float radius = 0.5f;
    bool twoWay = true;
    std::uint32_t userId = 0;
};

/// An off-mesh link as it ended up in the mesh (end points snapped onto the ground).
struct LinkInfo {
    dtPolyRef ref = 0;
    Vec3 a, b;
    float radius = 0;
    bool twoWay = true;
    std::uint32_t userId = 0;
};

class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    /// Bakes a tiled mesh. Null with `error` set when nothing walkable came out or the input is
    /// unusable.
    static std::unique_ptr<NavMeshData> Build(const NavGeometry& geometry,
                                              const NavBakeSettings& settings,
                                              const std::vector<BakeLink>& links,
                                              std::string* error);
    /// Loads a cached mesh stored under `key`. Null when the file is missing (`error` left
    /// empty) or damaged, of another version or for another key (`error` says what).
    static std::unique_ptr<NavMeshData> Load(const std::filesystem::path& file, std::uint64_t key,
                                             std::string* error);
    /// Writes the mesh to `file` (through a temporary file and a rename).
    bool Save(const std::filesystem::path& file, std::uint64_t key, std::string* error) const;

    dtNavMesh& mesh() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }
    /// Agent radius the mesh was baked for, metres.
    float agentRadius() const { return agentRadius_; }

    int TileCount() const;
    int PolyCount() const;
    const std::vector<LinkInfo>& links() const { return links_; }
    /// The baked link an agent at `from` takes to arrive at `to` (one of the link's end points),
    /// with `forward` telling whether it runs from the link's a to its b; nullptr when no link
    /// ends there.
    const LinkInfo* FindLinkTo(Vec3 to, Vec3 from, bool& forward) const;
    /// Switches a baked link on or off for path planning (by user id).
    void SetLinkEnabled(std::uint32_t userId, bool enabled);

    /// Nearest mesh point to `p` inside the box of half-extents `ext`.
    bool Nearest(Vec3 p, Vec3 ext, Vec3& point, dtPolyRef& ref) const;
    /// Plans a path between two points, each snapped within `ext`.
    NavMeshPathStatus FindPath(Vec3 from, Vec3 to, Vec3 ext, NavMeshPath& path) const;
    NavDebugView DebugView() const;

private:
    NavMeshData() = default;
    /// Creates the query object and reads the link table after tiles were added.
    bool Finish(std::string* error);

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    float agentRadius_ = 0.5f;
    std::vector<LinkInfo> links_;
};

inline Vec3 ToVec3(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace ridge::nav_detour
