/*
 * Holds the GLSL sources and array limits for a forward renderer followed by full-screen passes.
 * Meshes go through kLitVertex and kLitFragment, and kDepthVertex poses the same skinned mesh for
 * a depth-only pass whose result the lit shader compares against through uShadowMap. Particles and
 * lines have small unlit pairs of their own. The screen fragments share kScreenVertex:
 * kBrightFragment extracts highlights, kBlurFragment spreads them, kEffectFragment adds a bloom
 * picture to the scene, and kPresentFragment encodes the result. Values stay linear and may exceed
 * 1 until that last step, so an earlier pass must not encode them.
 */
#pragma once
// GLSL 3.30 sources of the OpenGL backend. Colours are linear; the final pass encodes them for
// the screen with the sRGB curve, once.

namespace ridge::gl::shaders {

// The uPoint arrays in kLitFragment spell this size out as a literal 8, so both have to change
// together; kMaxJoints and uJoints[64] are tied in the same way. The shader loops up to
// uPointCount without clamping it, so the count set by the caller must not exceed this limit.
inline constexpr int kMaxPointLights = 8;
// Matches the literal 2 in uDirDirection and uDirColor. Only the light at index 0 is multiplied by
// Shadow(), so the light whose view filled the shadow map has to come first. Directions point the
// way the light travels and must be unit length, since the shader negates them without
// normalizing.
inline constexpr int kMaxDirectionalLights = 2;

/// Most joint matrices of one skinned draw (kMaxSkinJoints in skin.h).
inline constexpr int kMaxJoints = 64;

// Linear-blend skinning shared by the lit and the shadow pass: uJointCount 0 draws the mesh as
// it is; bone indices without a joint matrix count as identity.
#define RIDGE_GL_SKINNING                                            \
    "layout(location = 5) in vec4 aWeights;\n"                       \
    "layout(location = 6) in uvec4 aBones;\n"                        \
    "uniform int uJointCount;\n"                                     \
    "uniform mat4 uJoints[64];\n"                                    \
    "mat4 SkinMatrix() {\n"                                          \
    "    if (uJointCount == 0) return mat4(1.0);\n"                  \
    "    mat4 m = mat4(0.0);\n"                                      \
    "    for (int k = 0; k < 4; ++k) {\n"                            \
    "        float w = aWeights[k];\n"                               \
    "        if (w <= 0.0) continue;\n"                              \
    "        int b = int(aBones[k]);\n"                              \
    "        m += (b < uJointCount ? uJoints[b] : mat4(1.0)) * w;\n" \
    "    }\n"                                                        \
    "    return m;\n"                                                \
    "}\n"

// The lit shader comes in two variants: full shading, and with SIMPLE defined the cheapest lit
// path of the low quality levels (see RenderSettings). The backend puts the #define lines
// between the version line and the rest.
inline const char* const kLitVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec2 aUV;\n"
    "layout(location = 3) in vec4 aColor;\n"
    "layout(location = 4) in vec4 aTangent;\n" RIDGE_GL_SKINNING R"(
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform vec2 uUVScale;
uniform vec2 uUVOffset;
uniform mat4 uBoxFromWorld;
out vec3 vWorld;
out vec3 vBox;
out vec3 vNormal;
out vec4 vTangent;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 skin = SkinMatrix();
    vec4 world = uModel * (skin * vec4(aPos, 1.0));
    vWorld = world.xyz;
    vBox = (uBoxFromWorld * world).xyz;
    vNormal = uNormalMatrix * (mat3(skin) * aNormal);
    vTangent = vec4(mat3(uModel) * (mat3(skin) * aTangent.xyz), aTangent.w);
    vUV = aUV * uUVScale + uUVOffset;
    vColor = aColor;
    vShadow = uShadowViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// Has no version line, so one must be put in front before compiling. Alpha cutoff comes before the
// unlit exit, so it cuts unlit surfaces too. Box weights use the eighth power: a normal of (0.8,
// 0.6, 0) gives about 0.91 and 0.09, and weights of 0.01 or less skip their texture reads, with
// BoxSample dividing by what remains. Point lights fade as the square of 1 - dist / range, so half
// the range leaves 0.25; the range must be above zero. The 0.0015 taken off the depth keeps
// surfaces from shadowing themselves, and points outside the shadow map count as lit.
inline const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vBox;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2D uNormalMap;
uniform sampler2D uRoughnessMap;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUnlit;
uniform float uAlphaCutoff;
uniform float uSpecular;
uniform float uRoughness;
uniform float uMetallic;
uniform int uNormalMapOn;
uniform float uTileSize;
uniform mat3 uBoxRotation;
uniform vec2 uUVScale;
uniform vec2 uUVOffset;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform int uReceiveShadows;
uniform int uShadowOn;
uniform vec2 uShadowTexel;
uniform int uDirCount;
uniform vec3 uDirDirection[2];
uniform vec3 uDirColor[2];
uniform int uPointCount;
uniform vec3 uPointPosition[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
out vec4 fragColor;

const float PI = 3.14159265;

float Shadow() {
    if (uShadowOn == 0 || uReceiveShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef SIMPLE
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
#else
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0015));
    return lit / 9.0;
#endif
}

// Box mapping at world scale: each map is projected along the object's axes (its position and
// rotation taken out, its scale kept, so the texture stays on a moving object), one repeat per
// uTileSize metres, and the projections are blended by how squarely the surface faces each
// axis (a box face takes exactly one of them, so a scaled box keeps its texel size).
// uBoxRotation turns box directions into world ones.
vec3 BoxWeights(vec3 n) {
    vec3 w = pow(abs(n), vec3(8.0));
    return w / max(w.x + w.y + w.z, 1e-5);
}
// v runs down the picture (row 0 is its top), so it runs against the second axis of each plane:
// the picture stands upright on walls.
vec2 BoxUV(vec3 p, int axis) {
    vec2 uv = axis == 0 ? vec2(p.z, -p.y) : (axis == 1 ? vec2(p.x, -p.z) : vec2(p.x, -p.y));
    return uv / uTileSize * uUVScale + uUVOffset;
}
vec4 BoxSample(sampler2D map, vec3 p, vec3 w) {
    vec4 c = vec4(0.0);
    if (w.x > 0.01) c += texture(map, BoxUV(p, 0)) * w.x;
    if (w.y > 0.01) c += texture(map, BoxUV(p, 1)) * w.y;
    if (w.z > 0.01) c += texture(map, BoxUV(p, 2)) * w.z;
    return c / max(dot(step(vec3(0.01), w), w), 1e-5);
}
// The normal map laid on each projection plane: the map's x (right) and y (up the picture) run
// along the plane's two axes and its z along the axis itself; each plane's result keeps the surface normal's own
// slant in the plane, and the planes are blended by their weights.
vec3 BoxNormal(vec3 p, vec3 n, vec3 w) {
    vec3 sum = vec3(0.0);
    if (w.x > 0.01) {
        vec3 t = texture(uNormalMap, BoxUV(p, 0)).xyz * 2.0 - 1.0;
        sum += vec3(abs(t.z) * n.x, t.y + n.y, t.x + n.z) * w.x;
    }
    if (w.y > 0.01) {
        vec3 t = texture(uNormalMap, BoxUV(p, 1)).xyz * 2.0 - 1.0;
        sum += vec3(t.x + n.x, abs(t.z) * n.y, t.y + n.z) * w.y;
    }
    if (w.z > 0.01) {
        vec3 t = texture(uNormalMap, BoxUV(p, 2)).xyz * 2.0 - 1.0;
        sum += vec3(t.x + n.x, t.y + n.y, abs(t.z) * n.z) * w.z;
    }
    return normalize(sum);
}

#ifndef SIMPLE
// Highlight of one light: GGX distribution, Smith-Schlick visibility, Schlick Fresnel. Lights
// here carry no 1/PI (a white light on a white surface facing it gives 1), so the highlight
// is scaled by PI to match the diffuse term.
vec3 Specular(vec3 n, vec3 v, vec3 l, float nl, float a, vec3 f0) {
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    float nv = max(dot(n, v), 1e-4);
    float a2 = a * a;
    float d = a2 / (PI * pow(nh * nh * (a2 - 1.0) + 1.0, 2.0));
    float k = a * 0.5;
    float vis = 0.25 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k));
    vec3 f = f0 + (1.0 - f0) * pow(1.0 - max(dot(v, h), 0.0), 5.0);
    return d * vis * f * nl * PI;
}
#endif

