/*
 * Holds GL framebuffers in two maps, one keyed by a render texture's slot and one by shadow map
 * size, and makes each on first request. Slots get reused, so a lookup also compares the stored
 * handle with the texture asked for, and a mismatch counts as no entry.
 */
#include "frontend/render/RenderTargets.h"

#include "engine/render/RenderTexture.h"

#include <algorithm>

namespace frontend {

RenderTargets::~RenderTargets() {
    for (auto& [slot, t] : targets_) {
        gl::deleteFramebuffer(t.framebuffer);
    }
    for (auto& [size, m] : shadowMaps_) {
        gl::deleteFramebuffer(m);
    }
}

const gl::Framebuffer& RenderTargets::of(eng::RenderTexture& rt) {
    Target& t = targets_[rt.slot()];
    if (t.texture.get() == &rt) {
        return t.framebuffer;
    }
    // A texture that went away without telling us left its slot to this one.
    gl::deleteFramebuffer(t.framebuffer);
    // The handle is stored before the next lookup, so a second call for the same texture takes the
    // early return.
    t.texture = eng::Handle<eng::RenderTexture>(&rt);
    t.framebuffer =
        gl::makeFramebuffer(rt.depthBits() > 0 ? gl::Framebuffer::Kind::ColourTextureDepth
                                               : gl::Framebuffer::Kind::ColourTexture,
                            std::max(rt.width(), 1), std::max(rt.height(), 1));
    // Not drawn into yet: black.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    return t.framebuffer;
}

// An entry whose handle no longer matches is left alone here; the next call of "of" for that slot
// replaces it.
void RenderTargets::release(eng::RenderTexture& rt) {
    auto it = targets_.find(rt.slot());
    if (it == targets_.end() || it->second.texture.get() != &rt) {
        return;
    }
    gl::deleteFramebuffer(it->second.framebuffer);
    targets_.erase(it);
}

GLuint RenderTargets::colour(const eng::RenderTexture& rt) const {
    auto it = targets_.find(rt.slot());
    return it != targets_.end() && it->second.texture.get() == &rt ? it->second.framebuffer.colour
                                                                   : 0;
}

// Sizes are never dropped, and adding one leaves earlier references valid, as std::map does not
// move its elements.
const gl::Framebuffer& RenderTargets::shadowMap(int size) {
    auto it = shadowMaps_.find(size);
    if (it == shadowMaps_.end()) {
        it = shadowMaps_
                 .emplace(size, gl::makeFramebuffer(gl::Framebuffer::Kind::ShadowDepth, size, size))
                 .first;
    }
    return it->second;
}

} // namespace frontend
