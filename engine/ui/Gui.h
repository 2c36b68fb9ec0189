// The immediate-mode GUI pass. Components draw from onGui(); the headless
// backend keeps the commands of the current frame so tests can look at them,
// and the window frontend draws them.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/math/Math.h"

#include <span>
#include <string>
#include <string_view>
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

// Keeps the commands of the current pass. A pass reuses the slots (and the text
// buffers) of the last one, so a steady GUI pass allocates nothing.
class GuiRecorder {
public:
    void beginPass();
    // A slot for the next command, with its text cleared.
    GuiCommand& add(GuiCommand::Kind kind);
    std::span<const GuiCommand> commands() const { return {slots_.data(), used_}; }

private:
    std::vector<GuiCommand> slots_;
    std::size_t used_ = 0;
};

namespace Gui {
// A filled rectangle in screen pixels (origin top-left).
void drawRect(Rect rect, Color color);
void label(Rect rect, std::string_view text, const GuiStyle& style);
// A texture stretched over a rectangle in screen pixels.
void drawTexture(Rect rect, TextureRef texture);
} // namespace Gui

} // namespace eng
