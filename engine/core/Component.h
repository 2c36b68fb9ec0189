// The base of every behaviour. A component overrides only the callbacks it
// needs; the engine finds the overridden ones at compile time and keeps one
// dispatch list per callback, so an unused callback costs nothing per frame.
#pragma once

#include "engine/core/Handle.h"
#include "engine/time/SequenceScheduler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class Transform;
class Collider;
class Subsystems;
struct ComponentType;
struct TypeInfo;

struct Collision {
    Handle<Collider> collider; // the other object's collider
    Handle<GameObject> gameObject;
    std::string otherName; // the other object's name at the moment of contact
    // How hard the contact began: the impulse (N s) the physics step in which it began
    // applied at its points (Bullet spreads a hit over a few steps: this is the first
    // share, in proportion to mass x closing speed); 0 for a contact a script makes.
    float impulse = 0;
};

enum Callback : std::uint32_t {
    kCbAwake = 1u << 0,
    kCbOnEnable = 1u << 1,
    kCbStart = 1u << 2,
    kCbUpdate = 1u << 3,
    kCbLateUpdate = 1u << 4,
    kCbFixedUpdate = 1u << 5,
    kCbOnGui = 1u << 6,
    kCbOnDisable = 1u << 7,
    kCbOnDestroy = 1u << 8,
    kCbTrigger = 1u << 9,
    kCbCollision = 1u << 10,
    kCbWillRender = 1u << 11,
};

class Component : public ObjectBase, private SequenceOwner {
public:
    Component() = default;
    ~Component() override = default;

    // Engine callbacks. Game code overrides the ones it needs.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onGui() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    // After a field was written through the type registry (scene files, scenario
    // scripts), on a live component: a component that mirrors its fields elsewhere
    // (bodies and colliders in the physics world) takes the change up here.
    virtual void onFieldWritten() {}
    // A camera (Camera::current(engine)) is about to draw this object's renderer.
    virtual void onWillRenderObject() {}

    // The physics world's record this kind of component takes (colliders and bodies have
    // one each): a build counts them so that the world makes room for them all at once.
    enum class WorldRecord : std::uint8_t { None, Collider, Body };
    virtual WorldRecord worldRecord() const { return WorldRecord::None; }

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // The registered type name, or "" for unregistered component types.
    const std::string& typeName() const;
    // The registered type's full description (engine/reflect/Reflect.h defines it).
    const TypeInfo* typeInfo() const;
    std::string describe() const override;

    template <class T> T* getComponent() const;

    // Runs the sequence's first step now; it then belongs to this component and
    // ends when the object is switched off, destroyed or unloaded.
    void startSequence(Sequence sequence);
    void stopAllSequences();

private:
    friend class GameObject;
    friend class ObjectStore;

    std::string describeSequenceOwner() const override;

    GameObject* object_ = nullptr;
    const ComponentType* type_ = nullptr;
    std::uint32_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false; // onEnable ran and onDisable not yet: in the dispatch lists
    bool destroyed_ = false;
    std::int32_t listIndex_[4] = {-1, -1, -1, -1}; // update, late, fixed, gui
};

namespace detail {
template <class T> constexpr std::uint32_t callbackMaskOf() {
    std::uint32_t m = 0;
    if (!std::is_same_v<decltype(&T::awake), void (Component::*)()>)
        m |= kCbAwake;
    if (!std::is_same_v<decltype(&T::onEnable), void (Component::*)()>)
        m |= kCbOnEnable;
    if (!std::is_same_v<decltype(&T::start), void (Component::*)()>)
        m |= kCbStart;
    if (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
        m |= kCbUpdate;
    if (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
        m |= kCbLateUpdate;
    if (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
        m |= kCbFixedUpdate;
    if (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>)
        m |= kCbOnGui;
    if (!std::is_same_v<decltype(&T::onDisable), void (Component::*)()>)
        m |= kCbOnDisable;
    if (!std::is_same_v<decltype(&T::onDestroy), void (Component::*)()>)
        m |= kCbOnDestroy;
    if (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>)
        m |= kCbTrigger;
    if (!std::is_same_v<decltype(&T::onCollisionEnter), void (Component::*)(const Collision&)>)
        m |= kCbCollision;
    if (!std::is_same_v<decltype(&T::onWillRenderObject), void (Component::*)()>)
        m |= kCbWillRender;
    return m;
}
} // namespace detail

} // namespace eng
