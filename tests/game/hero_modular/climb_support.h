#pragma once
/// Helpers of the climbing, rag-doll and swimming tests: a HeroSim on a fixture with the
/// climbing and landing components at hand, a recorder of the words they raise, and the
/// player's grab key.

#include "game/hero_modular/hero_climb.h"
#include "game/hero_modular/hero_physic.h"
#include "tests/game/hero_modular/hero_sim.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace ridge::hero_test {

/// A hero on a fixture scene, with HeroClimb and HeroPhysic and the words they raise.
class ClimbSim : public HeroSim {
public:
    explicit ClimbSim(std::string_view scene = "hero_modular/climb_course.json") : HeroSim(scene) {
        climb_ = hero().entity().Get<HeroClimb>();
        phys_ = hero().entity().Get<HeroPhysic>();
        climb_->doClimbDel += [this](const std::string& w) { climbWords.push_back(w); };
        phys_->doPhysDel += [this](const std::string& w) { physWords.push_back(w); };
    }

    HeroClimb& climb() const { return *climb_; }
    HeroPhysic& phys() const { return *phys_; }

    /// Puts the hero at `at` facing +z (turned `yaw` degrees), at rest, and lets it settle.
    void Place(Vec3 at, float yaw = 0, int settleFrames = 3) {
        body().SetPosition(at);
        body().SetRotation(math::FromEuler(Vec3(0, yaw, 0)));
        body().SetVelocity(Vec3(0));
        Step(settleFrames);
    }
    /// One press of the grab key E (down for one frame).
    void PressE() {
        KeyDown(Key::E);
        Step(1);
        KeyUp(Key::E);
        Step(1);
    }
    /// Whether `word` was raised by the climbing side.
    bool Said(std::string_view word) const {
        return std::find(climbWords.begin(), climbWords.end(), word) != climbWords.end();
    }
    /// How often `word` was raised by the landing side.
    int PhysCount(std::string_view word) const {
        return static_cast<int>(std::count(physWords.begin(), physWords.end(), word));
    }
    /// The hero's position in the grabbed object's space (zero when nothing is held).
    Vec3 OnLedge() const {
        const Transform* t = climb_->curT.Get();
        return t ? t->InverseTransformPoint(hero().position()) : Vec3(0);
    }

    std::vector<std::string> climbWords;
    std::vector<std::string> physWords;

private:
    HeroClimb* climb_ = nullptr;
    HeroPhysic* phys_ = nullptr;
};

}  // namespace ridge::hero_test
