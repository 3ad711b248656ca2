#pragma once
/// `ridgeblade validate`: checks every scene and prefab of content/ and the build list.

#include <iosfwd>

namespace ridge {

/// Reads content/scenes/build.json, then builds every content/scenes/*.json and every
/// content/prefabs/**/*.json into a scratch world (under an inactive holder, so no component
/// code runs) and prints every problem, one per line, then a summary line. Returns the number
/// of problems. Every module's component types must be registered before the call.
int ValidateContent(std::ostream& out);

}  // namespace ridge
