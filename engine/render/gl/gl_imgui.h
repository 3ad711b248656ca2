#pragma once
/// Draws Dear ImGui's draw data with OpenGL 3.3 core over the current framebuffer (the user
/// interface and the developer inspector on top of the 3D picture). Texture ids in the draw
/// commands are OpenGL texture names (RenderBackend::TextureHandle gives them for textures).

#include "engine/render/gl/gl_util.h"

#include <string>

struct ImDrawData;

namespace ridge {

class ImGuiGlRenderer {
public:
    ImGuiGlRenderer() = default;
    ~ImGuiGlRenderer();
    ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
    ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

    /// Builds the shader and buffers in the current context and marks the current ImGui
    /// context as drawn by us. False with `error`.
    bool Init(std::string* error);
    /// Draws `data` (ImGui::GetDrawData() after ImGui::Render()). Uploads the current ImGui
    /// context's font atlas first when it is new or was rebuilt.
    void Render(const ImDrawData* data);

private:
    void UploadFonts();

    gl::Program program_;
    GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, font_ = 0;
    int fontWidth_ = 0, fontHeight_ = 0;
    bool ready_ = false;
};

}  // namespace ridge
