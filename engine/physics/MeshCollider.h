// A triangle-mesh collider (Wavefront OBJ asset), for roads and ground. A
// non-convex mesh is static (or part of a kinematic body); on a moving body
// the mesh's convex hull is used instead, and `convex` asks for that always.
#pragma once

#include "engine/physics/Collider.h"

namespace eng {

class MeshCollider : public Collider {
public:
    MeshRef mesh;
    bool convex = false;

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Mesh;
        s.mesh = mesh;
        s.convex = convex;
        return s;
    }
};

} // namespace eng
