#include "engine/ui/Gui.h"

#include "engine/core/Engine.h"

namespace eng::Gui {

void drawRect(Rect rect, Color color) {
    Engine::current().gui().add(
        {GuiCommand::Kind::Rect, rect, color, {}, 0, GuiStyle::Align::UpperLeft, nullptr});
}

void drawTexture(Rect rect, TextureRef texture) {
    Engine::current().gui().add({GuiCommand::Kind::Texture,
                                 rect,
                                 Color{1, 1, 1, 1},
                                 {},
                                 0,
                                 GuiStyle::Align::UpperLeft,
                                 std::move(texture)});
}

void label(Rect rect, const std::string& text, const GuiStyle& style) {
    Engine::current().gui().add(
        {GuiCommand::Kind::Label, rect, style.color, text, style.fontSize, style.align, nullptr});
}

} // namespace eng::Gui
