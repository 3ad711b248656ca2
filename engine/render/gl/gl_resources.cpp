// The OpenGL backend's resources: start-up, uploads of meshes and textures (with their
// mipmaps, filtering and tangents), the shadow map and the multisampled picture.
#include "engine/core/log.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/gl/gl_backend_impl.h"
#include "engine/render/gl/gl_shaders.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ridge::gl {

// Alpha passes through unconverted, because the sRGB curve applies to the colour channels only.
Color ToLinear(Color c) { return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a}; }

namespace {

// Makes a 1x1 opaque texture that the caller owns, and leaves it bound. The nearest filters are
// needed: the default minifying filter expects mipmaps, and a texture with level 0 alone would
// then be incomplete and sample as black.
GLuint MakeSolid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    GLuint t = 0;
    const std::uint8_t px[4] = {r, g, b, 255};
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
}

/// The lit fragment shader with the variant's #define lines.
std::string LitFragment(bool simple) {
    // GLSL wants #version ahead of everything else, so the define goes between it and the shared
    // body. The body must therefore carry no #version line of its own.
    return std::string("#version 330 core\n") + (simple ? "#define SIMPLE 1\n" : "") +
           shaders::kLitFragment;
}

/// One vertex as the lit and shadow shaders read it.
struct GpuVertex {
    // The fields from pos to tangent are 16 floats in a row, and Upload fills them with one
    // memcpy, so their order must match the array built there.
    float pos[3];
    float normal[3];
    float uv[2];
    float color[4];
    float tangent[4];
    float weights[4];
    std::uint16_t bones[4];
};
// 20 floats take 80 bytes and four 16-bit bone indices take 8, so there is no padding. The size is
// also the stride of the vertex attributes.
static_assert(sizeof(GpuVertex) == 88);

// glTexParameterf name of anisotropic filtering (core since 4.6, an extension before).
constexpr GLenum kMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxAnisotropyLimit = 0x84FF;

}  // namespace

bool GlBackend::Init(std::string* error) {
    // The version is ten times the major number plus the minor one: a 3.2 context gives 32, is
    // refused, and is reported as "3.2".
    if (epoxy_gl_version() < 33) {
        if (error)
            *error = "the OpenGL context offers version " +
                     std::to_string(epoxy_gl_version() / 10) + "." +
                     std::to_string(epoxy_gl_version() % 10) + "; 3.3 core is needed";
        return false;
    }
    // Set before the shaders are built, so that the destructor still cleans up when a later step
    // fails. A context that is too old leaves it false, and the destructor then makes no OpenGL
    // calls.
    ready_ = true;
    namespace s = shaders;
    // Named strings keep the text alive while Build reads it through c_str().
    const std::string full = LitFragment(false), simple = LitFragment(true);
    // The chain stops at the first program that fails, so `error` is left as that build set it.
    if (!lit_.Build("lit", s::kLitVertex, full.c_str(), error) ||
        !litSimple_.Build("lit (simple)", s::kLitVertex, simple.c_str(), error) ||
        !depth_.Build("depth", s::kDepthVertex, s::kDepthFragment, error) ||
        !particle_.Build("particle", s::kParticleVertex, s::kParticleFragment, error) ||
        !line_.Build("line", s::kLineVertex, s::kLineFragment, error) ||
        !bright_.Build("bright", s::kScreenVertex, s::kBrightFragment, error) ||
        !blur_.Build("blur", s::kScreenVertex, s::kBlurFragment, error) ||
        !effect_.Build("effect", s::kScreenVertex, s::kEffectFragment, error) ||
        !present_.Build("present", s::kScreenVertex, s::kPresentFragment, error))
        return false;

    // The core profile refuses to draw without a bound vertex array, even when no attributes are
    // read. FullScreen binds this empty one for its three vertices.
    glGenVertexArrays(1, &emptyVao_);
    // Particles: position 3, uv 2, colour 4 floats.
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glBindVertexArray(dynVao_);
    // Each glVertexAttribPointer call records the buffer bound at that moment, so dynVbo_ must be
    // bound before the attributes are described.
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    // A particle vertex is 36 bytes, with uv at byte 12 and colour at byte 20. Code that fills
    // dynVbo_ must write this layout.
    const GLsizei ps = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(5 * sizeof(float)));
    // Lines: position 3, colour 4 floats.
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    // A line vertex is 28 bytes, with colour at byte 12.
    const GLsizei ls = 7 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ls, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ls, reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    white_ = MakeSolid(255, 255, 255);
    black_ = MakeSolid(0, 0, 0);
    // With the usual c * 2 - 1 decoding this is about (0.004, 0.004, 1), a normal pointing
    // straight out of the surface.
    flatNormal_ = MakeSolid(128, 128, 255);

    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    // At least 1, so that the range given to std::clamp in ApplySettings is never reversed.
    maxSamples_ = std::max(1, static_cast<int>(samples));
    if (epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic")) {
        // Stays 1 if the query writes nothing. A maxAnisotropy_ of 1 also keeps both Upload paths
        // from setting the anisotropy parameter.
        GLfloat limit = 1;
        glGetFloatv(kMaxAnisotropyLimit, &limit);
        maxAnisotropy_ = std::max(1.0f, static_cast<float>(limit));
    }
    gl::TakeErrors();  // a driver without the queries above reports it here; that is fine

    // The framebuffer has to exist first, because EnsureShadowMap attaches the new depth texture
    // to it.
    glGenFramebuffers(1, &shadowFbo_);
    if (!EnsureShadowMap(settings_.shadowMapSize)) {
        if (error) *error = "the shadow map framebuffer is incomplete";
        return false;
    }
    const std::string glErrors = gl::TakeErrors();
    // Errors found here are only logged; start-up still succeeds.
    if (!glErrors.empty()) Log::Warn("render: OpenGL reported {} while starting", glErrors);
    return true;
}

