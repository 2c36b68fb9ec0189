// The object store: creating, parenting, finding and destroying scene objects, and the
// scenes they stand in.
#include "engine/core/ObjectStore.h"

#include "engine/core/ObjectStoreInternal.h"
#include "engine/time/Clock.h"
#include "engine/time/SequenceScheduler.h"

#include <algorithm>

namespace eng {

using namespace detail;

// The active scene starts as an empty one rather than null, because createObject, the searches and
// the unloads dereference active_ without a check.
ObjectStore::ObjectStore(const Clock& clock, SequenceScheduler& sequences, Subsystems* subsystems)
    : clock_(clock), sequences_(sequences), subsystems_(subsystems),
      active_(std::make_unique<Scene>("", -1)) {}

// Unloading in the destructor's body lets the disable and destroy callbacks run while the store's
// lists and scenes still exist.
ObjectStore::~ObjectStore() {
    unloadAll();
}

void ObjectStore::unloadAll() {
    unloadScene(*active_);
    unloadScene(persistent_);
}

void ObjectStore::replaceActiveScene(std::unique_ptr<Scene> scene) {
    // The old scene stays in active_ while its callbacks run, so an object they create has a root
    // list to go into; that list is saved below before the old scene is freed.
    unloadScene(*active_);
    // Objects made by the old scene's disable/destroy callbacks belong to the new scene.
    std::vector<GameObject*> madeDuringUnload = std::move(active_->roots_);
    active_ = std::move(scene);
    for (GameObject* go : madeDuringUnload) {
        placeAtRoot(*go);
    }
}

void ObjectStore::placeAtRoot(GameObject& root) {
    root.scene_ = active_.get();
    active_->roots_.push_back(&root);
}

void ObjectStore::unloadScene(Scene& scene) {
    // The list is taken out first because callbacks may create or destroy roots during the loop. A
    // root destroyed by an earlier one's callback can still be read here: its memory waits in the
    // graveyard, and destroyed_ makes the loop skip it.
    auto roots = std::move(scene.roots_);
    scene.roots_.clear();
    for (GameObject* root : roots) {
        if (!root->destroyed_) {
            root->scene_ = nullptr;
            if (root->activeInHierarchy() && !root->building_) {
                deactivateSubtree(*root);
            }
            destroySubtree(*root);
        }
    }
}

void ObjectStore::endOfFrame() {
    // Destroys come first, since they take components out of the dispatch lists that are then
    // closed up.
    processDestroys();
    compactLists();
}

GameObject& ObjectStore::newObject(std::string name) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    objects_.back()->storeIndex_ = objects_.size() - 1;
    return *objects_.back();
}

GameObject& ObjectStore::createObject(std::string name, GameObject* parent) {
    GameObject& go = newObject(std::move(name));
    if (parent) {
        go.parent_ = parent;
        parent->children_.push_back(&go);
        // A child made under an object still being built is held back with it and counted for
        // activateBuilt; the bool adds 1 or 0.
        go.building_ = parent->building_;
        built_.objects += go.building_;
    } else {
        go.scene_ = active_.get();
        active_->roots_.push_back(&go);
    }
    return go;
}

// Without a parent the object gets no scene and enters no root list, so the find functions cannot
// reach it until placeAtRoot lists it.
GameObject& ObjectStore::createBuilding(std::string name, GameObject* parent, std::size_t children,
                                        std::size_t components) {
    GameObject& go = newObject(std::move(name));
    go.building_ = true;
    ++built_.objects;
    go.children_.reserve(children);
    go.components_.reserve(components);
    if (parent) {
        go.parent_ = parent;
        parent->children_.push_back(&go);
    }
    return go;
}

void ObjectStore::removeFromParentOrScene(GameObject& go) {
    // Searched from the end, where objects being discarded or just made are.
    auto erase = [&](std::vector<GameObject*>& v) {
        auto it = std::find(v.rbegin(), v.rend(), &go);
        if (it != v.rend()) {
            // A reverse iterator's base() is one past its element, so it is advanced first. With
            // three entries and a match on the last, it.base() is the end, while
            // std::next(it).base() is index 2, the entry to erase.
            v.erase(std::next(it).base());
        }
    };
    if (go.parent_) {
        erase(go.parent_->children_);
        go.parent_ = nullptr;
    } else if (go.scene_) {
        erase(go.scene_->roots_);
    }
    go.scene_ = nullptr;
}

void ObjectStore::noteMoved(GameObject& go) {
    moved_.emplace_back(go);
}

void ObjectStore::takeMoved(std::vector<Handle<GameObject>>& into) {
    // Swapping hands over the list without copying and keeps the caller's old buffer for the next
    // round; whatever the caller had in it is dropped.
    into.swap(moved_);
    moved_.clear();
    for (const Handle<GameObject>& h : into) {
        if (GameObject* go = h.get()) {
            go->transform_.queued_ = false;
        }
    }
}

