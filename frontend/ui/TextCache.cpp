#include "frontend/ui/TextCache.h"

#include "engine/io/Log.h"

#include <epoxy/gl.h>

namespace frontend {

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
    bool haveGl = SDL_GL_GetCurrentContext() != nullptr;
    for (auto& [key, e] : entries_) {
        if (haveGl && e.texture.id) {
            glDeleteTextures(1, &e.texture.id);
        }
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

TTF_Font* TextCache::open(const std::string& font, int pixelSize) {
    auto key = std::make_pair(font, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    std::filesystem::path file = font.empty() ? defaultFont() : contentDir_ / font;
    TTF_Font* f = ttfStarted_ ? TTF_OpenFont(file.string().c_str(), pixelSize) : nullptr;
    if (!f && failedFonts_.insert(font).second) {
        eng::Log::error("ui: cannot open the font " + file.string() + ": " + TTF_GetError());
    }
    fonts_[key] = f;
    return f;
}

const TextTexture& TextCache::get(const std::string& text, const std::string& font, int pixelSize,
                                  int wrapWidth, eng::TextAnchor align) {
    static const TextTexture kNone;
    if (text.empty() || pixelSize <= 0) {
        return kNone;
    }
    Key key{text, font, pixelSize, wrapWidth, static_cast<int>(align)};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    Entry& entry = entries_[key];
    entry.lastUsed = frame_;
    TTF_Font* f = open(font, pixelSize);
    if (!f) {
        return entry.texture;
    }
    int column = static_cast<int>(align) % 3;
    TTF_SetFontWrappedAlign(f, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                               : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                             : TTF_WRAPPED_ALIGN_RIGHT);
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(
        f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
    if (!rendered) {
        eng::Log::error("ui: cannot render the text \"" + text + "\": " + TTF_GetError());
        return entry.texture;
    }
    // RGBA bytes in memory order, as GL_RGBA / GL_UNSIGNED_BYTE reads them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        return entry.texture;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    entry.texture = {id, rgba->w, rgba->h};
    SDL_FreeSurface(rgba);
    return entry.texture;
}

void TextCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture.id) {
                glDeleteTextures(1, &it->second.texture.id);
            }
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace frontend