bool GlBackend::EnsureShadowMap(int size) {
    size = std::clamp(size, 256, 8192);
    // The clamped size is compared, so a steady request for 100 texels keeps matching the 256 map
    // instead of rebuilding it at each call.
    if (shadowMap_ && size == shadowSize_) return true;
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison instead of the depth: 1 where the
    // reference is less than or equal to the stored value. With linear filtering, drivers commonly
    // blend several such results, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    // Resizing makes a new texture, so it must be attached again each time.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // There is no colour attachment, so drawing and reading colour are turned off before the
    // completeness check, which could otherwise fail.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Leaves the default framebuffer bound, so a caller drawing elsewhere must bind its own target
    // afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    shadowSize_ = size;
    return status == GL_FRAMEBUFFER_COMPLETE;
}

void GlBackend::ApplySettings(const RenderSettings& settings) {
    // Anisotropy is not applied here: Upload reads it from settings_ and updates each texture when
    // it is next used.
    settings_ = settings;
    if (!EnsureShadowMap(settings.shadowMapSize) && !reportedTarget_) {
        Log::Error("render: a shadow map of {} texels is incomplete", settings.shadowMapSize);
        reportedTarget_ = true;
    }
    // With a driver limit of 4, a request for 8 gives 4, and a request for 0 gives 1, which means
    // no multisampling.
    samples_ = std::clamp(settings.msaaSamples, 1, maxSamples_);
    if (samples_ > 1) {
        std::string error;
        // The picture is sized from width_ and height_, so they must already hold this frame's
        // size.
        if (!msaa_.Ensure(width_, height_, samples_, GL_RGBA16F, &error)) {
            if (!reportedMsaa_)
                Log::Warn("render: multisampling is off ({})", error);
            reportedMsaa_ = true;
            // With one sample DrawFbo picks the single-sample framebuffer, so drawing goes on
            // without multisampling. The attempt is repeated at the next call, but the warning is
            // logged once.
            samples_ = 1;
        }
    } else if (msaa_.fbo) {
        msaa_.Release();
    }
}