void ObjectStore::reparent(GameObject& go, GameObject* newParent) {
    if (newParent == go.parent_) {
        return;
    }
    // Walks from the new parent up to its root. Meeting go on the way, including when newParent is
    // go itself, would close a loop that the upward walks never leave. The throw comes before
    // anything is changed.
    for (GameObject* p = newParent; p; p = p->parent_) {
        if (p == &go) {
            throw std::logic_error("cannot make " + go.path() + " a child of its own descendant");
        }
    }
    // Activity and scene are read before the unlinking below, which clears parent_ and scene_.
    // Children made by this store carry no scene of their own, so the scene is found at the root:
    // a child taken out from under a persistent root becomes a persistent root itself.
    bool was = go.activeInHierarchy();
    Scene* scene = go.scene_;
    for (GameObject* r = &go; r; r = r->parent_) {
        scene = r->scene_ ? r->scene_ : scene;
    }
    removeFromParentOrScene(go);
    if (newParent) {
        go.parent_ = newParent;
        newParent->children_.push_back(&go);
    } else {
        go.scene_ = scene ? scene : active_.get();
        go.scene_->roots_.push_back(&go);
    }
    bool now = go.activeInHierarchy();
    if (was && !now) {
        deactivateSubtree(go);
    } else if (!was && now) {
        activateSubtree(go);
    }
}

void ObjectStore::destroy(GameObject& object, double delaySeconds) {
    if (object.destroyed_) {
        return;
    }
    if (delaySeconds > 0) {
        // A delayed object is not marked as queued, so it can still be destroyed sooner; its
        // handle then tests false and processDestroys drops the entry.
        delayedDestroy_.push_back(
            {Handle<GameObject>(object), endOfWait(clock_.time, delaySeconds)});
        return;
    }
    if (!object.destroyQueued_) {
        object.destroyQueued_ = true;
        pendingDestroy_.emplace_back(object);
    }
}

void ObjectStore::destroy(Component& component) {
    if (!component.destroyed_) {
        // The same component may be queued twice, or die with its object first. Either way the
        // later handle gives null in processDestroys and is skipped.
        pendingComponentDestroy_.emplace_back(component);
    }
}

void ObjectStore::destroyImmediate(GameObject& object) {
    destroyNow(object);
}

void ObjectStore::dontDestroyOnLoad(GameObject& object) {
    if (object.parent_ || object.destroyed_) {
        Log::error("only a root object can survive scene loads: " + object.path());
        return;
    }
    if (object.scene_ == &persistent_) {
        return;
    }
    // Must come before scene_ changes, because the removal uses scene_ to find the root list to
    // erase from.
    removeFromParentOrScene(object);
    object.scene_ = &persistent_;
    persistent_.roots_.push_back(&object);
}

bool ObjectStore::walkActive(GameObject& go, const std::function<bool(GameObject&)>& fn) {
    // An inactive or destroyed object hides its whole subtree from the walk.
    if (!go.activeSelf_ || go.destroyed_) {
        return false;
    }
    if (fn(go)) {
        return true;
    }
    // Indexed, with the size read again each round, because fn may add children and reallocate the
    // vector.
    for (std::size_t i = 0; i < go.children_.size(); ++i) {
        if (walkActive(*go.children_[i], fn)) {
            return true;
        }
    }
    return false;
}

void ObjectStore::forEachActive(const std::function<bool(GameObject&)>& fn) {
    for (Scene* s : {active_.get(), &persistent_}) {
        for (std::size_t i = 0; i < s->roots_.size(); ++i) {
            if (walkActive(*s->roots_[i], fn)) {
                return;
            }
        }
    }
}

GameObject* ObjectStore::find(const std::string& name) {
    GameObject* found = nullptr;
    forEachActive([&](GameObject& go) {
        if (go.name() == name) {
            found = &go;
        }
        // True ends the walk, so among objects of the same name the first in hierarchy order wins,
        // the active scene before the persistent one.
        return found != nullptr;
    });
    return found;
}

GameObject* ObjectStore::findWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    forEachActive([&](GameObject& go) {
        if (go.tag() == tag) {
            found = &go;
        }
        return found != nullptr;
    });
    return found;
}

