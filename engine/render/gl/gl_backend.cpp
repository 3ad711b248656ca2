// The OpenGL backend's frame: the sun's shadow map, each view's lit items (skinned on the GPU),
// particles, overlay lines and post effects, drawn into an HDR picture (multisampled when the
// settings ask for it) that is presented with the sRGB curve.
#include "engine/core/log.h"
#include "engine/render/gl/gl_backend_impl.h"
#include "engine/render/gl/gl_shaders.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace ridge::gl {

// Must run before the frame's DrawView calls: it resets the counters, sizes the targets and clears
// the picture the views are drawn over. A target that cannot be made is logged once, not on every
// frame.
void GlBackend::BeginFrame(Vec2 screen) {
    ++frame_;
    if (frame_ % 60 == 0) Evict();
    current_ = {};
    // A zero-sized window still gives a 1 x 1 target, which keeps later divisions by the width and
    // height valid.
    width_ = std::max(1, static_cast<int>(screen.x));
    height_ = std::max(1, static_cast<int>(screen.y));
    // Makes the first DrawView of this frame apply the settings again.
    settingsApplied_ = false;
    std::string error;
    if (!scene_.Ensure(width_, height_, GL_RGBA16F, true, &error) ||
        !ping_.Ensure(width_, height_, GL_RGBA16F, false, &error)) {
        if (!reportedTarget_) Log::Error("render: {}", error);
        reportedTarget_ = true;
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    // glClear obeys the scissor box and the depth mask, so both are reset first; otherwise state
    // left by an earlier pass could limit the clear.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Fits an orthographic light projection around the shadowed part of the view and draws the
// casters' depth into the shadow map. Returns false when nothing was drawn, and DrawView then
// shades without shadows. It leaves its own framebuffer, viewport and depth state set, so the
// caller has to set them again.
bool GlBackend::ShadowPass(const ViewDesc& view, const FrameScene& scene, const LightItem& sun,
                           Mat4& lightViewProj) {
    // The part of the view that gets shadows: from the near plane to kShadowDistance.
    const Mat4 inv = glm::inverse(view.projection * view.view);
    const float reach = std::min(view.farClip, kShadowDistance);
    // Fraction of the way from the near to the far plane at which shadows end. With near 1, far
    // 101 and reach 51 it is 50 / 100 = 0.5. An orthographic view is covered over its full depth.
    const float t = view.orthographic
                        ? 1.0f
                        : (reach - view.nearClip) / std::max(view.farClip - view.nearClip, 1e-4f);
    Vec3 corners[8];
    int k = 0;
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            // Clip depths -1 and 1 are the near and far planes; dividing by w undoes the
            // perspective. Each pair gives one edge of the view volume, which is then cut at t.
            Vec4 n = inv * Vec4(x, y, -1, 1), f = inv * Vec4(x, y, 1, 1);
            const Vec3 nearP = Vec3(n) / n.w, farP = Vec3(f) / f.w;
            corners[k++] = nearP;
            corners[k++] = nearP + (farP - nearP) * math::Clamp01(t);
        }
    }
    // The box is sized from a sphere around the corners, not from the corners themselves. The
    // sphere keeps its radius when the camera only turns, so the size of a shadow texel stays the
    // same and the snapping below works.
    Vec3 centre(0);
    for (const Vec3& c : corners)
        centre += c / 8.0f;
    float radius = 0;
    for (const Vec3& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    // Keeps the box, and with it the texel size, from shrinking towards zero for a tiny view.
    radius = std::max(radius, 1.0f);

    const Quat rot = math::LookRotation(sun.direction, math::kUp);
    // LookRotation points +z along the light, while OpenGL looks down -z, so z is flipped after
    // the inverse rotation. There is no translation: the light's place comes in through the bounds
    // given to glm::ortho.
    const Mat4 lightView =
        glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::mat4_cast(glm::inverse(rot));
    // Snap the centre to whole shadow texels so the shadows do not crawl as the camera moves.
    Vec3 lc = Vec3(lightView * Vec4(centre, 1));
    // World size of one shadow texel. With radius 50 and a 2048 map it is 100 / 2048, about 0.0488
    // m, and a centre at x = 10.03 snaps down to 205 texels, about 10.01.
    const float texel = 2 * radius / static_cast<float>(shadowSize_);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    const float behind = 60.0f;  // casters up to this far behind the volume (towards the sun)
    // Points ahead of the light have negative z, so distances along it are -z. With lc.z = -100
    // and radius 50 the range is 100 - 50 - 60 = -10 to 150; an orthographic near plane may be
    // negative.
    const Mat4 proj = glm::ortho(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                 -lc.z - radius - behind, -lc.z + radius);
    lightViewProj = proj * lightView;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of a surface cast, so open or thin meshes leave no holes in their shadow.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Pushes the stored depth slightly away from the light, so lit surfaces do not shadow
    // themselves through rounding. Turned off again after the loop, as later passes need true
    // depths.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depth_.Use();
    depth_.Set("uViewProj", lightViewProj);
    bool any = false;
    // Goes through all items rather than view.visibleItems, because an object outside the view can
    // still throw a shadow into it.
    for (const MeshDraw& item : scene.items) {
        if (!item.castShadows || !item.mesh || !item.material) continue;
        // This pass passes no colour or alpha to its shader, so a see-through material would cast
        // a solid shadow.
        if (item.material->blend != BlendMode::Opaque) continue;
        // The clamp keeps the shift within 32 bits, where a larger or negative count would be
        // undefined. A layer of 40 is treated as 31.
        if (!(view.cullingMask & (1u << std::clamp(item.layer, 0, 31)))) continue;
        GpuMesh& g = Upload(*item.mesh);
        if (g.indexCount == 0) continue;
        depth_.Set("uModel", item.model);
        SetJoints(depth_, item);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++current_.drawCalls;
        any = true;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    return any;
}

// Draws one camera's picture in a fixed order: shadow map, clear, items, particles, lines,
// resolve, post effects. Later views of the frame draw over the result, so each step keeps to the
// view's rect. Does nothing when there is no scene target.
void GlBackend::DrawView(const ViewDesc& view, const FrameScene& scene) {
    if (!scene_.fbo) return;
    if (!settingsApplied_) {
        // The frame's settings arrive with its first view.
        ApplySettings(scene.settings);
        settingsApplied_ = true;
        // BeginFrame cleared only scene_, as the sample count is known only after the settings are
        // applied. The multisampled target is therefore cleared here, once per frame and over its
        // whole area.
        if (samples_ > 1) {
            glBindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo);
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, width_, height_);
            glClearColor(0, 0, 0, 1);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }
    ++current_.views;
    const LightItem* sun = nullptr;
    // There is one shadow map, so the search stops at the first directional light that casts
    // shadows and is lit.
    for (const LightItem& l : scene.lights)
        if (l.type == LightType::Directional && l.shadows && l.intensity > 0) {
            sun = &l;
            break;
        }
    Mat4 lightViewProj(1.0f);
    const bool shadowOn = sun && ShadowPass(view, scene, *sun, lightViewProj);

    // ShadowPass may have bound its own framebuffer and viewport, so both are set after it.
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    // The viewport does not limit glClear; the scissor box does. Without it, clearing one camera's
    // rect would wipe the other cameras' pictures.
    glScissor(view.x, view.y, view.width, view.height);
    glDepthMask(GL_TRUE);
    if (view.clear == CameraClear::Color) {
        // The target holds linear light and the sRGB curve is applied on presenting, so colours
        // are converted before they are written.
        const Color bg = ToLinear(view.background);
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (view.clear == CameraClear::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // Items go first because the opaque ones fill the depth buffer that the particles are tested
    // against. Lines come last, on top of both.
    DrawItems(view, scene, shadowOn, lightViewProj);
    DrawBillboards(view, scene);
    DrawLines(view, scene);
    // Post effects and EndFrame sample scene_.color, so the multisampled picture has to be
    // resolved into it first.
    if (samples_ > 1) Resolve(view, false);
    // The edge filter only applies without multisampling, which already smooths edges.
    if (view.post.bloom || view.post.desaturate || (samples_ == 1 && settings_.edgeFilter)) {
        ApplyPost(view);
        // Later views drawing over this one start from the finished picture.
        if (samples_ > 1) Resolve(view, true);
    }
    glDisable(GL_SCISSOR_TEST);
}

// Copies the colour of the view's rect from msaa_ to scene_, or the other way when `back` is set.
// Depth is not copied, so the multisampled target keeps its own. Ends with DrawFbo() bound and the
// scissor test on, as DrawView expects.
void GlBackend::Resolve(const ViewDesc& view, bool back) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back ? scene_.fbo : msaa_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, back ? msaa_.fbo : scene_.fbo);
    const int x1 = view.x + view.width, y1 = view.y + view.height;
    // Source and destination rects are equal, as a multisample resolve requires, so nothing is
    // scaled.
    glBlitFramebuffer(view.x, view.y, x1, y1, view.x, view.y, x1, y1, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo());
    glEnable(GL_SCISSOR_TEST);
}

// Sends the item's joint matrices, dropping those past kMaxJoints. The count is sent even when it
// is 0: uniforms keep their value between draws, and an unskinned mesh would otherwise be posed
// with the previous item's joints.
void GlBackend::SetJoints(Program& program, const MeshDraw& item) {
    const auto count = static_cast<GLsizei>(
        std::min<std::size_t>(item.joints.size(), static_cast<std::size_t>(shaders::kMaxJoints)));
    program.Set("uJointCount", static_cast<int>(count));
    if (count > 0)
        glUniformMatrix4fv(program.Loc("uJoints"), count, GL_FALSE, glm::value_ptr(item.joints[0]));
}

// Sets the per-view uniforms and lights once, then draws opaque items followed by blended ones,
// farthest first. The items come from view.visibleItems, so culling is already done.
void GlBackend::DrawItems(const ViewDesc& view, const FrameScene& scene, bool shadowOn,
                          const Mat4& lightViewProj) {
    namespace s = gl::shaders;
    const bool full = settings_.fullShading;
    Program& lit = full ? lit_ : litSimple_;
    lit.Use();
    lit.Set("uViewProj", view.projection * view.view);
    lit.Set("uEye", view.eye);
    const Color ambient = ToLinear(scene.ambient);
    lit.Set("uAmbient", Vec3(ambient.r, ambient.g, ambient.b));
    const Color ground = ToLinear(scene.groundAmbient);
    lit.Set("uGroundAmbient", Vec3(ground.r, ground.g, ground.b));
    lit.Set("uShadowViewProj", lightViewProj);
    lit.Set("uShadowOn", shadowOn ? 1 : 0);
    lit.Set("uShadowTexel", Vec2(1.0f / static_cast<float>(shadowSize_)));
    // These unit numbers must match the glActiveTexture calls below: 0 main texture, 1 shadow map,
    // 2 normal map, 3 roughness map.
    lit.Set("uTexture", 0);
    lit.Set("uShadowMap", 1);
    lit.Set("uNormalMap", 2);
    lit.Set("uRoughnessMap", 3);

    // Directional lights: the shadow-casting one first. Point lights: the nearest ones.
    std::vector<const LightItem*> dirs, points;
    for (const LightItem& l : scene.lights)
        (l.type == LightType::Directional ? dirs : points).push_back(&l);
    // True sorts before false and the sort is stable: lights A, B, C where only B casts shadows
    // become B, A, C. Being first also keeps B when the list is cut to kMaxDirectionalLights.
    std::stable_sort(dirs.begin(), dirs.end(), [](const LightItem* a, const LightItem* b) {
        return a->shadows > b->shadows;
    });
    // Orders by distance to the edge of the light's range, not to its centre. A light 20 m away
    // with range 18 scores 2 and beats one 5 m away with range 1, which scores 4. Lights past
    // kMaxPointLights are dropped.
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
    lit.Set("uDirCount", dirCount);
    if (dirCount) {
        // The array is passed as a run of floats, so Vec3 has to stay three packed floats.
        glUniform3fv(lit.Loc("uDirDirection"), dirCount, &dirDir[0].x);
        glUniform3fv(lit.Loc("uDirColor"), dirCount, &dirCol[0].x);
    }
    lit.Set("uPointCount", ptCount);
    if (ptCount) {
        glUniform3fv(lit.Loc("uPointPosition"), ptCount, &ptPos[0].x);
        glUniform3fv(lit.Loc("uPointColor"), ptCount, &ptCol[0].x);
        glUniform1fv(lit.Loc("uPointRange"), ptCount, ptRange);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // Unit 0 stays active from here on; `draw` binds the main texture without selecting a unit.
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    // Lets a surface at exactly the same depth as an earlier one still be drawn.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // our triangles face where cross(b - a, c - a) points (see mesh.h)

    std::vector<std::uint32_t> opaque, blended;
    // Stale indices and items without mesh or material are dropped here, so `draw` can dereference
    // both without testing.
    for (std::uint32_t i : view.visibleItems) {
        if (i >= scene.items.size()) continue;
        const MeshDraw& it = scene.items[i];
        if (!it.mesh || !it.material) continue;
        (it.material->blend == BlendMode::Opaque ? opaque : blended).push_back(i);
    }
    // Blending needs what lies behind to be drawn already. Items are compared by their origin's
    // depth along the view direction, so depths 3, 12, 7 are drawn as 12, 7, 3. Whole objects are
    // ordered, not their triangles.
    std::sort(blended.begin(), blended.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Vec3 pa = Vec3(scene.items[a].model[3]), pb = Vec3(scene.items[b].model[3]);
        return glm::dot(pa - view.eye, view.forward) > glm::dot(pb - view.eye, view.forward);
    });

    auto draw = [&](const MeshDraw& item) {
        const Material& m = *item.material;
        GpuMesh& g = Upload(*item.mesh);
        if (g.indexCount == 0) return;
        lit.Set("uModel", item.model);
        // The inverse transpose keeps normals perpendicular under uneven scale. With scale (2, 1,
        // 1) the tangent (1, -1, 0) becomes (2, -1, 0) and the normal (1, 1, 0) becomes (0.5, 1,
        // 0); their dot product is still 0.
        lit.Set("uNormalMatrix", glm::transpose(glm::inverse(glm::mat3(item.model))));
        SetJoints(lit, item);
        lit.Set("uColor", ToLinear(m.color));
        lit.Set("uEmission", Vec3(m.emission.r, m.emission.g, m.emission.b));
        lit.Set("uUnlit", m.unlit ? 1 : 0);
        lit.Set("uAlphaCutoff", m.alphaCutoff);
        lit.Set("uUVScale", m.mainTextureScale);
        lit.Set("uUVOffset", m.mainTextureOffset);
        // Negative, infinite and NaN sizes become 0, which leaves out the box mapping matrices
        // below.
        const float tile = std::isfinite(m.tileSize) ? std::max(m.tileSize, 0.0f) : 0.0f;
        lit.Set("uTileSize", tile);
        if (tile > 0) {
            // The object's place and rotation without its scale: box mapping keeps metres.
            glm::mat3 rot(item.model);
            // Scaling the columns to unit length removes the object's scale: (0, 3, 0) becomes (0,
            // 1, 0).
            for (int c = 0; c < 3; ++c)
                rot[c] = math::Normalized(rot[c]);
            Mat4 placed(rot);
            placed[3] = item.model[3];
            lit.Set("uBoxRotation", rot);
            lit.Set("uBoxFromWorld", glm::inverse(placed));
        }
        lit.Set("uReceiveShadows", item.receiveShadows ? 1 : 0);
        if (full) {
            lit.Set("uSpecular", m.specular);
            // Non-finite values take a fixed fallback, as a NaN would spread through the lighting;
            // the rest are clamped to 0..1.
            lit.Set("uRoughness", std::isfinite(m.roughness) ? math::Clamp01(m.roughness) : 0.7f);
            lit.Set("uMetallic", std::isfinite(m.metallic) ? math::Clamp01(m.metallic) : 0.0f);
            // When maps are switched off or missing, flatNormal_ is bound instead, so the previous
            // item's normal map does not stay on the unit.
            const bool normals = settings_.normalMaps && m.normalTexture;
            lit.Set("uNormalMapOn", normals ? 1 : 0);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, normals ? Upload(*m.normalTexture, false) : flatNormal_);
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D,
                          m.roughnessTexture ? Upload(*m.roughnessTexture, false) : white_);
            // Back to unit 0 for the main texture bind that follows.
            glActiveTexture(GL_TEXTURE0);
        }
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
    // Blended items are tested against opaque depth but write none, so they cannot hide blended
    // surfaces drawn after them.
    glDepthMask(GL_FALSE);
    for (std::uint32_t i : blended) {
        const MeshDraw& it = scene.items[i];
        // With source 0.8, alpha 0.5 and 0.4 already in the picture, additive gives 0.4 + 0.4 =
        // 0.8 and ordinary blending 0.4 + 0.2 = 0.6.
        if (it.material->blend == BlendMode::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        draw(it);
    }
    // `draw` and the blended loop change this state per item. The depth mask matters most, since
    // with it off the next depth clear would have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// Turns each particle into two camera-facing triangles on the CPU and issues one draw call per
// non-empty batch. Particles inside a batch are drawn in the order given, without depth sorting.
void GlBackend::DrawBillboards(const ViewDesc& view, const FrameScene& scene) {
    if (scene.billboards.empty()) return;
    // The rows of the view rotation are the camera's axes in world space. GLM indexes by column
    // first, so a row is read as [0][r], [1][r], [2][r].
    const Vec3 right{view.view[0][0], view.view[1][0], view.view[2][0]};
    const Vec3 up{view.view[0][1], view.view[1][1], view.view[2][1]};
    particle_.Use();
    particle_.Set("uViewProj", view.projection * view.view);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glEnable(GL_DEPTH_TEST);
    // Particles are hidden by solid items but do not hide each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    std::vector<float> v;
    for (int pass = 0; pass < 2; ++pass) {  // blended effects first, then additive ones
        for (const BillboardBatch& b : scene.billboards) {
            if (b.additive != (pass == 1)) continue;
            if (!(view.cullingMask & (1u << std::clamp(b.layer, 0, 31)))) continue;
            v.clear();
            // Six vertices of nine floats per quad: position 3, texture coordinates 2, colour 4.
            // Ten quads take 540 floats.
            v.reserve(b.quads.size() * 6 * 9);
            for (const Billboard& quad : b.quads) {
                Billboard q = quad;
                q.color = ToLinear(q.color);
                const Vec3 r = right * (q.size * 0.5f), u = up * (q.size * 0.5f);
                const Vec3 corner[4] = {q.position - r - u, q.position + r - u, q.position + r + u,
                                        q.position - r + u};
                const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                // Triangles 0-1-2 and 0-2-3 share the diagonal from corner 0 to corner 2.
                for (int c : {0, 1, 2, 0, 2, 3}) {
                    const Vec3& p = corner[c];
                    v.insert(v.end(), {p.x, p.y, p.z, uv[c].x, uv[c].y, q.color.r, q.color.g,
                                       q.color.b, q.color.a});
                }
            }
            if (v.empty()) continue;
            glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            // Replaces the whole buffer for each batch, so the driver can hand out new storage
            // instead of waiting for the previous draw.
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

// Sends all lines as one draw call. Neither the culling mask nor any layer is looked at, so each
// view shows them.
void GlBackend::DrawLines(const ViewDesc& view, const FrameScene& scene) {
    if (scene.lines.empty()) return;
    std::vector<float> v;
    // Two ends of seven floats each, position and colour: 3 lines make 42 floats and 6 vertices.
    v.reserve(scene.lines.size() * 14);
    // Taken by value, so the conversion to linear does not alter the scene that later views read.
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

// Runs bloom, desaturation and the edge filter over the view's rect of scene_. A target cannot be
// sampled while it is drawn into, so the result is built in ping_ and copied back. With
// multisampling, the picture must have been resolved into scene_ before this.
void GlBackend::ApplyPost(const ViewDesc& view) {
    std::string error;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // Used when bloom is off or its targets cannot be made, so unit 1 has a texture either way.
    GLuint bloomTex = black_;
    if (view.post.bloom) {
        // Bloom works at half size, 640 x 360 for a 1280 x 720 screen, which costs less and widens
        // the blur.
        const int bw = std::max(1, width_ / 2), bh = std::max(1, height_ / 2);
        if (bloomA_.Ensure(bw, bh, GL_RGBA16F, false, &error) &&
            bloomB_.Ensure(bw, bh, GL_RGBA16F, false, &error)) {
            // The scissor box is in full-size pixels and would cut the half-size target in the
            // wrong place.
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
            // Each round blurs sideways into bloomB_ and then upright back into bloomA_, so the
            // result ends in bloomA_. The step grows from 1 to 3 texels: 1/640, 2/640, 3/640 at
            // width 640.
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
            // The combine below still runs, so the other effects work without bloom.
            Log::Error("render: bloom is off: {}", error);
            reportedTarget_ = true;
        }
    }
    // Combine into the spare target inside the view's rect, then copy the rect back.
    glBindFramebuffer(GL_FRAMEBUFFER, ping_.fbo);
    // The viewport spans the whole target, keeping the picture at its own place and scale, while
    // the scissor limits writing to the view's rect.
    glViewport(0, 0, width_, height_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view.x, view.y, view.width, view.height);
    effect_.Use();
    effect_.Set("uScene", 0);
    effect_.Set("uBloom", 1);
    // An effect that is off is sent as strength 0, so one shader serves every combination.
    effect_.Set("uBloomIntensity", view.post.bloom ? view.post.bloomIntensity : 0.0f);
    effect_.Set("uDesaturate",
                view.post.desaturate ? math::Clamp01(view.post.desaturateAmount) : 0.0f);
    effect_.Set("uTint", Vec3(view.post.desaturateTint.r, view.post.desaturateTint.g,
                              view.post.desaturateTint.b));
    effect_.Set("uEdgeFilter", samples_ == 1 && settings_.edgeFilter ? 1 : 0);
    // Size of one pixel in texture coordinates.
    effect_.Set("uTexel", Vec2(1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_)));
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
    // Leaves scene_ bound with the view's rect set and depth state restored; with multisampling,
    // DrawView's second Resolve then binds msaa_ again.
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Presents the finished picture to the window's framebuffer, or black when there is no scene
// target. Must come after all views, and publishes the frame's counters in last_.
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
    // Errors are collected each frame but logged only while frame_ is below 5, so a repeated one
    // does not flood the log.
    const std::string errors = gl::TakeErrors();
    if (!errors.empty() && frame_ < 5) Log::Warn("render: OpenGL reported {}", errors);
}

// Reads the back buffer at the size set by BeginFrame. Call it after EndFrame and before the
// buffers are swapped, as the back buffer's content is undefined after a swap. On failure `out`
// has already been overwritten.
bool GlBackend::ReadPixels(RgbaImage& out, std::string* error) {
    out = RgbaImage::Filled(width_, height_, 0, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows are written without padding, matching the layout of out.rgba.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    const std::string errors = gl::TakeErrors();
    if (!errors.empty()) {
        if (error) *error = "reading the screen failed (OpenGL " + errors + ")";
        return false;
    }
    // OpenGL returns the bottom row first, while the image is wanted top row first.
    out.FlipRows();
    // Alpha is every fourth byte: 3, 7, 11 and so on. Whatever blending left there is overwritten.
    for (std::size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = 255;  // opaque picture
    return true;
}

}  // namespace ridge::gl
