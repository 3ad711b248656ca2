#pragma once
/// Keyboard and gamepad navigation of the user interface (engine/ui/ui_navigation.h) from the
/// devices, whoever pushed their events (the window, an `--input` script, a test):
///
///     arrow keys, d-pad, left stick     -> move the focus (held: again after 0.45 s, then
///                                          every 0.12 s of real time)
///     Enter, keypad Enter, Space, South -> submit (press the focused widget)
///     Escape, East                      -> back (press the screen's back button)
///
/// The same keys drive the game: the arrows walk the hero through the on-screen pad, Space
/// jumps, Escape pauses a level. They do not fight because navigation acts only where it finds
/// something to focus: a level's play controls are on-screen touch controls or buttons marked
/// not `navigable`, and they are hidden while a panel (pause, death, result) is up, which is
/// when navigation has the focus. Back presses only a button marked `cancel`; game code that
/// reads the back key itself checks EventSystem::BackUsed() first.

#include "engine/core/world.h"

namespace ridge {

/// Stick deflection (0..1) that counts as a push in a direction, and below which it is let go.
inline constexpr float kNavStickPush = 0.5f;
inline constexpr float kNavStickRelease = 0.3f;
/// Real seconds a held direction waits before it repeats, and between repeats.
inline constexpr double kNavRepeatDelay = 0.45;
inline constexpr double kNavRepeatPeriod = 0.12;

/// Connects the world's input system to its UI system's navigation (both installed when
/// missing). Once per world: a second call does nothing.
void InstallNavigationRouting(World& world);

}  // namespace ridge
