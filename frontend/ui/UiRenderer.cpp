/*
 * Collects the laid-out UI, the immediate GUI commands or a hand-built overlay as one list of
 * coloured, textured triangles and draws it with few texture changes. Every shape ends in quad(),
 * which appends six vertices and opens a new run when the texture differs from the last one;
 * flush() uploads the list and makes one draw call per run. draw() is a complete pass, while an
 * overlay goes through begin(), its shapes and end(), in that order. Both use the same vertex
 * list, so they must not overlap. The text cache's endFrame() comes after the flush because it may
 * clear the atlas that queued quads still point into.
 */
#include "frontend/ui/UiRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/run/Engine.h"
#include "engine/ui/UiEventSystem.h"
#include "frontend/gl/Program.h"
#include "frontend/gl/State.h"
#include "frontend/ui/TextCache.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Positions are pixels with y growing downwards; the shader turns them into clip space. On an 800
// x 600 target (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
const char* kVertexShader = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// A solid rectangle samples the atlas's white block, so the product is just the vertex colour and
// one program serves pictures, texts and plain shapes.
const char* kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

eng::Color mul(eng::Color a, eng::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Brightening stops at 1 per channel and leaves alpha alone: 0.95 at k = 1.1 would be 1.045 and
// becomes 1.
eng::Color scaleRgb(eng::Color c, float k) {
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a};
}

} // namespace

// The text cache and the sprites read the member contentDir_, not the moved-from parameter. That
// works because contentDir_ is declared first and so is initialized first.
UiRenderer::UiRenderer(std::filesystem::path contentDir)
    : contentDir_(std::move(contentDir)), text_(std::make_unique<TextCache>(contentDir_)),
      sprites_(contentDir_, gl::kScreenSampling, false, "drawing a plain rectangle") {}

UiRenderer::~UiRenderer() {
    // Without a context (the window went first) the driver has freed everything already.
    if (!glReady_ || SDL_GL_GetCurrentContext() == nullptr) {
        return;
    }
    sprites_.release();
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

// Runs at the start of draw() and begin() rather than in the constructor, so the program and
// buffers are made at first use, when a context must be current.
void UiRenderer::ensureGl() {
    if (glReady_) {
        return;
    }
    program_ = gl::buildProgram("ui", "", kVertexShader, kFragmentShader);
    glReady_ = true;
    screenLoc_ = glGetUniformLocation(program_, "uScreen");
    glUseProgram(program_);
    // Texture unit 0, the one flush() binds to. The value stays with the program, so setting it
    // once is enough.
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Eight floats per vertex: position (2), texture coordinates (2), colour (4), at byte offsets
    // 0, 8 and 16 of 32. quad() must write them in this order.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    // The attribute pointers record the buffer bound at this moment, so vbo_ has to be bound
    // before them; flush() refills that same buffer and they stay valid.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
}

void UiRenderer::quad(eng::Rect r, eng::Rect uv, eng::Color c, std::uint32_t texture) {
    // Callers rely on this to drop empty pieces, such as the slices of a missing border or a
    // slider's collapsed part.
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) {
        return;
    }
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    float corners[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                           {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    if (turned_) {
        // Only the positions turn; the texture coordinates stay, so the picture turns along with
        // its rectangle.
        for (auto& p : corners) {
            const eng::Vec2 at = turned_->toScreen({p[0], p[1]});
            p[0] = at.x;
            p[1] = at.y;
        }
    }
    // Only neighbouring quads are joined, since merging across another texture would change what
    // covers what. Two atlas quads, a sprite and another atlas quad make three runs: vertices
    // 0-11, 12-17 and 18-23.
    if (runs_.empty() || runs_.back().texture != texture) {
        runs_.push_back({texture, static_cast<int>(vertices_.size() / 8), 0});
    }
    for (const auto& p : corners) {
        vertices_.insert(vertices_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a});
    }
    runs_.back().count += 6;
    ++lastQuads_;
}

// The four bars lie outside r. The top and bottom ones include the corners and the side ones do
// not, so a translucent colour is never laid twice on one spot.
void UiRenderer::outline(eng::Rect r, float t, eng::Color c) {
    rect({r.x - t, r.y - t, r.width + 2 * t, t}, c);
    rect({r.x - t, r.y + r.height, r.width + 2 * t, t}, c);
    rect({r.x - t, r.y, t, r.height}, c);
    rect({r.x + r.width, r.y, t, r.height}, c);
}

void UiRenderer::image(const eng::Image& img, eng::Rect r, float scale, eng::Color tint) {
    eng::Color c = mul(img.color, tint);
    // A render texture takes precedence over a sprite. With no lookup set, or no picture yet, the
    // image falls back to a solid rectangle.
    if (const eng::RenderTexture* rt = img.texture.get()) {
        std::uint32_t id = renderTextures_ ? renderTextures_(*rt) : 0;
        if (id) {
            // A camera's picture has its first row at the bottom.
            quad(r, {0, 1, 1, -1}, c, id);
        } else {
            rect(r, c);
        }
        return;
    }
    const gl::Texture* t = img.sprite ? sprites_.get(img.sprite->path) : nullptr;
    if (!t) {
        rect(r, c);
        return;
    }
    if (!img.border.any()) {
        quad(r, {0, 0, 1, 1}, c, t->id);
        return;
    }
    // Nine slices: the corners keep their size on screen (sprite pixels x canvas scale),
    // shrunk evenly when the rectangle is smaller than both borders together.
    const eng::SpriteBorder& b = img.border;
    // Borders of 20 + 20 sprite pixels at scale 2 want 80 pixels; in a rectangle 60 wide sx is
    // 0.75, each corner becomes 30 wide and the middle slice vanishes. The tiny minimum avoids
    // dividing by zero when an axis has no border.
    float sx = std::min(1.0f, r.width / std::max((b.left + b.right) * scale, 1e-3f));
    float sy = std::min(1.0f, r.height / std::max((b.top + b.bottom) * scale, 1e-3f));
    const float xs[4] = {r.x, r.x + b.left * scale * sx, r.x + r.width - b.right * scale * sx,
                         r.x + r.width};
    const float ys[4] = {r.y, r.y + b.top * scale * sy, r.y + r.height - b.bottom * scale * sy,
                         r.y + r.height};
    // Texture coordinates per slice; the stretched slices start half a texel inside, so
    // linear filtering does not smear the border's colour into them.
    const float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
    // With a 64-texel sprite and borders of 16, the left slice spans 0 to 0.25, the middle about
    // 0.258 to 0.742 and the right 0.75 to 1.
    const float u0[3] = {0, (b.left + 0.5f) / tw, 1 - b.right / tw};
    const float u1[3] = {b.left / tw, 1 - (b.right + 0.5f) / tw, 1};
    const float v0[3] = {0, (b.top + 0.5f) / th, 1 - b.bottom / th};
    const float v1[3] = {b.top / th, 1 - (b.bottom + 0.5f) / th, 1};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            quad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                 {u0[i], v0[j], u1[i] - u0[i], v1[j] - v0[j]}, c, t->id);
        }
    }
}

