#include "frontend/ui/TextCache.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace frontend {

namespace {

constexpr int kWhite = 4;   // the white block in the atlas's top-left corner, pixels
constexpr int kPadding = 1; // between glyphs, so filtering does not bleed

// The code points of UTF-8 text; a malformed byte becomes U+FFFD.
std::vector<std::uint32_t> decode(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + static_cast<std::size_t>(n) + 1 > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::uint32_t cp = n == 0 ? c : c & (0x3Fu >> n);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = ok && (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? static_cast<std::size_t>(n) + 1 : 1;
    }
    return out;
}

} // namespace

std::filesystem::path TextCache::defaultFont() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TextCache::TextCache(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        eng::Log::error(std::string("ui: SDL_ttf could not start: ") + TTF_GetError());
        return;
    }
    ttfStarted_ = true;
}

TextCache::~TextCache() {
    if (atlas_ && SDL_GL_GetCurrentContext() != nullptr) {
        glDeleteTextures(1, &atlas_);
    }
    for (auto& [key, font] : fonts_) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    if (ttfStarted_) {
        TTF_Quit();
    }
}

std::uint32_t TextCache::atlasTexture() {
    if (atlas_) {
        return atlas_;
    }
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    std::vector<unsigned char> clear(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4, 0);
    for (int y = 0; y < kWhite; ++y) {
        std::fill_n(clear.begin() + static_cast<std::ptrdiff_t>(y) * kAtlasSize * 4, kWhite * 4,
                    static_cast<unsigned char>(255));
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 clear.data());
    // Glyphs are drawn at their own size on whole pixels, so nearest sampling is exact
    // (and much cheaper than linear in a software rasteriser).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    shelfX_ = kWhite + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhite;
    return atlas_;
}

eng::Rect TextCache::whiteUv() const {
    // The middle of the white block: filtering there sees only white.
    const float t = 1.0f / kAtlasSize;
    return {1.5f * t, 1.5f * t, t, t};
}

TTF_Font* TextCache::open(const FontKey& key) {
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    std::filesystem::path file = key.font.empty() ? defaultFont() : contentDir_ / key.font;
    TTF_Font* f = ttfStarted_ ? TTF_OpenFont(file.string().c_str(), key.size) : nullptr;
    if (!f && failedFonts_.insert(key.font).second) {
        eng::Log::error("ui: cannot open the font " + file.string() + ": " + TTF_GetError());
    }
    fonts_[key] = f;
    return f;
}

const TextCache::Glyph& TextCache::glyph(const FontKey& key, TTF_Font* font,
                                         std::uint32_t codepoint) {
    auto id = std::make_pair(key, codepoint);
    if (auto it = glyphs_.find(id); it != glyphs_.end()) {
        return it->second;
    }
    Glyph& g = glyphs_[id];
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &g.advance) != 0) {
        return g;
    }
    g.offsetX = std::min(0, minx);
    if (maxx <= minx || maxy <= miny) {
        return g; // no ink (a space): it only advances
    }
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) {
        return g;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        return g;
    }
    atlasTexture();
    if (shelfX_ + rgba->w > kAtlasSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + kPadding;
        shelfHeight_ = 0;
    }
    if (shelfY_ + rgba->h > kAtlasSize) {
        full_ = true;
        if (!warnedFull_) {
            warnedFull_ = true;
            eng::Log::info("ui: the glyph atlas is full; it is repacked after this frame");
        }
        SDL_FreeSurface(rgba);
        return g;
    }
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX_, shelfY_, rgba->w, rgba->h, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    g.drawn = true;
    g.px = {static_cast<float>(shelfX_), static_cast<float>(shelfY_), static_cast<float>(rgba->w),
            static_cast<float>(rgba->h)};
    shelfX_ += rgba->w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, rgba->h);
    SDL_FreeSurface(rgba);
    return g;
}

