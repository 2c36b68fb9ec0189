// Text through SDL2_ttf, drawn from one atlas: each text (in its font, pixel size,
// wrap width and alignment) is rendered once into a shared RGBA texture and drawn
// as one quad. The atlas also holds a plain white block, so solid rectangles and
// the texts of a whole screen share one texture (one draw call). A text is kept
// while it is drawn and forgotten after kKeepFrames unused frames; when the atlas
// fills up it is cleared at the end of the frame and repacked with what is drawn
// next. A text wider than the atlas is not drawn.
#pragma once

#include "engine/math/Math.h"
#include "engine/ui/UI.h"
#include "frontend/gl/Texture.h"

#include <SDL_ttf.h>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace frontend {

struct TextLayout {
    bool drawn = false;          // false: nothing to draw (empty, no font, no room)
    eng::Rect uv;                // the block in the atlas
    float width = 0, height = 0; // pixels: the widest line x lines x line height
    int lines = 0;
};

class TextCache {
public:
    static constexpr int kKeepFrames = 120;
    static constexpr int kAtlasSize = 2048;
    // The font used when a Text names none.
    static std::filesystem::path defaultFont();

    explicit TextCache(std::filesystem::path contentDir);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `text` in `font` (content path, "" for the default) at a pixel size, broken at
    // spaces to fit `wrapWidth` pixels (0: only at line breaks), each line placed in the
    // block as `align` says. Not drawn when the font cannot be opened (logged once).
    // Needs a current GL context (a new text goes into the atlas texture).
    const TextLayout& layout(const std::string& text, const std::string& font, int pixelSize,
                             int wrapWidth, eng::TextAnchor align);
    std::uint32_t atlasTexture();
    // Texture coordinates of a plain white area of the atlas.
    eng::Rect whiteUv() const;
    // Once per drawn frame: forgets unused texts, clears a full atlas.
    void endFrame();
    std::size_t textCount() const { return entries_.size(); }

private:
    struct FontKey {
        std::string font;
        int size;
        // Spelled out: the browser build's std::string has no <=> to default from.
        friend bool operator<(const FontKey& a, const FontKey& b) {
            return std::tie(a.font, a.size) < std::tie(b.font, b.size);
        }
    };
    // Laid-out texts by text, font, size, wrap width and alignment; looked up by views,
    // so drawing a known text allocates nothing.
    using LayoutView = std::tuple<std::string_view, std::string_view, int, int, int>;
    struct LayoutKey {
        std::string text, font;
        int size, wrap, align;
        LayoutView view() const { return {text, font, size, wrap, align}; }
    };
    struct LayoutLess {
        using is_transparent = void;
        static LayoutView of(const LayoutKey& k) { return k.view(); }
        static const LayoutView& of(const LayoutView& v) { return v; }
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return of(a) < of(b);
        }
    };
    struct Entry {
        TextLayout layout;
        std::uint64_t lastUsed = 0;
    };

    TTF_Font* open(const FontKey& key);
    // Copies a block into the atlas; false when it has no room.
    bool pack(SDL_Surface* rgba, eng::Rect& uv);
    void clearAtlas();

    std::filesystem::path contentDir_;
    bool ttfStarted_ = false;
    std::map<FontKey, TTF_Font*> fonts_; // nullptr: failed to open
    std::set<std::string> failedFonts_;  // logged once each
    std::map<LayoutKey, Entry, LayoutLess> entries_;
    gl::Texture atlas_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool full_ = false, warnedFull_ = false;
    std::uint64_t frame_ = 0;
};

} // namespace frontend
