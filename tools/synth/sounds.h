#pragma once
// The game's sound set: every clip name the game plays and the recipe that makes it.

#include "dsp.h"

#include <functional>
#include <string>
#include <vector>

namespace synth {

/// One sound of the set: its clip name (the file is <name>.wav) and how to make it.
struct Recipe {
    std::string name;
    /// Makes the sound; mono sounds leave `right` empty.
    std::function<Stereo()> make;
};

/// Effects: footsteps, weapons, water, explosions, pickups, interface.
std::vector<Recipe> EffectRecipes();
/// Ambient loops and the menu music (all loop seamlessly).
std::vector<Recipe> LoopRecipes();

}  // namespace synth