GameObject* ObjectStore::findByPath(const std::string& path) {
    // "a/b/c" splits into root "a" and rest "b/c"; "a" alone leaves the rest empty and gives the
    // root itself. If one root named "a" lacks the rest, later roots of that name are still tried.
    std::string rootName = path.substr(0, path.find('/'));
    std::string rest = path.size() > rootName.size() ? path.substr(rootName.size() + 1) : "";
    for (Scene* s : {active_.get(), &persistent_}) {
        for (GameObject* root : s->roots_) {
            if (root->name() != rootName || root->destroyed_) {
                continue;
            }
            if (rest.empty()) {
                return root;
            }
            if (Transform* t = root->transform().find(rest)) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

void ObjectStore::releaseObject(GameObject& go) {
    std::size_t i = go.storeIndex_;
    // An object already released no longer owns its index: the slot is past the end or holds
    // another object.
    if (i >= objects_.size() || objects_[i].get() != &go) {
        return;
    }
    // The object moves to the graveyard, so references to it stay usable until processDestroys
    // ends. The last object fills the gap, keeping removal constant-time: releasing index 1 of 4
    // moves object 3 to index 1 and updates its storeIndex_.
    graveyard_.push_back(std::move(objects_[i]));
    if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->storeIndex_ = i;
    }
    objects_.pop_back();
}

void ObjectStore::destroyNow(GameObject& go) {
    if (go.destroyed_) {
        return;
    }
    // This runs before destroySubtree sets destroyed_. An object still being built was never
    // switched on, so there is nothing to switch off.
    if (go.activeInHierarchy() && !go.building_) {
        deactivateSubtree(go);
    }
    destroySubtree(go);
    if (sweepingDestroys_) {
        // Taken out of its parent's list with its siblings at the end of the sweep: one pass
        // per list instead of one per object.
        detachFrom_.push_back(go.parent_  ? &go.parent_->children_
                              : go.scene_ ? &go.scene_->roots_
                                          : nullptr);
        return;
    }
    removeFromParentOrScene(go);
}

void ObjectStore::detachDestroyed() {
    // Destroying three siblings records their list three times; sorting and removing duplicates
    // leaves one pass over it. A list whose owner was destroyed in the same sweep is still valid,
    // as the owner lies in the graveyard.
    std::sort(detachFrom_.begin(), detachFrom_.end());
    detachFrom_.erase(std::unique(detachFrom_.begin(), detachFrom_.end()), detachFrom_.end());
    for (std::vector<GameObject*>* list : detachFrom_) {
        if (list == nullptr) {
            continue;
        }
        std::erase_if(*list, [](GameObject* go) {
            if (!go->destroyed_) {
                return false;
            }
            go->parent_ = nullptr;
            go->scene_ = nullptr;
            return true;
        });
    }
    detachFrom_.clear();
}

void ObjectStore::destroySubtree(GameObject& go) {
    // Set before any callback runs, so a callback that destroys this object again returns early
    // instead of recursing.
    go.destroyed_ = true;
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        sequences_.stop(c);
        if (c.live_) {
            disableComponent(c);
        }
        // Only a component that has awoken gets onDestroy, and it is called while handles to the
        // component still work; they are invalidated just after.
        if (c.awoken_ && !c.destroyed_ && (c.callbacks_ & kCbOnDestroy)) {
            guardedCall(c, "onDestroy", [&] { c.onDestroy(); });
        }
        c.destroyed_ = true;
        removeFromLists(c);
        c.invalidateHandles();
    }
    // Iterates over a copy because callbacks may change the child list. The parent's components
    // are finished before the children's, and the parent's own handles die last.
    for (GameObject* child : std::vector<GameObject*>(go.children_)) {
        // A child destroyed earlier in the same sweep is still listed until the sweep ends.
        if (!child->destroyed_) {
            destroySubtree(*child);
        }
    }
    go.invalidateHandles();
    releaseObject(go);
}

void ObjectStore::processDestroys() {
    for (std::size_t i = 0; i < delayedDestroy_.size();) {
        if (!delayedDestroy_[i].object) {
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (clock_.time + kTimeEpsilon >= delayedDestroy_[i].at) {
            // Without a delay this only queues the object, and the loop below destroys it in this
            // same call. The index stays put after an erase, since the next entry has moved into
            // its place.
            destroy(*delayedDestroy_[i].object);
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Callbacks can queue further destroys, so this repeats until both queues are empty. Each
    // round works on a queue moved out beforehand, so new entries cannot disturb the iteration.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        auto objects = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        sweepingDestroys_ = true;
        for (auto& h : objects) {
            if (GameObject* go = h.get()) {
                destroyNow(*go);
            }
        }
        // Switched off before the components' turn, so an object destroyed at once from their
        // callbacks leaves its parent's list immediately.
        sweepingDestroys_ = false;
        detachDestroyed();
        auto comps = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c) {
                continue;
            }
            sequences_.stop(*c);
            if (c->live_) {
                disableComponent(*c);
            }
            if (c->awoken_ && (c->callbacks_ & kCbOnDestroy)) {
                guardedCall(*c, "onDestroy", [&] { c->onDestroy(); });
            }
            c->destroyed_ = true;
            c->invalidateHandles();
            auto& list = c->object_->components_;
            auto it =
                std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
            // Ownership goes to the graveyard before the emptied entry is erased, so the
            // component's memory outlasts the rest of the sweep.
            componentGraveyard_.push_back(std::move(*it));
            list.erase(it);
        }
    }
    // Memory is freed only here, once no queued destroy is left that could still reach these
    // objects through raw pointers.
    graveyard_.clear();
    componentGraveyard_.clear();
}

} // namespace eng
