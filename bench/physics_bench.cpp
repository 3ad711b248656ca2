// Physics layer overhead, in one run:
//  - BM_PhysicsLayer vs BM_PhysicsRaw: one 0.02 s step of 1000 dynamic bodies (500 balls and
//    500 crates falling into piles on a slab) plus 1000 downward raycasts, through the
//    physics layer (a World frame: forces, drag, transform sync, events, queries with masks)
//    versus the same scene written directly against Bullet (poses copied to an array, rays
//    with Bullet's closest-hit callback and the same ray-test flags);
//  - BM_PhysicsOverhead runs the two scenes side by side, step for step, and reports the
//    layer's time over Bullet's as `ratio`.
//  - BM_PhysicsAtRestOverhead/N: the same comparison for N bodies (1000, 4000) that have come to
//    rest on the slab, apart from each other, and sleep: a step with nothing to simulate, so
//    what is left is what each side spends on bodies that do not move.
// Both scenes use the same shapes, masses, friction (0.6 per contact), gravity, sleep limits
// and broadphase settings. An iteration is one whole scene of 150 steps (3 s: falling, piling,
// settling), built outside the timed part; `step_ms` is the time of one step. For a steady
// figure run with --benchmark_min_time=10 or so.
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace ridge;

constexpr int kBodies = 1000;
constexpr int kRays = 1000;
constexpr int kStepsPerScene = 150;
constexpr float kDt = 0.02f;
constexpr float kRayTop = 25.0f, kRayLength = 50.0f;
/// The ray test flags the layer uses.
constexpr unsigned kRayFlags = btTriangleRaycastCallback::kF_FilterBackfaces;

/// Where body i starts: columns of 10 on a 10 x 10 grid, slightly staggered.
Vec3 StartOf(int i) {
    const int column = i / 10, level = i % 10;
    const float jitter = 0.1f * static_cast<float>((i * 7) % 5) - 0.2f;
    return Vec3(static_cast<float>(column % 10) * 1.6f + jitter,
                1.0f + 1.3f * static_cast<float>(level),
                static_cast<float>(column / 10) * 1.6f - jitter);
}
bool IsBall(int i) { return i % 2 == 0; }

/// Where resting body i stands: a square grid 1.5 m apart (they never touch), on the slab.
Vec3 RestingAt(int i, int n) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    return Vec3(static_cast<float>(i % side) * 1.5f, 0.5f, static_cast<float>(i / side) * 1.5f);
}
/// Steps that bring the resting bodies to sleep (Bullet's two seconds of rest, and some).
constexpr int kSettleSteps = 130;

/// The ray origins of one step (a fixed pseudo-random spread over the piles).
std::vector<Vec3> RayOrigins() {
    std::vector<Vec3> out;
    std::uint32_t s = 12345;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < kRays; ++i)
        out.emplace_back(-2 + 18 * next(), kRayTop, -2 + 18 * next());
    return out;
}

// ---------------------------------------------------------------- through the layer

class LayerScene {
public:
    /// `n` bodies; `resting`: standing apart on the slab instead of dropped into piles.
    explicit LayerScene(int n = kBodies, bool resting = false) {
        RegisterPhysicsTypes();
        physics_ = &InstallPhysics(world_);
        Entity& ground = world_.CreateEntity("ground");
        ground.transform().SetPosition(Vec3(0, -0.5f, 0));
        ground.Add<BoxCollider>().size = Vec3(200, 1, 200);
        for (int i = 0; i < n; ++i) {
            Entity& e = world_.CreateEntity(IsBall(i) ? "ball" : "crate");
            e.transform().SetPosition(resting ? RestingAt(i, n) : StartOf(i));
            if (IsBall(i))
                e.Add<SphereCollider>().radius = 0.5f;
            else
                e.Add<BoxCollider>();
            e.Add<Rigidbody>();
        }
    }
    void Step(const std::vector<Vec3>& origins) {
        world_.Frame(kDt);
        RaycastHit hit;
        for (const Vec3& o : origins)
            if (physics_->Raycast(o, Vec3(0, -1, 0), hit, kRayLength)) {
                sum_ += hit.distance + hit.normal.y;
                benchmark::DoNotOptimize(hit.transform.Get());
            }
    }
    /// A step without queries.
    void StepOnly() { world_.Frame(kDt); }
    /// Bodies that are awake.
    int Awake() {
        int awake = 0;
        world_.ForEachEntity([&](Entity& e) {
            if (Rigidbody* rb = e.Get<Rigidbody>(); rb && !rb->IsSleeping()) ++awake;
        });
        return awake;
    }
    float sum() const { return sum_; }

private:
    World world_;
    PhysicsSystem* physics_ = nullptr;
    float sum_ = 0;
};

