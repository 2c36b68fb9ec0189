/*
 * Holds the GLSL text of the surface, shadow depth and sky programs and turns it into linked
 * programs. The surface program is one source cut into variants: the caller's choices become
 * #define lines, from which the common part derives LIT, SHADOWED and VERTEX_LIT for both stages.
 * Each build ends in the same link step, which looks up the uniform locations and fixes the
 * texture units, so the renderer only has to bind textures and set values.
 */
#include "frontend/render/Shaders.h"

#include "frontend/gl/Program.h"

#include <string>

namespace frontend::gl {

namespace {

// Lighting and fog are worked out per vertex (the shapes are flat-faced or finely cut);
// without fog (FOG not defined) no fog factor is passed on at all.
// the fragment stage only samples the texture and the shadow map, and an untextured,
// unshadowed lit surface gets its final colour from the vertices. Each variant passes on
// only what it uses: every interpolated value costs per pixel on software rasterisers.
const char* kSurfaceCommon = R"(
#if !defined(UNLIT) && !defined(MIRROR)
#define LIT
#endif
#if defined(SHADOW_HARD) || defined(SHADOW_SOFT)
#define SHADOWED
#endif
#if defined(LIT) && !defined(SHADOWED) && !defined(TEXTURED)
#define VERTEX_LIT
#endif
uniform vec3 uAmbient;
uniform vec3 uFogColor;
)";

// A fog factor of 1 means no fog: linear fog from 10 to 50 gives (50 - 20) / 40 = 0.75 at distance
// 20, so a quarter of the colour is fog. For the normal, a model scaled by (2, 1, 1) has s2 = (4,
// 1, 1), which turns (1, 1, 0) into (0.25, 1, 0) and then, through the matrix, into (0.5, 1, 0)
// before rotation and normalising. The shadow position needs no divide by w because the light's
// projection is orthographic; it is only moved from -1..1 to 0..1.
const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;   // toward the light
uniform vec3 uLightColor; // colour x intensity; black without a light
uniform vec4 uTexST;      // scale in xy, offset in zw
uniform vec3 uCameraPos;
uniform vec4 uFog;        // mode (0 off, 1 linear, 2 exp, 3 exp2), density, start, end
uniform float uShadowBias;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#if defined(LIT) && !defined(VERTEX_LIT)
out vec3 vDiffuse;
#ifdef FOG
out float vFog;
#endif
#endif
#ifdef SHADOWED
out vec3 vShadowPos;
#endif
#ifdef MIRROR
out vec4 vClip;
#endif
float fogFactor(float d) {
    if (uFog.x == 1.0) {
        return clamp((uFog.w - d) / max(uFog.w - uFog.z, 1e-4), 0.0, 1.0);
    } else if (uFog.x == 2.0) {
        return exp(-uFog.y * d);
    } else if (uFog.x == 3.0) {
        return exp(-(uFog.y * d) * (uFog.y * d));
    }
    return 1.0;
}
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    mat3 m = mat3(model);
    // The inverse transpose of rotation x scale is rotation / scale.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / s2));
    gl_Position = uViewProj * world;
    vColor = iColor;
#ifdef TEXTURED
    vUv = aUv * uTexST.xy + uTexST.zw;
#endif
#ifdef SHADOWED
    vec4 lp = uLightViewProj * vec4(world.xyz + n * uShadowBias, 1.0);
    vShadowPos = lp.xyz * 0.5 + 0.5;
#endif
#ifdef MIRROR
    vClip = gl_Position;
#endif
#ifdef LIT
    vec3 diffuse = uLightColor * max(dot(n, uLightDir), 0.0);
#ifdef FOG
    float fog = fogFactor(distance(world.xyz, uCameraPos));
#else
    float fog = 1.0;
#endif
#ifdef VERTEX_LIT
    vColor = vec4(mix(uFogColor, iColor.rgb * (uAmbient + diffuse), fog), iColor.a);
#else
    vDiffuse = diffuse;
#ifdef FOG
    vFog = fog;
#endif
#endif
#endif
}
)";

// The inputs must stand under the same conditions as the vertex stage's outputs, or a variant
// fails to link. A hard shadow samples at a texel's centre, where linear filtering gives that
// texel the whole weight: with a texel of 0.25, x = 0.3 becomes (1 + 0.5) * 0.25 = 0.375. Strength
// fades the shadow, so a fully covered point at strength 0.7 still gets 0.3 of the diffuse light,
// and ambient light is never shadowed. The mirror divides by w per pixel to find its own place on
// the screen in the reflection.
const char* kSurfaceFragment = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
#endif
#if defined(LIT) && !defined(VERTEX_LIT)
in vec3 vDiffuse;
#ifdef FOG
in float vFog;
#endif
#endif
#ifdef SHADOWED
in vec3 vShadowPos;
#endif
#ifdef MIRROR
in vec4 vClip;
#endif
#ifdef TEXTURED
uniform sampler2D uMainTex;
#endif
#ifdef MIRROR
uniform sampler2D uReflectionTex;
#endif
out vec4 fragColor;
#ifdef SHADOWED
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
float lightReaching() {
    if (vShadowPos.z >= 1.0) {
        return 1.0;
    }
    // The map compares with linear filtering: one tap weighs the 2 x 2 texels around the
    // point, which softens the edge; a hard shadow takes the texel the point lies in.
#ifdef SHADOW_SOFT
    float lit = texture(uShadowMap, vShadowPos);
#else
    vec2 texel = (floor(vShadowPos.xy / uShadowTexel) + 0.5) * uShadowTexel;
    float lit = texture(uShadowMap, vec3(texel, vShadowPos.z));
#endif
    return mix(1.0, lit, uShadowStrength);
}
#endif
void main() {
#if defined(MIRROR)
    vec2 screen = vClip.xy / vClip.w * 0.5 + 0.5;
    fragColor = texture(uReflectionTex, screen) * vColor;
#elif defined(VERTEX_LIT)
    fragColor = vColor;
#else
#ifdef TEXTURED
    vec4 base = texture(uMainTex, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
#ifdef UNLIT
    fragColor = base;
#else
#ifdef SHADOWED
    float reaching = lightReaching();
#else
    float reaching = 1.0;
#endif
    vec3 lit = base.rgb * (uAmbient + vDiffuse * reaching);
#ifdef FOG
    fragColor = vec4(mix(uFogColor, lit, vFog), base.a);
#else
    fragColor = vec4(lit, base.a);
#endif
#endif
#endif
}
)";

