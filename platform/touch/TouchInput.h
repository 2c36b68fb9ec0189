// The touch-input package's two queries, over the engine's input: whether a
// key went down in this frame, and whether the primary pointer button went
// down in this frame. Both are true for exactly the frame the press lands in.
#pragma once

#include <string>

namespace touch {

// `name` as the engine's input names keys ("Escape" is the back key).
bool getKeyDown(const std::string& name);
// Button 0 is the primary pointer button (a tap, the left mouse button);
// there is no other pointer button, so any other index is never down.
bool getMouseButtonDown(int button);

} // namespace touch
