// The objects a frame draws, found by one rule that every renderer shares: the active,
// not destroyed objects in hierarchy order (the active scene's, then the persistent
// ones), each with its switched-on mesh renderers, leaving out the subtrees without a
// switched-on camera or mesh renderer (GameObject::drawablesBelow). A renderer collects
// the list once per frame (Renderer::drawFrame) and every camera of the frame reads it:
// an object switched off or destroyed during the frame's draw (by a will-render
// callback) is skipped by the cameras after that, one switched on there is drawn from
// the next frame. Collecting allocates nothing once the list has held as many objects.
#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Mat4.h"

#include <cstdint>
#include <span>
#include <vector>

namespace eng {

class Subsystems;
class GameObject;
class MeshRenderer;

class RenderList {
public:
    enum class Scope {
        Everything,
        // Only the subtrees with a will-render callback (GameObject::willRenderBelow): what
        // a renderer needs that draws nothing but calls those callbacks.
        WillRenderOnly,
    };
    struct Entry {
        Handle<GameObject> object;
        Mat4 model;                      // local to world (identity unless collected with matrices)
        std::uint32_t firstRenderer = 0; // into renderers()
        std::uint32_t rendererCount = 0;
    };

    RenderList();
    // Collects anew; with `matrices` each entry carries its object's local-to-world matrix.
    void collect(Subsystems& engine, Scope scope, bool matrices);
    const std::vector<Entry>& entries() const { return entries_; }
    // The switched-on mesh renderers of an entry's object, in component order.
    std::span<const Handle<MeshRenderer>> renderers(const Entry& entry) const {
        return {renderers_.data() + entry.firstRenderer, entry.rendererCount};
    }

private:
    void visit(GameObject& go, const Mat4& parent);

    std::vector<Entry> entries_;
    std::vector<Handle<MeshRenderer>> renderers_;
    Scope scope_ = Scope::Everything;
    bool matrices_ = false;
};

} // namespace eng
