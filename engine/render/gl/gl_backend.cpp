#include "engine/render/gl/gl_backend.h"

#include "engine/core/log.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/gl/gl_util.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ridge {
namespace {

using gl::Program;
using gl::Target;

constexpr int kShadowSize = 2048;
/// Shadows cover the view up to this distance in metres.
constexpr float kShadowDistance = 45.0f;
/// Uploads not used for this many frames are freed.
constexpr std::uint64_t kEvictAfterFrames = 240;

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
};

struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
};

class GlBackend final : public RenderBackend {
public:
    ~GlBackend() override;
    bool Init(std::string* error);

    std::string_view Name() const override { return "OpenGL 3.3"; }
    bool Draws() const override { return true; }
    void BeginFrame(Vec2 screen) override;
    void DrawView(const ViewDesc& view, const FrameScene& scene) override;
    void EndFrame() override;
    bool ReadPixels(RgbaImage& out, std::string* error) override;
    std::uintptr_t TextureHandle(const Texture& texture) override;
    RenderCounters counters() const override { return last_; }

private:
    GpuMesh& Upload(const Mesh& mesh);
    GLuint Upload(const Texture& texture, bool srgb);
    void Evict();
    bool ShadowPass(const ViewDesc& view, const FrameScene& scene, const LightItem& sun,
                    Mat4& lightViewProj);
    void DrawItems(const ViewDesc& view, const FrameScene& scene, bool shadowOn,
                   const Mat4& lightViewProj);
    void DrawBillboards(const ViewDesc& view, const FrameScene& scene);
    void DrawLines(const ViewDesc& view, const FrameScene& scene);
    void ApplyPost(const ViewDesc& view);
    void FullScreen() {
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    Program lit_, depth_, particle_, line_, bright_, blur_, effect_, present_;
    Target scene_, ping_, bloomA_, bloomB_;
    GLuint shadowFbo_ = 0, shadowMap_ = 0;
    GLuint emptyVao_ = 0, dynVao_ = 0, dynVbo_ = 0, lineVao_ = 0, lineVbo_ = 0;
    GLuint white_ = 0, black_ = 0;
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_, uiTextures_;
    std::uint64_t frame_ = 0;
    int width_ = 1, height_ = 1;
    RenderCounters current_, last_;
    bool reportedTarget_ = false;
    bool ready_ = false;  // the context is new enough for everything below
};

/// Colours are written as they look on screen (sRGB); lighting works in linear light. Values
/// above 1 (glowing particles) keep their extra brightness linearly.
float ToLinear(float c) { return c <= 1.0f ? std::pow(std::max(c, 0.0f), 2.2f) : c; }
Color ToLinear(Color c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a}; }

GLuint MakeSolid(std::uint8_t v) {
    GLuint t = 0;
    const std::uint8_t px[4] = {v, v, v, 255};
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return t;
}

bool GlBackend::Init(std::string* error) {
    if (epoxy_gl_version() < 33) {
        if (error)
            *error = "the OpenGL context offers version " +
                     std::to_string(epoxy_gl_version() / 10) + "." +
                     std::to_string(epoxy_gl_version() % 10) + "; 3.3 core is needed";
        return false;
    }
    ready_ = true;
    namespace s = gl::shaders;
    if (!lit_.Build("lit", s::kLitVertex, s::kLitFragment, error) ||
        !depth_.Build("depth", s::kDepthVertex, s::kDepthFragment, error) ||
        !particle_.Build("particle", s::kParticleVertex, s::kParticleFragment, error) ||
        !line_.Build("line", s::kLineVertex, s::kLineFragment, error) ||
        !bright_.Build("bright", s::kScreenVertex, s::kBrightFragment, error) ||
        !blur_.Build("blur", s::kScreenVertex, s::kBlurFragment, error) ||
        !effect_.Build("effect", s::kScreenVertex, s::kEffectFragment, error) ||
        !present_.Build("present", s::kScreenVertex, s::kPresentFragment, error))
        return false;

    glGenVertexArrays(1, &emptyVao_);
    // Particles: position 3, uv 2, colour 4 floats.
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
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
    const GLsizei ls = 7 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, ls, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ls, reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    white_ = MakeSolid(255);
    black_ = MakeSolid(0);

    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the shadow map framebuffer is incomplete";
        return false;
    }
    const std::string glErrors = gl::TakeErrors();
    if (!glErrors.empty()) Log::Warn("render: OpenGL reported {} while starting", glErrors);
    return true;
}

