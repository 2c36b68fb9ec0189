// The immediate-mode GUI pass. Components draw from onGui(); the headless
// backend keeps the commands of the current frame so tests can look at them,
// and the window frontend draws them.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Asset.h"

#include <string>
#include <vector>

namespace eng {

struct GuiStyle {
    int fontSize = 14;
    Color color{1, 1, 1, 1};
    enum class Align { UpperLeft, UpperCenter, MiddleCenter } align = Align::UpperLeft;
};

struct GuiCommand {
    enum class Kind { Rect, Label, Texture } kind = Kind::Rect;
    Rect rect;
    Color color;
    std::string text;
    int fontSize = 0;
    GuiStyle::Align align = GuiStyle::Align::UpperLeft;
    TextureRef texture;
};

class GuiRecorder {
public:
    void beginPass() { commands_.clear(); }
    void add(GuiCommand c) { commands_.push_back(std::move(c)); }
    const std::vector<GuiCommand>& commands() const { return commands_; }

private:
    std::vector<GuiCommand> commands_;
};

namespace Gui {
// A filled rectangle in screen pixels (origin top-left).
void drawRect(Rect rect, Color color);
void label(Rect rect, const std::string& text, const GuiStyle& style);
// A texture stretched over a rectangle in screen pixels.
void drawTexture(Rect rect, TextureRef texture);
} // namespace Gui

} // namespace eng
