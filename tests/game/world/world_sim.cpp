/*
 * Assembles the world that the world objects' tests run in. UseWorldModules registers types and
 * installs systems, and WorldSim passes it to SimWorld as a module, so it has finished before a
 * fixture is loaded. The settings store brackets the world's whole life: it is opened before the
 * SimWorld is built and closed after it is destroyed. A scene that loads with problems ends the
 * test with an exception.
 */
#include "tests/game/world/world_sim.h"

#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/input/input_system.h"
#include "engine/input/input_types.h"
#include "engine/packages/packages_types.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_types.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "game/world/world_types.h"

#include <fmt/format.h>

#include <stdexcept>

namespace ridge::world_test {

float HeroCtrlProbe::Total() const {
    float sum = 0;
    for (float h : hits)
        sum += h;
    return sum;
}

// Exposes utok under its string name, so it can be found through the type registry.
void HeroCtrlProbe::Reflect(TypeInfo<HeroCtrlProbe>& t) { t.method("utok", &HeroCtrlProbe::utok); }
void OtherHeroProbe::Reflect(TypeInfo<OtherHeroProbe>& t) {
    t.method("utok", &OtherHeroProbe::utok);
}

namespace {

std::shared_ptr<const ClipCatalogue> WorldCatalogue() {
    std::string text = R"({"clips": [)";
    bool first = true;
    for (std::string_view clip : kWorldClips) {
        // Doubled braces print as single ones; the first placeholder puts a comma before all
        // entries except the first, since JSON allows no trailing comma.
        text += fmt::format(R"({}{{"name": "{}", "length": {}}})", first ? "" : ", ", clip,
                            clip == "saw" ? 2.0 : 1.0);
        first = false;
    }
    text += "]}";
    std::vector<std::string> errors;
    auto catalogue = ClipCatalogue::Parse(text, "world clips", errors);
    if (!errors.empty()) throw std::runtime_error("test catalogue: " + errors.front());
    return catalogue;
}

}  // namespace

void UseWorldModules(SimWorld& sim) {
    RegisterPhysicsTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterRenderTypes();
    RegisterInputTypes();
    RegisterPackagesTypes();
    RegisterWorldTypes();
    // The registry name differs from the class name: scenes that ask for "HeroCtrl" get this
    // probe.
    TypeRegistry::Register<HeroCtrlProbe>("HeroCtrl");
    TypeRegistry::Register<OtherHeroProbe>("OtherHeroProbe");
    World& world = sim.world();
    InstallInput(world);
    InstallPhysics(world);
    InstallAnimation(world, WorldCatalogue());
    AudioSystem& audio = InstallAudio(world);
    // 8000 zero samples at 8000 Hz on one channel make exactly one second.
    for (std::string_view name : kWorldSounds)
        audio.AddClip(
            AudioClip::FromSamples(std::string(name), 8000, 1, std::vector<float>(8000, 0.0f)));
    InstallRender(world);
}

WorldSim::WorldSim(std::string_view fixture) {
    Prefs::OpenInMemory();
    sim_ = std::make_unique<SimWorld>(SimWorldOptions().Module(UseWorldModules));
    if (!fixture.empty()) Load(fixture);
}

WorldSim::~WorldSim() {
    // The world goes first, so components being torn down still find the store open.
    sim_.reset();
    Prefs::Close();
}

void WorldSim::Load(std::string_view fixture) {
    auto op = sim_->LoadSceneFile(std::string(fixture));
    // An operation can succeed and still list problems; both cases throw here.
    if (op->failed() || !op->problems().empty())
        throw std::runtime_error("loading " + std::string(fixture) + ": " + op->Report());
}

void WorldSim::Place(std::string_view path, Vec3 position) {
    Entity& e = Find(path);
    if (Rigidbody* body = e.Get<Rigidbody>())
        body->SetPosition(position);
    else
        e.transform().SetPosition(position);
}

std::string WorldSim::Logged() const {
    std::string out;
    for (const LogLine& line : sim_->log().Lines())
        if (line.level >= LogLevel::Warn) out += line.text + "\n";
    return out;
}

}  // namespace ridge::world_test
