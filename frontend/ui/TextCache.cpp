/*
 * Turns text into ready-to-draw blocks in one shared atlas texture. A layout request first looks
 * for a cached entry; on a miss it opens the font, breaks the text into lines, renders them into
 * one surface and packs that into the atlas. The atlas fills in shelves from left to right and top
 * to bottom, and space is never freed piece by piece: once it is full, endFrame drops everything
 * and later requests build it anew. endFrame must run once per frame, as it also ages the entries.
 * GL calls need a current context.
 */
#include "frontend/ui/TextCache.h"

#include "engine/io/Log.h"

#include <SDL.h>
#include <algorithm>
#include <vector>

namespace frontend {

namespace {

constexpr int kWhite = 4;   // the white block in the atlas's top-left corner, pixels
constexpr int kPadding = 1; // between texts

// The code points of UTF-8 text (a malformed byte becomes U+FFFD), and back.
std::vector<std::uint32_t> decode(const std::string& s) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // n is the number of bytes that follow the lead byte: 0xC3 gives 1. A stray continuation
        // byte, or one from 0xF8 up, gives -1.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (n < 0 || i + static_cast<std::size_t>(n) + 1 > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For C3 A9 that is 3, and (3 << 6) | 0x29
        // gives U+00E9.
        std::uint32_t cp = n == 0 ? c : c & (0x3Fu >> n);
        bool ok = true;
        for (int k = 1; k <= n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            ok = ok && (cc >> 6) == 2;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only one byte is skipped, so a valid character that starts
        // inside it is still found.
        i += ok ? static_cast<std::size_t>(n) + 1 : 1;
    }
    return out;
}

// U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
std::string encode(const std::vector<std::uint32_t>& cps) {
    std::string out;
    for (std::uint32_t cp : cps) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

} // namespace

std::filesystem::path TextCache::defaultFont() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

TextCache::TextCache(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {
    // SDL_ttf counts its starts: each cache (the UI's, the overlay's) starts it once and
    // quits once, so the library stays up until the last cache is gone.
    if (TTF_Init() != 0) {
        eng::Log::error(std::string("ui: SDL_ttf could not start: ") + TTF_GetError());
        return;
    }
    // While this is false, open yields no font and layouts stay empty, but the cache can still be
    // used.
    ttfStarted_ = true;
}

TextCache::~TextCache() {
    // The cache may outlive the GL context, and then there is nothing left to call GL with.
    if (atlas_.id && SDL_GL_GetCurrentContext() != nullptr) {
        gl::deleteTexture(atlas_);
    }
    // Fonts must be closed before TTF_Quit. Failed ones are stored as nullptr and skipped.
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
    if (atlas_.id) {
        return atlas_.id;
    }
    std::vector<unsigned char> clear(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4, 0);
    for (int y = 0; y < kWhite; ++y) {
        std::fill_n(clear.begin() + static_cast<std::ptrdiff_t>(y) * kAtlasSize * 4, kWhite * 4,
                    static_cast<unsigned char>(255));
    }
    // Texts are drawn at their own size on whole pixels, so nearest sampling is exact
    // (and much cheaper than linear in a software rasteriser).
    atlas_ = gl::uploadTexture(kAtlasSize, kAtlasSize, clear.data(), gl::kNearestSampling);
    // The first shelf starts right of the white block: a 30 x 20 text goes to (5, 0), the next one
    // to x = 36, and the shelf below starts at y = 21.
    shelfX_ = kWhite + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhite;
    return atlas_.id;
}

eng::Rect TextCache::whiteUv() const {
    // The middle of the white block: filtering there sees only white.
    const float t = 1.0f / kAtlasSize;
    return {1.5f * t, 1.5f * t, t, t};
}

// A failure is cached too, so a missing font is not looked for on disk at each request.
TTF_Font* TextCache::open(const FontKey& key) {
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    std::filesystem::path file = key.font.empty() ? defaultFont() : contentDir_ / key.font;
    TTF_Font* f = ttfStarted_ ? TTF_OpenFont(file.string().c_str(), key.size) : nullptr;
    // failedFonts_ holds names without sizes, so a font that fails at several sizes is logged
    // once.
    if (!f && failedFonts_.insert(key.font).second) {
        eng::Log::error("ui: cannot open the font " + file.string() + ": " + TTF_GetError());
    }
    fonts_[key] = f;
    return f;
}

// Copies a finished block into the atlas and gives its place in 0..1 coordinates. On false, uv is
// untouched and the text is not drawn.
bool TextCache::pack(SDL_Surface* rgba, eng::Rect& uv) {
    // Creates the atlas if needed and resets the shelf position with it, so it must run before the
    // checks below.
    atlasTexture();
    // Wider than any shelf: a repack would not help, so full_ is not set.
    if (rgba->w + kPadding > kAtlasSize) {
        return false;
    }
    if (shelfX_ + rgba->w > kAtlasSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + kPadding;
        shelfHeight_ = 0;
    }
    // The atlas is not cleared here, because layouts already handed out this frame still point
    // into it.
    if (shelfY_ + rgba->h > kAtlasSize) {
        full_ = true;
        if (!warnedFull_) {
            warnedFull_ = true;
            eng::Log::info("ui: the text atlas is full; it is repacked after this frame");
        }
        return false;
    }
    // The pitch is in bytes and a pixel takes four, so this passes the row length in pixels.
    gl::updateTexture(atlas_, shelfX_, shelfY_, rgba->w, rgba->h,
                      static_cast<const unsigned char*>(rgba->pixels), rgba->pitch / 4);
    const float inv = 1.0f / kAtlasSize;
    uv = {static_cast<float>(shelfX_) * inv, static_cast<float>(shelfY_) * inv,
          static_cast<float>(rgba->w) * inv, static_cast<float>(rgba->h) * inv};
    shelfX_ += rgba->w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, rgba->h);
    return true;
}

// The reference points into entries_, so do not keep it past endFrame, which may erase the entry.
// Empty text or a size of 0 or less gives a shared empty layout.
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
    // The entry is made before anything can fail, so a text without a font is remembered as an
    // empty layout instead of being tried again at each call.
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
    // Kerning applies between neighbours only: advances of 10 and 12 with a kerning of -1 measure
    // 21.
    auto measure = [&](const std::vector<std::uint32_t>& cs) {
        int w = 0;
        for (std::size_t i = 0; i < cs.size(); ++i) {
            int advance = 0;
            TTF_GlyphMetrics32(f, cs[i], nullptr, nullptr, nullptr, nullptr, &advance);
            w += (i ? kerning(cs[i - 1], cs[i]) : 0) + advance;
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
        // Adds the finished word to the line, or starts a new line with it. If the box holds "aa
        // bb" but not "aa bb cc", the third call pushes "aa bb" and leaves "cc" as the current
        // line. Spaces at the start of a wrapped line of input vanish, since an empty word on an
        // empty line adds nothing.
        auto place = [&] {
            std::vector<std::uint32_t> candidate = line;
            if (!candidate.empty()) {
                candidate.push_back(' ');
            }
            candidate.insert(candidate.end(), word.begin(), word.end());
            // The test for an empty line keeps a word that is too wide from leaving a blank line
            // above it.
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
        // The last word has no space after it, so it is placed here. An empty input line still
        // yields one empty line, which keeps blank lines.
        place();
        lines.push_back(std::move(line));
    }

    // Each line rendered by SDL_ttf, the lines put together into one block in the atlas:
    // a whole text is one quad.
    TextLayout& out = entry.layout;
    const int skip = TTF_FontLineSkip(f);
    std::vector<SDL_Surface*> rendered;
    int width = 0;
    for (const auto& l : lines) {
        std::string utf8 = encode(l);
        // SDL_ttf gives no surface for text without width, so an empty line is stored as nullptr
        // and still takes up its row in the block.
        SDL_Surface* r =
            utf8.empty() ? nullptr
                         : TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        rendered.push_back(r);
        width = std::max(width, r ? r->w : 0);
    }
    const int height = skip * static_cast<int>(lines.size());
    SDL_Surface* block =
        width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)
                  : nullptr;
    // The remainder chooses the side: 0 left, 1 centre, 2 right. A line of 40 in a block of 100
    // starts at 0, 30 or 60.
    const int column = static_cast<int>(align) % 3;
    for (std::size_t li = 0; li < rendered.size(); ++li) {
        if (SDL_Surface* r = rendered[li]) {
            if (block) {
                // The pixels must be copied with their alpha. Blending onto the transparent block
                // would scale the white by that alpha and darken the glyph edges.
                SDL_SetSurfaceBlendMode(r, SDL_BLENDMODE_NONE);
                SDL_Rect at{(width - r->w) * column / 2, skip * static_cast<int>(li), r->w, r->h};
                SDL_BlitSurface(r, nullptr, block, &at);
            }
            SDL_FreeSurface(r);
        }
    }
    // The size is set even when packing fails, so callers can still measure a text that is not
    // drawn.
    out.width = static_cast<float>(width);
    out.height = static_cast<float>(height);
    out.lines = static_cast<int>(lines.size());
    if (block) {
        out.drawn = pack(block, out.uv);
        SDL_FreeSurface(block);
    }
    return out;
}

// Entries and texture must go together, as the entries' coordinates mean nothing in a new atlas.
void TextCache::clearAtlas() {
    entries_.clear();
    gl::deleteTexture(atlas_);
    full_ = false;
}

void TextCache::endFrame() {
    ++frame_;
    if (full_) {
        clearAtlas();
        return;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The counter has already moved on, so an entry used this frame has age 1. Erasing it
        // leaves its pixels in the atlas, and if the text comes back it is packed a second time.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace frontend
