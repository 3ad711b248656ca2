#pragma once
/// `ParticleSystem`: a simple billboard effect (dust, sparks, splashes, blood). While playing it
/// emits particles from its object's position into a cone around its forward axis; each lives
/// `lifetime` seconds of game time, moves with its velocity and gravity, and fades from
/// `startColor`/`startSize` to `endColor`/`endSize`. Particles are drawn as camera-facing soft
/// squares. Particles live in world space: moving the object does not drag them along.

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/renderer.h"

#include <cstdint>
#include <vector>

namespace ridge {

template <typename T>
class TypeInfo;

/// Most particle systems one scene load may make, and most particles (their `maxParticles`
/// together) they may hold; past that, systems are left out and capacities cut, with a problem.
inline constexpr std::size_t kMaxParticleSystemsPerLoad = 1024;
inline constexpr std::size_t kMaxParticlesPerLoad = std::size_t{1} << 20;

class ParticleSystem final : public Renderer {
public:
    /// Start playing when the object becomes active.
    bool playOnAwake = true;
    /// Keep emitting after `duration`; otherwise emission stops then (live particles finish).
    bool looping = true;
    /// Length of one emission cycle in seconds (> 0).
    float duration = 1;
    /// Particles emitted per second while emitting (>= 0).
    float emissionRate = 10;
    /// Particles emitted at once when Play starts (>= 0).
    int burst = 0;
    /// Seconds a particle lives (> 0).
    float lifetime = 1;
    /// Initial speed in m/s along the emission direction.
    float startSpeed = 2;
    /// Half-angle in degrees of the emission cone around forward (0 = a straight jet, 180 =
    /// every direction).
    float spread = 25;
    /// Edge length of a particle's square in metres at birth and at death.
    float startSize = 0.2f;
    float endSize = 0.05f;
    /// Colour at birth and at death (alpha fades with it).
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    /// Brightness multiplier of the colours (>= 0); above 1 glows through the bloom pass.
    float intensity = 1;
    /// Multiplier of the world's gravity (9.81 m/s² down): 0 floats, 1 falls.
    float gravityModifier = 0;
    /// Light the particles additively (sparks, glows) instead of blending them.
    bool additive = false;
    /// Largest number of particles alive at once (>= 0); emission waits while full.
    int maxParticles = 200;

    ParticleSystem() = default;
    /// A copy (World::Spawn) takes the settings and starts with no particles.
    ParticleSystem(const ParticleSystem& other) = default;
    static void Reflect(TypeInfo<ParticleSystem>& t);

    /// Starts (or restarts) emitting; the burst is emitted at once.
    void Play();
    /// Stops emitting; particles alive finish their lives.
    void Stop();
    /// Removes every particle at once.
    void Clear();
    /// Emits `count` particles now (limited by maxParticles).
    void Emit(int count);
    /// True while emitting or while particles are alive.
    bool isPlaying() const { return state_.emitting || !state_.particles.empty(); }
    /// True while new particles are being emitted.
    bool isEmitting() const { return state_.emitting; }
    int particleCount() const { return static_cast<int>(state_.particles.size()); }
    /// Advances the effect by `dt` seconds (the system does so every frame with game time).
    void Simulate(float dt);

    /// One live particle.
    struct Particle {
        Vec3 position{0, 0, 0};
        Vec3 velocity{0, 0, 0};
        float age = 0;
        float lifetime = 1;
    };
    const std::vector<Particle>& particles() const { return state_.particles; }
    /// Size and colour (intensity applied) of a particle at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

    RenderBounds bounds() const override;
    void Submit(FrameScene& scene) override;

    void OnCreate() override;
    void OnUpdate() override;

private:
    float RandomUnit();  // 0..1 from the effect's own sequence (the game's Random is untouched)

    /// What the effect is doing; a copy starts idle with a sequence of its own.
    struct State {
        std::vector<Particle> particles;
        bool emitting = false;
        float cycleTime = 0;
        float emitDebt = 0;
        std::uint32_t rng = 0;  // 0: not seeded yet

        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
    };
    State state_;
};

}  // namespace ridge
