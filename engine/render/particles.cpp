/*
 * Simulates an effect's particles on the CPU and turns the live ones into billboards. Play and
 * Emit add particles to `state_`; Simulate, driven by game time, moves and ages them, drops the
 * dead and then emits what the rate owes. Submit and bounds read the same list, so they show the
 * effect as the last step left it. Bad numbers in the emission settings are replaced where they
 * are used, and the fields themselves keep what was written.
 */
#include "engine/render/particles.h"

#include "engine/core/entity.h"
#include "engine/core/time.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

namespace ridge {
namespace {

/// Each effect has its own reproducible sequence, seeded from its object id; the game's Random
/// is left alone so that adding an effect never changes what the game rolls.
std::uint32_t SeedFor(ObjectId id) {
    // Both halves of the id are mixed in, so an object that reuses an index under another
    // generation normally gets a different sequence.
    std::uint32_t h = id.index * 2654435761u ^ (id.generation * 40503u + 0x9e3779b9u);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    return h | 1u;  // xorshift needs a non-zero state
}

// NaN, infinity, zero and negative values all give `fallback`.
float Positive(float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }

}  // namespace

void ParticleSystem::Reflect(TypeInfo<ParticleSystem>& t) {
    static constexpr LoadLimit kSystems{"particle systems", kMaxParticleSystemsPerLoad};
    static constexpr LoadLimit kParticles{
        "particles", kMaxParticlesPerLoad,
        [](const Component& c) {
            // A negative capacity counts as 0; cast directly, -1 would become a huge size_t and
            // use up the whole load's budget.
            return static_cast<std::size_t>(
                std::max(0, static_cast<const ParticleSystem&>(c).maxParticles));
        },
        [](Component& c, std::size_t room) {
            // Only ever lowers a non-negative capacity: with room for 50, a system asking for 200
            // gets 50 and one asking for 30 keeps 30.
            auto& p = static_cast<ParticleSystem&>(c);
            p.maxParticles = static_cast<int>(
                std::min<std::size_t>(room, static_cast<std::size_t>(std::max(0, p.maxParticles))));
        }};
    t.limit(kSystems)
        .limit(kParticles)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("looping", &ParticleSystem::looping)
        .field("duration", &ParticleSystem::duration)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("burst", &ParticleSystem::burst)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("spread", &ParticleSystem::spread)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("intensity", &ParticleSystem::intensity)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("additive", &ParticleSystem::additive)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop)
        .method("Clear", &ParticleSystem::Clear)
        .method("Emit", &ParticleSystem::Emit);
}