GlBackend::~GlBackend() {
    if (!ready_) return;
    for (auto& [id, m] : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    for (auto* cache : {&textures_, &uiTextures_})
        for (auto& [id, t] : *cache)
            glDeleteTextures(1, &t.id);
    scene_.Release();
    ping_.Release();
    bloomA_.Release();
    bloomB_.Release();
    const GLuint textures[] = {shadowMap_, white_, black_};
    glDeleteTextures(3, textures);
    glDeleteFramebuffers(1, &shadowFbo_);
    const GLuint buffers[] = {dynVbo_, lineVbo_};
    glDeleteBuffers(2, buffers);
    const GLuint arrays[] = {emptyVao_, dynVao_, lineVao_};
    glDeleteVertexArrays(3, arrays);
}

GpuMesh& GlBackend::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.id()];
    g.lastUsed = frame_;
    if (g.vao && g.version == mesh.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        const GLsizei stride = 12 * sizeof(float);
        const int sizes[4] = {3, 3, 2, 4};
        std::size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offset * sizeof(float)));
            offset += static_cast<std::size_t>(sizes[a]);
        }
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    // Missing attributes read as defaults: normal up, uv 0, white.
    const auto& p = mesh.vertices();
    const bool hasN = mesh.normals().size() == p.size();
    const bool hasUV = mesh.uv().size() == p.size();
    const bool hasC = mesh.colors().size() == p.size();
    std::vector<float> data;
    data.reserve(p.size() * 12);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec3 n = hasN ? mesh.normals()[i] : Vec3(0, 1, 0);
        const Vec2 uv = hasUV ? mesh.uv()[i] : Vec2(0);
        // Vertex colours are written as they look on screen, like material colours.
        const Color c = hasC ? ToLinear(mesh.colors()[i]) : Color{};
        data.insert(data.end(),
                    {p[i].x, p[i].y, p[i].z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_DYNAMIC_DRAW);
    const auto& idx = mesh.triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_DYNAMIC_DRAW);
    g.indexCount = static_cast<GLsizei>(idx.size());
    g.version = mesh.version();
    glBindVertexArray(0);
    return g;
}

GLuint GlBackend::Upload(const Texture& texture, bool srgb) {
    GpuTexture& g = (srgb ? textures_ : uiTextures_)[texture.id()];
    g.lastUsed = frame_;
    if (g.id && g.version == texture.version()) return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    const RgbaImage& img = texture.image();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, img.width, img.height, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    const bool linear = texture.filter == TextureFilter::Linear;
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = texture.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.version = texture.version();
    return g.id;
}

std::uintptr_t GlBackend::TextureHandle(const Texture& texture) {
    return static_cast<std::uintptr_t>(Upload(texture, false));
}

