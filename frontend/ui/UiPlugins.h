// The window frontend's UI and input plugins: SDL events feed the engine's input
// and the screen UI (pointer picking, arrows/Tab/Enter and d-pad/A navigation);
// after the 3D pass the UI and the immediate GUI pass are drawn.
#pragma once

#include "frontend/ui/UiRenderer.h"
#include "frontend/window/FramePlugin.h"

#include <memory>
#include <vector>

namespace eng {
class Engine;
}

namespace frontend {

// Input first, then UI drawing; add them to the window in this order. Images that show a
// render texture take its picture from `renderTextures` (the window's 3D renderer).
std::vector<std::unique_ptr<FramePlugin>> makeUiPlugins(eng::Engine& engine,
                                                        RenderTextureLookup renderTextures = {});

} // namespace frontend
