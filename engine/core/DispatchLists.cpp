// The object store's dispatch lists: switching components and objects on and off, starts,
// the per-frame passes, and trigger, collision and render callbacks.
#include "engine/core/ObjectStore.h"
#include "engine/core/ObjectStoreInternal.h"
#include "engine/time/SequenceScheduler.h"

#include <algorithm>
#include <utility>

namespace eng {

using namespace detail;

namespace {
// The children of `go` as they stand when its walk starts (a callback may reparent or destroy
// them), pushed on the stack the nested walks share and taken off again when it is over.
struct SubtreeWalk {
    SubtreeWalk(std::vector<GameObject*>& stack, const GameObject& go)
        : stack(stack), from(stack.size()) {
        stack.insert(stack.end(), go.children().begin(), go.children().end());
        to = stack.size();
    }
    ~SubtreeWalk() { stack.resize(from); }
    SubtreeWalk(const SubtreeWalk&) = delete;
    SubtreeWalk& operator=(const SubtreeWalk&) = delete;
    std::vector<GameObject*>& stack;
    std::size_t from;
    std::size_t to;
};
} // namespace

void ObjectStore::attachComponent(GameObject& go, Component& c) {
    if (go.activeInHierarchy()) {
        if (!c.awoken_) {
            c.awoken_ = true;
            if (c.callbacks_ & kCbAwake) {
                guardedCall(c, "awake", [&] { c.awake(); });
            }
        }
        if (c.enabled_ && !c.destroyed_ && go.activeInHierarchy()) {
            enableComponent(c);
        }
    }
}

void ObjectStore::finishBuilding(GameObject& go) {
    go.building_ = false;
    for (GameObject* ch : go.children_) {
        finishBuilding(*ch);
    }
}

void ObjectStore::BuiltCounts::add(const Component& c, bool made) {
    const auto count = [made](std::size_t& n, bool counted) {
        if (counted) {
            n = made ? n + 1 : n - 1;
        }
    };
    count(colliders, c.worldRecord() == Component::WorldRecord::Collider);
    count(bodies, c.worldRecord() == Component::WorldRecord::Body);
    for (int l = 0; l < 4; ++l) {
        count(listed[l], (c.callbacks_ & kListMasks[l]) != 0);
    }
}

void ObjectStore::activateBuilt(std::span<GameObject* const> roots) {
    const BuiltCounts n = std::exchange(built_, {});
    // Their objects, active or not, can be switched on later without growing the engine's lists
    // (the dispatch lists, the moved objects, the waits of the sequences they start), and
    // their colliders and bodies join the world without allocating its records.
    // Components that code adds after the build (an autopilot on the truck) have some room too.
    constexpr std::size_t kAddedLater = 16;
    for (int l = 0; l < 4; ++l) {
        lists_[l].reserve(lists_[l].size() + n.listed[l] + kAddedLater);
    }
    passRemovals_.reserve(n.listed[0] + n.listed[1] + n.listed[2] + n.listed[3]);
    moved_.reserve(moved_.size() + n.objects);
    sequences_.reserve(SequenceScheduler::kAhead);
    if (reserveForBuild_) {
        reserveForBuild_(n.colliders, n.bodies);
    }
    // An object stands at most once on the walk's stack: room for all of them now means
    // switching any subtree on or off later never grows it.
    subtreeWalk_.reserve(objects_.size());
    // Likewise the sequences its components will start.
    reserveSequenceFrames();
    // One root after the other, as each is finished: the callbacks of one root's objects see
    // the roots after it still being built.
    for (GameObject* root : roots) {
        finishBuilding(*root);
        if (root->activeInHierarchy()) {
            activateSubtree(*root);
        }
    }
}

void ObjectStore::discardBuilt(GameObject& root) {
    // Last child first: each one leaves the end of its parent's list, so many siblings cost
    // one step each rather than a search and a shift of all the others.
    while (!root.children_.empty()) {
        discardBuilt(*root.children_.back());
    }
    root.destroyed_ = true;
    root.invalidateHandles();
    built_.objects -= root.building_;
    for (auto& c : root.components_) {
        if (root.building_) {
            built_.add(*c, false);
        }
        c->destroyed_ = true;
        c->invalidateHandles();
    }
    removeFromParentOrScene(root);
    releaseObject(root);
}

void ObjectStore::activateSubtree(GameObject& go) {
    if (!go.activeSelf_ || go.destroyed_ || go.building_) {
        return;
    }
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        if (c.destroyed_) {
            continue;
        }
        if (!go.activeInHierarchy()) {
            return;
        }
        if (!c.awoken_) {
            c.awoken_ = true;
            if (c.callbacks_ & kCbAwake) {
                guardedCall(c, "awake", [&] { c.awake(); });
            }
        }
        if (c.enabled_ && !c.live_ && !c.destroyed_ && go.activeInHierarchy()) {
            enableComponent(c);
        }
    }
    SubtreeWalk walk(subtreeWalk_, go);
    for (std::size_t i = walk.from; i < walk.to; ++i) {
        GameObject* child = subtreeWalk_[i];
        if (go.activeInHierarchy() && child->parent_ == &go) {
            activateSubtree(*child);
        }
    }
}

