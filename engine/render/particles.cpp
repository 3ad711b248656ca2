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

std::uint32_t NextSeed() {
    // Each effect gets its own reproducible sequence; the game's Random is left alone so that
    // adding an effect never changes what the game rolls.
    static std::uint32_t counter = 0x9e3779b9u;
    counter = counter * 1664525u + 1013904223u;
    return counter | 1u;
}

float Positive(float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; }

}  // namespace

ParticleSystem::ParticleSystem() : rng_(NextSeed()) {}

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      playOnAwake(other.playOnAwake),
      looping(other.looping),
      duration(other.duration),
      emissionRate(other.emissionRate),
      burst(other.burst),
      lifetime(other.lifetime),
      startSpeed(other.startSpeed),
      spread(other.spread),
      startSize(other.startSize),
      endSize(other.endSize),
      startColor(other.startColor),
      endColor(other.endColor),
      gravityModifier(other.gravityModifier),
      additive(other.additive),
      maxParticles(other.maxParticles),
      rng_(NextSeed()) {}

void ParticleSystem::Reflect(TypeInfo<ParticleSystem>& t) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake)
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
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::OnCreate() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnUpdate() { Simulate(Time::deltaTime()); }

void ParticleSystem::Play() {
    emitting_ = true;
    cycleTime_ = 0;
    emitDebt_ = 0;
    Emit(burst);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    const int room = std::max(0, maxParticles) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rot = t.rotation();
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
        p.lifetime = Positive(lifetime, 1) * (0.8f + 0.4f * RandomUnit());
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (!std::isfinite(dt) || dt <= 0) return;
    const Vec3 gravity{
        0, -RenderSystem::kGravity * (std::isfinite(gravityModifier) ? gravityModifier : 0), 0};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting_) return;
    cycleTime_ += dt;
    const float cycle = Positive(duration, 1);
    if (cycleTime_ >= cycle) {
        if (looping) {
            cycleTime_ = std::fmod(cycleTime_, cycle);
        } else {
            emitting_ = false;
            return;
        }
    }
    emitDebt_ += std::max(0.0f, std::isfinite(emissionRate) ? emissionRate : 0) * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float u = math::Clamp01(p.age / std::max(p.lifetime, 1e-4f));
    return std::max(0.0f, math::Lerp(startSize, endSize, u));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float u = math::Clamp01(p.age / std::max(p.lifetime, 1e-4f));
    Color c = math::Lerp(startColor, endColor, u);
    const float k = std::isfinite(intensity) ? std::max(0.0f, intensity) : 0;
    c.r *= k;
    c.g *= k;
    c.b *= k;
    return c;
}

void ParticleSystem::Submit(FrameScene& scene) {
    if (particles_.empty()) return;
    BillboardBatch batch;
    batch.additive = additive;
    batch.layer = entity().layer();
    batch.quads.reserve(particles_.size());
    for (const Particle& p : particles_)
        batch.quads.push_back({p.position, SizeOf(p), ColorOf(p)});
    scene.billboards.push_back(std::move(batch));
}

RenderBounds ParticleSystem::bounds() const {
    if (particles_.empty()) return RenderBounds(transform().position(), Vec3(0));
    RenderBounds b(particles_[0].position, Vec3(0));
    float largest = 0;
    for (const Particle& p : particles_) {
        b.Encapsulate(p.position);
        largest = std::max(largest, SizeOf(p));
    }
    b.extents += Vec3(largest * 0.5f);
    return b;
}

}  // namespace ridge
