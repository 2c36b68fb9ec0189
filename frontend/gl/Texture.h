// Textures: the one upload path (RGBA, 8 bits a channel) and the one image-to-texture
// cache (pictures under the content directory decoded by stb_image, each file uploaded
// once). An image that cannot be read is logged once with the file and the reason, and
// its owner draws its fallback.
#pragma once

#include "frontend/gl/Gl.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace frontend::gl {

struct Sampling {
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    GLint wrap = GL_CLAMP_TO_EDGE;
    bool mipmaps = false; // made after the upload (minFilter should use them)
};
// Pictures on surfaces: tiled, filtered through their mipmaps.
inline constexpr Sampling kSurfaceSampling{GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_REPEAT, true};
// Pictures on the screen, stretched over rectangles.
inline constexpr Sampling kScreenSampling{};
// Exact pixels (texts drawn at their own size; one-pixel textures).
inline constexpr Sampling kNearestSampling{GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, false};

struct Texture {
    GLuint id = 0;
    int width = 0, height = 0;
};

// A width x height texture from RGBA rows (first row first; `rowPixels` pixels apart when
// above 0); null pixels leave it undefined.
Texture uploadTexture(int width, int height, const unsigned char* rgba, const Sampling& sampling,
                      int rowPixels = 0);
// Writes RGBA rows into a part of a texture made by uploadTexture.
void updateTexture(const Texture& texture, int x, int y, int width, int height,
                   const unsigned char* rgba, int rowPixels = 0);
// A 1 x 1 opaque grey texture.
Texture onePixelTexture(unsigned char grey);
void deleteTexture(Texture& texture);

class ImageTextures {
public:
    // `bottomRowFirst` stores pictures upside down, for texture coordinates that start at
    // the bottom; `fallback` ends the log line of an unreadable image ("drawing it white").
    ImageTextures(std::filesystem::path contentDir, Sampling sampling, bool bottomRowFirst,
                  std::string fallback);
    ImageTextures(const ImageTextures&) = delete;
    ImageTextures& operator=(const ImageTextures&) = delete;

    // The texture of a picture under the content directory, or nullptr when it cannot be
    // read (logged the first time).
    const Texture* get(const std::string& contentPath);
    // Deletes the textures (the context must be current); without it they go with the
    // context.
    void release();

private:
    std::filesystem::path contentDir_;
    Sampling sampling_;
    bool bottomRowFirst_;
    std::string fallback_;
    std::map<std::string, Texture, std::less<>> textures_; // id 0: cannot be read
};

} // namespace frontend::gl
