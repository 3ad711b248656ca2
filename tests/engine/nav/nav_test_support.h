#pragma once
// Small navigation fixtures built in code: floors, walls, agents, and a world with the
// navigation system whose cache lives in a temporary directory.
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_types.h"
#include "engine/nav/navigation_system.h"
#include "engine/nav/off_mesh_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

namespace ridge::navtest {

inline const Mat4 kIdentity{1.0f};

/// A slab whose walkable top is at `top`, centred on (x, z), `sx` by `sz` metres.
inline void AddFloor(NavGeometry& g, float x, float z, float sx, float sz, float top = 0.0f) {
    g.AddBox(kIdentity, Vec3(x, top - 0.25f, z), Vec3(sx, 0.5f, sz));
}

/// A wall standing on y = 0: centre (x, z), footprint `sx` by `sz`, 3 m high.
inline void AddWall(NavGeometry& g, float x, float z, float sx, float sz) {
    g.AddBox(kIdentity, Vec3(x, 1.5f, z), Vec3(sx, 3.0f, sz), NavArea::NotWalkable);
}

/// A fresh temporary directory, removed when the object goes.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("ridge-nav-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class NavTest : public ::testing::Test {
protected:
    NavTest() : nav(InstallNavigation(world)) {
        RegisterNavTypes();
        nav.cacheDirectory = cache.path();
    }

    /// Bakes `g` with the default settings and checks it worked.
    void Bake(const NavGeometry& g, const NavBakeSettings& s = {}) {
        const NavBakeReport r = nav.Bake(g, s);
        ASSERT_TRUE(r.ok) << r.error;
    }

    NavMeshAgent& SpawnAgent(const std::string& name, Vec3 at) {
        Entity& e = world.CreateEntity(name);
        e.transform().SetPosition(at);
        return e.Add<NavMeshAgent>();
    }

    /// Steps frames of 1/60 s until `done` holds (true) or `maxFrames` ran (false).
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            world.Frame(1.0 / 60.0);
        }
        return done();
    }

    static float Flat(Vec3 a, Vec3 b) { return glm::distance(Vec2(a.x, a.z), Vec2(b.x, b.z)); }

    TempDir cache;
    World world;
    NavigationSystem& nav;
};

}  // namespace ridge::navtest