// ---------------------------------------------------------------- directly on Bullet

class RawScene {
public:
    explicit RawScene(int n = kBodies, bool resting = false)
        : dispatcher_(&config_),
          world_(&dispatcher_, &broadphase_, &solver_, &config_),
          ground_(btVector3(100, 0.5f, 100)),
          ball_(0.5f),
          crate_(btVector3(0.5f, 0.5f, 0.5f)) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
        // Bullet multiplies the two frictions; √0.6 each gives the layer's 0.6 per contact.
        const btScalar friction = std::sqrt(btScalar(0.6));
        groundObject_.setCollisionShape(&ground_);
        groundObject_.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        groundObject_.setFriction(friction);
        groundObject_.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world_.addCollisionObject(&groundObject_);
        groundObject_.forceActivationState(ISLAND_SLEEPING);
        for (int i = 0; i < n; ++i) {
            btCollisionShape* shape = IsBall(i) ? static_cast<btCollisionShape*>(&ball_) : &crate_;
            btVector3 inertia;
            shape->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
            info.m_friction = friction;
            auto body = std::make_unique<btRigidBody>(info);
            const Vec3 p = resting ? RestingAt(i, n) : StartOf(i);
            body->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            // The layer's resting limits: 0.005 J/kg of kinetic energy.
            const btScalar perKg = inertia.maxAxis() >= 0 ? inertia[inertia.maxAxis()] : 0;
            body->setSleepingThresholds(std::sqrt(btScalar(0.01)),
                                        std::sqrt(btScalar(0.01) / perKg));
            world_.addRigidBody(body.get());
            bodies_.push_back(std::move(body));
        }
        poses_.resize(bodies_.size());
    }
    ~RawScene() {
        for (auto& b : bodies_)
            world_.removeRigidBody(b.get());
        world_.removeCollisionObject(&groundObject_);
    }
    void Step(const std::vector<Vec3>& origins) {
        world_.stepSimulation(kDt, 0, kDt);
        // A game reads the poses of what moved to draw it.
        for (std::size_t i = 0; i < bodies_.size(); ++i)
            if (bodies_[i]->isActive()) poses_[i] = bodies_[i]->getWorldTransform();
        for (const Vec3& o : origins) {
            const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - kRayLength, o.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_flags = kRayFlags;
            world_.rayTest(from, to, cb);
            if (cb.hasHit()) {
                sum_ += static_cast<float>(cb.m_closestHitFraction * kRayLength +
                                           cb.m_hitNormalWorld.y());
                benchmark::DoNotOptimize(cb.m_collisionObject->getUserPointer());
            }
        }
    }
    void StepOnly() {
        world_.stepSimulation(kDt, 0, kDt);
        for (std::size_t i = 0; i < bodies_.size(); ++i)
            if (bodies_[i]->isActive()) poses_[i] = bodies_[i]->getWorldTransform();
    }
    int Awake() const {
        int awake = 0;
        for (const auto& b : bodies_)
            awake += b->isActive() ? 1 : 0;
        return awake;
    }
    float sum() const { return sum_; }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    btBoxShape ground_;
    btSphereShape ball_;
    btBoxShape crate_;
    btCollisionObject groundObject_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<btTransform> poses_;
    float sum_ = 0;
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

