// Ray queries against the physics world's Bullet side, for physics add-ons
// (the vehicle package's wheel rays).
//
// Plain boxes (every BoxCollider that is a Bullet object of its own: static
// colliders, triggers) are tested exactly, face by face; other shapes (meshes,
// spheres, capsules, compound bodies) go through Bullet's own ray test. Bullet's
// iterative ray-against-convex test is the costly part of a wheel ray over a road
// built of boxes, and it is only accurate to its tolerance.
#pragma once

#include <array>
#include <btBulletCollisionCommon.h>
#include <cstddef>

namespace eng {

struct RayHit {
    btVector3 point{0, 0, 0};  // world
    btVector3 normal{0, 1, 0}; // world, unit length, facing the ray's start
    btScalar fraction = 1;     // of the way from `from` to `to`
    const btCollisionObject* object = nullptr;
};

// The closest solid surface between `from` and `to`: objects without contact
// response (triggers) and `ignore` are passed through. A ray that starts inside a
// box does not hit that box. Returns false, leaving `hit` as it was, when nothing
// is hit.
bool closestSolidHit(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                     const btCollisionObject* ignore, RayHit& hit);

// Rays cast one after another while nothing in the world moves (a vehicle's wheels within
// one step). gather() asks the broadphase once for the objects in a region; a ray inside
// it then meets those objects in the order the broadphase's own ray walk would, through
// the same entry test, so it hits what closestSolidHit hits, tie for tie. What a ray needs
// of an object (whether it is solid, a plain box's frame) is worked out once, by the first
// ray that enters its box. A ray not well inside the region, or any ray before gather(),
// after clear() or after a gather that found more than kMaxLeaves objects, goes to the
// broadphase. Allocates nothing.
class RayBatch {
public:
    static constexpr std::size_t kMaxLeaves = 256;

    void gather(btCollisionWorld& world, const btVector3& regionMin, const btVector3& regionMax);
    void clear() { gathered_ = false; }
    bool closestSolidHit(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                         const btCollisionObject* ignore, RayHit& hit);

private:
    // A leaf, and what rays make of it once the first one enters its box.
    struct Entry {
        enum class Kind : unsigned char { Unseen, Box, Shape, Passed };
        btVector3 bounds[2]; // the broadphase's box
        btTransform toLocal; // plain boxes: world to the box's own frame
        btVector3 half;      // plain boxes: half extents, margin included
        const btBroadphaseProxy* proxy;
        const btCollisionObject* object;
        Kind kind;
    };
    struct Collect;
    void see(Entry& e);
    // The broadphase's leaves in the region: its moving set, then its fixed set, each in
    // the order of its ray walk.
    std::array<Entry, kMaxLeaves> entries_;
    std::size_t count_ = 0;
    // The world's broadphase as last seen, and the same as a tree broadphase (or null).
    const btBroadphaseInterface* broadphaseSeen_ = nullptr;
    btDbvtBroadphase* tree_ = nullptr;
    btVector3 min_{0, 0, 0}, max_{0, 0, 0};
    bool gathered_ = false;
};

} // namespace eng