void main() {
    vec3 geo = normalize(vNormal);
    if (!gl_FrontFacing) geo = -geo;
    bool boxed = uTileSize > 0.0;
    vec3 boxNormal = boxed ? transpose(uBoxRotation) * geo : geo;
    vec3 w = boxed ? BoxWeights(boxNormal) : vec3(0.0);
    vec4 tex = boxed ? BoxSample(uTexture, vBox, w) : texture(uTexture, vUV);
    vec4 base = uColor * tex * vColor;
    if (base.a < uAlphaCutoff) discard;
    if (uUnlit != 0) {
        fragColor = vec4(base.rgb + uEmission, base.a);
        return;
    }
    vec3 n = geo;
#ifdef SIMPLE
    vec3 light = uAmbient * (0.7 + 0.3 * n.y);
    for (int i = 0; i < uDirCount; ++i)
        light += uDirColor[i] * max(dot(n, -uDirDirection[i]), 0.0) * (i == 0 ? Shadow() : 1.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float dist = length(toLight);
        float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, toLight / max(dist, 0.0001)), 0.0) * fall * fall;
    }
    fragColor = vec4(base.rgb * light + uEmission, base.a);
#else
    if (uNormalMapOn != 0) {
        if (boxed) {
            n = uBoxRotation * BoxNormal(vBox, boxNormal, w);
        } else {
            vec3 t = vTangent.xyz - geo * dot(geo, vTangent.xyz);
            if (dot(t, t) > 1e-10) {
                t = normalize(t);
                // Up the picture is against increasing v (row 0 is the picture's top).
                vec3 b = -cross(geo, t) * (vTangent.w < 0.0 ? -1.0 : 1.0);
                vec3 m = texture(uNormalMap, vUV).xyz * 2.0 - 1.0;
                n = normalize(t * m.x + b * m.y + geo * max(m.z, 0.05));
            }
        }
    }
    float rough = uRoughness * (boxed ? BoxSample(uRoughnessMap, vBox, w).g
                                      : texture(uRoughnessMap, vUV).g);
    rough = clamp(rough, 0.04, 1.0);
    float a = rough * rough;
    float metal = clamp(uMetallic, 0.0, 1.0);
    vec3 f0 = mix(vec3(0.02 + 0.12 * clamp(uSpecular, 0.0, 1.0)), base.rgb, metal);
    vec3 diffuseColor = base.rgb * (1.0 - metal);
    vec3 v = normalize(uEye - vWorld);

    // Sky light from above fading to the ground's bounce below; a dim sky reflection.
    vec3 sky = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    vec3 r = reflect(-v, n);
    vec3 skyRefl = mix(uGroundAmbient, uAmbient, r.y * 0.5 + 0.5);
    float nv = max(dot(n, v), 0.0);
    vec3 fa = f0 + (max(vec3(1.0 - rough), f0) - f0) * pow(1.0 - nv, 5.0);
    vec3 color = diffuseColor * sky + skyRefl * fa * (1.0 - rough * 0.7);
    for (int i = 0; i < uDirCount; ++i) {
        vec3 l = -uDirDirection[i];
        float nl = max(dot(n, l), 0.0);
        if (nl <= 0.0) continue;
        // Light from behind the surface itself casts no light through a bent normal.
        float s = (i == 0 ? Shadow() : 1.0) * step(0.0, dot(geo, l));
        color += uDirColor[i] * s * (diffuseColor * nl + Specular(n, v, l, nl, a, f0));
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float dist = length(toLight);
        vec3 l = toLight / max(dist, 0.0001);
        float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        fall *= fall;
        float nl = max(dot(n, l), 0.0);
        if (nl <= 0.0 || fall <= 0.0) continue;
        color += uPointColor[i] * fall * (diffuseColor * nl + Specular(n, v, l, nl, a, f0));
    }
    fragColor = vec4(color + uEmission, base.a);
