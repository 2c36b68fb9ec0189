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

// What a ray can stop at: objects with contact response that rays meet (not triggers).
bool solid(const btBroadphaseProxy& proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    return object->hasContactResponse() &&
           (proxy.m_collisionFilterMask & btBroadphaseProxy::DefaultFilter) != 0;
}

// A plain box: Bullet's box shape, tested face by face in its own frame.
const btBoxShape* plainBox(const btCollisionObject& object) {
    const btCollisionShape* shape = object.getCollisionShape();
    return shape->getShapeType() == BOX_SHAPE_PROXYTYPE ? static_cast<const btBoxShape*>(shape)
                                                        : nullptr;
}

// The ray against a box posed at `pose` (`toLocal` its inverse), entering closer than `best`.
bool hitBox(const btVector3& from, const btVector3& to, const btTransform& pose,
            const btTransform& toLocal, const btVector3& half, btScalar best, btScalar& fraction,
            btVector3& normal) {
    btVector3 local;
    if (!rayBox(toLocal * from, toLocal * to, half, fraction, local) || fraction >= best) {
        return false;
    }
    normal = pose.getBasis() * local;
    return true;
}

// The ray against any other shape, through Bullet's own test.
bool hitShape(const btVector3& from, const btVector3& to, const btCollisionObject& object,
              btScalar best, btScalar& fraction, btVector3& normal) {
    btCollisionWorld::ClosestRayResultCallback closest(from, to);
    closest.m_closestHitFraction = best;
    btCollisionWorld::rayTestSingle(
        btTransform(btMatrix3x3::getIdentity(), from), btTransform(btMatrix3x3::getIdentity(), to),
        const_cast<btCollisionObject*>(&object), object.getCollisionShape(),
        object.getWorldTransform(), closest); // Bullet only reads it
    if (!closest.hasHit() || closest.m_closestHitFraction >= best) {
        return false;
    }
    fraction = closest.m_closestHitFraction;
    normal = closest.m_hitNormalWorld.normalized();
    return true;
}

// The closest hit so far along a ray, and what the broadphase's ray walk tests boxes with.
struct Ray {
    Ray(const btVector3& a, const btVector3& b, RayHit& out) : from(a), to(b), hit(out) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            directionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            signs[i] = directionInverse[i] < 0;
        }
        lambdaMax = dir.dot(to - from);
        best = hit.fraction;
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
    btVector3 directionInverse;
    unsigned signs[3];
    btScalar lambdaMax;
    RayHit& hit;
    btScalar best = 1;
    bool found = false;
};

struct Query : btBroadphaseRayCallback {
    Query(const btVector3& a, const btVector3& b, const btCollisionObject* skip, RayHit& out)
        : ray(a, b, out), ignore(skip) {
        m_rayDirectionInverse = ray.directionInverse;
        for (int i = 0; i < 3; ++i) {
            m_signs[i] = ray.signs[i];
        }
        m_lambda_max = ray.lambdaMax;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == ignore || !solid(*proxy)) {
            return true;
        }
        btScalar f = 0;
        btVector3 n;
        const btTransform& pose = object->getWorldTransform();
        if (const btBoxShape* box = plainBox(*object)) {
            if (hitBox(ray.from, ray.to, pose, pose.inverse(), box->getHalfExtentsWithMargin(),
                       ray.best, f, n)) {
                ray.record(f, n, object);
            }
        } else if (hitShape(ray.from, ray.to, *object, ray.best, f, n)) {
            ray.record(f, n, object);
        }
        return true;
    }

    Ray ray;
    const btCollisionObject* ignore;
};

} // namespace

// Collects a tree's leaves in the region. The tree's own ray walk and its volume walk
// both go depth first, the second child first: the leaves come in the order a ray meets
// them. Past the end of `out` it only counts.
struct RayBatch::Collect : btDbvt::ICollide {
    Collect(Entry* into, std::size_t room) : out(into), capacity(room) {}
    void Process(const btDbvtNode* leaf) override {
        if (count < capacity) {
            Entry& e = out[count];
            e.bounds[0] = leaf->volume.Mins();
            e.bounds[1] = leaf->volume.Maxs();
            e.proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
            e.kind = Entry::Kind::Unseen;
        }
        ++count;
    }
    Entry* out;
    std::size_t capacity;
    std::size_t count = 0;
};

