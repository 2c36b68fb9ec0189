#include "engine/render/RenderList.h"

#include "engine/core/Scene.h"
#include "engine/core/Subsystems.h"
#include "engine/render/Render.h"

#include <algorithm>
#include <typeinfo>

namespace eng {

namespace {
// dynamic_cast<T*> with its answer kept per dynamic type: the frame's walk asks it of
// every component of every object it visits, and a cast that fails compares type names.
// A small table indexed by the type's address answers most asks; the list behind it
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
} // namespace

RenderList::RenderList() {
    // Room for a scene's worth, so that the first frames of a game allocate nothing here.
    entries_.reserve(1024);
    renderers_.reserve(1024);
}

void RenderList::collect(Subsystems& engine, Scope scope, bool matrices) {
    entries_.clear();
    renderers_.clear();
    scope_ = scope;
    matrices_ = matrices;
    const Mat4 root = Mat4::identity();
    for (Scene* s : {&engine.activeScene(), &engine.persistentScene()}) {
        for (std::size_t i = 0; i < s->roots().size(); ++i) {
            visit(*s->roots()[i], root);
        }
    }
}

void RenderList::visit(GameObject& go, const Mat4& parent) {
    if (!go.activeSelf() || go.isDestroyed() || go.drawablesBelow() == 0 ||
        (scope_ == Scope::WillRenderOnly && go.willRenderBelow() == 0)) {
        return;
    }
    Mat4 model = parent;
    if (matrices_) {
        const Transform& t = go.transform();
        model = parent * Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    }
    const auto first = static_cast<std::uint32_t>(renderers_.size());
    for (const auto& c : go.components()) {
        auto* r = castByType<MeshRenderer>(c.get());
        if (r && r->handlesValid() && r->enabled()) {
            renderers_.emplace_back(r);
        }
    }
    if (renderers_.size() > first) {
        entries_.push_back(Entry{Handle<GameObject>(&go), model, first,
                                 static_cast<std::uint32_t>(renderers_.size()) - first});
    }
    for (std::size_t i = 0; i < go.children().size(); ++i) {
        visit(*go.children()[i], model);
    }
}

} // namespace eng
