// The touch-input package's two queries, over the engine's input: whether a
// key went down in this frame, and whether the primary pointer button went
// down in this frame. Both are true for exactly the frame the press lands in.
// Besides them, what on-screen controls that are held need: the pointer held
// and its position.
#pragma once

#include "engine/math/Math.h"

#include <string>

namespace touch {

// `name` as the engine's input names keys ("Escape" is the back key).
bool getKeyDown(const std::string& name);
// Button 0 is the primary pointer button (a tap, the left mouse button);
// there is no other pointer button, so any other index is never down.
bool getMouseButtonDown(int button);
// Whether the primary pointer button is held during this frame (a mouse button
// held down, a finger on the screen), and where the pointer is, in screen pixels.
bool getMouseButton(int button);
eng::Vec2 pointerPosition();

} // namespace touch