void GlBackend::Evict() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            glDeleteVertexArrays(1, &it->second.vao);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto* cache : {&textures_, &uiTextures_}) {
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

void GlBackend::BeginFrame(Vec2 screen) {
    ++frame_;
    if (frame_ % 60 == 0) Evict();
    current_ = {};
    width_ = std::max(1, static_cast<int>(screen.x));
    height_ = std::max(1, static_cast<int>(screen.y));
    std::string error;
    if (!scene_.Ensure(width_, height_, GL_RGBA16F, true, &error) ||
        !ping_.Ensure(width_, height_, GL_RGBA16F, false, &error)) {
        if (!reportedTarget_) Log::Error("render: {}", error);
        reportedTarget_ = true;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool GlBackend::ShadowPass(const ViewDesc& view, const FrameScene& scene, const LightItem& sun,
                           Mat4& lightViewProj) {
    // The part of the view that gets shadows: from the near plane to kShadowDistance.
    const Mat4 inv = glm::inverse(view.projection * view.view);
    const float reach = std::min(view.farClip, kShadowDistance);
    const float t = view.orthographic
                        ? 1.0f
                        : (reach - view.nearClip) / std::max(view.farClip - view.nearClip, 1e-4f);
    Vec3 corners[8];
    int k = 0;
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            Vec4 n = inv * Vec4(x, y, -1, 1), f = inv * Vec4(x, y, 1, 1);
            const Vec3 nearP = Vec3(n) / n.w, farP = Vec3(f) / f.w;
            corners[k++] = nearP;
            corners[k++] = nearP + (farP - nearP) * math::Clamp01(t);
        }
    }
    Vec3 centre(0);
    for (const Vec3& c : corners)
        centre += c / 8.0f;
    float radius = 0;
    for (const Vec3& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    radius = std::max(radius, 1.0f);

    const Quat rot = math::LookRotation(sun.direction, math::kUp);
    const Mat4 lightView =
        glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::mat4_cast(glm::inverse(rot));
    // Snap the centre to whole shadow texels so the shadows do not crawl as the camera moves.
    Vec3 lc = Vec3(lightView * Vec4(centre, 1));
    const float texel = 2 * radius / kShadowSize;
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    const float behind = 60.0f;  // casters up to this far behind the volume (towards the sun)
    const Mat4 proj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                 -lc.z - radius - behind, -lc.z + radius);
    lightViewProj = proj * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    depth_.Set("uViewProj", lightViewProj);
    bool any = false;
    for (const MeshDraw& item : scene.items) {
        if (!item.castShadows || !item.mesh || !item.material) continue;
        if (item.material->blend != BlendMode::Opaque) continue;
        if (!(view.cullingMask & (1u << std::clamp(item.layer, 0, 31)))) continue;
        GpuMesh& g = Upload(*item.mesh);
        if (g.indexCount == 0) continue;
        depth_.Set("uModel", item.model);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++current_.drawCalls;
        any = true;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return any;
}

void GlBackend::DrawView(const ViewDesc& view, const FrameScene& scene) {
    if (!scene_.fbo) return;
    ++current_.views;
    const LightItem* sun = nullptr;
    for (const LightItem& l : scene.lights)
        if (l.type == LightType::Directional && l.shadows && l.intensity > 0) {
            sun = &l;
            break;
        }
    Mat4 lightViewProj(1.0f);
    const bool shadowOn = sun && ShadowPass(view, scene, *sun, lightViewProj);

    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    glDepthMask(GL_TRUE);
    if (view.clear == CameraClear::Color) {
        const Color bg = ToLinear(view.background);
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clear == CameraClear::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    DrawItems(view, scene, shadowOn, lightViewProj);
    DrawBillboards(view, scene);
    DrawLines(view, scene);
    if (view.post.bloom || view.post.desaturate) ApplyPost(view);
    glDisable(GL_SCISSOR_TEST);
}

void GlBackend::DrawItems(const ViewDesc& view, const FrameScene& scene, bool shadowOn,
                          const Mat4& lightViewProj) {
    namespace s = gl::shaders;
    lit_.Use();
    lit_.Set("uViewProj", view.projection * view.view);
    lit_.Set("uEye", view.eye);
    const Color ambient = ToLinear(scene.ambient);
    lit_.Set("uAmbient", Vec3(ambient.r, ambient.g, ambient.b));
    lit_.Set("uShadowViewProj", lightViewProj);
    lit_.Set("uShadowOn", shadowOn ? 1 : 0);
    lit_.Set("uShadowTexel", Vec2(1.0f / kShadowSize));
    lit_.Set("uTexture", 0);
    lit_.Set("uShadowMap", 1);

    // Directional lights: the shadow-casting one first. Point lights: the nearest ones.
    std::vector<const LightItem*> dirs, points;
    for (const LightItem& l : scene.lights)
        (l.type == LightType::Directional ? dirs : points).push_back(&l);
    std::stable_sort(dirs.begin(), dirs.end(), [](const LightItem* a, const LightItem* b) {
        return a->shadows > b->shadows;
    });
    std::stable_sort(points.begin(), points.end(), [&](const LightItem* a, const LightItem* b) {
        return glm::length(a->position - view.eye) - a->range <
               glm::length(b->position - view.eye) - b->range;
    });
    Vec3 dirDir[s::kMaxDirectionalLights], dirCol[s::kMaxDirectionalLights];
    const int dirCount = std::min<int>(static_cast<int>(dirs.size()), s::kMaxDirectionalLights);
    for (int i = 0; i < dirCount; ++i) {
        const LightItem& l = *dirs[static_cast<std::size_t>(i)];
        dirDir[i] = math::Normalized(l.direction);
        const Color c = ToLinear(l.color);
        dirCol[i] = Vec3(c.r, c.g, c.b) * l.intensity;
    }
    Vec3 ptPos[s::kMaxPointLights], ptCol[s::kMaxPointLights];
    float ptRange[s::kMaxPointLights];
    const int ptCount = std::min<int>(static_cast<int>(points.size()), s::kMaxPointLights);
    for (int i = 0; i < ptCount; ++i) {
        const LightItem& l = *points[static_cast<std::size_t>(i)];
        ptPos[i] = l.position;
        const Color c = ToLinear(l.color);
        ptCol[i] = Vec3(c.r, c.g, c.b) * l.intensity;
        ptRange[i] = l.range;
    }
    lit_.Set("uDirCount", dirCount);
    if (dirCount) {
        glUniform3fv(lit_.Loc("uDirDirection"), dirCount, &dirDir[0].x);
        glUniform3fv(lit_.Loc("uDirColor"), dirCount, &dirCol[0].x);
    }
    lit_.Set("uPointCount", ptCount);
    if (ptCount) {
        glUniform3fv(lit_.Loc("uPointPosition"), ptCount, &ptPos[0].x);
        glUniform3fv(lit_.Loc("uPointColor"), ptCount, &ptCol[0].x);
        glUniform1fv(lit_.Loc("uPointRange"), ptCount, ptRange);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // our triangles face where cross(b - a, c - a) points (see mesh.h)

    std::vector<std::uint32_t> opaque, blended;
    for (std::uint32_t i : view.visibleItems) {
        if (i >= scene.items.size()) continue;
        const MeshDraw& it = scene.items[i];
        if (!it.mesh || !it.material) continue;
        (it.material->blend == BlendMode::Opaque ? opaque : blended).push_back(i);
    }
    std::sort(blended.begin(), blended.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Vec3 pa = Vec3(scene.items[a].model[3]), pb = Vec3(scene.items[b].model[3]);
        return glm::dot(pa - view.eye, view.forward) > glm::dot(pb - view.eye, view.forward);
    });

    auto draw = [&](const MeshDraw& item) {
        const Material& m = *item.material;
        GpuMesh& g = Upload(*item.mesh);
        if (g.indexCount == 0) return;
        lit_.Set("uModel", item.model);
        lit_.Set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(item.model))));
        lit_.Set("uColor", ToLinear(m.color));
        lit_.Set("uEmission", Vec3(m.emission.r, m.emission.g, m.emission.b));
        lit_.Set("uUnlit", m.unlit ? 1 : 0);
        lit_.Set("uAlphaCutoff", m.alphaCutoff);
        lit_.Set("uSpecular", m.specular);
        lit_.Set("uUVScale", m.mainTextureScale);
        lit_.Set("uUVOffset", m.mainTextureOffset);
        lit_.Set("uReceiveShadows", item.receiveShadows ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, m.mainTexture ? Upload(*m.mainTexture, true) : white_);
        if (m.doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++current_.drawCalls;
        current_.triangles += g.indexCount / 3;
    };

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (std::uint32_t i : opaque)
        draw(scene.items[i]);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (std::uint32_t i : blended) {
        const MeshDraw& it = scene.items[i];
        if (it.material->blend == BlendMode::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        draw(it);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void GlBackend::DrawBillboards(const ViewDesc& view, const FrameScene& scene) {
    if (scene.billboards.empty()) return;
    const Vec3 right{view.view[0][0], view.view[1][0], view.view[2][0]};
    const Vec3 up{view.view[0][1], view.view[1][1], view.view[2][1]};
    particle_.Use();
    particle_.Set("uViewProj", view.projection * view.view);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    std::vector<float> v;
    for (int pass = 0; pass < 2; ++pass) {  // blended effects first, then additive ones
        for (const BillboardBatch& b : scene.billboards) {
            if (b.additive != (pass == 1)) continue;
            if (!(view.cullingMask & (1u << std::clamp(b.layer, 0, 31)))) continue;
            v.clear();
            v.reserve(b.quads.size() * 6 * 9);
            for (const Billboard& quad : b.quads) {
                Billboard q = quad;
                q.color = ToLinear(q.color);
                const Vec3 r = right * (q.size * 0.5f), u = up * (q.size * 0.5f);
                const Vec3 corner[4] = {q.position - r - u, q.position + r - u, q.position + r + u,
                                        q.position - r + u};
                const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int c : {0, 1, 2, 0, 2, 3}) {
                    const Vec3& p = corner[c];
                    v.insert(v.end(), {p.x, p.y, p.z, uv[c].x, uv[c].y, q.color.r, q.color.g,
                                       q.color.b, q.color.a});
                }
            }
            if (v.empty()) continue;
            glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)),
                         v.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size() / 9));
            ++current_.drawCalls;
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void GlBackend::DrawLines(const ViewDesc& view, const FrameScene& scene) {
    if (scene.lines.empty()) return;
    std::vector<float> v;
    v.reserve(scene.lines.size() * 14);
    for (DebugLine l : scene.lines) {
        l.color = ToLinear(l.color);
        v.insert(v.end(), {l.a.x, l.a.y, l.a.z, l.color.r, l.color.g, l.color.b, l.color.a});
        v.insert(v.end(), {l.b.x, l.b.y, l.b.z, l.color.r, l.color.g, l.color.b, l.color.a});
    }
    line_.Use();
    line_.Set("uViewProj", view.projection * view.view);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STREAM_DRAW);
    // Overlays show through walls.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 7));
    ++current_.drawCalls;
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

void GlBackend::ApplyPost(const ViewDesc& view) {
    std::string error;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    GLuint bloomTex = black_;
    if (view.post.bloom) {
        const int bw = std::max(1, width_ / 2), bh = std::max(1, height_ / 2);
        if (bloomA_.Ensure(bw, bh, GL_RGBA16F, false, &error) &&
            bloomB_.Ensure(bw, bh, GL_RGBA16F, false, &error)) {
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, bw, bh);
            glBindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
            bright_.Use();
            bright_.Set("uSource", 0);
            bright_.Set("uThreshold", view.post.bloomThreshold);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, scene_.color);
            FullScreen();
            blur_.Use();
            blur_.Set("uSource", 0);
            for (int pass = 0; pass < 3; ++pass) {
                const float spread = static_cast<float>(1 + pass);
                glBindFramebuffer(GL_FRAMEBUFFER, bloomB_.fbo);
                glBindTexture(GL_TEXTURE_2D, bloomA_.color);
                blur_.Set("uStep", Vec2(spread / static_cast<float>(bw), 0));
                FullScreen();
                glBindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
                glBindTexture(GL_TEXTURE_2D, bloomB_.color);
                blur_.Set("uStep", Vec2(0, spread / static_cast<float>(bh)));
                FullScreen();
            }
            bloomTex = bloomA_.color;
        } else if (!reportedTarget_) {
            Log::Error("render: bloom is off: {}", error);
            reportedTarget_ = true;
        }
    }
    // Combine into the spare target inside the view's rect, then copy the rect back.
    glBindFramebuffer(GL_FRAMEBUFFER, ping_.fbo);
    glViewport(0, 0, width_, height_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    effect_.Use();
    effect_.Set("uScene", 0);
    effect_.Set("uBloom", 1);
    effect_.Set("uBloomIntensity", view.post.bloom ? view.post.bloomIntensity : 0.0f);
    effect_.Set("uDesaturate",
                view.post.desaturate ? math::Clamp01(view.post.desaturateAmount) : 0.0f);
    effect_.Set("uTint", Vec3(view.post.desaturateTint.r, view.post.desaturateTint.g,
                              view.post.desaturateTint.b));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, bloomTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    FullScreen();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ping_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.fbo);
    glDisable(GL_SCISSOR_TEST);
    const int x1 = view.x + view.width, y1 = view.y + view.height;
    glBlitFramebuffer(view.x, view.y, x1, y1, view.x, view.y, x1, y1, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void GlBackend::EndFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (scene_.fbo) {
        present_.Use();
        present_.Set("uScene", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene_.color);
        FullScreen();
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    last_ = current_;
    const std::string errors = gl::TakeErrors();
    if (!errors.empty() && frame_ < 5) Log::Warn("render: OpenGL reported {}", errors);
}

bool GlBackend::ReadPixels(RgbaImage& out, std::string* error) {
    out = RgbaImage::Filled(width_, height_, 0, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    const std::string errors = gl::TakeErrors();
    if (!errors.empty()) {
        if (error) *error = "reading the screen failed (OpenGL " + errors + ")";
        return false;
    }
    out.FlipRows();
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;  // opaque picture
    return true;
}

}  // namespace

std::unique_ptr<RenderBackend> CreateGlBackend(std::string* error) {
    auto backend = std::make_unique<GlBackend>();
    if (!backend->Init(error)) return nullptr;
    return backend;
}

}  // namespace ridge
