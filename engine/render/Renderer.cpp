#include "engine/render/Renderer.h"

#include "engine/core/Scene.h"
#include "engine/core/Subsystems.h"
#include "engine/io/Device.h"
#include "engine/render/Render.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace eng {

namespace {
// dynamic_cast<T*> with its answer kept per dynamic type: the frame's walks ask it of
// every component of every active object, and a cast that fails compares type names.
// A small table indexed by the type's address answers most asks; the map behind it
// keeps every answer. Main thread only, as the frame is.
template <class T> T* castByType(Component* c) {
    struct Slot {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    static Slot recent[64];
    // Every type seen, in a list with room for far more than a game has: a new type in a
    // frame allocates nothing.
    static std::vector<Slot> known = [] {
        std::vector<Slot> list;
        list.reserve(512);
        return list;
    }();
    const std::type_info* type = &typeid(*c);
    Slot& slot = recent[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 63];
    if (slot.type != type) {
        auto it = std::find_if(known.begin(), known.end(),
                               [type](const Slot& s) { return s.type == type; });
        if (it == known.end()) {
            known.push_back({type, dynamic_cast<T*>(c) != nullptr});
            it = known.end() - 1;
        }
        slot = *it;
    }
    return slot.is ? static_cast<T*>(c) : nullptr;
}

// Visits the active objects in hierarchy order (persistent objects last), as
// ObjectStore::forEachActive does, leaving out the subtrees without a switched-on camera or
// mesh renderer, and with `listenersOnly` those without a will-render callback.
template <class Fn> void walkDrawables(GameObject& go, bool listenersOnly, Fn& fn) {
    if (!go.activeSelf() || go.isDestroyed() || go.drawablesBelow() == 0 ||
        (listenersOnly && go.willRenderBelow() == 0)) {
        return;
    }
    fn(go);
    for (std::size_t i = 0; i < go.children().size(); ++i) {
        walkDrawables(*go.children()[i], listenersOnly, fn);
    }
}

template <class Fn> void forEachDrawable(Subsystems& engine, bool listenersOnly, Fn fn) {
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()}) {
        for (std::size_t i = 0; i < s->roots().size(); ++i) {
            walkDrawables(*s->roots()[i], listenersOnly, fn);
        }
    }
}
} // namespace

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
    for (const auto& h : frameCameras_) {
        // An earlier camera's draw may have switched a later one off.
        if (Camera* cam = h.get(); cam && cam->isActiveAndEnabled()) {
            cam->render();
        }
    }
}

void HeadlessRenderer::renderCamera(Camera& camera) {
    Subsystems& engine = camera.gameObject().engine();
    if (scratch_.size() <= nesting_) {
        scratch_.resize(nesting_ + 1);
    }
    std::vector<Handle<GameObject>>& candidates = scratch_[nesting_];
    candidates.clear();
    struct Walk {
        Camera* camera;
        std::vector<Handle<GameObject>>* out;
    } walk{&camera, &candidates};
    forEachDrawable(engine, !recording_, [&walk](GameObject& go) {
        if (walk.camera->drawsLayer(go.layer())) {
            for (const auto& c : go.components()) {
                auto* r = castByType<MeshRenderer>(c.get());
                if (r && r->handlesValid() && r->enabled()) {
                    walk.out->emplace_back(&go);
                    break;
                }
            }
        }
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
        if (recording_ && h && self) {
            draws_[key].objects.push_back(h);
        }
    }
    --nesting_;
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