#endif
}
)";

// Applies skin, then model, then view-projection, in the same order as kLitVertex, so shadows
// follow the posed mesh. The uViewProj given here has to equal the uShadowViewProj of the lit
// pass, or the depth comparison there looks at the wrong place. Weights and bones keep locations 5
// and 6, so a mesh's vertex layout serves both shaders. SkinMatrix uses the weights as they come,
// without normalizing, so they must sum to one.
inline const char* const kDepthVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 aPos;\n" RIDGE_GL_SKINNING R"(
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * (SkinMatrix() * vec4(aPos, 1.0)); }
)";

#undef RIDGE_GL_SKINNING

// Depth is written by the fixed pipeline, so no output is needed. Nothing is sampled or discarded
// here: the pass records the whole triangle, whatever the alpha of its texture.
inline const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Positions are already in world space, as there is no model matrix; corners have to be placed and
// turned towards the camera before upload. The UVs should run from 0 to 1 across each quad,
// because the fragment stage takes (0.5, 0.5) as the particle's centre.
inline const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Shapes a round, soft dot without a texture. r is 0 at the centre, 1 at the middle of an edge and
// about 1.41 in a corner, so corners vanish. Alpha is full up to r = 0.3 and zero from 1: a vUV of
// (0.825, 0.5) gives r = 0.65 and half the alpha. The colour is not premultiplied, so the fade
// shows only with blending that weighs the source by its alpha.
inline const char* const kParticleFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vUV * 2.0 - 1.0);
    float soft = 1.0 - smoothstep(0.3, 1.0, r);
    fragColor = vec4(vColor.rgb, vColor.a * soft);
}
)";

