/*
 * Draws the user interface from ImGui's draw lists with one shader, one vertex array and two
 * buffers that are refilled for each list. Init has to succeed first, because ready_ gates both
 * Render and the destructor. Render brings the font texture up to date, sets its own blend,
 * scissor and viewport state, then walks lists and commands in order so later ones land on top.
 * The font texture's name is handed to ImGui as its atlas id, which is how a rebuilt atlas is
 * noticed.
 */
#include "engine/render/gl/gl_imgui.h"

#include <imgui.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstddef>

namespace ridge {
namespace {

// Attribute locations 0, 1 and 2 must match the glVertexAttribPointer calls in Init.
const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPos, 0.0, 1.0);
}
)";

// Untextured shapes take this path too: ImGui points their UVs at a white texel in the font atlas,
// so the product is just the vertex colour.
const char* const kFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUV); }
)";

}  // namespace

// Needs the GL context still current. Without a successful Init no GL names exist here, and font_
// stays 0 until the first upload.
ImGuiGlRenderer::~ImGuiGlRenderer() {
    if (!ready_) return;
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
    glDeleteVertexArrays(1, &vao_);
    if (font_) glDeleteTextures(1, &font_);
}

// The shader is built before any buffer is created, so a failed build returns with nothing to
// clean up.
bool ImGuiGlRenderer::Init(std::string* error) {
    if (!program_.Build("user interface", kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this element buffer binding, so it must happen while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    const GLsizei stride = sizeof(ImDrawVert);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Colours are four packed bytes; GL_TRUE normalises them, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    ready_ = true;
    if (ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.BackendRendererName = "ridge OpenGL 3.3";
        // Tells ImGui that VtxOffset is honoured, which lets one list exceed 65,536 vertices even
        // with 16-bit indices. Render keeps that promise through the base vertex of its draw call.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    }
    return true;
}

void ImGuiGlRenderer::UploadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    if (!pixels) return;
    // The same texture name is reused for a rebuilt atlas; only its storage is replaced.
    if (!font_) glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    fontWidth_ = w;
    fontHeight_ = h;
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_)));
}

void ImGuiGlRenderer::Render(const ImDrawData* data) {
    if (!ready_ || !data || !ImGui::GetCurrentContext()) return;
    ImGuiIO& io = ImGui::GetIO();
    // A rebuilt atlas (new fonts or sizes) has no texture of ours yet.
    if (!font_ ||
        io.Fonts->TexID != reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_)))
        UploadFonts();

    // Display size is in logical units: 1280 × 720 at scale 2 gives a 2560 × 1440 framebuffer. A
    // zero size, as with a minimised window, leaves before any GL state is changed.
    const int fbWidth = static_cast<int>(data->DisplaySize.x * data->FramebufferScale.x);
    const int fbHeight = static_cast<int>(data->DisplaySize.y * data->FramebufferScale.y);
    if (fbWidth <= 0 || fbHeight <= 0) return;

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha uses GL_ONE as its source factor so coverage accumulates: 0.5 over 0.5 gives 0.5 + 0.5
    // × 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);

    const float l = data->DisplayPos.x, r = data->DisplayPos.x + data->DisplaySize.x;
    const float t = data->DisplayPos.y, b = data->DisplayPos.y + data->DisplaySize.y;
    program_.Use();
    // Passing b as the bottom and t as the top flips the y axis, since ImGui's y grows downwards
    // and clip space's grows upwards.
    program_.Set("uProjection", glm::ortho(l, r, b, t, -1.0f, 1.0f));
    program_.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);

    const ImVec2 clipOff = data->DisplayPos;
    const ImVec2 scale = data->FramebufferScale;
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->VtxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) *
                         static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                // Draw callbacks are not used by our interface; a reset request needs nothing.
                continue;
            }
            // Clip rectangles are in ImGui's coordinates and become framebuffer pixels here: with
            // a display origin of 100 and scale 2, x = 150 maps to (150 - 100) × 2 = 100.
            const float x0 = (cmd.ClipRect.x - clipOff.x) * scale.x;
            const float y0 = (cmd.ClipRect.y - clipOff.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - clipOff.x) * scale.x;
            const float y1 = (cmd.ClipRect.w - clipOff.y) * scale.y;
            // An empty rectangle shows nothing, and glScissor rejects negative sizes.
            if (x1 <= x0 || y1 <= y0) continue;
            // OpenGL's scissor origin is the bottom-left corner.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
            // IdxOffset counts indices while GL wants bytes, so 300 becomes 600 with 16-bit
            // indices. VtxOffset is added to every index fetched.
            glDrawElementsBaseVertex(
                GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType,
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset) *
                                        sizeof(ImDrawIdx)),
                static_cast<GLint>(cmd.VtxOffset));
        }
    }
    glBindVertexArray(0);
    // Scissoring also limits glClear, so leaving it on would crop later clears. Depth testing and
    // culling stay disabled and the viewport stays changed; code drawing afterwards sets its own.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

}  // namespace ridge
