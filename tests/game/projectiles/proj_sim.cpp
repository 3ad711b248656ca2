/*
 * Builds the world the projectile tests run in and drives it as a player would. Both constructors
 * go through MakeWorld, load a scene and step one frame, so a test starts with the scene's objects
 * already running. Arrow and Star then assemble shots from bare components, while Press and Swipe
 * feed touch events through the real input system. The settings store is opened and closed through
 * static calls, so fixtures should live one after another, not side by side.
 */
#include "tests/game/projectiles/proj_sim.h"

#include "engine/core/entity.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input_event.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_controls.h"
#include "engine/packages/camera_effects.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/graphic.h"
#include "game/flow/flow_types.h"
#include "game/hero_modular/hero_modular_types.h"
#include "game/hud/variable_manager.h"
#include "game/projectiles/move.h"
#include "game/projectiles/projectile_types.h"
#include "game/world/world_types.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ridge::proj_test {

// Exposes the method by name, so code that looks methods up by name can credit a star to the
// probe.
void StarProbe::Reflect(TypeInfo<StarProbe>& t) {
    t.method("hvezdaSestrelena", &StarProbe::hvezdaSestrelena);
}

// Prepares everything except the scene. The settings store opens before the world is built, and
// the module registers the component types that scenes refer to.
void ProjSim::MakeWorld(double fps) {
    Prefs::OpenInMemory();
    auto module = [](SimWorld& sim) {
        RegisterEngineTypes();
        RegisterFlowTypes();
        RegisterWorldTypes();
        RegisterHudTypes();
        RegisterHeroModularTypes();
        RegisterProjectileTypes();
        TypeRegistry::Register<StarProbe>("StarProbe");
        InstallEngine(sim.world(), {.headless = true});
    };
    sim_ = std::make_unique<SimWorld>(SimWorldOptions().FrameSeconds(1.0 / fps).Module(module));
}

ProjSim::ProjSim(std::string sceneName, double fps) {
    MakeWorld(fps);
    std::ifstream in(std::string(RIDGE_TEST_FIXTURE_DIR) + "/projectiles.json");
    std::stringstream text;
    text << in.rdbuf();
    auto op = sim_->LoadSceneText(text.str(), std::move(sceneName));
    // Reported problems count as failure here even when the load succeeds, so a broken range stops
    // the test at once instead of skewing its results. The content constructor below throws only
    // on a failed load.
    if (op->failed() || !op->problems().empty())
        throw std::runtime_error("loading the projectile range: " + op->Report());
    Step();
}

ProjSim::ProjSim(ContentTag, std::string_view name) {
    MakeWorld(60);
    auto op = sim_->LoadScene(name);
    if (op->failed())
        throw std::runtime_error("loading " + std::string(name) + ": " + op->Report());
    Step();
}

std::unique_ptr<ProjSim> ProjSim::ContentScene(std::string_view name) {
    // The constructor is private, so std::make_unique could not call it; the tag argument tells it
    // apart from the public one.
    return std::unique_ptr<ProjSim>(new ProjSim(ContentTag{}, name));
}

ProjSim::~ProjSim() {
    // The world goes first, so that components being torn down can still reach the settings store.
    sim_.reset();
    Prefs::Close();
}

move& ProjSim::Arrow(Vec3 at, Vec3 dir, float speed, bool enemy, float lead) {
    const Quat facing = math::LookRotation(dir);
    Entity& root = world().CreateEntity("ArrowRoot");
    // `dir` may have any length except zero, since it is normalised before the lead is applied. An
    // arrow at z 0.5 flying along +z with a lead of 60 gets its root at z 60.5.
    root.transform().SetPositionAndRotation(at + math::Normalized(dir) * lead, facing);
    Entity& arrow = world().CreateEntity("parent", &root.transform());
    arrow.tag = enemy ? "ArrowEnemy" : "Arrow";
    // Set after parenting, so the arrow stands at `at` in the world and not at its root, which is
    // `lead` metres ahead.
    arrow.transform().SetPositionAndRotation(at, facing);
    Rigidbody& body = arrow.Add<Rigidbody>();
    // A kinematic body is not pushed by forces, and as a trigger its box reports contacts without
    // a physical response, so the flight is left to `move`.
    body.isKinematic = true;
    body.useGravity = false;
    BoxCollider& box = arrow.Add<BoxCollider>();
    box.size = Vec3(0.04f, 0.04f, 0.7f);
    box.isTrigger = true;
    move& m = arrow.Add<move>();
    m.speed = speed;
    m.enemy = enemy;
    m.root = Ref<Transform>(&root.transform());
    return m;
}

