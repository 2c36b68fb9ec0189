/*
 * Builds a framebuffer object by kind, attaching colour first and depth second, and hands back a
 * plain struct of GL names that the caller must pass to deleteFramebuffer, since nothing frees it
 * by itself. The kind decides whether a name is a texture or a renderbuffer, so it has to stay
 * with the names until deletion. The other functions bind targets, scale colour across and read
 * pixels back; they leave their bindings changed.
 */
#include "frontend/gl/Framebuffer.h"

#include "frontend/gl/Texture.h"

#include <algorithm>
#include <string>

namespace frontend::gl {

namespace {

GLuint colourTexture(int width, int height) {
    return uploadTexture(width, height, nullptr, kScreenSampling).id;
}

GLuint renderbuffer(GLenum format, int width, int height) {
    GLuint r = 0;
    glGenRenderbuffers(1, &r);
    glBindRenderbuffer(GL_RENDERBUFFER, r);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return r;
}

} // namespace

Framebuffer makeFramebuffer(Framebuffer::Kind kind, int width, int height) {
    using Kind = Framebuffer::Kind;
    Framebuffer f;
    f.kind = kind;
    f.width = width;
    f.height = height;
    glGenFramebuffers(1, &f.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, f.fbo);
    switch (kind) {
    case Kind::ColourTexture:
    case Kind::ColourTextureDepth:
    case Kind::PictureTexture:
        f.colour = colourTexture(width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f.colour, 0);
        break;
    case Kind::Picture:
        f.colour = renderbuffer(GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.colour);
        break;
    case Kind::ShadowDepth:
        break;
    }
    // Depth goes on separately because the kinds pair up differently here: PictureTexture shares
    // its colour with the texture kinds but its depth-stencil buffer with Picture.
    switch (kind) {
    case Kind::ColourTexture:
        break;
    case Kind::ColourTextureDepth:
        f.depth = renderbuffer(GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, f.depth);
        break;
    case Kind::Picture:
    case Kind::PictureTexture:
        f.depth = renderbuffer(GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  f.depth);
        break;
    case Kind::ShadowDepth: {
        glGenTextures(1, &f.depth);
        glBindTexture(GL_TEXTURE_2D, f.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Linear filtering of a compared depth texture weighs the 2 x 2 texels around a point
        // (ES allows it only with the comparison on). Beyond the edge the edge texels repeat:
        // the shadow pass keeps them at the far plane, so outside the map is lit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup now returns the result of comparing, not the depth: reference 0.4 against a
        // stored 0.5 passes and gives 1, reference 0.6 gives 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, f.depth, 0);
        // With no colour attached, drawing and reading colour are switched off; glDrawBuffers
        // takes a list even for this one entry.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        break;
    }
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // The caller never receives f, so its objects are freed here; the message uses the
        // parameters because f is cleared by then.
        deleteFramebuffer(f);
        throw GlError("a " + std::to_string(width) + " x " + std::to_string(height) +
                      " framebuffer is not complete (status " + std::to_string(status) + ")");
    }
    return f;
}

void deleteFramebuffer(Framebuffer& f) {
    if (f.fbo) {
        glDeleteFramebuffers(1, &f.fbo);
    }
    // ShadowDepth counts as a texture here too, which has no effect since its colour is 0 and is
    // skipped.
    const bool colourTexture = f.kind != Framebuffer::Kind::Picture;
    if (f.colour) {
        if (colourTexture) {
            glDeleteTextures(1, &f.colour);
        } else {
            glDeleteRenderbuffers(1, &f.colour);
        }
    }
    if (f.depth) {
        if (f.kind == Framebuffer::Kind::ShadowDepth) {
            glDeleteTextures(1, &f.depth);
        } else {
            glDeleteRenderbuffers(1, &f.depth);
        }
    }
    // Zeroed names make a second call do nothing.
    f = Framebuffer{};
}

PictureLimit largestPicture() {
    GLint largestBuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largestBuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // Each side takes the tighter limit: a buffer limit of 16384 with a viewport limit of 32768 x
    // 8192 gives 16384 x 8192.
    return {std::min(largestBuffer, viewport[0]), std::min(largestBuffer, viewport[1])};
}

void bindTarget(GLuint fbo, int x, int y, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(x, y, width, height);
}

void blitColour(GLuint from, int fromWidth, int fromHeight, GLuint to, int toWidth, int toHeight) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    // The scissor box would clip the blit; the test stays off afterwards.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, fromWidth, fromHeight, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
}

void readPixels(GLuint fbo, int width, int height, unsigned char* rgba) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows follow each other without padding, so rgba must hold width * height * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

} // namespace frontend::gl