// The handle is a square whose centre travels so that it stays inside r at both ends. For r 200 x
// 20 at value 0.25 the handle is 20 wide, the centre sits at 10 + 180 x 0.25 = 55 pixels and the
// fill ends there, under the handle.
void UiRenderer::slider(const eng::Slider& s, eng::Rect r, eng::SelectionState state) {
    float handle = std::min(r.height, r.width);
    float centre = r.x + handle * 0.5f + (r.width - handle) * s.normalizedValue();
    float dim = state == eng::SelectionState::Disabled ? 0.5f : 1.0f;
    rect(r, scaleRgb(s.trackColor, dim));
    rect({r.x, r.y, centre - r.x, r.height}, scaleRgb(s.fillColor, dim));
    float lit = state == eng::SelectionState::Pressed       ? 0.8f
                : state == eng::SelectionState::Highlighted ? 1.1f
                                                            : dim;
    rect({centre - handle * 0.5f, r.y, handle, r.height}, scaleRgb(s.handleColor, lit));
}

void UiRenderer::rect(eng::Rect r, eng::Color c) {
    quad(r, text_->whiteUv(), c, text_->atlasTexture());
}

void UiRenderer::text(const std::string& s, const std::string& font, int pixelSize, eng::Color c,
                      eng::TextAnchor align, bool wrap, eng::Rect r) {
    // Never 0 when wrapping, because layout() takes 0 as no wrapping; a rectangle 0.4 wide would
    // otherwise turn it off.
    int wrapWidth = wrap ? std::max(1, static_cast<int>(r.width)) : 0;
    const TextLayout& t = text_->layout(s, font, pixelSize, wrapWidth, align);
    if (!t.drawn) {
        return;
    }
    // Relies on TextAnchor's numeric order: left, centre, right within upper, middle, lower. Value
    // 4 gives column 1 and row 1, so half the free space goes before the text on both axes; a text
    // larger than its rectangle sticks out evenly.
    int column = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    // Whole pixels keep glyphs sharp.
    float x = std::round(r.x + (r.width - t.width) * 0.5f * static_cast<float>(column));
    float y = std::round(r.y + (r.height - t.height) * 0.5f * static_cast<float>(row));
    quad({x, y, t.width, t.height}, t.uv, c, text_->atlasTexture());
}

