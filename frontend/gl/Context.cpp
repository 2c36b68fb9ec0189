#include "frontend/gl/Gl.h"

#include <cstring>

namespace frontend::gl {

void flush() {
    glFlush();
}

bool contextAnswers() {
    if (!glGetString(GL_VERSION)) {
        return false;
    }
    glFinish();
    return true;
}

Flavour currentFlavour() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && std::strncmp(version, "OpenGL ES", 9) == 0 ? Flavour::Es : Flavour::Desktop;
}

const char* glslVersion() {
    return currentFlavour() == Flavour::Es ? "#version 300 es" : "#version 330 core";
}

std::string shaderPrologue() {
    std::string head = glslVersion();
    head += '\n';
    if (currentFlavour() == Flavour::Es) {
        // ES has no default float precision in fragment shaders and none for shadow
        // samplers anywhere; high precision in both stages keeps shared uniforms alike.
        head += "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    }
    return head;
}

} // namespace frontend::gl