void ObjectStore::deactivateSubtree(GameObject& go) {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        sequences_.stop(c);
        if (c.live_) {
            disableComponent(c);
        }
    }
    SubtreeWalk walk(subtreeWalk_, go);
    for (std::size_t i = walk.from; i < walk.to; ++i) {
        GameObject* child = subtreeWalk_[i];
        if (child->activeSelf_) {
            deactivateSubtree(*child);
        }
    }
}

void ObjectStore::objectActiveChanged(GameObject& go, bool wasActiveInHierarchy) {
    bool now = go.activeInHierarchy();
    if (now && !wasActiveInHierarchy) {
        activateSubtree(go);
    } else if (!now && wasActiveInHierarchy) {
        deactivateSubtree(go);
    }
}

void ObjectStore::componentEnabledChanged(Component& c) {
    if (!c.object_->activeInHierarchy()) {
        return;
    }
    if (c.enabled_ && !c.live_) {
        enableComponent(c);
    } else if (!c.enabled_ && c.live_) {
        disableComponent(c);
    }
}

void ObjectStore::enableComponent(Component& c) {
    c.live_ = true;
    if (c.callbacks_ & kCbWillRender) {
        c.object_->countBelow(&GameObject::willRender_, 1);
    }
    if (c.started_) {
        addToLists(c);
    } else if (!c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(c);
    }
    if (c.callbacks_ & kCbOnEnable) {
        guardedCall(c, "onEnable", [&] { c.onEnable(); });
    }
}

void ObjectStore::disableComponent(Component& c) {
    c.live_ = false;
    if (c.callbacks_ & kCbWillRender) {
        c.object_->countBelow(&GameObject::willRender_, -1);
    }
    removeFromLists(c);
    if (c.callbacks_ & kCbOnDisable) {
        guardedCall(c, "onDisable", [&] { c.onDisable(); });
    }
}

void ObjectStore::addToLists(Component& c) {
    for (int l = 0; l < 4; ++l) {
        if (!(c.callbacks_ & kListMasks[l]) || c.listIndex_[l] >= 0) {
            continue;
        }
        if (l == dispatching_) {
            auto it = std::find_if(passRemovals_.begin(), passRemovals_.end(),
                                   [&](const auto& r) { return r.first == &c; });
            if (it != passRemovals_.end()) {
                c.listIndex_[l] = it->second;
                lists_[l][static_cast<std::size_t>(it->second)] = &c;
                passRemovals_.erase(it);
                continue;
            }
        }
        c.listIndex_[l] = static_cast<std::int32_t>(lists_[l].size());
        lists_[l].push_back(&c);
    }
}

void ObjectStore::removeFromLists(Component& c) {
    for (int l = 0; l < 4; ++l) {
        if (c.listIndex_[l] >= 0) {
            if (l == dispatching_) {
                passRemovals_.emplace_back(&c, c.listIndex_[l]);
            }
            lists_[l][static_cast<std::size_t>(c.listIndex_[l])] = nullptr;
            c.listIndex_[l] = -1;
            listsDirty_ = true;
        }
    }
}

void ObjectStore::compactLists() {
    if (!listsDirty_) {
        return;
    }
    for (int l = 0; l < 4; ++l) {
        auto& list = lists_[l];
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i]) {
                list[i]->listIndex_[l] = static_cast<std::int32_t>(out);
                list[out++] = list[i];
            }
        }
        list.resize(out);
    }
    listsDirty_ = false;
}

void ObjectStore::runStarts() {
    // Components enabled during this pass start in it too, before any update.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) {
            continue;
        }
        c->startQueued_ = false;
        if (!c->live_ || c->started_) {
            continue;
        }
        c->started_ = true;
        if (c->callbacks_ & kCbStart) {
            guardedCall(*c, "start", [&] { c->start(); });
        }
        if (c->live_) {
            addToLists(*c);
        }
    }
    startQueue_.clear();
}

void ObjectStore::dispatch(int list, void (Component::*fn)(), const char* what) {
    auto& l = lists_[list];
    if (l.empty()) {
        return; // nothing can be taken out of the pass or put back into it
    }
    dispatching_ = list;
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (Component* c = l[i]) {
            try {
                (c->*fn)();
            } catch (const std::exception& e) {
                Log::error(std::string(what) + " of " + c->describe() + " failed: " + e.what());
            }
        }
    }
    dispatching_ = -1;
    passRemovals_.clear();
}

void ObjectStore::callListeners(GameObject& owner, std::uint32_t callback, const char* what,
                                const std::function<void(Component&)>& fn) {
    for (std::size_t i = 0; i < owner.components_.size(); ++i) {
        Component& c = *owner.components_[i];
        if (c.live_ && (c.callbacks_ & callback)) {
            guardedCall(c, what, [&] { fn(c); });
        }
    }
}

void ObjectStore::dispatchCollision(GameObject& owner, const Collision& collision) {
    for (std::size_t i = 0; i < owner.components_.size(); ++i) {
        Component& c = *owner.components_[i];
        if (c.live_ && (c.callbacks_ & kCbCollision)) {
            guardedCall(c, "onCollisionEnter", [&] { c.onCollisionEnter(collision); });
        }
    }
}

void ObjectStore::willRenderObject(GameObject& owner) {
    for (std::size_t i = 0; i < owner.components_.size(); ++i) {
        Component& c = *owner.components_[i];
        if (c.live_ && (c.callbacks_ & kCbWillRender)) {
            guardedCall(c, "onWillRenderObject", [&] { c.onWillRenderObject(); });
        }
    }
}

} // namespace eng