move& ProjSim::Star(Vec3 at, float speed, bool cameraChance) {
    Entity& star = world().CreateEntity("hvezda");
    star.tag = "shurikenHozenej";
    star.transform().SetPosition(at);
    Rigidbody& body = star.Add<Rigidbody>();
    body.useGravity = false;
    SphereCollider& ball = star.Add<SphereCollider>();
    ball.radius = 0.1f;
    move& m = star.Add<move>();
    m.hvezdice = true;
    m.hracStrela = !cameraChance;
    m.speed = speed;
    // The spark model is taken from the loaded scene, so stars can be thrown only where an object
    // named "Spark" exists.
    m.impactEffect = Template::FromObject(Find("Spark"));
    return m;
}

void ProjSim::Press(std::string_view button) {
    auto* touch = world().System<TouchControlsSystem>();
    auto* input = world().System<InputSystem>();
    TouchControl* c = touch ? touch->Find(button) : nullptr;
    if (!c || !input) throw std::runtime_error("no touch button " + std::string(button));
    const Vec2 at = c->PixelRect(input->ScreenSize()).Center();
    // A new finger id for each gesture keeps it separate from earlier touches whose release may
    // still be queued.
    const std::int64_t finger = nextFinger_++;
    input->PushEvent(InputEvent::TouchDown(finger, at));
    Step();
    // The release is only queued; it takes effect on the caller's next step.
    input->PushEvent(InputEvent::TouchUp(finger, at));
}

void ProjSim::Swipe(float up) {
    auto* touch = world().System<TouchControlsSystem>();
    auto* input = world().System<InputSystem>();
    TouchControl* c = touch ? touch->Find("FreeLookTouchPad") : nullptr;
    if (!c || !input) throw std::runtime_error("no look pad");
    const Vec2 at = c->PixelRect(input->ScreenSize()).Center();
    const std::int64_t finger = nextFinger_++;
    input->PushEvent(InputEvent::TouchDown(finger, at));
    // The touch must be seen in one frame before it moves in the next, or there would be no start
    // point to measure the drag from.
    Step();
    // Screen y grows downward, so an upward swipe subtracts: with `up` 30 a finger at y 500 moves
    // to 470.
    input->PushEvent(InputEvent::TouchMove(finger, at - Vec2(0, up)));
    Step();
    input->PushEvent(InputEvent::TouchUp(finger, at - Vec2(0, up)));
}

bool ProjSim::MainCameraOn() { return Find("MainCamera").Get<Camera>()->enabled(); }
bool ProjSim::ProjectileCameraOn() { return Find("ProjectileCamera").Get<Camera>()->enabled(); }
bool ProjSim::CrossShown() { return Find("HUD/Cross").Get<Image>()->enabled(); }
bool ProjSim::BloomOn(std::string_view cameraObject) {
    return CameraEffectOn<BloomEffect>(Find(cameraObject));
}

// Returns an empty string when nothing reached warning level, which lets a test compare against ""
// and see the offending lines on failure.
std::string ProjSim::Logged() const {
    std::string out;
    for (const LogLine& line : sim_->log().Lines())
        if (line.level >= LogLevel::Warn) out += line.text + "\n";
    return out;
}

}  // namespace ridge::proj_test
