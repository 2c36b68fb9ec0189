/*
 * Remembers four on/off switches for a scope and sets up alpha blending; blend factors are not
 * saved, so blendOver's stay in force afterwards.
 */
#include "frontend/gl/State.h"

namespace frontend::gl {

namespace {
void set(GLenum cap, GLboolean on) {
    if (on) {
        glEnable(cap);
    } else {
        glDisable(cap);
    }
}
} // namespace

SavedSwitches::SavedSwitches()
    : depth_(glIsEnabled(GL_DEPTH_TEST)), cull_(glIsEnabled(GL_CULL_FACE)),
      blend_(glIsEnabled(GL_BLEND)), scissor_(glIsEnabled(GL_SCISSOR_TEST)) {}

SavedSwitches::~SavedSwitches() {
    set(GL_DEPTH_TEST, depth_);
    set(GL_CULL_FACE, cull_);
    set(GL_BLEND, blend_);
    set(GL_SCISSOR_TEST, scissor_);
}

void blendOver() {
    glEnable(GL_BLEND);
    // Alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace frontend::gl
