// Shader programs: the one compile-and-link function of the frontend. Sources are written
// once for desktop GL and ES (see Gl.h); the prologue for the current context and the
// variant's defines go in front of both stages. A program that does not compile or link
// throws GlError naming the program, the stage and the driver's log.
#pragma once

#include "frontend/gl/Gl.h"

#include <string>
#include <string_view>

namespace frontend::gl {

// `what` names the program in errors ("the sky program ..."); `defines` are lines put
// after the prologue in both stages.
GLuint buildProgram(std::string_view what, const std::string& defines, const char* vertex,
                    const char* fragment);

} // namespace frontend::gl
