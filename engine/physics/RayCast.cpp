/*
 * Finds the nearest solid object on the segment between two points, either by walking Bullet's
 * broadphase for one ray or from tree leaves gathered once for many rays. Both ways hand their
 * candidates to the same Query, which filters them, tests each shape and keeps the nearest hit as
 * a fraction, 0 at the start and 1 at the end. Batched rays read the list that the last gather
 * left, so gather comes first; a ray the list cannot serve takes the single-ray way.
 */
#include "engine/physics/RayCast.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>
#include <cmath>

namespace eng {

namespace {

// Slab test in the box's own frame. Returns the entry fraction and the entry
// face's outward normal (local); false when the ray misses or starts inside.
bool rayBox(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
            btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = 0;
    btScalar leave = 1;
    int face = -1;
    btScalar faceSign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by about zero. It misses if it runs
        // outside them; otherwise this axis sets no limit.
        if (std::fabs(d[i]) < SIMD_EPSILON) {
            if (std::fabs(from[i]) > half[i]) {
                return false;
            }
            continue;
        }
        // With half 1, from.x -3 and to.x 1, d is 4, near is 0.5 and far is 1: the ray enters
        // halfway, through the -x face.
        btScalar near = (-half[i] - from[i]) / d[i];
        btScalar far = (half[i] - from[i]) / d[i];
        btScalar sign = -1; // entering through the -i face
        if (near > far) {
            std::swap(near, far);
            sign = 1;
        }
        // A start behind the face gives a negative near, which never passes, so a start inside
        // leaves face at -1. Equality lets a start exactly on a face count as a hit at 0.
        if (near >= enter) {
            enter = near;
            face = i;
            faceSign = sign;
        }
        leave = std::min(leave, far);
        // As leave starts at 1, this also rejects a box beyond the ray's end.
        if (enter > leave) {
            return false;
        }
    }
    if (face < 0) {
        return false; // the start is inside (or on no entry face at all)
    }
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[face] = faceSign;
    return true;
}

struct Query : btBroadphaseRayCallback {
    Query(const btVector3& a, const btVector3& b, const btCollisionObject* skip, RayHit& out)
        : from(a), to(b), ignore(skip), hit(out) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The direction has unit length, so this limit is a distance, while best and the hit
        // fractions are shares of the ray. It stays at the full length after a hit; best alone
        // rejects farther objects.
        m_lambda_max = dir.dot(to - from);
        best = hit.fraction;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Objects without contact response are passed through, as are those whose mask leaves out
        // the default group, which has the same bit as kGroupDynamic.
        if (object == ignore || !object->hasContactResponse() ||
            !(proxy->m_collisionFilterMask & btBroadphaseProxy::DefaultFilter)) {
            return true;
        }
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(shape);
            btTransform inv = pose.inverse();
            btScalar f = 0;
            btVector3 n;
            // A rigid pose keeps the fraction the same in both frames, so only the normal is
            // turned back. The strict comparison leaves a tie with the object met first.
            if (rayBox(inv * from, inv * to, box->getHalfExtentsWithMargin(), f, n) && f < best) {
                record(f, pose.getBasis() * n, object);
            }
            return true;
        }
        btCollisionWorld::ClosestRayResultCallback closest(from, to);
        // Starting from the best so far lets Bullet drop farther hits within this shape.
        closest.m_closestHitFraction = best;
        btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                        btTransform(btMatrix3x3::getIdentity(), to), object, shape,
                                        pose, closest);
        if (closest.hasHit() && closest.m_closestHitFraction < best) {
            record(closest.m_closestHitFraction, closest.m_hitNormalWorld.normalized(), object);
        }
        return true;
    }

    void record(btScalar f, const btVector3& n, const btCollisionObject* object) {
        best = f;
        found = true;
        hit.fraction = f;
        hit.normal = n;
        hit.point = from.lerp(to, f);
        hit.object = object;
    }

    btVector3 from, to;
    const btCollisionObject* ignore;
    RayHit& hit;
    btScalar best = 1;
    bool found = false;
};

// Collects a tree's leaves in the region. The tree's own ray walk and its volume walk
// both go depth first, the second child first: the leaves come in the order a ray meets
// them. Past the end of `out` it only counts.
struct Collect : btDbvt::ICollide {
    Collect(const btDbvtNode** into, std::size_t room) : out(into), capacity(room) {}
    void Process(const btDbvtNode* leaf) override {
        if (count < capacity) {
            out[count] = leaf;
        }
        // Counting on past the room tells gather that the list is incomplete: 3 leaves with room
        // for 2 give 3.
        ++count;
    }
    const btDbvtNode** out;
    std::size_t capacity;
    std::size_t count = 0;
};

// How far inside the region a batched ray must stay (metres): well clear of any rounding
// in the entry tests.
constexpr btScalar kBatchMargin = 0.25f;

} // namespace

// The leaves are a snapshot pointing into the broadphase's trees, so gather again once objects
// have joined, left or moved.
void RayBatch::gather(btCollisionWorld& world, const btVector3& regionMin,
                      const btVector3& regionMax) {
    gathered_ = false;
    auto* broadphase = dynamic_cast<btDbvtBroadphase*>(world.getBroadphase());
    if (!broadphase) {
        return;
    }
    min_ = regionMin;
    max_ = regionMax;
    const btDbvtVolume region = btDbvtVolume::FromMM(regionMin, regionMax);
    Collect collect(leaves_.data(), leaves_.size());
    for (const btDbvt& set : broadphase->m_sets) {
        set.collideTV(set.m_root, region, collect);
    }
    count_ = collect.count;
    // An overfull list would miss objects, so it is not used at all.
    gathered_ = count_ <= leaves_.size();
}

bool RayBatch::closestSolidHit(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                               const btCollisionObject* ignore, RayHit& hit) const {
    const btVector3 margin(kBatchMargin, kBatchMargin, kBatchMargin);
    btVector3 lo = from;
    btVector3 hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo -= margin;
    hi += margin;
    // With the region starting at x = 0, a ray reaching down to x = 0.2 gives lo.x = -0.05 and
    // takes the full query.
    if (!gathered_ || lo.x() < min_.x() || lo.y() < min_.y() || lo.z() < min_.z() ||
        hi.x() > max_.x() || hi.y() > max_.y() || hi.z() > max_.z()) {
        return eng::closestSolidHit(world, from, to, ignore, hit);
    }
    // The caller's hit is written only on success, and its old fraction does not limit the search.
    RayHit scratch;
    Query query(from, to, ignore, scratch);
    for (std::size_t i = 0; i < count_; ++i) {
        const btDbvtNode* leaf = leaves_[i];
        // The order matters: m_signs picks the near and far bound of each axis by index.
        btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
        btScalar enter = 1;
        if (btRayAabb2(from, query.m_rayDirectionInverse, query.m_signs, bounds, enter, 0,
                       query.m_lambda_max)) {
            query.process(static_cast<const btBroadphaseProxy*>(leaf->data));
        }
    }
    if (query.found) {
        hit = scratch;
    }
    return query.found;
}

bool closestSolidHit(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                     const btCollisionObject* ignore, RayHit& hit) {
    RayHit scratch;
    Query query(from, to, ignore, scratch);
    world.getBroadphase()->rayTest(from, to, query);
    if (query.found) {
        hit = scratch;
    }
    return query.found;
}

} // namespace eng
