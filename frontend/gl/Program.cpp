/*
 * Puts the prologue and defines before each source, compiles both stages, links them and returns a
 * program the caller owns. A failed compile or link deletes the GL objects made so far before the
 * error leaves.
 */
#include "frontend/gl/Program.h"

#include <algorithm>
#include <vector>

namespace frontend::gl {

namespace {

GLuint compile(GLenum stage, const std::string& source, std::string_view what) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra byte keeps the text terminated even when the driver reports a log length of 0.
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 0)) + 1, '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw GlError("the " + std::string(what) + " program's " +
                      (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                      " shader does not compile: " + log.data());
    }
    return s;
}

} // namespace

GLuint buildProgram(std::string_view what, const std::string& defines, const char* vertex,
                    const char* fragment) {
    const std::string head = shaderPrologue() + defines;
    GLuint vs = compile(GL_VERTEX_SHADER, head + vertex, what);
    GLuint fs = 0;
    // compile() frees its own shader on failure, but the finished vertex shader would leak without
    // this catch.
    try {
        fs = compile(GL_FRAGMENT_SHADER, head + fragment, what);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // Attached shaders are only marked for deletion here and go when the program is deleted, so
    // the link result read below is unaffected.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 0)) + 1, '\0');
        glGetProgramInfoLog(id, len, nullptr, log.data());
        glDeleteProgram(id);
        throw GlError("the " + std::string(what) + " program does not link: " + log.data());
    }
    return id;
}

} // namespace frontend::gl
