#include "engine/render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/io/Device.h"
#include "engine/render/Render.h"

#include <algorithm>

namespace eng {

void Renderer::drawFrame(Engine& engine) {
    // A copy: drawing may switch cameras on or off.
    frameCameras_ = engine.cameras().cameras();
    std::erase_if(frameCameras_, [](const Handle<Camera>& h) { return !h; });
    std::stable_sort(
        frameCameras_.begin(), frameCameras_.end(),
        [](const Handle<Camera>& a, const Handle<Camera>& b) { return a->depth < b->depth; });
    for (const auto& h : frameCameras_) {
        // An earlier camera's draw may have switched a later one off.
        if (Camera* cam = h.get(); cam && cam->isActiveAndEnabled()) {
            cam->render();
        }
    }
}

void HeadlessRenderer::renderCamera(Camera& camera) {
    Engine& engine = camera.gameObject().engine();
    if (scratch_.size() <= nesting_) {
        scratch_.resize(nesting_ + 1);
    }
    std::vector<Handle<GameObject>>& candidates = scratch_[nesting_];
    candidates.clear();
    struct Walk {
        Camera* camera;
        std::vector<Handle<GameObject>>* out;
    } walk{&camera, &candidates};
    engine.forEachActive([&walk](GameObject& go) {
        if (walk.camera->drawsLayer(go.layer())) {
            for (const auto& c : go.components()) {
                auto* r = dynamic_cast<MeshRenderer*>(c.get());
                if (r && r->handlesValid() && r->enabled()) {
                    walk.out->emplace_back(&go);
                    break;
                }
            }
        }
        return false;
    });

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

    ++nesting_;
    // A nested render of another camera may add to draws_: refer to this camera's
    // record by key again after each hook.
    const std::uint32_t key = camera.slot();
    for (std::size_t i = 0; i < scratch_[nesting_ - 1].size(); ++i) {
        Handle<GameObject> h = scratch_[nesting_ - 1][i];
        if (!h || !h->activeInHierarchy()) {
            continue;
        }
        engine.willRenderObject(*h);
        if (h && self) {
            draws_[key].objects.push_back(h);
        }
    }
    --nesting_;
}

void HeadlessRenderer::drawFrame(Engine& engine) {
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
