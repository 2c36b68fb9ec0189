// Rendered text as GL textures, through SDL2_ttf. Fonts are opened once per file
// and pixel size; a text texture is kept while it is drawn and dropped after it
// has gone unused for a while, so a static menu renders its labels once.
#pragma once

#include "engine/ui/UI.h"

#include <SDL_ttf.h>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace frontend {

struct TextTexture {
    std::uint32_t id = 0; // white glyphs on transparent, premultiplied by nothing
    int width = 0, height = 0;
};

class TextCache {
public:
    // Frames an unused text texture is kept.
    static constexpr int kKeepFrames = 120;
    // The font used when a Text names none.
    static std::filesystem::path defaultFont();

    explicit TextCache(std::filesystem::path contentDir);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of `text` in `font` (content path, "" for the default) at a pixel size,
    // wrapped at `wrapWidth` pixels (0: only at line breaks), lines aligned as asked.
    // Empty (id 0) when the text is empty or the font cannot be opened (logged once).
    const TextTexture& get(const std::string& text, const std::string& font, int pixelSize,
                           int wrapWidth, eng::TextAnchor align);
    // Called once per drawn frame: forgets textures unused for kKeepFrames frames.
    void endFrame();
    std::size_t size() const { return entries_.size(); }

private:
    using Key = std::tuple<std::string, std::string, int, int, int>;
    struct Entry {
        TextTexture texture;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* open(const std::string& font, int pixelSize);

    std::filesystem::path contentDir_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_; // nullptr: failed to open
    std::set<std::string> failedFonts_;                      // logged once each
    std::map<Key, Entry> entries_;
    std::uint64_t frame_ = 0;
    bool ttfStarted_ = false;
};

} // namespace frontend
