#pragma once
/// Penner's easing curves by name: each maps progress t in [0, 1] to an eased fraction, 0 at
/// t = 0 and 1 at t = 1 (the Back and Elastic curves overshoot in between).
///
/// Names: "linear", and "easeIn", "easeOut", "easeInOut" followed by one of Quad, Cubic, Quart,
/// Quint, Sine, Expo, Circ, Back, Elastic, Bounce ("easeInOutExpo", "easeOutQuad" ...).

#include <span>
#include <string_view>

namespace ridge {

/// An easing curve: eased fraction of progress t, for t in [0, 1].
using EaseFunction = float (*)(float t);

/// The curve with this name, or nullptr.
EaseFunction FindEase(std::string_view name);
/// Every curve name, "linear" first.
std::span<const std::string_view> EaseNames();
/// The named curve at t (clamped to [0, 1]); an unknown name eases linearly (FindEase tells
/// whether a name exists; the tween system reports unknown names).
float Ease(std::string_view name, float t);

}  // namespace ridge
