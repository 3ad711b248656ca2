#pragma once
/// The OpenGL 3.3 core backend (through libepoxy). Create it once a context is current on the
/// calling thread; it draws every frame into an HDR target, applies each camera's post effects
/// and presents the result to the default framebuffer, where the user interface is drawn on top.

#include "engine/render/render_backend.h"

#include <memory>
#include <string>

namespace ridge {

/// The backend for the current OpenGL context; null with `error` when the context lacks
/// OpenGL 3.3 or a shader fails to build.
std::unique_ptr<RenderBackend> CreateGlBackend(std::string* error);

}  // namespace ridge
