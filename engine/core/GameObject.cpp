/*
 * Implements the object tree: transforms store only local values, and world values are worked out
 * by walking the parent chain on each request. Every change of a transform ends in touch, which
 * stamps it and, if something watches it or an object below, reports it to the store. Counts of
 * watchers, drawables and will-render callbacks are kept on each object for its whole subtree, so
 * a change of parent has to move them between ancestor chains. Changes of activity and new
 * components are handed to the store, in a different way while the object is being built.
 */
#include "engine/core/GameObject.h"

#include "engine/core/ComponentType.h"
#include "engine/core/ObjectStore.h"

#include <algorithm>
#include <atomic>

namespace eng {

namespace {
// One counter serves all transforms, so a later change has the larger stamp whichever object it
// was made on. The first stamp is 1, above the 0 of a transform never touched.
std::uint64_t nextStamp() {
    static std::uint64_t counter = 0;
    return ++counter;
}
} // namespace

// Only this object is reported, not its descendants, though their world pose changes too; whoever
// takes the moved list has to look below each entry. queued_ keeps repeated changes from listing
// it twice.
void Transform::touch() {
    stamp_ = nextStamp();
    if (watchers_ > 0 && !queued_) {
        queued_ = true;
        owner_->store_->noteMoved(*owner_);
    }
}

// Starts at this object and goes up to the root, which keeps each count a subtree total. A
// decrease stops at zero: with n = 2 and delta = -3, 2 is subtracted, so the unsigned count can't
// wrap.
void Transform::countWatchers(int delta) {
    for (GameObject* g = owner_; g; g = g->parent_) {
        std::uint32_t& n = g->transform_.watchers_;
        n = delta > 0 ? n + static_cast<std::uint32_t>(delta)
                      : n - std::min(n, static_cast<std::uint32_t>(-delta));
    }
}

void Transform::addWatcher() {
    countWatchers(1);
}

void Transform::removeWatcher() {
    countWatchers(-1);
}

// The largest stamp on the chain: with 5 here and 9 on the parent the result is 9. Comparing it
// with a remembered value shows whether the world pose may have changed.
std::uint64_t Transform::changeStamp() const {
    std::uint64_t s = stamp_;
    for (GameObject* p = owner_->parent_; p; p = p->parent_) {
        s = std::max(s, p->transform_.stamp_);
    }
    return s;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    touch();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    touch();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

Transform* Transform::parent() const {
    return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

// Scale, then rotation, then translation, and the parent repeats this on the result. With scale 2,
// no rotation and position (3, 0, 0), the point (1, 0, 0) becomes (5, 0, 0) in the parent's space.
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + localRotation_ * Vec3::scale(localScale_, local);
    if (Transform* t = parent()) {
        return t->transformPoint(p);
    }
    return p;
}

// Undoes transformPoint from the root down, each level taking off translation, rotation and scale
// in that order.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 inParent = parent() ? parent()->inverseTransformPoint(world) : world;
    Vec3 d = localRotation_.inverse() * (inParent - localPosition_);
    // An axis scaled by zero flattens all local values to one, so there is no inverse; 0 is
    // returned instead of dividing.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(d.x, localScale_.x), safeDiv(d.y, localScale_.y), safeDiv(d.z, localScale_.z)};
}

// Starts at the parent because localPosition_ is already in its space; this object's own rotation
// and scale play no part.
Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quat world) {
    Transform* p = parent();
    // World rotation is parent * local, so the parent's inverse goes on the left to get local
    // back.
    setLocalRotation(p ? p->rotation().inverse() * world : world);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat r = Quat::angleAxis(degrees, axis);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case multiplies on
        // the left.
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = Quat::angleAxis(degrees, axis);
    Vec3 pos = position();
    setPosition(point + r * (pos - point));
    setRotation(r * rotation());
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    // The world pose must be read before reparenting, as both values depend on the parent chain.
    // Scale is not kept: localScale_ stays, so the size follows the new parent.
    Vec3 p = position();
    Quat q = rotation();
    GameObject* old = owner_->parent_;
    owner_->store_->reparent(*owner_, parent ? &parent->gameObject() : nullptr);
    // The watchers, drawables and will-render callbacks below move with the object from
    // its old ancestors to its new ones.
    if (old != owner_->parent_) {
        // These totals include the object itself. With 3 watchers, each old ancestor loses 3 and
        // each new one gains 3; an ancestor common to both chains ends where it began.
        const int below = static_cast<int>(watchers_);
        const int drawables = static_cast<int>(owner_->drawables_);
        const int willRender = static_cast<int>(owner_->willRender_);
        if (old) {
            old->transform_.countWatchers(-below);
            old->countDrawable(-drawables);
            old->countBelow(&GameObject::willRender_, -willRender);
        }
        if (owner_->parent_) {
            owner_->parent_->transform_.countWatchers(below);
            owner_->parent_->countDrawable(drawables);
            owner_->parent_->countBelow(&GameObject::willRender_, willRender);
        }
    }
    if (keepWorld) {
        setPositionAndRotation(p, q);
    } else {
        // The local values are unchanged but the world pose may not be, so the change still has to
        // be stamped.
        touch();
    }
}