float ParticleSystem::RandomUnit() {
    std::uint32_t& r = state_.rng;
    // Seeded on first use. Xorshift never turns a non-zero state into 0, so this happens once per
    // object, and a copy, whose State starts at 0, seeds itself from its own id.
    if (r == 0) r = SeedFor(Id());
    // xorshift32
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
    return static_cast<float>(r >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::OnCreate() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnUpdate() { Simulate(Time::deltaTime()); }

// Restarting keeps the particles already alive; they still count against `maxParticles` when the
// burst is emitted.
void ParticleSystem::Play() {
    state_.emitting = true;
    state_.cycleTime = 0;
    state_.emitDebt = 0;
    Emit(burst);
}

void ParticleSystem::Stop() { state_.emitting = false; }

void ParticleSystem::Clear() { state_.particles.clear(); }

void ParticleSystem::Emit(int count) {
    // Room goes negative when `maxParticles` was lowered below the number alive; the count then
    // does too and nothing is emitted. With a limit of 200 and 195 alive, Emit(10) adds 5.
    const int room = std::max(0, maxParticles) - static_cast<int>(state_.particles.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rot = t.rotation();
    // Spread 0 makes cosA always 1, a straight jet along local +z; spread 180 lets it run from 1
    // down to -1, the whole sphere.
    const float halfAngle =
        math::Clamp(std::isfinite(spread) ? spread : 0.0f, 0.0f, 180.0f) * math::kDeg2Rad;
    const float speed = std::isfinite(startSpeed) ? startSpeed : 0;
    for (int i = 0; i < count; ++i) {
        // Uniform direction inside the cone: cos(angle) uniform between cos(halfAngle) and 1.
        const float cosA = 1 - RandomUnit() * (1 - std::cos(halfAngle));
        const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
        const float phi = RandomUnit() * 2 * math::kPi;
        const Vec3 local{sinA * std::cos(phi), sinA * std::sin(phi), cosA};
        Particle p;
        p.position = origin;
        p.velocity = rot * local * speed;
        // Lives vary by 20 percent either way, so a burst with lifetime 1 dies out between 0.8 and
        // 1.2 seconds instead of in one frame.
        p.lifetime = Positive(lifetime, 1) * (0.8f + 0.4f * RandomUnit());
        state_.particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!std::isfinite(dt) || dt <= 0) return;
    const Vec3 gravity{
        0, -RenderSystem::kGravity * (std::isfinite(gravityModifier) ? gravityModifier : 0), 0};
    for (Particle& p : state_.particles) {
        // Velocity is updated before position, so the new speed already counts in this step.
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // The dead go before anything is emitted, so their places can be refilled in the same step.
    std::erase_if(state_.particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!state_.emitting) return;
    state_.cycleTime += dt;
    const float cycle = Positive(duration, 1);
    if (state_.cycleTime >= cycle) {
        if (looping) {
            // Keeps the overshoot: with a cycle of 1 s, a time of 1.05 becomes 0.05. A new cycle
            // does not repeat the burst.
            state_.cycleTime = std::fmod(state_.cycleTime, cycle);
        } else {
            state_.emitting = false;
            return;
        }
    }
    // Carries the fraction of a particle between steps. At 10 per second and 1/60 s, each step
    // owes about 0.17, so one appears roughly every sixth step. What Emit has no room for is
    // dropped, not owed.
    state_.emitDebt += std::max(0.0f, std::isfinite(emissionRate) ? emissionRate : 0) * dt;
    const int n = static_cast<int>(state_.emitDebt);
    state_.emitDebt -= static_cast<float>(n);
    Emit(n);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // The floor on the lifetime prevents a division by zero for a Particle passed in with lifetime
    // 0.
    const float u = math::Clamp01(p.age / std::max(p.lifetime, 1e-4f));
    return std::max(0.0f, math::Lerp(startSize, endSize, u));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float u = math::Clamp01(p.age / std::max(p.lifetime, 1e-4f));
    Color c = math::Lerp(startColor, endColor, u);
    // Scales only the colour channels; alpha keeps its own fade from birth to death.
    const float k = std::isfinite(intensity) ? std::max(0.0f, intensity) : 0;
    c.r *= k;
    c.g *= k;
    c.b *= k;
    return c;
}

void ParticleSystem::Submit(FrameScene& scene) {
    if (state_.particles.empty()) return;
    BillboardBatch batch;
    batch.additive = additive;
    batch.layer = entity().layer();
    batch.quads.reserve(state_.particles.size());
    for (const Particle& p : state_.particles)
        batch.quads.push_back({p.position, SizeOf(p), ColorOf(p)});
    scene.billboards.push_back(std::move(batch));
}

RenderBounds ParticleSystem::bounds() const {
    if (state_.particles.empty()) return RenderBounds(transform().position(), Vec3(0));
    // Starts from a particle, not from the object, since particles stay behind in world space when
    // the object moves.
    RenderBounds b(state_.particles[0].position, Vec3(0));
    float largest = 0;
    for (const Particle& p : state_.particles) {
        b.Encapsulate(p.position);
        largest = std::max(largest, SizeOf(p));
    }
    b.extents += Vec3(largest * 0.5f);
    return b;
}

}  // namespace ridge