// Takes world-space end points. Colour sits at location 1 here, against 2 for particles and 3 for
// lit meshes, so those vertex layouts cannot be reused for lines.
inline const char* const kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A line whose ends differ in colour shows a gradient, as vColor is interpolated. Colours are
// taken as linear, like those of the lit pass.
inline const char* const kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Full-screen passes draw one triangle covering the screen from gl_VertexID.
inline const char* const kScreenVertex = R"(#version 330 core
out vec2 vUV;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Scales the whole colour by the part of its strongest channel above the threshold, which keeps
// the hue. With a threshold of 1, (3, 1.5, 0) has a peak of 3 and an excess of 2, giving (2, 1,
// 0); a peak at or below the threshold gives black. The 0.0001 avoids dividing zero by zero on
// black pixels. The shared kScreenVertex needs a draw of three vertices: ids 0, 1 and 2 give UVs
// (0,0), (2,0) and (0,2), so the visible part spans 0 to 1.
inline const char* const kBrightFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uSource;
uniform float uThreshold;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUV).rgb;
    float peak = max(c.r, max(c.g, c.b));
    float over = max(peak - uThreshold, 0.0);
    fragColor = vec4(c * (over / max(peak, 0.0001)), 1.0);
}
)";

// Blurs along uStep only, so a round blur takes two passes, one with (1/width, 0) and one with (0,
// 1/height). Each offset falls between two texels and relies on linear filtering to weigh them:
// 1.3846 reads 0.615 of texel 1 and 0.385 of texel 2, which at 0.3162 makes taps of 0.1946 and
// 0.1216. The weights sum to 1, so brightness is kept. The source must not be the texture being
// drawn to.
inline const char* const kBlurFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    // 9-tap Gaussian folded into 5 linear samples.
    vec3 sum = texture(uSource, vUV).rgb * 0.2270270;
    sum += texture(uSource, vUV + uStep * 1.3846154).rgb * 0.3162162;
    sum += texture(uSource, vUV - uStep * 1.3846154).rgb * 0.3162162;
    sum += texture(uSource, vUV + uStep * 3.2307692).rgb * 0.0702703;
    sum += texture(uSource, vUV - uStep * 3.2307692).rgb * 0.0702703;
    fragColor = vec4(sum, 1.0);
}
)";