std::size_t Transform::childCount() const {
    return owner_->children_.size();
}

Transform& Transform::child(std::size_t index) const {
    if (index >= owner_->children_.size()) {
        throw std::out_of_range("child " + std::to_string(index) + " of " + owner_->path() +
                                " does not exist (it has " +
                                std::to_string(owner_->children_.size()) + ")");
    }
    return owner_->children_[index]->transform_;
}

// "Panel/Icon" first matches "Panel", then continues at index 6 for "Icon". At each level the
// first living child of that name is taken, with no return to a later sibling of the same name if
// the rest isn't found under it.
Transform* Transform::find(std::string_view path) const {
    const GameObject* at = owner_;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_) {
            if (c->name() == part && !c->isDestroyed()) {
                next = c;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        at = next;
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return const_cast<Transform*>(&at->transform_);
}

GameObject::GameObject(ObjectStore& store, std::string name)
    : store_(&store), name_(std::move(name)), transform_(*this) {}

Subsystems& GameObject::engine() const {
    return store_->subsystems();
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_) {
        if (!g->activeSelf_) {
            return false;
        }
    }
    return !destroyed_;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_ || destroyed_) {
        return;
    }
    // Read before the flag changes, so the store can compare: below an inactive parent the object
    // is inactive both before and after.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    if (!building_) {
        store_->objectActiveChanged(*this, was);
    }
}

void GameObject::countBelow(std::uint32_t GameObject::*count, int delta) {
    for (GameObject* g = this; g; g = g->parent_) {
        std::uint32_t& n = g->*count;
        n = delta > 0 ? n + static_cast<std::uint32_t>(delta)
                      : n - std::min(n, static_cast<std::uint32_t>(-delta));
    }
}

void GameObject::countDrawable(int delta) {
    countBelow(&GameObject::drawables_, delta);
}

std::string GameObject::path() const {
    if (!parent_) {
        return name_;
    }
    return parent_->path() + "/" + name_;
}

// The topmost ancestor's scene decides, so a child always agrees with its root; a root without a
// scene gives false.
bool GameObject::isPersistent() const {
    const GameObject* root = this;
    while (root->parent_) {
        root = root->parent_;
    }
    return root->scene_ && root->scene_->buildIndex() == -1 && root->scene_->name() != "";
}

Component* GameObject::getComponentByTypeName(const std::string& typeName) const {
    const ComponentType* wanted = TypeTable::global().find(typeName);
    for (auto& c : components_) {
        if (!c->handlesValid()) {
            continue;
        }
        // A name in the type table is matched by that type's isInstance; an unknown one needs an
        // equal typeName.
        if (wanted ? wanted->isInstance(*c) : c->typeName() == typeName) {
            return c.get();
        }
    }
    return nullptr;
}

std::string GameObject::describe() const {
    return "object \"" + path() + "\"";
}

Component& GameObject::attach(std::unique_ptr<Component> component, std::uint32_t callbacks,
                              const ComponentType* type) {
    Component& c = *component;
    // The owner, callback mask and type are set before the store hears of the component. The
    // reference stays good after the move below, which passes on ownership without relocating the
    // component.
    c.object_ = this;
    c.callbacks_ = callbacks;
    c.type_ = type ? type : TypeTable::global().find(typeid(c));
    components_.push_back(std::move(component));
    if (building_) {
        store_->noteBuiltComponent(c);
    } else {
        store_->attachComponent(*this, c);
    }
    return c;
}

} // namespace eng
