/*
 * Creates, shares and destroys render textures, which the engine's store owns while users hold
 * weak handles. Both create and named put a new texture into the store through add, which also
 * gives it the engine pointer that destroy depends on. Named lists its texture as shared as well;
 * one from create is not listed, so a lookup by name does not find it.
 */
#include "engine/render/RenderTexture.h"

#include "engine/core/Subsystems.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <stdexcept>

namespace eng {

RenderTexture::RenderTexture(int width, int height, int depthBits, std::string name)
    : width_(width), height_(height), depthBits_(depthBits), name_(std::move(name)) {
    // The message uses name_ because the parameter has already been moved from.
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("render texture \"" + name_ + "\" needs a positive size, got " +
                                    std::to_string(width) + "x" + std::to_string(height));
    }
}

RenderTextureRef RenderTexture::create(int width, int height, int depthBits, std::string name) {
    auto texture = std::make_unique<RenderTexture>(width, height, depthBits, std::move(name));
    return RenderTextureRef(Subsystems::current().renderTextures().add(std::move(texture)));
}

RenderTextureRef RenderTexture::named(const std::string& name, int width, int height,
                                      int depthBits) {
    RenderTextureStore& store = Subsystems::current().renderTextures();
    // The first size wins: while a 256 x 256 texture of this name lives, a request for 512 x 512
    // returns it unchanged.
    if (RenderTexture* found = store.findShared(name)) {
        return RenderTextureRef(found);
    }
    RenderTextureRef made = create(width, height, depthBits, name);
    store.markShared(*made);
    return made;
}

void RenderTexture::destroy() {
    // Taken before remove deletes this object; no member may be touched after that call.
    Subsystems& engine = *engine_;
    engine.renderer().releaseRenderTexture(*this);
    engine.renderTextures().remove(*this);
}

std::string RenderTexture::describe() const {
    return "render texture \"" + name_ + "\" (" + std::to_string(width_) + "x" +
           std::to_string(height_) + ")";
}

RenderTexture& RenderTextureStore::add(std::unique_ptr<RenderTexture> texture) {
    texture->engine_ = &engine_;
    textures_.push_back(std::move(texture));
    return *textures_.back();
}

RenderTexture* RenderTextureStore::findShared(const std::string& name) const {
    // Handles of destroyed textures yield null and are passed over, so a name can be made anew.
    for (const auto& h : shared_) {
        if (RenderTexture* t = h.get(); t && t->name() == name) {
            return t;
        }
    }
    return nullptr;
}

void RenderTextureStore::markShared(RenderTexture& texture) {
    std::erase_if(shared_, [](const Handle<RenderTexture>& h) { return !h; });
    shared_.emplace_back(&texture);
}

void RenderTextureStore::remove(RenderTexture& texture) {
    // Handles are cut off while the object still exists; the erase below then frees it.
    texture.invalidateHandles();
    auto it = std::find_if(textures_.begin(), textures_.end(),
                           [&](const auto& t) { return t.get() == &texture; });
    if (it != textures_.end()) {
        textures_.erase(it);
    }
}

} // namespace eng
