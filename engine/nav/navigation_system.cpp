/*
 * Keeps one navigation mesh for the world, moves the crowd over it and answers queries against it.
 * Bake requests and settings changes only raise flags; `OnInput` turns them into a bake, which
 * gathers geometry and links, then loads the mesh stored under their hash or builds it. The crowd
 * works on the mesh through a raw pointer while this system owns it. A link's index in
 * `bakedLinks_` is its user id in the mesh, which ties live components to baked links.
 */
#include "engine/nav/navigation_system.h"

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/nav/detour/crowd_sim.h"
#include "engine/nav/detour/nav_mesh_data.h"
#include "engine/nav/nav_collect.h"
#include "engine/nav/nav_scene_settings.h"
#include "engine/nav/off_mesh_link.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

namespace ridge {
namespace {

/// Bumped whenever the baking pipeline changes what it makes of the same input.
constexpr std::uint32_t kBakeFormat = 1;

// The first active entity with the component wins; later ones are ignored. Entities being
// destroyed are skipped, so when a scene goes, its own settings no longer count and `OnInput` can
// tell that none are left.
NavSceneSettings* FindSceneSettings(World& world) {
    NavSceneSettings* found = nullptr;
    world.ForEachEntity([&](Entity& e) {
        if (found || e.IsDestroying() || !e.activeInHierarchy()) return;
        found = e.Get<NavSceneSettings>();
    });
    return found;
}

}  // namespace

NavigationSystem::NavigationSystem(World& world)
    : world_(world), crowd_(std::make_unique<nav_detour::CrowdSim>(*this, stats_)) {}

// Defined here because the header only forward-declares the mesh and crowd types, which unique_ptr
// must see complete to delete. Members die in reverse order of declaration, so the crowd goes
// before the mesh it points to.
NavigationSystem::~NavigationSystem() = default;

NavigationSystem& InstallNavigation(World& world) {
    if (NavigationSystem* s = world.System<NavigationSystem>()) return *s;
    return world.AddSystem<NavigationSystem>(world);
}

// ---------------------------------------------------------------- baking

void NavigationSystem::SetGeometrySource(NavGeometrySource source) { source_ = std::move(source); }

bool NavigationSystem::HasMesh() const { return mesh_ != nullptr; }

std::filesystem::path NavigationSystem::CacheFile(std::uint64_t key) const {
    const std::filesystem::path dir =
        cacheDirectory.empty() ? paths::DataDirectory() / "navcache" : cacheDirectory;
    // The key is zero-padded to 16 hex digits: 0x2a gives 000000000000002a.navmesh.
    return dir / fmt::format("{:016x}.navmesh", key);
}

// Links that are inactive or disabled are gathered too: the bake takes them in and then switches
// them off, so enabling one later needs no new bake.
void NavigationSystem::GatherLinks(std::vector<OffMeshLink*>& links) const {
    world_.ForEachEntity([&](Entity& e) {
        if (e.IsDestroying()) return;
        for (OffMeshLink* l : e.GetAll<OffMeshLink>())
            links.push_back(l);
    });
}

void NavigationSystem::Clear() {
    // The crowd has to let go of the mesh before it is freed.
    crowd_->SetMesh(nullptr);
    mesh_.reset();
    bakedLinks_.clear();
}

NavBakeReport NavigationSystem::Bake() {
    NavSceneSettings* scene = FindSceneSettings(world_);
    const NavBakeSettings settings = scene ? scene->Settings() : defaultSettings;
    const bool markedOnly = scene && scene->markedOnly;
    const NavGeometry geometry =
        source_ ? source_(world_, markedOnly) : CollectStaticGeometry(world_, markedOnly);
    return Bake(geometry, settings);
}

NavBakeReport NavigationSystem::Bake(const NavGeometry& geometry, const NavBakeSettings& settings) {
    const auto began = std::chrono::steady_clock::now();
    // Both flags are cleared before anything can fail, so a failed bake is not retried every
    // frame, and one bake serves a request and a settings change together.
    bakeRequested_ = false;
    settingsChanged_ = false;
    NavBakeReport r;
    r.triangles = geometry.TriangleCount();
    auto finish = [&](bool ok) {
        r.ok = ok;
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        lastBake_ = r;
        return r;
    };
    auto failed = [&](std::string why) {
        r.error = std::move(why);
        Log::Error("navigation: bake failed: {}", r.error);
        Clear();
        return finish(false);
    };
    std::string why;
    if (!settings.Validate(&why)) return failed(why);

    // Links, each with its user id = its position in bakedLinks_.
    std::vector<OffMeshLink*> components;
    GatherLinks(components);
    std::vector<Ref<OffMeshLink>> linkRefs;
    std::vector<nav_detour::BakeLink> links;
    for (OffMeshLink* c : components) {
        const Vec3 a = c->WorldStart(), b = c->WorldEnd();
        // Written as `!(radius > 0)` so that NaN is refused as well; `radius <= 0` would let it
        // through.
        if (!math::IsFinite(a) || !math::IsFinite(b) || glm::distance(a, b) < 0.01f ||
            !(c->radius > 0) || !std::isfinite(c->radius)) {
            Log::Warn(
                "OffMeshLink on '{}': start ({}, {}, {}), end ({}, {}, {}) and radius {} do "
                "not make a link (the ends must be finite and at least 0.01 m apart, the "
                "radius above 0); left out of the bake",
                c->entity().name, a.x, a.y, a.z, b.x, b.y, b.z, c->radius);
            continue;
        }
        // Ids count accepted links only, which keeps `links` and `linkRefs` in step: of three
        // components with the second refused, the third gets id 1.
        const auto id = static_cast<std::uint32_t>(linkRefs.size());
        links.push_back({a, b, c->radius, c->twoWay, id});
        linkRefs.emplace_back(c);
    }

    NavHasher hasher;
    hasher.Add(kBakeFormat);
    geometry.Hash(hasher);
    settings.Hash(hasher);
    // Whether a link is enabled stays out of the key, because that state is applied after the mesh
    // is loaded or built. Ids need no hashing, as they follow the order of the links added here.
    hasher.Add(static_cast<std::uint32_t>(links.size()));
    for (const auto& l : links) {
        hasher.Add(l.start);
        hasher.Add(l.end);
        hasher.Add(l.radius);
        hasher.Add(l.twoWay);
    }
    r.key = hasher.Value();

    std::unique_ptr<nav_detour::NavMeshData> mesh;
    if (useCache) {
        r.cacheFile = CacheFile(r.key);
        std::string damage;
        mesh = nav_detour::NavMeshData::Load(r.cacheFile, r.key, &damage);
        if (mesh) {
            r.fromCache = true;
            ++stats_.cacheLoads;
        } else if (!damage.empty()) {
            Log::Warn("navigation: cache file '{}' is ignored ({}); baking afresh",
                      r.cacheFile.string(), damage);
        }
    }
    if (!mesh) {
        mesh = nav_detour::NavMeshData::Build(geometry, settings, links, &why);
        if (!mesh) return failed(why);
        ++stats_.bakes;
        // A failed save is only logged; the mesh in memory is used all the same.
        if (useCache && !mesh->Save(r.cacheFile, r.key, &why))
            Log::Warn("navigation: the baked mesh was not cached: {}", why);
    }

    // The old mesh is kept alive until `SetMesh` has moved the crowd to the new one; assigning
    // straight over `mesh_` would free it while the crowd still points to it.
    std::unique_ptr<nav_detour::NavMeshData> old = std::move(mesh_);
    mesh_ = std::move(mesh);
    bakedLinks_ = std::move(linkRefs);
    for (std::size_t i = 0; i < bakedLinks_.size(); ++i) {
        OffMeshLink* l = bakedLinks_[i].Get();
        mesh_->SetLinkEnabled(static_cast<std::uint32_t>(i), l && l->isActiveAndEnabled());
    }
    crowd_->SetMesh(mesh_.get());
    old.reset();

    // Detour keeps a link only where its start lies on the mesh.
    for (std::size_t i = 0; i < bakedLinks_.size(); ++i) {
        bool kept = false;
        for (const auto& l : mesh_->links())
            kept = kept || l.userId == i;
        if (!kept)
            if (OffMeshLink* c = bakedLinks_[i].Get())
                Log::Warn(
                    "OffMeshLink on '{}': no navigation mesh within its radius {} m of its "
                    "start ({}, {}, {}); agents cannot use it (move the start onto walkable "
                    "ground or raise the radius)",
                    c->entity().name, links[i].radius, links[i].start.x, links[i].start.y,
                    links[i].start.z);
    }
    r.tiles = mesh_->TileCount();
    r.polygons = mesh_->PolyCount();
    r.links = static_cast<int>(mesh_->links().size());
    // `finish` writes to `r` by reference, so the log line and the returned report below carry the
    // elapsed time.
    finish(true);
    Log::Info(
        "navigation: mesh {} in {:.3f} s: {} tiles, {} polygons, {} of {} links, from {} "
        "triangles",
        r.fromCache ? "loaded from the cache" : "baked", r.seconds, r.tiles, r.polygons, r.links,
        links.size(), r.triangles);
    return r;
}

void NavigationSystem::LinkStateChanged(OffMeshLink& link, bool enabled) {
    if (!mesh_) return;
    // Without a match, the link was refused by the last bake or came after it. A disabled one then
    // needs no action, since the next bake reads its state afresh.
    for (std::size_t i = 0; i < bakedLinks_.size(); ++i) {
        if (bakedLinks_[i].Get() == &link) {
            mesh_->SetLinkEnabled(static_cast<std::uint32_t>(i), enabled);
            return;
        }
    }
    if (enabled)
        Log::Debug("OffMeshLink on '{}' was not part of the last bake; it joins at the next one",
                   link.entity().name);
}

// ---------------------------------------------------------------- queries

bool NavigationSystem::SamplePosition(Vec3 source, float maxDistance, NavMeshHit& hit) const {
    hit = {};
    if (!mesh_ || !math::IsFinite(source) || !(maxDistance > 0) || !std::isfinite(maxDistance))
        return false;
    Vec3 point;
    dtPolyRef ref = 0;
    if (!mesh_->Nearest(source, Vec3(maxDistance), point, ref)) return false;
    // The search box reaches past the radius at its corners: with maxDistance 2, a point offset by
    // (1.5, 0, 1.5) lies inside the box but about 2.12 m away, so it is refused.
    const float d = glm::distance(point, source);
    if (d > maxDistance) return false;
    hit.hit = true;
    hit.position = point;
    hit.distance = d;
    return true;
}

NavMeshPathStatus NavigationSystem::CalculatePath(Vec3 from, Vec3 to, NavMeshPath& path) const {
    if (!mesh_ || !math::IsFinite(from) || !math::IsFinite(to)) {
        path.Clear();
        return path.status;
    }
    return mesh_->FindPath(from, to, placementExtents, path);
}

NavDebugView NavigationSystem::DebugView() const {
    return mesh_ ? mesh_->DebugView() : NavDebugView{};
}

// ---------------------------------------------------------------- frame

void NavigationSystem::OnInput() {
    // A request takes precedence and also settles a pending settings change, because `Bake()`
    // clears both flags. It bakes with `defaultSettings` when no scene settings exist, whereas a
    // settings change alone drops the mesh in that case.
    if (bakeRequested_) {
        Bake();
    } else if (settingsChanged_) {
        settingsChanged_ = false;
        if (FindSceneSettings(world_))
            Bake();
        else
            Clear();
    }
}

void NavigationSystem::OnAnimate(float dt) { Step(dt); }

void NavigationSystem::Step(float dt) { crowd_->Step(dt); }

}  // namespace ridge
