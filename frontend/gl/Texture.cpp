/*
 * Uploads RGBA pixels into GL textures and keeps a map from content path to texture.
 * ImageTextures::get decodes a picture on first request, flips it if asked, uploads it through
 * uploadTexture and remembers the outcome, failures included. The upload functions leave their
 * texture bound. Textures are plain GL names, so owners free them with deleteTexture or release()
 * while the context is current.
 */
#include "frontend/gl/Texture.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <stb_image.h>
#include <vector>

namespace frontend::gl {

Texture uploadTexture(int width, int height, const unsigned char* rgba, const Sampling& sampling,
                      int rowPixels) {
    Texture t{0, width, height};
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Lets a narrow picture be cut from a wider one: 64 pixels out of rows of 256 passes rowPixels
    // 256, while 0 means rows of exactly width pixels.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // This setting belongs to the context, so later uploads would read their rows at the wrong
    // distance if it stayed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (sampling.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling.minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling.magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sampling.wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sampling.wrap);
    return t;
}

void updateTexture(const Texture& texture, int x, int y, int width, int height,
                   const unsigned char* rgba, int rowPixels) {
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPixels);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

Texture onePixelTexture(unsigned char grey) {
    const unsigned char pixel[4] = {grey, grey, grey, 255};
    return uploadTexture(1, 1, pixel, kNearestSampling);
}

void deleteTexture(Texture& texture) {
    if (texture.id) {
        glDeleteTextures(1, &texture.id);
    }
    texture = Texture{};
}

ImageTextures::ImageTextures(std::filesystem::path contentDir, Sampling sampling,
                             bool bottomRowFirst, std::string fallback)
    : contentDir_(std::move(contentDir)), sampling_(sampling), bottomRowFirst_(bottomRowFirst),
      fallback_(std::move(fallback)) {}

const Texture* ImageTextures::get(const std::string& contentPath) {
    auto it = textures_.find(contentPath);
    if (it == textures_.end()) {
        Texture t;
        int channels = 0;
        const std::string file = (contentDir_ / contentPath).string();
        // The 4 makes stb_image deliver four channels whatever the file holds, which uploadTexture
        // expects.
        unsigned char* pixels = stbi_load(file.c_str(), &t.width, &t.height, &channels, 4);
        if (!pixels) {
            eng::Log::error(file + ": cannot read the picture (" + stbi_failure_reason() + "); " +
                            fallback_);
        } else {
            if (bottomRowFirst_) {
                const std::size_t row = static_cast<std::size_t>(t.width) * 4;
                // With 5 rows this swaps 0 with 4 and 1 with 3; row 2 stays.
                for (int top = 0, bottom = t.height - 1; top < bottom; ++top, --bottom) {
                    std::swap_ranges(pixels + static_cast<std::size_t>(top) * row,
                                     pixels + static_cast<std::size_t>(top + 1) * row,
                                     pixels + static_cast<std::size_t>(bottom) * row);
                }
            }
            t = uploadTexture(t.width, t.height, pixels, sampling_);
            stbi_image_free(pixels);
        }
        // A failed read is stored with id 0, so the file is neither opened nor logged again until
        // release().
        it = textures_.emplace(contentPath, t).first;
    }
    // Map entries do not move, so the pointer holds until release() while other pictures are
    // added.
    return it->second.id ? &it->second : nullptr;
}

void ImageTextures::release() {
    for (auto& [path, t] : textures_) {
        deleteTexture(t);
    }
    textures_.clear();
}

} // namespace frontend::gl
