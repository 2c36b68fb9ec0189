// The renderer's programs, written once for GLSL 3.30 and GLSL ES 3.00 (frontend/gl puts
// the prologue of the context in front). Lit programs come in one variant per shadow
// filter; every program reads per-instance model matrices and colours (attributes 3 to 7).
#pragma once

#include "frontend/gl/Gl.h"

namespace frontend::gl {

enum class ShaderKind { Standard, Unlit, Mirror };
enum class ShadowFilter { None, Hard, Soft };

// A linked program and the uniform locations the renderer sets.
struct Program {
    GLuint id = 0;
    GLint viewProj = -1, lightViewProj = -1, lightDir = -1, lightColor = -1, texST = -1,
          cameraPos = -1, fog = -1, fogColor = -1, ambient = -1, shadowBias = -1,
          shadowStrength = -1, shadowTexel = -1, mainTex = -1, shadowMap = -1, reflection = -1,
          invViewProj = -1, skyTop = -1, skyHorizon = -1, skyGround = -1;
};

// Compiles and links; throws gl::GlError with the driver's log on failure. An untextured
// program leaves out the main texture's lookup (a plain colour costs less), one without
// fog the fog factor.
Program buildSurfaceProgram(ShaderKind kind, ShadowFilter filter, bool textured, bool fog);
Program buildDepthProgram();
// The sky's grid: draw kSkyVertices vertices (no buffers) as triangles.
Program buildSkyProgram();
constexpr int kSkyVertices = 16 * 16 * 6;

} // namespace frontend::gl
