#pragma once
// Shared fixtures of the animation tests: a small clip catalogue whose clips are easy to read
// back (the hips' yaw is 90 degrees times the clip's normalised time), a probe that receives
// animation events, and a world with the animation system installed.

#include "engine/anim/anim_types.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/humanoid.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ridge::anim_test {

// Every clip with the "ramp" pose turns the hips from yaw 0 at its start to yaw 90 at its end,
// so the posed hips show which clip time was sampled.
inline constexpr const char* kClips = R"({
  "poseSets": { "ramp": [ { "bone": "hips", "rotKeys": [[0, 0, 0, 0], [1, 0, 90, 0]] } ] },
  "clips": [
    { "name": "once", "length": 1, "wrapMode": "Once", "pose": ["ramp"] },
    { "name": "clamp", "length": 1, "wrapMode": "ClampForever", "pose": ["ramp"] },
    { "name": "loop", "length": 1, "wrapMode": "Loop",
      "pose": ["ramp", { "bone": "spine2", "rot": { "base": [0, 30, 0], "amp": [0, 0, 0] } }] },
    { "name": "ping", "length": 1, "wrapMode": "PingPong", "pose": ["ramp"] },
    { "name": "idle", "length": 2, "wrapMode": "Loop" },
    { "name": "walk", "length": 1, "wrapMode": "Loop",
      "rootMotion": { "velocity": [0, 0, 2], "turnRate": 0 } },
    { "name": "run", "length": 0.5, "wrapMode": "Loop",
      "rootMotion": { "velocity": [0, 0, 6], "turnRate": 0 } },
    { "name": "spin", "length": 1, "wrapMode": "Loop",
      "rootMotion": { "velocity": [0, 0, 0], "turnRate": 90 } },
    { "name": "fwd", "length": 1, "wrapMode": "Loop", "rootMotion": { "velocity": [0, 0, 1] } },
    { "name": "back", "length": 1, "wrapMode": "Loop", "rootMotion": { "velocity": [0, 0, -1] } },
    { "name": "left", "length": 1, "wrapMode": "Loop", "rootMotion": { "velocity": [-1, 0, 0] } },
    { "name": "right", "length": 1, "wrapMode": "Loop", "rootMotion": { "velocity": [1, 0, 0] } },
    { "name": "dash", "length": 1, "wrapMode": "Once", "rootMotion": { "velocity": [0, 0, 4] } },
    { "name": "beats", "length": 1, "wrapMode": "Loop",
      "events": [ { "time": 0, "method": "Beat", "int": 0 }, { "time": 0.5, "method": "Beat", "int": 1 },
                  { "time": 1, "method": "Beat", "int": 2 } ] },
    { "name": "marks", "length": 1, "wrapMode": "Loop",
      "events": [ { "time": 0.25, "method": "Beat", "int": 1 }, { "time": 0.75, "method": "Beat", "int": 3 } ] },
    { "name": "strike", "length": 1, "wrapMode": "Once",
      "events": [ { "time": 0.5, "method": "Hit", "float": 2.5 }, { "time": 1, "method": "Done" },
                  { "time": 0.25, "method": "Say", "string": "hah" } ] },
    { "name": "mute", "length": 1, "wrapMode": "Loop",
      "events": [ { "time": 0.5, "method": "NobodyListens" } ] }
  ]
})";

/// The fixture catalogue, parsed once per test.
inline std::shared_ptr<ClipCatalogue> TestCatalogue() {
    std::vector<std::string> errors;
    auto cat = ClipCatalogue::Parse(kClips, "test-clips.json", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return cat;
}

/// Records the animation events it receives, in order.
class EventProbe : public Behaviour {
public:
    std::vector<std::string> got;
    void Beat(int i) { got.push_back("Beat" + std::to_string(i)); }
    void Hit(float f) { got.push_back("Hit" + std::to_string(static_cast<int>(f * 10))); }
    void Say(std::string s) { got.push_back("Say:" + s); }
    void Done() { got.push_back("Done"); }
    static void Reflect(TypeInfo<EventProbe>& t) {
        t.method("Beat", &EventProbe::Beat)
            .method("Hit", &EventProbe::Hit)
            .method("Say", &EventProbe::Say)
            .method("Done", &EventProbe::Done);
    }
};

/// Yaw in degrees (-180..180) of a rotation that turns only about up.
inline float YawOf(Quat q) {
    const Vec3 f = q * math::kForward;
    return std::atan2(f.x, f.z) * math::kRad2Deg;
}

/// A world with the animation system on the fixture catalogue.
class AnimWorld : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAnimTypes();
        TypeRegistry::Register<EventProbe>("AnimTestEventProbe");
        system = &InstallAnimation(world, TestCatalogue());
    }
    /// A humanoid character with its hips bone at hand.
    Entity& Character(std::string name = "Hero") {
        Entity& e = BuildHumanoidRig(world, std::move(name));
        return e;
    }
    float HipsYaw(Entity& e) {
        return YawOf(e.Get<Skeleton>()->Bone(HumanBone::Hips)->localRotation());
    }

    World world;
    AnimationSystem* system = nullptr;
};

}  // namespace ridge::anim_test
