/*
 * Holds the shader text for the stages of a frame: depth seen from a light, lit meshes that
 * compare against that depth, particles and lines, then full-screen passes. Those passes extract
 * bright areas, blur them, add them back with a colour grade and compress the result for display,
 * and they fit the one attribute-free screen vertex stage. Uniform names and attribute locations
 * are a contract with the code that feeds them, and a name changed on one side only is silently
 * ignored by GL.
 */
#pragma once
// GLSL 3.30 sources of the OpenGL backend. Colours are linear; the final pass encodes them for
// the screen (gamma 2.2).

namespace ridge::gl::shaders {

// The lit fragment shader repeats both limits as literal array sizes, 8 and 2, so change them
// together. The light counts passed as uniforms must stay within them, because the loops index the
// arrays without a check.
inline constexpr int kMaxPointLights = 8;
inline constexpr int kMaxDirectionalLights = 2;

// World position is computed once and feeds shading, the shadow lookup and the final position.
// Normals may leave here at any non-zero length, as the fragment stage normalises them.
inline const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform vec2 uUVScale;
uniform vec2 uUVOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUV = aUV * uUVScale + uUVOffset;
    vColor = aColor;
    vShadow = uShadowViewProj * world;
    gl_Position = uViewProj * world;
}
)";

// The alpha cutoff applies before the unlit exit, so cut-out works for both kinds of material.
// Shadow averages nine depth comparisons, so six lit taps give 0.67; the 0.0015 bias keeps
// surfaces from shadowing themselves, and points outside the map count as lit. Only directional
// light 0 is shadowed, so the casting light must come first. Directions must be unit length.
// Ambient runs from 0.4 facing down to 1.0 facing up. Point light falloff is squared: at distance
// 5 of range 10 it is 0.5² = 0.25. The step on d removes highlights from faces turned away from
// the light.
inline const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform int uUnlit;
uniform float uAlphaCutoff;
uniform float uSpecular;
uniform vec3 uEye;
uniform vec3 uAmbient;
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

float Shadow() {
    if (uShadowOn == 0 || uReceiveShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0015));
    return lit / 9.0;
}

void main() {
    vec4 base = uColor * texture(uTexture, vUV) * vColor;
    if (base.a < uAlphaCutoff) discard;
    if (uUnlit != 0) {
        fragColor = vec4(base.rgb + uEmission, base.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
    // Sky light from above, a little bounce from below.
    vec3 light = uAmbient * (0.7 + 0.3 * n.y);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < uDirCount; ++i) {
        vec3 l = -uDirDirection[i];
        float d = max(dot(n, l), 0.0);
        float s = (i == 0) ? Shadow() : 1.0;
        light += uDirColor[i] * d * s;
        vec3 h = normalize(l + v);
        specular += uDirColor[i] * pow(max(dot(n, h), 0.0), 32.0) * s * step(0.0001, d);
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float dist = length(toLight);
        vec3 l = toLight / max(dist, 0.0001);
        float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        fall *= fall;
        float d = max(dot(n, l), 0.0);
        light += uPointColor[i] * d * fall;
        vec3 h = normalize(l + v);
        specular += uPointColor[i] * pow(max(dot(n, h), 0.0), 32.0) * fall * step(0.0001, d);
    }
    fragColor = vec4(base.rgb * light + specular * uSpecular + uEmission, base.a);
}
)";

// Position sits at location 0 as in the lit shader, so the same mesh vertex layout serves both.
inline const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// Empty because the rasteriser writes depth by itself; nothing is discarded, so triangles count as
// solid.
inline const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Positions are already in world space, so there is no model matrix.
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

// Makes a round soft dot from a quad without a texture. Alpha is full up to radius 0.3, half at
// 0.65 and zero from 1.0, so the quad's corners vanish.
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

// Scales the whole colour by how far its strongest channel passes the threshold, which keeps the
// hue: with threshold 1, (2, 1, 0) becomes (1, 0.5, 0). The 0.0001 floor avoids dividing by zero
// on black.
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

// Samples lie along uStep only, so a two-dimensional blur takes two passes with perpendicular
// steps. With uStep at one texel, offset 1.3846 falls between texels 1 and 2 and relies on linear
// filtering to blend both. The weights sum to 1, so brightness is preserved.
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

// Bloom is added before the grade, so it is desaturated with the scene. The tint colours only the
// grey part and has no effect when uDesaturate is 0.
inline const char* const kEffectFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
uniform float uDesaturate;
uniform vec3 uTint;
out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUV).rgb + texture(uBloom, vUV).rgb * uBloomIntensity;
    float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(c, vec3(grey) * uTint, uDesaturate);
    fragColor = vec4(c, 1.0);
}
)";

// Negative input is clamped because pow is undefined for it. The curve meets the straight part at
// 0.8 with the same slope and approaches 1 without passing it: an input of 1.0 gives 0.8 + 0.2 ×
// (1 - e⁻¹) ≈ 0.93 before gamma.
inline const char* const kPresentFragment = R"(#version 330 core
in vec2 vUV;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
    vec3 c = max(texture(uScene, vUV).rgb, vec3(0.0));
    // Soft shoulder above 0.8 so bright lights do not clip harshly, then gamma.
    vec3 shoulder = 0.8 + 0.2 * (1.0 - exp(-(c - 0.8) * 5.0));
    c = mix(c, shoulder, step(0.8, c));
    fragColor = vec4(pow(c, vec3(1.0 / 2.2)), 1.0);
}
)";

}  // namespace ridge::gl::shaders