void UiRenderer::draw(eng::Engine& engine, const eng::UiEventSystem& events, int width,
                      int height) {
    // Returns before anything is reset, so the counts of the previous draw remain.
    if (width <= 0 || height <= 0) {
        return;
    }
    ensureGl();
    lastQuads_ = 0;
    vertices_.clear();
    runs_.clear();

    const eng::UiLayout& layout = events.currentLayout();
    for (const eng::UiElement& e : layout.elements()) {
        const eng::GameObject* go = e.object.get();
        if (!go) {
            continue;
        }
        eng::SelectionState state = events.state(*go);
        // quad() reads turned_, so it must be set before any shape of this element is queued.
        turned_ = e.turned() ? &e : nullptr;
        const eng::Button* button = go->getComponent<eng::Button>();
        eng::Color tint = button && button->enabled() ? button->tint(state) : eng::Color{};
        // Image, then slider, then text: on one object the text ends up on top.
        if (const eng::Image* img = go->getComponent<eng::Image>(); img && img->enabled()) {
            image(*img, e.rect, e.scale, tint);
        }
        if (const eng::Slider* s = go->getComponent<eng::Slider>(); s && s->enabled()) {
            slider(*s, e.rect, state);
        }
        if (const eng::Text* t = go->getComponent<eng::Text>(); t && t->enabled()) {
            // Rounded to whole pixels, so size 14 at scale 1.5 is rendered at 21 rather than
            // stretched.
            int px = static_cast<int>(std::lround(static_cast<float>(t->fontSize) * e.scale));
            text(t->text, t->font, px, t->color, t->alignment, t->wrap, e.rect);
        }
    }
    // Drawn after all elements so that none of them covers it. The thickness never drops below 2
    // pixels: scale 0.5 still gives 2, scale 1.6 gives 3.
    if (const eng::GameObject* f = events.focused()) {
        if (const eng::UiElement* e = layout.find(*f)) {
            turned_ = e->turned() ? e : nullptr;
            outline(e->rect, std::max(2.0f, std::round(2.0f * e->scale)), kFocusColor);
        }
    }
    // The GUI commands below are in plain screen pixels and must not inherit the last element's
    // rotation; it also keeps no pointer into a layout that will be replaced.
    turned_ = nullptr;

    // The immediate GUI pass goes over the retained UI.
    for (const eng::GuiCommand& cmd : engine.gui().commands()) {
        switch (cmd.kind) {
        case eng::GuiCommand::Kind::Rect:
            rect(cmd.rect, cmd.color);
            break;
        case eng::GuiCommand::Kind::Texture:
            // Unlike an Image, a command whose texture is missing draws nothing.
            if (const gl::Texture* t = cmd.texture ? sprites_.get(cmd.texture->path) : nullptr) {
                quad(cmd.rect, {0, 0, 1, 1}, cmd.color, t->id);
            }
            break;
        case eng::GuiCommand::Kind::Label: {
            // Any other alignment falls back to the upper left.
            eng::TextAnchor a =
                cmd.align == eng::GuiStyle::Align::UpperCenter    ? eng::TextAnchor::UpperCenter
                : cmd.align == eng::GuiStyle::Align::MiddleCenter ? eng::TextAnchor::MiddleCenter
                                                                  : eng::TextAnchor::UpperLeft;
            text(cmd.text, "", cmd.fontSize, cmd.color, a, true, cmd.rect);
            break;
        }
        }
    }
    flush(width, height);
    text_->endFrame();
}

// Discards whatever was queued before; the size is kept for end().
void UiRenderer::begin(int width, int height) {
    ensureGl();
    layerWidth_ = width;
    layerHeight_ = height;
    lastQuads_ = 0;
    vertices_.clear();
    runs_.clear();
}

// Lays the text out through the cache used for drawing, so it needs a GL context and may add the
// text to the atlas. Alignment is part of the cache key, so a label drawn with another one is
// rendered separately. A text that cannot be drawn measures 0 x 0.
eng::Vec2 UiRenderer::measure(const std::string& s, int pixelSize, int wrapWidth) {
    const TextLayout& t = text_->layout(s, "", pixelSize, wrapWidth, eng::TextAnchor::UpperLeft);
    return t.drawn ? eng::Vec2{t.width, t.height} : eng::Vec2{0, 0};
}

void UiRenderer::picture(const std::string& contentPath, eng::Rect r, eng::Color tint) {
    if (const gl::Texture* t = sprites_.get(contentPath)) {
        quad(r, {0, 0, 1, 1}, tint, t->id);
    } else {
        rect(r, tint);
    }
}

// Without an area nothing is drawn, but the text cache still counts the frame.
void UiRenderer::end() {
    if (layerWidth_ > 0 && layerHeight_ > 0) {
        flush(layerWidth_, layerHeight_);
    }
    text_->endFrame();
}

void UiRenderer::flush(int width, int height) {
    lastDrawCalls_ = static_cast<int>(runs_.size());
    if (runs_.empty()) {
        return;
    }
    gl::SavedSwitches saved;
    // All quads lie at the same depth and drawing order decides what is on top. Their corners run
    // clockwise on screen, which GL by default takes for back faces, so culling would remove them.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    gl::blendOver();
    glViewport(0, 0, width, height);
    glUseProgram(program_);
    glUniform2f(screenLoc_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // The vertex array does not bring this binding back, and glBufferData writes to whichever
    // buffer is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)),
                 vertices_.data(), GL_STREAM_DRAW);
    for (const Run& run : runs_) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    glBindVertexArray(0);
}

} // namespace frontend
