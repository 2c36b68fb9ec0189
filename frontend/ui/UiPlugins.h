// The window frontend's UI and input plugins: SDL events feed the engine's input
// and the screen UI (pointer picking, arrows/Tab/Enter and d-pad/A navigation);
// after the 3D pass the UI and the immediate GUI pass are drawn.
// Text is SDL2_ttf (DejaVu Sans from fonts-dejavu-core unless a Text names a .ttf under
// content/), sprites are decoded with stb_image; the focus shows as a 2-pixel amber outline
// scaled with the canvas. Each text in use (font, size, wrap width, alignment) is rendered
// once into one atlas with a white block for solid rectangles (TextCache), so a screen
// without sprites is one draw call; a full atlas is cleared and repacked after the frame.
// Overlay layers of one's own: UiRenderer::begin, fillRect/frameRect/label/picture, end.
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