/// One iteration is one whole scene: 150 steps from the drop to the settled piles, so every
/// iteration (and each side of the comparison) covers the same work. Building the scene is not
/// timed.
template <typename Scene>
void RunScene(benchmark::State& state) {
    const std::vector<Vec3> origins = RayOrigins();
    double total = 0;
    for (auto _ : state) {
        auto scene = std::make_unique<Scene>();
        const auto t0 = Clock::now();
        for (int i = 0; i < kStepsPerScene; ++i)
            scene->Step(origins);
        const double s = Seconds(t0);
        state.SetIterationTime(s);
        total += s;
        benchmark::DoNotOptimize(scene->sum());
    }
    state.counters["step_ms"] =
        total / (static_cast<double>(state.iterations()) * kStepsPerScene) * 1e3;
}

void BM_PhysicsLayer(benchmark::State& state) { RunScene<LayerScene>(state); }
void BM_PhysicsRaw(benchmark::State& state) { RunScene<RawScene>(state); }

void BM_PhysicsOverhead(benchmark::State& state) {
    const std::vector<Vec3> origins = RayOrigins();
    double layerSeconds = 0, rawSeconds = 0;
    for (auto _ : state) {
        std::unique_ptr<LayerScene> layer;
        std::unique_ptr<RawScene> raw;
        layer = std::make_unique<LayerScene>();
        raw = std::make_unique<RawScene>();
        double iteration = 0;
        for (int i = 0; i < kStepsPerScene; ++i) {
            // Alternate which goes first so neither gains from a warm cache.
            const bool layerFirst = i % 2 == 0;
            for (int k = 0; k < 2; ++k) {
                const auto t0 = Clock::now();
                if ((k == 0) == layerFirst) {
                    layer->Step(origins);
                    const double s = Seconds(t0);
                    layerSeconds += s;
                    iteration += s;
                } else {
                    raw->Step(origins);
                    const double s = Seconds(t0);
                    rawSeconds += s;
                    iteration += s;
                }
            }
        }
        state.SetIterationTime(iteration);
        benchmark::DoNotOptimize(layer->sum() + raw->sum());
    }
    const double steps = static_cast<double>(state.iterations()) * kStepsPerScene;
    state.counters["layer_ms"] = layerSeconds / steps * 1e3;
    state.counters["bullet_ms"] = rawSeconds / steps * 1e3;
    state.counters["ratio"] = rawSeconds > 0 ? layerSeconds / rawSeconds : 0;
}

/// N bodies at rest on both sides, settled outside the timing; then 150 steps, alternating
/// which side goes first.
void BM_PhysicsAtRestOverhead(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double layerSeconds = 0, rawSeconds = 0;
    int awake = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto layer = std::make_unique<LayerScene>(n, true);
        auto raw = std::make_unique<RawScene>(n, true);
        for (int i = 0; i < kSettleSteps; ++i) {
            layer->StepOnly();
            raw->StepOnly();
        }
        state.ResumeTiming();
        double iteration = 0;
        for (int i = 0; i < kStepsPerScene; ++i) {
            const bool layerFirst = i % 2 == 0;
            for (int k = 0; k < 2; ++k) {
                const auto t0 = Clock::now();
                if ((k == 0) == layerFirst) {
                    layer->StepOnly();
                    const double s = Seconds(t0);
                    layerSeconds += s;
                    iteration += s;
                } else {
                    raw->StepOnly();
                    const double s = Seconds(t0);
                    rawSeconds += s;
                    iteration += s;
                }
            }
        }
        state.SetIterationTime(iteration);
        awake = layer->Awake() + raw->Awake();
    }
    const double steps = static_cast<double>(state.iterations()) * kStepsPerScene;
    state.counters["layer_us"] = layerSeconds / steps * 1e6;
    state.counters["bullet_us"] = rawSeconds / steps * 1e6;
    state.counters["ratio"] = rawSeconds > 0 ? layerSeconds / rawSeconds : 0;
    // Both sides should have every body asleep; anything else means the scene did not settle.
    state.counters["awake"] = awake;
}

}  // namespace

BENCHMARK(BM_PhysicsLayer)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsRaw)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsOverhead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsAtRestOverhead)
    ->Arg(1000)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
