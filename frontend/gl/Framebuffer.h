// Framebuffers, all made here: a render texture's (a colour texture the UI and materials
// sample, with a depth buffer or none), a shadow map's (a depth texture read through a
// comparing sampler, no colour), and offscreen pictures (colour and depth-stencil
// buffers: the scaled-down scene, screenshots). Each is complete or a GlError.
#pragma once

#include "frontend/gl/Gl.h"

namespace frontend::gl {

struct Framebuffer {
    enum class Kind {
        ColourTexture,      // colour texture (linear, clamped), no depth
        ColourTextureDepth, // colour texture and a 24-bit depth buffer
        ShadowDepth,        // a 24-bit depth texture compared as "less or equal"; no colour
        Picture,            // colour and depth-stencil renderbuffers (read back, blitted)
        PictureTexture,     // colour texture and a depth-stencil renderbuffer
    };
    GLuint fbo = 0;
    GLuint colour = 0; // a texture, or a renderbuffer for Picture
    GLuint depth = 0;  // a texture for ShadowDepth, else a renderbuffer
    int width = 0, height = 0;
    Kind kind = Kind::ColourTexture;
    // The texture to sample: the colour, or the depth of a shadow map.
    GLuint texture() const { return kind == Kind::ShadowDepth ? depth : colour; }
};

// Made and left bound; a GlError when the driver refuses it.
Framebuffer makeFramebuffer(Framebuffer::Kind kind, int width, int height);
void deleteFramebuffer(Framebuffer& framebuffer);

// The largest picture the driver draws into (renderbuffer and viewport limits).
struct PictureLimit {
    int width = 0, height = 0;
};
PictureLimit largestPicture();

// Binds the framebuffer (0: the window's) and sets the viewport to x, y, width, height.
void bindTarget(GLuint fbo, int x, int y, int width, int height);
// Copies the colour of one framebuffer onto another, scaled with linear filtering.
void blitColour(GLuint from, int fromWidth, int fromHeight, GLuint to, int toWidth, int toHeight);
// Reads RGBA rows (bottom row first) from the framebuffer.
void readPixels(GLuint fbo, int width, int height, unsigned char* rgba);

} // namespace frontend::gl
