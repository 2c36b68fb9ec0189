// The object store: the scene objects of one engine with their components, the two scenes
// they stand in (the active one and the one of persistent objects), the per-callback dispatch
// lists, the start queue and the destroy queues. The engine owns one and runs its passes in
// the frame's order (runStarts, run(Pass), endOfFrame); scene files build into it
// (createBuilding, activateBuilt); the physics world and the renderers call back into its
// objects through dispatchTrigger, dispatchCollision and willRenderObject.
//
// Lifecycle rules it keeps:
//   - a component switched on (enabled, on an object active in the hierarchy) is in the lists
//     of the callbacks it overrides; switching off takes it out at once, a pass under way
//     skips it, and one switched on again within the same pass gets its place back (called
//     at most once per pass);
//   - components start in creation order at the start of the frame after they were switched
//     on, or in the same start pass when switched on during it;
//   - destroy is deferred to endOfFrame(); destroyImmediate is dead for every later test; the
//     sweep detaches the destroyed objects of one parent's list in one pass;
//   - switching an object off, destroying it or unloading its scene ends its components'
//     sequences (the sequence scheduler's stop).
// Allocation: a build counts what its objects will ask of the lists (objects, components per
// list, colliders and bodies) and activateBuilt makes the room once, so switching the built
// objects on later allocates nothing of the store's own.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class Collider;
class SequenceScheduler;
class Subsystems;
struct Clock;

