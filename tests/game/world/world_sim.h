#pragma once
/// `WorldSim`: a SimWorld set up for the world objects' tests — physics, animation with a
/// catalogue of the objects' clips, silent audio, input, the settings store in memory — and a
/// stand-in for the integrated hero's damage intake.

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/reflect/type_registry.h"
#include "tests/support/sim_world.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ridge::world_test {

/// Registered as "HeroCtrl": records every `utok(float)` it receives.
class HeroCtrlProbe final : public Behaviour {
public:
    std::vector<float> hits;
    void utok(float dmg) { hits.push_back(dmg); }
    float Total() const;
    static void Reflect(TypeInfo<HeroCtrlProbe>& t);
};

/// Another hero-side component with a float `utok`, registered under a name of its own: it
/// must never be reached by the world objects.
class OtherHeroProbe final : public Behaviour {
public:
    std::vector<float> hits;
    void utok(float dmg) { hits.push_back(dmg); }
    static void Reflect(TypeInfo<OtherHeroProbe>& t);
};

/// Clips of the test catalogue (1 s each unless noted): the trap clips "arm", "trunk",
/// "blade2", "blade_col3", "spikes", "saw" (2 s), and "lever_pull", "gate_open".
inline constexpr std::string_view kWorldClips[] = {"arm",    "trunk", "blade2",     "blade_col3",
                                                   "spikes", "saw",   "lever_pull", "gate_open"};
/// Silent 1 s sound clips the fixtures and prefabs name.
inline constexpr std::string_view kWorldSounds[] = {"click",       "lever_pull",  "door_open",
                                                    "pickup_food", "pickup_gold", "arrow_hit",
                                                    "sword_hit_2", "ui_click"};

/// Registers and installs everything the world objects use.
void UseWorldModules(SimWorld& sim);

class WorldSim {
public:
    /// A fresh in-memory settings store, then the fixture (relative to tests/fixtures) loaded;
    /// throws when the load reports any problem. An empty name loads nothing.
    explicit WorldSim(std::string_view fixture = {});
    ~WorldSim();

    SimWorld& sim() { return *sim_; }
    World& world() { return sim_->world(); }
    Entity& Find(std::string_view path) { return sim_->Find(path); }
    template <typename T>
    T& Get(std::string_view path) {
        return sim_->Get<T>(path);
    }
    void Step(int frames = 1) { sim_->Step(frames); }
    void StepSeconds(double seconds) { sim_->StepSeconds(seconds); }
    /// Loads the fixture now (for tests that set saved keys first).
    void Load(std::string_view fixture);

    /// Teleports the object (through its body when it has one) to a world position.
    void Place(std::string_view path, Vec3 position);
    /// Warnings and errors logged since the start, one per line, for failure messages.
    std::string Logged() const;

private:
    std::unique_ptr<SimWorld> sim_;
};

}  // namespace ridge::world_test