GlBackend::~GlBackend() {
    // The context must still be current here. Names that were never created are 0, which the
    // glDelete calls ignore, so this also works after an Init that stopped halfway.
    if (!ready_) return;
    for (auto& [id, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (auto* cache : {&textures_, &linearTextures_})
        for (auto& [id, t] : *cache)
            glDeleteTextures(1, &t.id);
    scene_.Release();
    ping_.Release();
    bloomA_.Release();
    bloomB_.Release();
    msaa_.Release();
    const GLuint textures[] = {shadowMap_, white_, black_, flatNormal_};
    glDeleteTextures(4, textures);
    glDeleteFramebuffers(1, &shadowFbo_);
    const GLuint buffers[] = {dynVbo_, lineVbo_};
    glDeleteBuffers(2, buffers);
    const GLuint arrays[] = {emptyVao_, dynVao_, lineVao_};
    glDeleteVertexArrays(3, arrays);
}

GpuMesh& GlBackend::Upload(const Mesh& mesh) {
    // The reference returned stays valid while later uploads grow the map, because unordered_map
    // does not move its elements; it ends when Evict erases the entry.
    GpuMesh& g = meshes_[mesh.id()];
    g.lastUsed = frame_;
    // A new entry has no vertex array yet, so it is filled even if the mesh's version equals the
    // default 0.
    if (g.vao && g.version == mesh.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The vertex array remembers the index buffer binding, so this must happen while g.vao is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        const GLsizei stride = sizeof(GpuVertex);
        const struct {
            GLint size;
            std::size_t offset;
        } floats[] = {{3, offsetof(GpuVertex, pos)},     {3, offsetof(GpuVertex, normal)},
                      {2, offsetof(GpuVertex, uv)},      {4, offsetof(GpuVertex, color)},
                      {4, offsetof(GpuVertex, tangent)}, {4, offsetof(GpuVertex, weights)}};
        // The position in the table is the attribute location, 0 for pos up to 5 for weights, and
        // must agree with the vertex shaders' inputs.
        for (GLuint a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, floats[a].size, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(floats[a].offset));
        }
        glEnableVertexAttribArray(6);
        // The integer form hands bone indices to the shader as integers; glVertexAttribPointer
        // would turn them into floats.
        glVertexAttribIPointer(6, 4, GL_UNSIGNED_SHORT, stride,
                               reinterpret_cast<void*>(offsetof(GpuVertex, bones)));
    } else {
        glBindVertexArray(g.vao);
        // Binding the vertex array brings back the index buffer but not GL_ARRAY_BUFFER, so the
        // vertex buffer is bound by hand before the new data goes in.
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    // Missing attributes read as defaults: normal up, uv 0, white, one bone.
    const auto& p = mesh.vertices();
    // An attribute counts only with exactly one entry per vertex; a list of any other length is
    // ignored as a whole, which keeps the indexing below in range.
    const bool hasN = mesh.normals().size() == p.size();
    const bool hasUV = mesh.uv().size() == p.size();
    const bool hasC = mesh.colors().size() == p.size();
    const bool skinned = mesh.IsSkinned();
    // Tangents are worked out once per mesh version, here, as the mesh is uploaded.
    const std::vector<Vec4> tangents = hasUV ? ComputeTangents(mesh) : std::vector<Vec4>();
    std::vector<GpuVertex> data(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        GpuVertex& v = data[i];
        const Vec3 n = hasN ? mesh.normals()[i] : Vec3(0, 1, 0);
        const Vec2 uv = hasUV ? mesh.uv()[i] : Vec2(0);
        // Vertex colours are written as they look on screen, like material colours.
        const Color c = hasC ? ToLinear(mesh.colors()[i]) : Color{};
        const Vec4 t = hasUV ? tangents[i] : Vec4(1, 0, 0, 1);
        const float f[16] = {p[i].x, p[i].y, p[i].z, n.x, n.y, n.z, uv.x, uv.y,
                             c.r,    c.g,    c.b,    c.a, t.x, t.y, t.z, t.w};
        std::memcpy(&v, f, sizeof(f));
        const BoneWeights w = skinned ? mesh.boneWeights()[i] : BoneWeights{};
        for (int k = 0; k < 4; ++k) {
            v.weights[k] = w.weights[static_cast<std::size_t>(k)];
            v.bones[k] = w.bones[static_cast<std::size_t>(k)];
        }
    }
    // glBufferData replaces the whole storage, so a new version may have more or fewer vertices.
    // The attribute setup stays valid because the buffer name is the same.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(GpuVertex)),
                 data.data(), GL_DYNAMIC_DRAW);
    const auto& idx = mesh.triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_DYNAMIC_DRAW);
    g.indexCount = static_cast<GLsizei>(idx.size());
    g.version = mesh.version();
    // Unbinding keeps a later index buffer binding from changing this mesh's vertex array.
    glBindVertexArray(0);
    return g;
}

GLuint GlBackend::Upload(const Texture& texture, bool srgb) {
    // The two caches are separate because the internal format differs: a texture used both as
    // colour and as plain data gets two uploads, each with its own version and age.
    GpuTexture& g = (srgb ? textures_ : linearTextures_)[texture.id()];
    g.lastUsed = frame_;
    const bool linear = texture.filter == TextureFilter::Linear;
    // With a driver limit of 8, a setting of 16 becomes 8 and a setting of 0 becomes 1. Textures
    // without linear filtering stay at 1.
    const float aniso =
        linear ? std::clamp(settings_.anisotropy, 1.0f, maxAnisotropy_) : 1.0f;
    if (g.id && g.version == texture.version()) {
        // A changed setting touches only the sampling parameter; the pixels are not sent again.
        if (g.anisotropy != aniso && maxAnisotropy_ > 1) {
            glBindTexture(GL_TEXTURE_2D, g.id);
            glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, aniso);
            g.anisotropy = aniso;
        }
        return g.id;
    }
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    const RgbaImage& img = texture.image();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The sRGB format makes the hardware decode colour to linear light on sampling, while alpha
    // stays as stored.
    glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, img.width, img.height, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // Mipmaps are built from level 0, so this follows the pixel upload. Both minifying filters
    // below read them.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (maxAnisotropy_ > 1) glTexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, aniso);
    g.anisotropy = aniso;
    g.version = texture.version();
    return g.id;
}

std::uintptr_t GlBackend::TextureHandle(const Texture& texture) {
    // Asking for the handle also marks the texture as used. A caller should ask again each frame,
    // since a handle kept without asking is deleted once Evict finds it idle too long.
    return static_cast<std::uintptr_t>(Upload(texture, false));
}

void GlBackend::Evict() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A mesh last used in frame 10 survives frame 250, a gap of 240, and can be freed from
        // frame 251. Drawing it later uploads it afresh.
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            glDeleteVertexArrays(1, &it->second.vao);
            // erase returns the next element, so the iterator advances by hand only in the other
            // branch.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto* cache : {&textures_, &linearTextures_}) {
        for (auto it = cache->begin(); it != cache->end();) {
            if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
                glDeleteTextures(1, &it->second.id);
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace ridge::gl

namespace ridge {

std::unique_ptr<RenderBackend> CreateGlBackend(std::string* error) {
    auto backend = std::make_unique<gl::GlBackend>();
    // On failure the backend is destroyed on return, which frees whatever Init had created.
    if (!backend->Init(error)) return nullptr;
    return backend;
}

}  // namespace ridge