// The edge filter works on the scene before bloom is added, and desaturation comes last, so it
// covers the glow too. uTint acts only as far as uDesaturate is above 0. uTexel must be one over
// the size of uScene, which needs linear filtering for the half-pixel read. For example, a pixel
// of luma 0.2 with 0.8 above it and 0.2 on the other sides has a range of 0.6, over the limit of
// 0.1; it stands out by 0.25, so blend is about 0.58. The 0.04 floor also keeps range from being
// zero in the division.
inline const char* const kEffectFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
uniform float uDesaturate;
uniform vec3 uTint;
uniform int uEdgeFilter;
uniform vec2 uTexel;
out vec4 fragColor;
// Brightness as the eye sees it, from the linear picture (clipped at white, roughly encoded).
float Luma(vec3 c) { return sqrt(dot(min(c, vec3(1.0)), vec3(0.2126, 0.7152, 0.0722))); }
// The edge filter: where the four neighbours differ enough from this pixel, blend it with the
// picture half a pixel across the edge (bilinear, so the two sides mix), more strongly the more
// the pixel stands out from its neighbours' average (thin lines and lone steps).
vec3 EdgeFiltered(vec2 uv) {
    vec3 m = texture(uScene, uv).rgb;
    float lm = Luma(m);
    float ln = Luma(texture(uScene, uv + vec2(0.0, uTexel.y)).rgb);
    float ls = Luma(texture(uScene, uv - vec2(0.0, uTexel.y)).rgb);
    float le = Luma(texture(uScene, uv + vec2(uTexel.x, 0.0)).rgb);
    float lw = Luma(texture(uScene, uv - vec2(uTexel.x, 0.0)).rgb);
    float lo = min(lm, min(min(ln, ls), min(le, lw)));
    float hi = max(lm, max(max(ln, ls), max(le, lw)));
    float range = hi - lo;
    if (range < max(0.04, hi * 0.125)) return m;
    // The edge runs along the axis with the smaller change; step across it, towards the side
    // that differs more.
    bool acrossY = abs(ln + ls - 2.0 * lm) >= abs(le + lw - 2.0 * lm);
    vec2 step = acrossY ? vec2(0.0, uTexel.y) : vec2(uTexel.x, 0.0);
    float toPlus = acrossY ? abs(ln - lm) : abs(le - lm);
    float toMinus = acrossY ? abs(ls - lm) : abs(lw - lm);
    vec2 side = toPlus >= toMinus ? step : -step;
    float standsOut = clamp(abs((ln + ls + le + lw) * 0.25 - lm) / range, 0.0, 1.0);
    float blend = 0.5 + 0.5 * smoothstep(0.0, 1.0, standsOut);
    return mix(m, texture(uScene, uv + side * 0.5).rgb, blend);
}
void main() {
    vec3 c = (uEdgeFilter != 0 ? EdgeFiltered(vUV) : texture(uScene, vUV).rgb) +
             texture(uBloom, vUV).rgb * uBloomIntensity;
    float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(c, vec3(grey) * uTint, uDesaturate);
    fragColor = vec4(c, 1.0);
}
)";

// The shoulder meets the straight part at 0.8 with the same value and slope, so no band shows
// there; an input of 1.0 comes out near 0.926 and very bright ones approach 1. It works on each
// channel separately. Negative values are cut to zero first because pow is undefined for them. The
// output is already encoded, so it must go to a framebuffer that does not apply sRGB conversion
// again.
inline const char* const kPresentFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    vec3 c = max(texture(uScene, vUV).rgb, vec3(0.0));
    // Soft shoulder above 0.8 so bright lights do not clip harshly, then the sRGB curve.
    vec3 shoulder = 0.8 + 0.2 * (1.0 - exp(-(c - 0.8) * 5.0));
    c = mix(c, shoulder, step(0.8, c));
    c = min(c, vec3(1.0));
    vec3 encoded = mix(1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, c * 12.92,
                       vec3(lessThanEqual(c, vec3(0.0031308))));
    fragColor = vec4(encoded, 1.0);
}
)";

}  // namespace ridge::gl::shaders