namespace {

// How far inside the region a batched ray must stay (metres): well clear of any rounding
// in the entry tests.
constexpr btScalar kBatchMargin = 0.25f;

} // namespace

void RayBatch::gather(btCollisionWorld& world, const btVector3& regionMin,
                      const btVector3& regionMax) {
    gathered_ = false;
    if (world.getBroadphase() != broadphaseSeen_) {
        broadphaseSeen_ = world.getBroadphase();
        tree_ = dynamic_cast<btDbvtBroadphase*>(world.getBroadphase());
    }
    btDbvtBroadphase* broadphase = tree_;
    if (!broadphase) {
        return;
    }
    min_ = regionMin;
    max_ = regionMax;
    const btDbvtVolume region = btDbvtVolume::FromMM(regionMin, regionMax);
    Collect collect(entries_.data(), entries_.size());
    for (const btDbvt& set : broadphase->m_sets) {
        set.collideTV(set.m_root, region, collect);
    }
    count_ = collect.count;
    gathered_ = count_ <= entries_.size();
}

void RayBatch::see(Entry& e) {
    e.object = static_cast<const btCollisionObject*>(e.proxy->m_clientObject);
    if (!solid(*e.proxy)) {
        e.kind = Entry::Kind::Passed;
    } else if (const btBoxShape* box = plainBox(*e.object)) {
        e.kind = Entry::Kind::Box;
        e.toLocal = e.object->getWorldTransform().inverse();
        e.half = box->getHalfExtentsWithMargin();
    } else {
        e.kind = Entry::Kind::Shape;
    }
}

bool RayBatch::closestSolidHit(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                               const btCollisionObject* ignore, RayHit& hit) {
    const btVector3 margin(kBatchMargin, kBatchMargin, kBatchMargin);
    btVector3 lo = from;
    btVector3 hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo -= margin;
    hi += margin;
    if (!gathered_ || lo.x() < min_.x() || lo.y() < min_.y() || lo.z() < min_.z() ||
        hi.x() > max_.x() || hi.y() > max_.y() || hi.z() > max_.z()) {
        return eng::closestSolidHit(world, from, to, ignore, hit);
    }
    RayHit scratch;
    Ray ray(from, to, scratch);
    // The ray's own box with the margin: what lies well outside it the ray cannot enter,
    // whatever the rounding of the entry test.
    auto apart = [&](const Entry& e) {
        return e.bounds[0].x() > hi.x() || e.bounds[0].y() > hi.y() || e.bounds[0].z() > hi.z() ||
               e.bounds[1].x() < lo.x() || e.bounds[1].y() < lo.y() || e.bounds[1].z() < lo.z();
    };
    for (std::size_t i = 0; i < count_; ++i) {
        Entry& e = entries_[i];
        btScalar enter = 1;
        if (e.kind == Entry::Kind::Passed || apart(e) ||
            !btRayAabb2(from, ray.directionInverse, ray.signs, e.bounds, enter, 0, ray.lambdaMax)) {
            continue;
        }
        if (e.kind == Entry::Kind::Unseen) {
            see(e);
        }
        if (e.kind == Entry::Kind::Passed || e.object == ignore) {
            continue;
        }
        btScalar f = 0;
        btVector3 n;
        if (e.kind == Entry::Kind::Box
                ? hitBox(from, to, e.object->getWorldTransform(), e.toLocal, e.half, ray.best, f, n)
                : hitShape(from, to, *e.object, ray.best, f, n)) {
            ray.record(f, n, e.object);
        }
    }
    if (ray.found) {
        hit = scratch;
    }
    return ray.found;
}

bool closestSolidHit(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                     const btCollisionObject* ignore, RayHit& hit) {
    RayHit scratch;
    Query query(from, to, ignore, scratch);
    world.getBroadphase()->rayTest(from, to, query);
    if (query.ray.found) {
        hit = scratch;
    }
    return query.ray.found;
}

} // namespace eng
