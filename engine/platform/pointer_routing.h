#pragma once
/// Pointer input for the user interface. Every mouse and touch event reaches the game through
/// the input system (the window pushes what SDL reports, an `--input` script pushes what it
/// replays); this routing hands the same events, as they take effect, to the UI event system.
/// So a scripted click presses a menu button exactly as a player's click does, and nothing else
/// feeds the user interface pointer events.
///
///     mouse move / left button down / up   -> UI pointer 0 (move, down, up)
///     finger down / move / up              -> UI pointers 1, 2, ... (the lowest free id)
///     focus lost                           -> every UI pointer cancelled (no click)
///
/// Input positions count y downwards from the top; the UI's count upwards from the bottom of
/// its screen.

#include "engine/core/world.h"

namespace ridge {

/// UI pointer id of the mouse; fingers get 1, 2, ...
inline constexpr int kUiMousePointer = 0;

/// Connects the world's input system to its UI system (both installed when missing). Once per
/// world: a second call does nothing.
void InstallPointerRouting(World& world);

}  // namespace ridge
