// The framebuffers the 3D renderer draws into besides the screen: one per render texture a
// camera draws into (by the texture's handle slot, made at its size on first use and black
// until drawn), and the shadow maps (one per size class, square).
#pragma once

#include "engine/core/Handle.h"
#include "frontend/gl/Framebuffer.h"

#include <cstdint>
#include <map>

namespace eng {
class RenderTexture;
}

namespace frontend {

class RenderTargets {
public:
    RenderTargets() = default;
    ~RenderTargets(); // the GL context must be current
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // The render texture's framebuffer (colour texture, depth buffer when it has depth bits).
    const gl::Framebuffer& of(eng::RenderTexture& texture);
    void release(eng::RenderTexture& texture);
    // Its colour texture, 0 until a camera has drawn into it.
    GLuint colour(const eng::RenderTexture& texture) const;
    // A size x size shadow map's framebuffer and depth texture.
    const gl::Framebuffer& shadowMap(int size);

private:
    struct Target {
        eng::Handle<eng::RenderTexture> texture;
        gl::Framebuffer framebuffer;
    };
    std::map<std::uint32_t, Target> targets_;
    std::map<int, gl::Framebuffer> shadowMaps_;
};

} // namespace frontend
