/*
 * Records the GUI draws of one pass as commands: beginPass() rewinds the count of used slots, and
 * each draw function takes the next slot from the current engine's recorder through add() and
 * fills it in.
 */
#include "engine/ui/Gui.h"

#include "engine/core/Subsystems.h"

namespace eng {

void GuiRecorder::beginPass() {
    for (std::size_t i = 0; i < used_; ++i) {
        slots_[i].texture = nullptr; // the last pass's pictures are not held on to
    }
    used_ = 0;
}

GuiCommand& GuiRecorder::add(GuiCommand::Kind kind) {
    if (used_ == slots_.size()) {
        slots_.emplace_back();
    }
    // The reference holds only until the next add(), which may grow the vector and move the slots.
    // A reused slot still has its old rect and color, so callers set both.
    GuiCommand& c = slots_[used_++];
    c.kind = kind;
    c.text.clear();
    c.fontSize = 0;
    c.align = GuiStyle::Align::UpperLeft;
    c.texture = nullptr;
    return c;
}

namespace Gui {

void drawRect(Rect rect, Color color) {
    GuiCommand& c = Subsystems::current().gui().add(GuiCommand::Kind::Rect);
    c.rect = rect;
    c.color = color;
}

void drawTexture(Rect rect, TextureRef texture) {
    GuiCommand& c = Subsystems::current().gui().add(GuiCommand::Kind::Texture);
    c.rect = rect;
    c.color = Color{1, 1, 1, 1};
    c.texture = std::move(texture);
}

void label(Rect rect, std::string_view text, const GuiStyle& style) {
    GuiCommand& c = Subsystems::current().gui().add(GuiCommand::Kind::Label);
    c.rect = rect;
    c.color = style.color;
    c.text.assign(text);
    c.fontSize = style.fontSize;
    c.align = style.align;
}

} // namespace Gui

} // namespace eng
