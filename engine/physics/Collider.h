// The base of every collider. A collider on an object with a PhysicsBody (or
// under one, on a child without a body of its own) is part of that body; any
// other collider is static. Trigger colliders never push: they report the
// colliders that start overlapping them (onTriggerEnter on their own object).
// Field writes are picked up at the next step on colliders of awake bodies and
// through the registry (scene files, scenarios); game code that reshapes a
// static collider or one on a sleeping body moves it or wakes its body.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <cstdint>

namespace eng {

class PhysicsBody;
namespace detail {
struct ColliderRec;
struct RecAccess;
} // namespace detail

// What a collider's shape is, in its object's local units (before scale).
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1}; // box: full edge lengths
    float radius = 0.5f;
    float height = 2.0f; // capsule: end to end, caps included
    int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
    MeshRef mesh;
    bool convex = false;
    friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
public:
    Vec3 center; // local offset of the shape from the object's origin
    bool isTrigger = false;

    virtual ColliderShape shape() const = 0;

    // The body this collider belongs to, or nullptr for a static collider
    // (resolved at the next physics step after a change).
    PhysicsBody* attachedBody() const;

    void onEnable() override;
    void onDisable() override;
    void onFieldWritten() override;
    WorldRecord worldRecord() const override { return WorldRecord::Collider; }

private:
    friend struct detail::RecAccess;
    detail::ColliderRec* rec_ = nullptr; // owned by the physics world while enabled
};

} // namespace eng