class ObjectStore {
public:
    // `clock` gives the game time of delayed destroys; `sequences` ends the sequences of
    // components switched off; `subsystems` is what the objects' GameObject::engine() gives
    // (null for a store used alone).
    ObjectStore(const Clock& clock, SequenceScheduler& sequences, Subsystems* subsystems);
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    Subsystems& subsystems() const { return *subsystems_; }
    // Told, before a build is switched on, how many colliders and bodies it brings (the
    // physics world makes room for them).
    void setReserveForBuild(std::function<void(std::size_t colliders, std::size_t bodies)> f) {
        reserveForBuild_ = std::move(f);
    }

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }
    // Unloads the active scene and puts `scene` in its place; objects that the unload's
    // callbacks made stand at the new scene's root.
    void replaceActiveScene(std::unique_ptr<Scene> scene);
    // A built root at the root of the active scene (activateBuilt switches it on).
    void placeAtRoot(GameObject& root);
    // Destroys every object of both scenes (the store's end).
    void unloadAll();

    // --- objects -------------------------------------------------------------------------
    // A new active object at the root of the active scene (or under `parent`).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame; with a delay, after that many game seconds.
    void destroy(GameObject& object, double delaySeconds = 0);
    void destroy(Component& component);
    // Dead for every later test at once.
    void destroyImmediate(GameObject& object);
    void dontDestroyOnLoad(GameObject& object);

    GameObject* find(const std::string& name);
    GameObject* findWithTag(const std::string& tag);
    template <class T> T* findObjectOfType() {
        T* found = nullptr;
        forEachActive([&](GameObject& go) {
            found = go.getComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    // An object by its "/"-separated path of names, active or not, searched in the active
    // scene and then among the persistent objects.
    GameObject* findByPath(const std::string& path);
    // Visits active objects in hierarchy order (persistent objects last) until fn returns true.
    void forEachActive(const std::function<bool(GameObject&)>& fn);

    // --- building from files ---------------------------------------------------------------
    // Lifecycle of objects built from files is held back until the whole file is built:
    // createBuilding makes such an object (outside every scene when it has no parent), with
    // room for the children and components the file gives it.
    GameObject& createBuilding(std::string name, GameObject* parent, std::size_t children = 0,
                               std::size_t components = 0);
    // Switches built roots on (the file's roots in file order), with room made for them all.
    void activateBuilt(std::span<GameObject* const> roots);
    void discardBuilt(GameObject& root);

    // --- the frame's passes ----------------------------------------------------------------
    // A pass is the dispatch list of that number (ObjectStoreInternal.h's ListId).
    enum class Pass { Update = 0, LateUpdate = 1, FixedUpdate = 2, Gui = 3 };
    // Starts every component switched on since the last start pass, in creation order.
    void runStarts();
    // Calls the pass's callback on every component in its list.
    void run(Pass pass) {
        switch (pass) {
        case Pass::Update:
            return dispatch(static_cast<int>(Pass::Update), &Component::update, "update");
        case Pass::LateUpdate:
            return dispatch(static_cast<int>(Pass::LateUpdate), &Component::lateUpdate,
                            "lateUpdate");
        case Pass::FixedUpdate:
            return dispatch(static_cast<int>(Pass::FixedUpdate), &Component::fixedUpdate,
                            "fixedUpdate");
        case Pass::Gui:
            return dispatch(static_cast<int>(Pass::Gui), &Component::onGui, "onGui");
        }
    }
    // Deferred destroys that are due, then the lists closed up.
    void endOfFrame();

    // Trigger and collision callbacks, for the physics world. A callback may destroy the
    // other collider: the callbacks after it do not get it. (A template over the collider
    // type, which this room does not know.)
    template <class ColliderType> void dispatchTrigger(GameObject& owner, ColliderType& other) {
        Handle<ColliderType> alive(&other);
        callListeners(owner, kCbTrigger, "onTriggerEnter", [&alive](Component& c) {
            if (alive) {
                c.onTriggerEnter(*alive);
            }
        });
    }
    void dispatchCollision(GameObject& owner, const Collision& collision);
    // For renderers: the object is about to be drawn by Camera::current(engine).
    void willRenderObject(GameObject& object);
    // The moved list (see Transform::addWatcher), for the physics world: objects whose
    // transform changed with a watcher on or below them since the list was last taken.
    // Taking it empties it; the objects may have been destroyed since (the handles test false).
    void takeMoved(std::vector<Handle<GameObject>>& into);

private:
    // Objects and components tell their store what changed.
    friend class Component;
    friend class GameObject;
    friend class Transform;

    void noteMoved(GameObject& go);
    void componentEnabledChanged(Component& c);
    void objectActiveChanged(GameObject& go, bool wasActiveInHierarchy);
    void attachComponent(GameObject& go, Component& c);
    // A component attached to an object being built.
    void noteBuiltComponent(const Component& c) { built_.add(c, true); }
    void reparent(GameObject& go, GameObject* newParent);

    void dispatch(int list, void (Component::*fn)(), const char* what);
    // Calls `fn` on each switched-on component of `owner` that overrides `callback`.
    void callListeners(GameObject& owner, std::uint32_t callback, const char* what,
                       const std::function<void(Component&)>& fn);
    void processDestroys();
    void destroyNow(GameObject& go);
    void destroySubtree(GameObject& go);
    void detachDestroyed();
    void activateSubtree(GameObject& go);
    void deactivateSubtree(GameObject& go);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void addToLists(Component& c);
    void removeFromLists(Component& c);
    void compactLists();
    GameObject& newObject(std::string name);
    // Marks a built subtree as finished (its lifecycle may run).
    void finishBuilding(GameObject& go);
    void releaseObject(GameObject& go);
    void unloadScene(Scene& scene);
    void removeFromParentOrScene(GameObject& go);
    bool walkActive(GameObject& go, const std::function<bool(GameObject&)>& fn);

    const Clock& clock_;
    SequenceScheduler& sequences_;
    Subsystems* subsystems_;
    std::function<void(std::size_t, std::size_t)> reserveForBuild_;

    std::unique_ptr<Scene> active_;
    Scene persistent_{"DontDestroyOnLoad", -1};

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    // While the end-of-frame sweep destroys objects, the lists they are to leave; each list
    // is compacted once afterwards (detachDestroyed), so removing n siblings costs O(n).
    bool sweepingDestroys_ = false;
    std::vector<std::vector<GameObject*>*> detachFrom_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Handle<GameObject>> pendingDestroy_;
    std::vector<Handle<Component>> pendingComponentDestroy_;
    struct Delayed {
        Handle<GameObject> object;
        double at;
    };
    std::vector<Delayed> delayedDestroy_;

    // The children that activateSubtree / deactivateSubtree walk, a stack for the nested walks.
    std::vector<GameObject*> subtreeWalk_;
    // What the objects being built will ask of the store's lists once they are switched on,
    // counted as they are made (activateBuilt sizes the lists by it and starts again).
    struct BuiltCounts {
        std::size_t objects = 0, colliders = 0, bodies = 0, listed[4] = {};
        // A component made (or, `made` false, discarded).
        void add(const Component& c, bool made);
    };
    BuiltCounts built_;
    std::vector<Component*> lists_[4];
    bool listsDirty_ = false;
    // The list being dispatched (-1: none), and the components taken out of it during that
    // pass with their places: one put back within the pass gets its place back, so it is
    // called at most once per pass.
    int dispatching_ = -1;
    std::vector<std::pair<Component*, std::int32_t>> passRemovals_;
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<GameObject>> moved_;
};

} // namespace eng
