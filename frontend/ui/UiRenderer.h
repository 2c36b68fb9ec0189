// Draws the screen UI through frontend/gl (OpenGL 3.3 core or ES 3.0): every laid-out element in
// drawing order (Image with tint and nine-slice borders or a camera's render texture, Slider
// track/fill/handle, Text through SDL2_ttf), the keyboard/gamepad focus as an outline, then the
// immediate GUI pass's rectangles, labels and textures on top. Quads are batched
// by texture in drawing order; texts and solid rectangles share the text atlas.
// Supports: PNG/JPEG sprites through stb_image, TrueType fonts (DejaVu Sans when a
// Text names none); elements turned by their RectTransform's rotation (with their
// children) about its pivot. Does not support: scaled UI transforms, masks, rich text,
// best fit.
#pragma once

#include "engine/math/Math.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UI.h"
#include "frontend/gl/Texture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Engine;
class RenderTexture;
class UiEventSystem;
struct UiElement;
} // namespace eng

namespace frontend {

class TextCache;

// The colour of the focus outline.
inline constexpr eng::Color kFocusColor{1.0f, 0.8f, 0.15f, 1.0f};

// The GL texture a camera has drawn a render texture into (0: none yet); the 3D renderer
// answers it, so that an Image can show a camera's picture.
using RenderTextureLookup = std::function<std::uint32_t(const eng::RenderTexture&)>;

class UiRenderer {
public:
    explicit UiRenderer(std::filesystem::path contentDir);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Draws the event system's current layout and the engine's GUI commands onto the
    // bound framebuffer of width x height pixels. Needs a current GL context.
    void draw(eng::Engine& engine, const eng::UiEventSystem& events, int width, int height);
    // Where Images that show a render texture find its picture; without one they are
    // plain rectangles of their colour.
    void setRenderTextureLookup(RenderTextureLookup lookup) { renderTextures_ = std::move(lookup); }

    // A layer of one's own on top (the ads, consent and toast overlay): begin(), then
    // shapes in drawing order, then end() draws them in one go. Sizes are drawable pixels.
    void begin(int width, int height);
    void fillRect(eng::Rect r, eng::Color c) { rect(r, c); }
    void frameRect(eng::Rect r, float thickness, eng::Color c) { outline(r, thickness, c); }
    // A text in the default font, broken at spaces to fit r's width.
    void label(const std::string& s, int pixelSize, eng::Color c, eng::TextAnchor align,
               eng::Rect r) {
        text(s, "", pixelSize, c, align, true, r);
    }
    // The size a label takes when broken to fit wrapWidth (0: only at line breaks).
    eng::Vec2 measure(const std::string& s, int pixelSize, int wrapWidth);
    // A content image stretched over r; a solid rectangle of the tint when it cannot be read.
    void picture(const std::string& contentPath, eng::Rect r, eng::Color tint);
    void end();

    // Quads drawn by the last draw (for the stats overlay and benchmarks).
    int lastQuadCount() const { return lastQuads_; }
    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    struct Run {
        std::uint32_t texture;
        int first, count; // vertices
    };

    void ensureGl();
    void quad(eng::Rect r, eng::Rect uv, eng::Color c, std::uint32_t texture);
    void rect(eng::Rect r, eng::Color c);
    void outline(eng::Rect r, float thickness, eng::Color c);
    void image(const eng::Image& img, eng::Rect r, float scale, eng::Color tint);
    void slider(const eng::Slider& s, eng::Rect r, eng::SelectionState state);
    void text(const std::string& s, const std::string& font, int pixelSize, eng::Color c,
              eng::TextAnchor align, bool wrap, eng::Rect r);
    void flush(int width, int height);

    std::filesystem::path contentDir_;
    RenderTextureLookup renderTextures_;
    std::unique_ptr<TextCache> text_;
    bool glReady_ = false;
    std::uint32_t program_ = 0, vao_ = 0, vbo_ = 0;
    int screenLoc_ = -1;
    gl::ImageTextures sprites_;
    std::vector<float> vertices_;
    std::vector<Run> runs_;
    int lastQuads_ = 0, lastDrawCalls_ = 0;
    const eng::UiElement* turned_ = nullptr; // the element being drawn, when it is turned
    int layerWidth_ = 0, layerHeight_ = 0;
};

} // namespace frontend
