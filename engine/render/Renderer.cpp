#include "engine/render/Renderer.h"

#include "engine/core/Scene.h"
#include "engine/core/Subsystems.h"
#include "engine/io/Device.h"
#include "engine/render/Render.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace eng {

void Renderer::drawFrame(Subsystems& engine) {
    // A copy: drawing may switch cameras on or off.
    frameCameras_ = engine.cameras().cameras();
    std::erase_if(frameCameras_, [](const Handle<Camera>& h) { return !h; });
    // By depth, list order among equals: an insertion sort is stable and, unlike
    // std::stable_sort, needs no buffer (a frame allocates nothing); cameras are few.
    for (std::size_t i = 1; i < frameCameras_.size(); ++i) {
        for (std::size_t j = i; j > 0 && frameCameras_[j]->depth < frameCameras_[j - 1]->depth;
             --j) {
            std::swap(frameCameras_[j], frameCameras_[j - 1]);
        }
    }
    if (frameCameras_.empty()) {
        return;
    }
    HeldList list = holdRenderList(engine);
    for (const auto& h : frameCameras_) {
        // An earlier camera's draw may have switched a later one off.
        if (Camera* cam = h.get(); cam && cam->isActiveAndEnabled()) {
            cam->render();
        }
    }
}

Renderer::HeldList Renderer::holdRenderList(Subsystems& engine) {
    if (listHolds_ == 0) {
        list_.collect(engine, renderListScope(), renderListMatrices());
    }
    return HeldList(*this);
}

void HeadlessRenderer::renderCamera(Camera& camera) {
    Subsystems& engine = camera.gameObject().engine();
    HeldList list = holdRenderList(engine);
    Handle<Camera> self(&camera);
    Draw& draw = draws_[camera.slot()];
    if (draw.camera != self) {
        draw = Draw{};
        draw.camera = self;
    }
    draw.objects.clear();
    ++draw.renders;
    ++totalRenders_;
    draw.frame = engine.clock().frameCount;
    draw.pixelLightCount = QualitySettings::pixelLightCount();
    draw.invertedCulling = invertCulling();

    // A hook may destroy the camera or draw others (which may add to draws_): the mask is
    // read once, and this camera's record is found by key again after each hook.
    const int mask = camera.cullingMask;
    const std::uint32_t key = camera.slot();
    for (const RenderList::Entry& entry : list->entries()) {
        GameObject* go = entry.object.get();
        if (!go || go->layer() < 0 || go->layer() >= 32 ||
            !((static_cast<unsigned>(mask) >> go->layer()) & 1u) || !go->activeInHierarchy()) {
            continue;
        }
        engine.willRenderObject(*go);
        if (recording_ && entry.object && self) {
            draws_[key].objects.push_back(entry.object);
        }
    }
}

void HeadlessRenderer::drawFrame(Subsystems& engine) {
    std::erase_if(draws_, [](const auto& entry) { return !entry.second.camera; });
    Renderer::drawFrame(engine);
}

const HeadlessRenderer::Draw* HeadlessRenderer::lastDraw(const Camera& camera) const {
    auto it = draws_.find(camera.slot());
    if (it == draws_.end() || it->second.camera.get() != &camera) {
        return nullptr;
    }
    return &it->second;
}

} // namespace eng
