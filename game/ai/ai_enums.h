#pragma once
/// Enumerations shared by the enemy brain, its states and its triggers.

#include "engine/reflect/enum_names.h"

namespace ridge {

/// The one moment at which a target finder rebuilds its cached targets.
enum class CachePoint {
    /// Once, when its owner starts up.
    Awake,
    /// Whenever its owner's state is entered (or, for the brain, on every state change).
    StateChanged,
    /// Every evaluation (expensive: a scene-wide tag search each frame).
    EveryFrame,
};

/// How a distance trigger combines the answers for several targets.
enum class DistanceNegotiation {
    /// The trigger kind's own default.
    Default,
    /// True as soon as one target passes.
    Any,
    /// True only when every target passes.
    All,
};

/// Whether a state test asks for equality or its opposite.
enum class IsAndIsNot { Is, IsNot };

/// Which kind of animation a brain's animation table drives.
enum class AnimationType {
    /// Whatever the character has.
    Auto,
    /// An animation controller, by state names.
    AnimGraph,
    /// A clip player, by clip names.
    Legacy,
    /// Sprite-style animation (kept for data compatibility; nothing plays it).
    TwoD,
};

}  // namespace ridge

RIDGE_ENUM_NAMES(ridge::CachePoint, "Awake", "StateChanged", "EveryFrame");
RIDGE_ENUM_NAMES(ridge::DistanceNegotiation, "Default", "Any", "All");
RIDGE_ENUM_NAMES(ridge::IsAndIsNot, "Is", "IsNot");
RIDGE_ENUM_NAMES(ridge::AnimationType, "Auto", "AnimGraph", "Legacy", "TwoD");