// The attribute locations match the surface program's, so the same vertex arrays serve both
// passes. Normals, texture coordinates and colours are not read.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

// Depth is written without any help from the fragment stage, so there is nothing to output.
const char* kDepthFragment = R"(
void main() {}
)";

// A grid of kSkyCells x kSkyCells squares covering the screen at the far plane. Each
// corner works out its world direction (so the gradient follows custom projections) and
// its colour; the fragments only blend the corners' colours, which keeps a sky that
// fills half the screen cheap for software rasterisers.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
out vec3 vColor;
const int kCells = 16;
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
    // Two triangles per cell: corners (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
    ivec2 offsets[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1),
                                ivec2(0, 1));
    ivec2 g = ivec2(cell % kCells, cell / kCells) + offsets[corner];
    vec2 p = vec2(g) / float(kCells) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    float y = normalize(far.xyz / far.w - uCameraPos).y;
    vColor = y >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(y)) : mix(uSkyHorizon, uSkyGround, sqrt(-y));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Alpha is 1, so the sky stays opaque even if blending is left on.
const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// One list of names serves all programs: a uniform that a variant lacks or does not use gets
// location -1, and GL silently ignores values set there. A new uniform therefore needs its field
// in Program, its lookup here and its declaration in the GLSL. The new program is left in use on
// return.
Program link(const std::string& defines, const char* vertex, const char* fragment,
             const char* what) {
    Program p;
    p.id = gl::buildProgram(what, defines, vertex, fragment);
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProj = at("uViewProj");
    p.lightViewProj = at("uLightViewProj");
    p.lightDir = at("uLightDir");
    p.lightColor = at("uLightColor");
    p.texST = at("uTexST");
    p.cameraPos = at("uCameraPos");
    p.fog = at("uFog");
    p.fogColor = at("uFogColor");
    p.ambient = at("uAmbient");
    p.shadowBias = at("uShadowBias");
    p.shadowStrength = at("uShadowStrength");
    p.shadowTexel = at("uShadowTexel");
    p.mainTex = at("uMainTex");
    p.shadowMap = at("uShadowMap");
    p.reflection = at("uReflectionTex");
    p.invViewProj = at("uInvViewProj");
    p.skyTop = at("uSkyTop");
    p.skyHorizon = at("uSkyHorizon");
    p.skyGround = at("uSkyGround");
    // glUniform1i writes to the program in use, so this must come before the sampler units are
    // set.
    glUseProgram(p.id);
    // Texture units: 0 main texture, 1 shadow map, 2 reflection.
    glUniform1i(p.mainTex, 0);
    // Samplers start out at unit 0. Left there, the shadow sampler would share a unit with the
    // main texture, and GL refuses to draw when samplers of different types use one unit.
    glUniform1i(p.shadowMap, 1);
    glUniform1i(p.reflection, 2);
    return p;
}

} // namespace

// Builds one variant. Standard with a soft filter and a texture but no fog, for example, gets
// TEXTURED and SHADOW_SOFT, from which the common part makes LIT and SHADOWED.
Program buildSurfaceProgram(ShaderKind kind, ShadowFilter filter, bool textured, bool fog) {
    std::string defines = textured ? "#define TEXTURED\n" : "";
    // Fog is applied only to lit surfaces, so for Unlit and Mirror this flag does not change the
    // colour.
    if (fog) {
        defines += "#define FOG\n";
    }
    switch (kind) {
    case ShaderKind::Unlit:
        defines += "#define UNLIT\n";
        break;
    case ShaderKind::Mirror:
        defines += "#define MIRROR\n";
        break;
    // Standard needs no define of its own: the common part sets LIT when neither UNLIT nor MIRROR
    // is there.
    case ShaderKind::Standard:
        break;
    }
    if (filter == ShadowFilter::Hard) {
        defines += "#define SHADOW_HARD\n";
    } else if (filter == ShadowFilter::Soft) {
        defines += "#define SHADOW_SOFT\n";
    }
    // The choices must stand before kSurfaceCommon, whose #if lines test them.
    return link(defines + kSurfaceCommon, kSurfaceVertex, kSurfaceFragment, "surface");
}

Program buildDepthProgram() {
    return link("", kDepthVertex, kDepthFragment, "shadow depth");
}

// The 16 cells a side in the shader must agree with kSkyVertices. Vertex 100, for example, is
// corner 4 of cell 16, which gives grid point (1, 2) and clip position (-0.875, -0.75). The grid
// lies at depth 1, so a GL_LESS test against a buffer cleared to 1 would reject it.
Program buildSkyProgram() {
    return link("", kSkyVertex, kSkyFragment, "sky");
}

} // namespace frontend::gl
