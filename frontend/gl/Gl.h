// The one way into the GL API for the window frontend, and which GL the current context
// speaks. Everything under frontend/gl, and the renderers that draw through it, serve both
// desktop OpenGL 3.3 core and OpenGL ES 3.0 (the browser's WebGL2): the calls they make are
// the ones both have (no polygon modes, border colours or single draw-buffer switches), and
// shaders are written once in the GLSL both read, behind a prologue chosen at run time.
// Desktop builds reach GL through libepoxy; the browser build (Emscripten) through its
// GLES3 header.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <stdexcept>
#include <string>

namespace frontend::gl {

enum class Flavour { Desktop, Es };

// Hands what was asked of the context so far to the driver without waiting for it.
void flush();

// Asks the current context for its version and waits until it has done all it was asked:
// false when it gives none (a driver that cannot draw).
bool contextAnswers();

// Read from the current context's version string ("OpenGL ES ..." for ES and WebGL).
Flavour currentFlavour();
// The first lines of every shader for the current context: "#version 330 core", or
// "#version 300 es" with the precisions ES asks for.
std::string shaderPrologue();
// The version line alone (what Dear ImGui's GL backend wants).
const char* glslVersion();

// A GL object that cannot be made (a shader that does not compile, a framebuffer the
// driver refuses): a fault of the program or the driver, not of the game's content.
class GlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace frontend::gl