const TextLayout& TextCache::layout(const std::string& text, const std::string& font, int pixelSize,
                                    int wrapWidth, eng::TextAnchor align) {
    static const TextLayout kNone;
    if (text.empty() || pixelSize <= 0) {
        return kNone;
    }
    LayoutView lv{text, font, pixelSize, wrapWidth, static_cast<int>(align)};
    if (auto it = entries_.find(lv); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.layout;
    }
    FontKey key{font, pixelSize};
    TTF_Font* f = open(key);
    Entry& entry = entries_[LayoutKey{text, font, pixelSize, wrapWidth, static_cast<int>(align)}];
    entry.lastUsed = frame_;
    if (!f) {
        return entry.layout;
    }

    // Lines of code points: hard breaks at "\n"; with a wrap width, words (split at
    // spaces) go on while the line still fits, and a word wider than the box stands alone.
    auto kerning = [&](std::uint32_t a, std::uint32_t b) {
        return TTF_GetFontKerningSizeGlyphs32(f, a, b);
    };
    auto measure = [&](const std::vector<std::uint32_t>& cs) {
        int w = 0;
        for (std::size_t i = 0; i < cs.size(); ++i) {
            w += (i ? kerning(cs[i - 1], cs[i]) : 0) + glyph(key, f, cs[i]).advance;
        }
        return w;
    };
    std::vector<std::vector<std::uint32_t>> lines;
    std::vector<std::vector<std::uint32_t>> hard(1);
    for (std::uint32_t c : decode(text)) {
        if (c == '\n') {
            hard.emplace_back();
        } else {
            hard.back().push_back(c);
        }
    }
    for (const auto& h : hard) {
        if (wrapWidth <= 0) {
            lines.push_back(h);
            continue;
        }
        std::vector<std::uint32_t> line, word;
        auto place = [&] {
            std::vector<std::uint32_t> candidate = line;
            if (!candidate.empty()) {
                candidate.push_back(' ');
            }
            candidate.insert(candidate.end(), word.begin(), word.end());
            if (!line.empty() && measure(candidate) > wrapWidth) {
                lines.push_back(std::move(line));
                line = word;
            } else {
                line = std::move(candidate);
            }
            word.clear();
        };
        for (std::uint32_t c : h) {
            if (c == ' ') {
                place();
            } else {
                word.push_back(c);
            }
        }
        place();
        lines.push_back(std::move(line));
    }

    TextLayout& out = entry.layout;
    const int skip = TTF_FontLineSkip(f);
    std::vector<int> widths;
    for (const auto& l : lines) {
        widths.push_back(measure(l));
        out.width = std::max(out.width, static_cast<float>(widths.back()));
    }
    out.height = static_cast<float>(skip) * static_cast<float>(lines.size());
    const int column = static_cast<int>(align) % 3;
    const float inv = 1.0f / kAtlasSize;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const auto& l = lines[li];
        float pen =
            (out.width - static_cast<float>(widths[li])) * 0.5f * static_cast<float>(column);
        float top = static_cast<float>(skip) * static_cast<float>(li);
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (i > 0) {
                pen += static_cast<float>(kerning(l[i - 1], l[i]));
            }
            const Glyph& g = glyph(key, f, l[i]);
            if (g.drawn) {
                out.quads.push_back(
                    {{pen + static_cast<float>(g.offsetX), top, g.px.width, g.px.height},
                     {g.px.x * inv, g.px.y * inv, g.px.width * inv, g.px.height * inv}});
            }
            pen += static_cast<float>(g.advance);
        }
    }
    return out;
}

void TextCache::clearAtlas() {
    glyphs_.clear();
    entries_.clear();
    if (atlas_) {
        glDeleteTextures(1, &atlas_);
        atlas_ = 0;
    }
    full_ = false;
}

void TextCache::endFrame() {
    ++frame_;
    if (full_) {
        clearAtlas();
        return;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace frontend
