#pragma once
/// Trap animation loopers, each on an animated trap with a ClipPlayer on the same object.
///
/// At start `DT_01`, `DT_03`, `DT_04`, `DT_05`, `DT_07` and `DT_08` set their object's clip
/// player to loop: every clip it has started or set up so far, its default clip and the clips
/// they play themselves loop from then on. `DT_01` then plays "arm" and "trunk", `DT_05` plays
/// "blade2" and `DT_08` "blade_col3"; the others loop whatever clip the player starts with.
/// Each play is a full-weight play, so on the one-layer clip player the later of DT_01's two
/// clips is the one that stays.
///
/// `DT_06` has no start work: whenever a collider enters its trigger volume it plays the clip
/// "spikes" on the object tagged "spikes".

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace ridge {

class ClipPlayer;

/// The shared start work of the looping trap animations.
class TrapAnimationLoop : public Behaviour {
public:
    void OnStart() override;
    /// The clips played at start, in order.
    const std::vector<std::string_view>& clips() const { return clips_; }

protected:
    explicit TrapAnimationLoop(std::initializer_list<std::string_view> clips) : clips_(clips) {}

private:
    std::vector<std::string_view> clips_;
};

/// Loops "arm" and "trunk".
class DT_01 final : public TrapAnimationLoop {
public:
    DT_01() : TrapAnimationLoop({"arm", "trunk"}) {}
};
/// Loops the clip the player starts with.
class DT_03 final : public TrapAnimationLoop {
public:
    DT_03() : TrapAnimationLoop({}) {}
};
/// Loops the clip the player starts with.
class DT_04 final : public TrapAnimationLoop {
public:
    DT_04() : TrapAnimationLoop({}) {}
};
/// Loops "blade2".
class DT_05 final : public TrapAnimationLoop {
public:
    DT_05() : TrapAnimationLoop({"blade2"}) {}
};
/// Loops the clip the player starts with.
class DT_07 final : public TrapAnimationLoop {
public:
    DT_07() : TrapAnimationLoop({}) {}
};
/// Loops "blade_col3".
class DT_08 final : public TrapAnimationLoop {
public:
    DT_08() : TrapAnimationLoop({"blade_col3"}) {}
};

/// Plays "spikes" on the object tagged "spikes" whenever a collider enters its trigger volume.
class DT_06 final : public Behaviour {
public:
    static constexpr std::string_view kSpikesTag = "spikes";
    static constexpr std::string_view kSpikesClip = "spikes";

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ridge
