// Bullet shapes for the engine's colliders and the broadphase filter.
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace eng {

using detail::BodyRec;
using detail::ColliderRec;
using detail::Owner;
using detail::toBt;

namespace detail {

namespace {
// Identifies the body behind a proxy, or null for a collider without one. The result is only
// compared, never dereferenced.
const void* bodyOf(const btBroadphaseProxy* p) {
    const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    const auto* owner = static_cast<const Owner*>(o->getUserPointer());
    if (owner->kind == Owner::Kind::Body) {
        return owner;
    }
    return static_cast<const ColliderRec*>(owner)->body;
}
} // namespace

bool SameBodyFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Each side's group must be in the other's mask; one direction alone is not enough.
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
        return false;
    }
    const void* ba = bodyOf(a);
    // A body never pairs with its own triggers. Null is let through, so that two objects without a
    // body are not taken for parts of the same one.
    return ba == nullptr || ba != bodyOf(b);
}

} // namespace detail

btBvhTriangleMeshShape* PhysicsWorld::Impl::meshShape(const MeshRef& mesh) {
    // One unscaled shape per mesh serves colliders of different scale. Vertices are copied on
    // first use, so later edits to the mesh do not reach it.
    auto it = meshes.find(mesh.get());
    if (it == meshes.end()) {
        detail::MeshData d;
        d.mesh = mesh;
        d.indices.assign(mesh->indices.begin(), mesh->indices.end());
        for (Vec3 v : mesh->vertices) {
            d.vertices.insert(d.vertices.end(), {v.x, v.y, v.z});
        }
        // Bullet keeps pointers into these two buffers, not copies, so they must live as long as
        // the shape.
        d.array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(d.indices.size() / 3), d.indices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->vertices.size()),
            d.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        d.shape = std::make_unique<btBvhTriangleMeshShape>(d.array.get(), true);
        it = meshes.emplace(mesh.get(), std::move(d)).first;
    }
    return it->second.shape.get();
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::makeShape(ColliderRec& c, bool onBody) {
    const ColliderShape& s = c.shape;
    Vec3 k = c.scale;
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        Vec3 half = Vec3::scale(s.size, k) * 0.5f;
        half = {std::max(std::fabs(half.x), 1e-3f), std::max(std::fabs(half.y), 1e-3f),
                std::max(std::fabs(half.z), 1e-3f)};
        // The margin is a fifth of the smallest half extent, up to 0.04: a half of 0.05 gives
        // 0.01, and from 0.2 on the cap applies.
        auto box = std::make_unique<btBoxShape>(toBt(half));
        // The default margin would round off boxes smaller than a few centimetres.
        box->setMargin(
            std::min(btScalar(0.04), btScalar(0.2) * std::min({half.x, half.y, half.z})));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        // A sphere cannot stretch, so the largest axis wins: radius 0.5 with scale (1, 2, 1) gives
        // 1.
        return std::make_unique<btSphereShape>(
            std::max(std::fabs(s.radius) * std::max({k.x, k.y, k.z}), 1e-3f));
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(s.direction, 0, 2);
        float along = axis == 0 ? k.x : axis == 1 ? k.y : k.z;
        float across = axis == 0   ? std::max(k.y, k.z)
                       : axis == 1 ? std::max(k.x, k.z)
                                   : std::max(k.x, k.y);
        float r = std::max(std::fabs(s.radius) * across, 1e-3f);
        // The height includes both caps, while Bullet wants only the part between them: height 2
        // and radius 0.5 leave 1.
        float h = std::max(std::fabs(s.height) * along - 2 * r, 0.0f);
        if (h <= 0) {
            return std::make_unique<btSphereShape>(r);
        }
        if (axis == 0) {
            return std::make_unique<btCapsuleShapeX>(r, h);
        }
        if (axis == 2) {
            return std::make_unique<btCapsuleShapeZ>(r, h);
        }
        return std::make_unique<btCapsuleShape>(r, h);
    }
    case ColliderShape::Kind::Mesh:
        break;
    }
    if (!s.mesh || s.mesh->indices.empty()) {
        return std::make_unique<btEmptyShape>();
    }
    // Bullet's triangle meshes are meant for objects that do not move, so a solid on a body gets a
    // hull even when not marked convex.
    if (onBody || s.convex) {
        if (onBody && !s.convex && !c.warnedHull) {
            c.warnedHull = true;
            Log::error("MeshCollider on " + c.collider->gameObject().path() +
                       " belongs to a body: its convex hull is used");
        }
        std::vector<btVector3> points;
        for (Vec3 v : s.mesh->vertices) {
            points.push_back(toBt(v));
        }
        // The stride is that of btVector3, which is padded to four scalars. Bullet copies the
        // points, so the local vector may go.
        auto hull = std::make_unique<btConvexHullShape>(
            reinterpret_cast<const btScalar*>(points.data()), static_cast<int>(points.size()),
            static_cast<int>(sizeof(btVector3)));
        hull->setLocalScaling(toBt(k));
        return hull;
    }
    // The wrapper refers to the shared shape without owning it, so the cache entry must outlive
    // it.
    return std::make_unique<btScaledBvhTriangleMeshShape>(meshShape(s.mesh), toBt(k));
}

} // namespace eng
