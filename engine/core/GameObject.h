// Scene objects and their transforms.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class GameObject;
class ObjectStore;
class Scene;
class Subsystems;

enum class Space { Self, World };

// Objects made by code for its own use: kept out of hierarchy listings and of copies.
enum HideFlags : std::uint8_t {
    kHideNone = 0,
    kHideInHierarchy = 1u << 0,
    kDontSave = 1u << 1,
    kHideAndDontSave = kHideInHierarchy | kDontSave,
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
    // Sets both in one go (one change notification).
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    // Rotates by `degrees` about `axis`, given in this object's own axes or in world axes.
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    // Rotates position and orientation by `degrees` about the world axis through `point`.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);

    Transform* parent() const;
    void setParent(Transform* parent, bool keepWorld = true);
    std::size_t childCount() const;
    Transform& child(std::size_t index) const;
    // A descendant by a "/"-separated path of names, or nullptr.
    Transform* find(std::string_view path) const;

    // Bumped on every change of this transform or one of its ancestors'.
    std::uint64_t changeStamp() const;

    // Watching: a system that mirrors objects elsewhere (the physics world) adds a
    // watcher to each object it mirrors. A change of a transform with a watcher on it
    // or below it puts the object on the store's moved list (ObjectStore::takeMoved),
    // once until the list is taken, so the system looks at what moved, not at all
    // it mirrors.
    void addWatcher();
    void removeWatcher();
    bool watched() const { return watchers_ > 0; }

private:
    friend class GameObject;
    friend class ObjectStore;
    void touch();
    void countWatchers(int delta);
    GameObject* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t stamp_ = 0;
    std::uint32_t watchers_ = 0; // on this object and its descendants
    bool queued_ = false;        // on the moved list
};

class GameObject : public ObjectBase {
public:
    GameObject(ObjectStore& store, std::string name);
    ~GameObject() override;

    // The subsystems of the engine that made this object and runs its components.
    Subsystems& engine() const;
    // The store that holds this object.
    ObjectStore& store() const { return *store_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    std::uint8_t hideFlags() const { return hideFlags_; }
    void setHideFlags(std::uint8_t flags) { hideFlags_ = flags; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // The path of names from the scene root, joined by "/".
    std::string path() const;
    Scene* scene() const { return scene_; }
    bool isPersistent() const;

    template <class T, class... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), detail::callbackMaskOf<T>(), nullptr);
        return ref;
    }
    // First component of type T (enabled or not), or nullptr.
    template <class T> T* getComponent() const {
        for (auto& c : components_) {
            if (c->handlesValid()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    return t;
                }
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (c->handlesValid()) {
                if (auto* t = dynamic_cast<T*>(c.get())) {
                    out.push_back(t);
                }
            }
        }
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* getComponentByTypeName(const std::string& typeName) const;

    bool isDestroyed() const { return destroyed_; }
    std::string describe() const override;

    // Switched-on cameras and mesh renderers on this object and below it, counted by
    // those components (onEnable/onDisable): the renderer's walks skip subtrees with none.
    std::uint32_t drawablesBelow() const { return drawables_; }
    void countDrawable(int delta);
    // Switched-on components with an onWillRenderObject callback on this object and below
    // it, counted by the engine as it switches components on and off: a renderer that only
    // has to call those callbacks walks just the subtrees that have some.
    std::uint32_t willRenderBelow() const { return willRender_; }

    // Used by the engine's factories (scene files, registry). The mask names the
    // overridden callbacks.
    Component& attach(std::unique_ptr<Component> component, std::uint32_t callbacks,
                      const ComponentType* type);

private:
    friend class ObjectStore;
    friend class Transform;
    friend class Scene;
    friend class Component;

    // Adds delta to the count on this object and every ancestor (never below zero).
    void countBelow(std::uint32_t GameObject::*count, int delta);

    ObjectStore* store_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    std::uint8_t hideFlags_ = kHideNone;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool building_ = false; // lifecycle held back while a file is being built
    std::uint32_t drawables_ = 0;
    std::uint32_t willRender_ = 0;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    std::size_t storeIndex_ = 0;
};

template <class T> T* Component::getComponent() const {
    return object_->getComponent<T>();
}

} // namespace eng
