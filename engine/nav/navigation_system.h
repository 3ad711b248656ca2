#pragma once
/// `NavigationSystem`: the world's navigation service. It bakes the navigation mesh (from the
/// world's static colliders or from geometry handed to it), caches baked meshes on disk, runs
/// the crowd of NavMeshAgents and answers path and nearest-point queries.
///
/// Frame: pending bakes run in the input phase (1), so agents of a freshly loaded scene are on
/// the mesh before their first OnStart; the crowd advances in the animation phase (5) with the
/// scaled frame time, after every OnUpdate has set its destinations, and the agents' positions
/// are written to their objects there. At time scale 0 nothing moves.
///
/// Cache: a baked mesh is stored as `<key>.navmesh` in `cacheDirectory` (default: the data
/// directory's `navcache/`), the key being a hash of the geometry, the settings and the
/// off-mesh links. A matching file is loaded instead of baking; a damaged or foreign file is
/// reported, ignored and replaced by a fresh bake.

#include "engine/core/world.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_query.h"
#include "engine/nav/nav_settings.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ridge {

class NavMeshAgent;
class OffMeshLink;
struct OffMeshLinkData;

namespace nav_detour {
class NavMeshData;
class CrowdSim;
}  // namespace nav_detour

/// What a bake did.
struct NavBakeReport {
    /// True when a mesh is in place afterwards.
    bool ok = false;
    /// True when the mesh came from the cache instead of being baked.
    bool fromCache = false;
    /// Why the bake failed (empty on success).
    std::string error;
    /// Tiles and walkable polygons of the mesh.
    int tiles = 0;
    int polygons = 0;
    /// Off-mesh links that made it into the mesh.
    int links = 0;
    /// Triangles of the bake input.
    std::size_t triangles = 0;
    /// Wall-clock time of the whole call, seconds.
    double seconds = 0;
    /// Hash of geometry, settings and links.
    std::uint64_t key = 0;
    /// The cache file used or written (empty when caching is off).
    std::filesystem::path cacheFile;
};

/// Counters for tests and the inspector.
struct NavStats {
    /// Path plans started at the agents' request (not the crowd's own re-plans).
    std::uint64_t pathRequests = 0;
    /// Bakes run and meshes loaded from the cache.
    std::uint64_t bakes = 0;
    std::uint64_t cacheLoads = 0;
    /// Agents enabled now, and of those the ones moving in the crowd.
    int agents = 0;
    int crowdAgents = 0;
};

/// Gathers the bake input of a world; `markedOnly` restricts it to NavStatic-marked objects.
using NavGeometrySource = std::function<NavGeometry(World& world, bool markedOnly)>;

class NavigationSystem final : public WorldSystem {
public:
    /// Use InstallNavigation rather than adding the system by hand.
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // ---- configuration ----
    /// Settings used when the world has no NavSceneSettings component.
    NavBakeSettings defaultSettings;
    /// Where baked meshes are cached; empty: paths::DataDirectory() / "navcache".
    std::filesystem::path cacheDirectory;
    /// Whether baked meshes are read from and written to the cache.
    bool useCache = true;
    /// Half-extents of the box searched for the nearest mesh point when an agent is placed or
    /// a destination is snapped, metres.
    Vec3 placementExtents{5.0f, 3.0f, 5.0f};
    /// Capacity of the crowd at start; it grows when more agents are enabled.
    int initialCrowdCapacity = 128;

    // ---- baking ----
    /// Bakes `geometry` with `settings` and the world's off-mesh links, or loads the matching
    /// mesh from the cache. Every enabled agent is placed on the new mesh again (keeping its
    /// destination). On failure the previous mesh is dropped and the report says why.
    NavBakeReport Bake(const NavGeometry& geometry, const NavBakeSettings& settings);
    /// Bakes with the geometry source and the world's NavSceneSettings (or defaultSettings).
    NavBakeReport Bake();
    /// Bakes (as Bake()) at the start of the next frame; several requests make one bake.
    void RequestBake() { bakeRequested_ = true; }
    /// True while a requested bake has not run yet.
    bool bakePending() const { return bakeRequested_; }
    /// Replaces the geometry source used by Bake() (default: the world's static colliders).
    void SetGeometrySource(NavGeometrySource source);
    /// Drops the mesh; every agent goes off the mesh.
    void Clear();
    /// True while a mesh is in place.
    bool HasMesh() const;
    /// The report of the last bake.
    const NavBakeReport& lastBake() const { return lastBake_; }
    /// The cache file a bake with this key would use.
    std::filesystem::path CacheFile(std::uint64_t key) const;

    // ---- queries ----
    /// Nearest mesh point to `source` within `maxDistance` metres (straight-line distance).
    bool SamplePosition(Vec3 source, float maxDistance, NavMeshHit& hit) const;
    /// Plans a path between two points (each snapped onto the mesh within placementExtents).
    /// The status is also stored in `path`.
    NavMeshPathStatus CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) const;
    /// The mesh as plain data for the inspector (empty without a mesh).
    NavDebugView DebugView() const;
    const NavStats& stats() const { return stats_; }

    // ---- frame ----
    /// Runs a requested bake (phase 1).
    void OnInput() override;
    /// Steps the crowd by the scaled frame time `dt` (phase 5).
    void OnAnimate(float dt) override;
    /// Advances the crowd by `dt` seconds of game time and writes the agents' objects (what
    /// OnAnimate does; exposed for benchmarks and tools).
    void Step(float dt);

    /// The world this system serves.
    World& world() const { return world_; }

private:
    friend class NavMeshAgent;
    friend class OffMeshLink;
    friend class nav_detour::CrowdSim;
    friend class NavSceneSettings;

    /// Gathers the world's off-mesh links in scene order.
    void GatherLinks(std::vector<OffMeshLink*>& links) const;
    void LinkStateChanged(OffMeshLink& link, bool enabled);
    /// A NavSceneSettings came or went: bake again, or drop the mesh when none is left.
    void SceneSettingsChanged() { settingsChanged_ = true; }

    World& world_;
    NavGeometrySource source_;
    std::unique_ptr<nav_detour::NavMeshData> mesh_;
    std::unique_ptr<nav_detour::CrowdSim> crowd_;
    /// Link components by the user id baked into the mesh (index).
    std::vector<Ref<OffMeshLink>> bakedLinks_;
    NavBakeReport lastBake_;
    NavStats stats_;
    bool bakeRequested_ = false;
    bool settingsChanged_ = false;
};

/// Adds the navigation system to `world` once and returns it.
NavigationSystem& InstallNavigation(World& world);

}  // namespace ridge
