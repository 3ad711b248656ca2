/*
 * Polls a few fixed keys every frame to take screenshots or switch scenes. One process-wide flag
 * gates all three components, and each tests it before reading its keys, so they can stay in a
 * scene without effect while it is off.
 */
#include "game/flow/dev_tools.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/scene/scene_manager.h"
#include "game/flow/saved_keys.h"

#include <fmt/format.h>

namespace ridge {

namespace {
bool gDeveloperTools = false;
}  // namespace

namespace flow {
void SetDeveloperTools(bool on) { gDeveloperTools = on; }
bool DeveloperTools() { return gDeveloperTools; }
}  // namespace flow

void takeScreenShot::Reflect(TypeInfo<takeScreenShot>& t) {
    t.field("reset", &takeScreenShot::reset).field("resolution", &takeScreenShot::resolution);
}

void takeScreenShot::OnStart() {
    // The flag is tested here too, so a scene saved with `reset` on does not delete the number in
    // a player's game.
    if (reset && flow::DeveloperTools()) saved::Delete(keys::number);
}

void takeScreenShot::OnUpdate() {
    if (!flow::DeveloperTools() || !Input::KeyPressed(Key::G)) return;
    constexpr int kWidth = 1280, kHeight = 720;
    Device::SetResolution(kWidth, kHeight, false);
    resolution = fmt::format("{}X{}", kWidth, kHeight);
    // The number is stored with the saved keys and raised after each capture, so file names go on
    // counting in the next run, unlike the `counter` of `screenshots`.
    const int n = saved::Get(keys::number);
    Device::CaptureScreenshot(fmt::format("ScreenShot-{}-{}.png", resolution, n));
    saved::Set(keys::number, n + 1);
}

void screenshots::Reflect(TypeInfo<screenshots>& t) { t.field("counter", &screenshots::counter); }

void screenshots::OnUpdate() {
    if (!flow::DeveloperTools() || !Input::KeyPressed(Key::Space)) return;
    ++counter;
    Device::CaptureScreenshot(fmt::format("screen{}.png", counter));
}

void ReloadLvl::Reflect(TypeInfo<ReloadLvl>&) {}

void ReloadLvl::OnUpdate() {
    if (!flow::DeveloperTools()) return;
    SceneManager* scenes = world().System<SceneManager>();
    if (!scenes) return;
    // If both keys go down in the same frame, 0 wins and a single scene is loaded.
    if (Input::KeyPressed(Key::Digit0))
        scenes->LoadScene(0);
    else if (Input::KeyPressed(Key::Digit9))
        scenes->LoadScene(1);
}

}  // namespace ridge
