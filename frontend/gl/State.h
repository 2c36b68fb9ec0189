// GL state shared by the drawing rooms: what a layer drawn over another's picture switches
// for itself and puts back as it found it.
#pragma once

#include "frontend/gl/Gl.h"

namespace frontend::gl {

// Depth test, face culling, blending and the scissor test as they were when made; put
// back when it goes.
class SavedSwitches {
public:
    SavedSwitches();
    ~SavedSwitches();
    SavedSwitches(const SavedSwitches&) = delete;
    SavedSwitches& operator=(const SavedSwitches&) = delete;

private:
    GLboolean depth_, cull_, blend_, scissor_;
};

// Blending for pictures over pictures: colour by its alpha, the alpha kept as coverage.
void blendOver();

} // namespace frontend::gl
