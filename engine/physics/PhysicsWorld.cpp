// Bullet behind the engine's bodies and colliders.
//
// Ownership: the world owns every Bullet object. A body's record (with its
// btRigidBody) lives from the body's first enable until it is destroyed; a
// collider's record lives while the collider is enabled. Bullet user pointers
// point at these records, and a record leaves the Bullet world before it is
// freed, so no user pointer ever dangles.
//
// Supported: dynamic and kinematic bodies with compound shapes (colliders on the
// body's object and on children without a body of their own), static colliders,
// trigger colliders (own Bullet objects that follow their transform), boxes,
// spheres, capsules, triangle meshes (static) and convex hulls (on bodies).
// Not supported: joints, continuous collision detection, physics materials
// (every surface has the same friction), queries (add them when a caller needs one).
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsRecords.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <map>

namespace eng {

namespace {
// Collision filter groups: static never meets static, kinematic never meets
// static or kinematic (neither would move), triggers meet everything that moves.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupStaticTrigger = 8;
constexpr int kGroupBodyTrigger = 16;
constexpr int kMaskDynamic =
    kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupStaticTrigger | kGroupBodyTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
constexpr int kMaskBodyTrigger = kMaskDynamic;

// Two solid colliders count as touching within this gap (metres); Bullet keeps
// contact points a little beyond touch, and resting contacts hover around zero.
constexpr btScalar kTouchDistance = 0.01f;
// sqrt(0.6): Bullet multiplies the two surfaces' friction, so every pair gets 0.6.
constexpr btScalar kFriction = 0.7746f;
// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
constexpr btScalar kSleepLinear = 0.1f;
constexpr btScalar kSleepAngular = 0.1f;
constexpr float kMinMass = 1e-4f;
constexpr float kPoseEpsilon = 1e-5f;

btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat fromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}

// The product of the local scales up the hierarchy, per axis (no skew).
Vec3 lossyScale(const GameObject& go) {
    Vec3 s = go.transform().localScale();
    for (const GameObject* p = go.parent(); p; p = p->parent()) {
        s = Vec3::scale(s, p->transform().localScale());
    }
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}

// The world pose of a collider's shape: its object's pose with the centre offset.
btTransform colliderPose(const Collider& c) {
    const Transform& t = c.gameObject().transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center)));
}

bool samePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < kPoseEpsilon * kPoseEpsilon &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1) < kPoseEpsilon;
}

int depthOf(const GameObject& go) {
    int d = 0;
    for (const GameObject* p = go.parent(); p; p = p->parent()) {
        ++d;
    }
    return d;
}
} // namespace

using detail::BodyRec;
using detail::ColliderRec;
using detail::Owner;
using detail::RecAccess;

namespace {
// Keeps a body's own colliders (its triggers included) from pairing with it.
struct SameBodyFilter : btOverlapFilterCallback {
    static const void* bodyOf(const btBroadphaseProxy* p) {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        const auto* owner = static_cast<const Owner*>(o->getUserPointer());
        if (owner->kind == Owner::Kind::Body) {
            return owner;
        }
        return static_cast<const ColliderRec*>(owner)->body;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
            return false;
        }
        const void* ba = bodyOf(a);
        return ba == nullptr || ba != bodyOf(b);
    }
};

struct MeshData {
    MeshRef mesh;
    std::vector<int> indices;
    std::vector<btScalar> vertices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Bullet integrates a predicted pose for every body each step, asleep or not;
// a sleeping body does not move, so that work is skipped.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject() && body->isActive()) {
                body->applyDamping(timeStep);
                body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
            }
        }
    }
};

// Two colliders in contact (lo < hi by key). The records stay valid while the
// pair is kept: a record leaving the world takes its pairs with it.
struct Pair {
    std::uint64_t lo, hi;
    ColliderRec* a;
    ColliderRec* b;
    friend bool operator<(const Pair& x, const Pair& y) {
        return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
    }
    friend bool operator==(const Pair& x, const Pair& y) { return x.lo == y.lo && x.hi == y.hi; }
};

struct ContactEvent {
    Handle<Collider> a, b;
    Handle<GameObject> aObject, bObject, aBodyObject, bBodyObject;
    std::string aName, bName;
    bool aTrigger, bTrigger;
};
} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    SameBodyFilter filter;

    std::map<const Mesh*, MeshData> meshes;          // before the colliders whose shapes use them
    std::vector<std::unique_ptr<BodyRec>> bodyStore; // every record, enabled or not
    std::vector<BodyRec*> bodies;                    // enabled
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<ColliderRec*> pending;

    std::vector<Pair> scanned, previous, next; // previous and next sorted
    std::vector<ContactEvent> events;
    std::vector<BodyRec*> written, nestedOrder;

    Impl() {
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }
    ~Impl() {
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) {
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
        }
    }

    // --- shapes ------------------------------------------------------------------------

    btBvhTriangleMeshShape* meshShape(const MeshRef& mesh) {
        auto it = meshes.find(mesh.get());
        if (it == meshes.end()) {
            MeshData d;
            d.mesh = mesh;
            d.indices.assign(mesh->indices.begin(), mesh->indices.end());
            for (Vec3 v : mesh->vertices) {
                d.vertices.insert(d.vertices.end(), {v.x, v.y, v.z});
            }
            d.array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(d.indices.size() / 3), d.indices.data(),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh->vertices.size()),
                d.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            d.shape = std::make_unique<btBvhTriangleMeshShape>(d.array.get(), true);
            it = meshes.emplace(mesh.get(), std::move(d)).first;
        }
        return it->second.shape.get();
    }

    std::unique_ptr<btCollisionShape> makeShape(ColliderRec& c, bool onBody) {
        const ColliderShape& s = c.shape;
        Vec3 k = c.scale;
        switch (s.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 half = Vec3::scale(s.size, k) * 0.5f;
            half = {std::max(std::fabs(half.x), 1e-3f), std::max(std::fabs(half.y), 1e-3f),
                    std::max(std::fabs(half.z), 1e-3f)};
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // The default margin would round off boxes smaller than a few centimetres.
            box->setMargin(
                std::min(btScalar(0.04), btScalar(0.2) * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(std::fabs(s.radius) * std::max({k.x, k.y, k.z}), 1e-3f));
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            float along = axis == 0 ? k.x : axis == 1 ? k.y : k.z;
            float across = axis == 0   ? std::max(k.y, k.z)
                           : axis == 1 ? std::max(k.x, k.z)
                                       : std::max(k.x, k.y);
            float r = std::max(std::fabs(s.radius) * across, 1e-3f);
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
            auto hull = std::make_unique<btConvexHullShape>(
                reinterpret_cast<const btScalar*>(points.data()), static_cast<int>(points.size()),
                static_cast<int>(sizeof(btVector3)));
            hull->setLocalScaling(toBt(k));
            return hull;
        }
        return std::make_unique<btScaledBvhTriangleMeshShape>(meshShape(s.mesh), toBt(k));
    }

    // --- contacts ----------------------------------------------------------------------

    // Before something leaves or moves without simulation, wake what rests on it.
    void wakeTouching(const btCollisionObject* obj) {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* other = m->getBody0() == obj   ? m->getBody1()
                                             : m->getBody1() == obj ? m->getBody0()
                                                                    : nullptr;
            if (other && !other->isStaticOrKinematicObject()) {
                const_cast<btCollisionObject*>(other)->activate();
            }
        }
    }

    void forgetPairs(std::uint64_t key) {
        std::erase_if(previous, [&](const Pair& p) { return p.lo == key || p.hi == key; });
    }

    static const btCollisionObject* objectOf(const ColliderRec& c) {
        return c.object ? c.object.get() : c.body ? c.body->rb.get() : nullptr;
    }
    // Neither side can have moved: static or asleep.
    static bool resting(const Pair& p) {
        const btCollisionObject* a = objectOf(*p.a);
        const btCollisionObject* b = objectOf(*p.b);
        return a && b && !a->isActive() && !b->isActive();
    }

    ColliderRec* colliderOf(const btCollisionObject* obj, int index) {
        auto* owner = static_cast<Owner*>(obj->getUserPointer());
        if (owner->kind == Owner::Kind::Collider) {
            return static_cast<ColliderRec*>(owner);
        }
        auto* b = static_cast<BodyRec*>(owner);
        if (b->solids.empty()) {
            return nullptr;
        }
        if (b->compound && index >= 0 && static_cast<std::size_t>(index) < b->solids.size()) {
            return b->solids[static_cast<std::size_t>(index)];
        }
        return b->solids.front();
    }
};

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(toBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : impl_->bodyStore) {
        if (PhysicsBody* pb = b->body.get()) {
            RecAccess::of(*pb) = nullptr;
        }
    }
    for (auto& c : impl_->colliders) {
        if (Collider* col = c->collider.get()) {
            RecAccess::of(*col) = nullptr;
        }
    }
}

void PhysicsWorld::setGravity(Vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    for (BodyRec* b : impl_->bodies) {
        if (b->inWorld) {
            b->rb->setGravity(b->gravity ? toBt(g) : btVector3(0, 0, 0));
            b->rb->activate();
        }
    }
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return impl_->world;
}

std::size_t PhysicsWorld::bodyCount() const {
    return static_cast<std::size_t>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                                  [](BodyRec* b) { return b->inWorld; }));
}

std::size_t PhysicsWorld::colliderCount() const {
    return static_cast<std::size_t>(std::count_if(impl_->colliders.begin(), impl_->colliders.end(),
                                                  [](const auto& c) { return !c->pending; }));
}

namespace {

void removeBody(PhysicsWorld::Impl& w, BodyRec& b) {
    if (!b.inWorld) {
        return;
    }
    w.wakeTouching(b.rb.get());
    w.world.removeRigidBody(b.rb.get());
    b.inWorld = false;
}

void applyMass(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (b.solids.empty()) {
            // No shape: a ball of half a metre.
            inertia = btVector3(1, 1, 1) * btScalar(0.1f * b.mass);
        } else {
            rb.getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        }
        rb.setMassProps(b.mass, inertia);
    }
    rb.updateInertiaTensor();
}

void addBody(PhysicsWorld::Impl& w, BodyRec& b) {
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    rb.setCollisionFlags(b.kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    rb.setFlags(b.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    applyMass(b);
    rb.setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
    rb.setAngularFactor(b.freeze ? 0 : 1);
    if (b.kinematic) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.forceActivationState(DISABLE_DEACTIVATION);
        w.world.addRigidBody(&rb, kGroupKinematic, kMaskKinematic);
    } else {
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
        w.world.addRigidBody(&rb, kGroupDynamic, kMaskDynamic);
    }
    rb.setGravity(b.gravity && !b.kinematic ? w.world.getGravity() : btVector3(0, 0, 0));
    b.inWorld = true;
    b.awake = !b.kinematic;
}

// The Bullet pose of a body: its object's pose, moved to the centre of mass.
btTransform bodyPose(const BodyRec& b) {
    const Transform& t = b.body->gameObject().transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(b.com)));
}

void rebuildBody(PhysicsWorld::Impl& w, BodyRec& b) {
    removeBody(w, b);
    PhysicsBody& pb = *b.body;
    GameObject& go = pb.gameObject();
    b.scale = lossyScale(go);
    b.depth = depthOf(go);
    btTransform pose = bodyPose(b);
    btTransform inv = pose.inverse();
    for (ColliderRec* c : b.solids) {
        Collider& col = *c->collider;
        c->scale = lossyScale(col.gameObject());
        c->btShape = w.makeShape(*c, true);
        c->local = inv * colliderPose(col);
        c->stamp = col.gameObject().transform().changeStamp();
    }
    b.compound.reset();
    if (b.solids.empty()) {
        b.rb->setCollisionShape(&b.empty);
    } else if (b.solids.size() == 1 && samePose(b.solids[0]->local, btTransform::getIdentity())) {
        b.rb->setCollisionShape(b.solids[0]->btShape.get());
    } else {
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 4);
        for (ColliderRec* c : b.solids) {
            b.compound->addChildShape(c->local, c->btShape.get());
        }
        b.rb->setCollisionShape(b.compound.get());
    }
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    b.stamp = go.transform().changeStamp();
    b.dirty = false;
    addBody(w, b);
}

void setObjectPose(PhysicsWorld::Impl& w, ColliderRec& c) {
    c.object->setWorldTransform(colliderPose(*c.collider));
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    w.world.updateSingleAabb(c.object.get());
}

// A static solid or any trigger: a Bullet object of its own.
void buildObject(PhysicsWorld::Impl& w, ColliderRec& c) {
    c.btShape = w.makeShape(c, false);
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.btShape.get());
    c.object->setUserPointer(static_cast<Owner*>(&c));
    c.object->setFriction(kFriction);
    c.object->setWorldTransform(colliderPose(*c.collider));
    c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
    int group, mask;
    if (c.trigger) {
        c.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    (c.body ? btCollisionObject::CF_KINEMATIC_OBJECT
                                            : btCollisionObject::CF_STATIC_OBJECT));
        // Awake always, so that a body resting inside it still counts as inside.
        c.object->forceActivationState(DISABLE_DEACTIVATION);
        group = c.body ? kGroupBodyTrigger : kGroupStaticTrigger;
        mask = c.body ? kMaskBodyTrigger : kMaskStaticTrigger;
    } else {
        c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        c.object->forceActivationState(ISLAND_SLEEPING);
        group = kGroupStatic;
        mask = kMaskStatic;
    }
    w.world.addCollisionObject(c.object.get(), group, mask);
}

void dropObject(PhysicsWorld::Impl& w, ColliderRec& c) {
    if (c.object) {
        w.wakeTouching(c.object.get());
        w.world.removeCollisionObject(c.object.get());
        c.object.reset();
    }
}

// Takes a collider off its body or out of the world, keeping its record.
void detach(PhysicsWorld::Impl& w, ColliderRec& c) {
    if (c.body) {
        BodyRec& b = *c.body;
        if (c.trigger) {
            std::erase(b.triggers, &c);
        } else {
            std::erase(b.solids, &c);
            removeBody(w, b);
            b.rb->setCollisionShape(&b.empty);
            b.compound.reset();
            b.dirty = true;
        }
    }
    dropObject(w, c);
    c.btShape.reset();
    c.body = nullptr;
    if (!c.pending) {
        c.pending = true;
        w.pending.push_back(&c);
    }
}

// The nearest enabled body on the object or above it.
BodyRec* findBody(GameObject& go) {
    for (GameObject* g = &go; g; g = g->parent()) {
        for (PhysicsBody* pb : g->getComponents<PhysicsBody>()) {
            if (RecAccess::of(*pb) && RecAccess::of(*pb)->enabled) {
                return RecAccess::of(*pb);
            }
        }
    }
    return nullptr;
}

void attach(PhysicsWorld::Impl& w, ColliderRec& c) {
    Collider& col = *c.collider;
    c.pending = false;
    c.shape = col.shape();
    c.center = col.center;
    c.trigger = col.isTrigger;
    c.scale = lossyScale(col.gameObject());
    c.stamp = col.gameObject().transform().changeStamp();
    c.body = findBody(col.gameObject());
    if (c.body && !c.trigger) {
        c.body->solids.push_back(&c);
        removeBody(w, *c.body);
        c.body->dirty = true;
        return;
    }
    if (c.body) {
        c.body->triggers.push_back(&c);
    }
    buildObject(w, c);
}

void writePose(BodyRec& b) {
    const btTransform& t = b.rb->getWorldTransform();
    Quat q = fromBt(t.getRotation()).normalized();
    Vec3 p = fromBt(t.getOrigin()) - q * Vec3::scale(b.com, b.scale);
    b.body->gameObject().transform().setPositionAndRotation(p, q);
}

} // namespace

// --- component notifications ----------------------------------------------------------------

void PhysicsWorld::bodyEnabled(PhysicsBody& body) {
    Impl& w = *impl_;
    if (!RecAccess::of(body)) {
        auto rec = std::make_unique<BodyRec>();
        rec->body = Handle<PhysicsBody>(body);
        rec->world = this;
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &rec->empty);
        info.m_friction = kFriction;
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        rec->rb = std::make_unique<btRigidBody>(info);
        rec->rb->setUserPointer(static_cast<Owner*>(rec.get()));
        RecAccess::of(body) = rec.get();
        w.bodyStore.push_back(std::move(rec));
    }
    BodyRec& b = *RecAccess::of(body);
    if (b.enabled) {
        return;
    }
    b.enabled = true;
    b.dirty = true;
    b.mass = std::max(body.mass, kMinMass);
    b.kinematic = body.isKinematic;
    b.gravity = body.useGravity;
    b.freeze = body.freezeRotation;
    b.drag = body.drag;
    b.angularDrag = body.angularDrag;
    b.com = body.centerOfMass;
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    b.index = w.bodies.size();
    w.bodies.push_back(&b);
    // Colliders below that belonged elsewhere (to a body above, or static) are ours now.
    std::function<void(GameObject&, bool)> claim = [&](GameObject& go, bool top) {
        if (!top) {
            for (PhysicsBody* pb : go.getComponents<PhysicsBody>()) {
                if (RecAccess::of(*pb) && RecAccess::of(*pb)->enabled) {
                    return;
                }
            }
        }
        for (Collider* c : go.getComponents<Collider>()) {
            if (RecAccess::of(*c) && !RecAccess::of(*c)->pending) {
                detach(w, *RecAccess::of(*c));
            }
        }
        for (GameObject* child : go.children()) {
            claim(*child, false);
        }
    };
    claim(body.gameObject(), true);
}

void PhysicsWorld::bodyDisabled(PhysicsBody& body) {
    Impl& w = *impl_;
    BodyRec* b = RecAccess::of(body);
    if (!b || !b->enabled) {
        return;
    }
    removeBody(w, *b);
    b->enabled = false;
    w.bodies[b->index] = w.bodies.back();
    w.bodies[b->index]->index = b->index;
    w.bodies.pop_back();
    for (ColliderRec* c : std::vector<ColliderRec*>(b->solids)) {
        detach(w, *c);
    }
    for (ColliderRec* c : std::vector<ColliderRec*>(b->triggers)) {
        detach(w, *c);
    }
}

void PhysicsWorld::bodyDestroyed(PhysicsBody& body) {
    bodyDisabled(body);
    BodyRec* b = RecAccess::of(body);
    if (!b) {
        return;
    }
    RecAccess::of(body) = nullptr;
    std::erase_if(impl_->bodyStore, [&](const auto& r) { return r.get() == b; });
}

void PhysicsWorld::bodyKinematicChanged(PhysicsBody& body) {
    BodyRec* b = RecAccess::of(body);
    if (!b || !b->enabled || b->kinematic == body.isKinematic) {
        return;
    }
    b->kinematic = body.isKinematic;
    if (b->inWorld) {
        removeBody(*impl_, *b);
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
        addBody(*impl_, *b);
    }
}

void PhysicsWorld::colliderEnabled(Collider& collider) {
    if (RecAccess::of(collider)) {
        return;
    }
    Impl& w = *impl_;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = Handle<Collider>(collider);
    rec->world = this;
    rec->key = (static_cast<std::uint64_t>(collider.slot()) << 32) | collider.generation();
    rec->index = w.colliders.size();
    RecAccess::of(collider) = rec.get();
    w.pending.push_back(rec.get());
    w.colliders.push_back(std::move(rec));
}

void PhysicsWorld::colliderDisabled(Collider& collider) {
    Impl& w = *impl_;
    ColliderRec* c = RecAccess::of(collider);
    if (!c) {
        return;
    }
    detach(w, *c);
    std::erase(w.pending, c);
    w.forgetPairs(c->key);
    RecAccess::of(collider) = nullptr;
    std::size_t i = c->index;
    w.colliders[i] = std::move(w.colliders.back());
    w.colliders[i]->index = i;
    w.colliders.pop_back();
}

// --- the step --------------------------------------------------------------------------------

void PhysicsWorld::sync() {
    Impl& w = *impl_;
    // Records whose component died without telling us (never expected) go:
    // bodies first, so that no collider is left pointing at a dead one.
    for (std::size_t i = w.bodies.size(); i-- > 0;) {
        BodyRec* b = w.bodies[i];
        if (!b->body) {
            removeBody(w, *b);
            for (ColliderRec* c : std::vector<ColliderRec*>(b->solids)) {
                detach(w, *c);
            }
            for (ColliderRec* c : std::vector<ColliderRec*>(b->triggers)) {
                detach(w, *c);
            }
            w.bodies[i] = w.bodies.back();
            w.bodies[i]->index = i;
            w.bodies.pop_back();
            std::erase_if(w.bodyStore, [&](const auto& r) { return r.get() == b; });
        }
    }

    // Colliders changed through their fields or moved through their transforms.
    for (std::size_t i = 0; i < w.colliders.size(); ++i) {
        ColliderRec& c = *w.colliders[i];
        Collider* alive = c.collider.get();
        if (!alive) {
            detach(w, c);
            std::erase(w.pending, &c);
            w.forgetPairs(c.key);
            w.colliders[i] = std::move(w.colliders.back());
            w.colliders[i]->index = i;
            w.colliders.pop_back();
            --i;
            continue;
        }
        if (c.pending) {
            continue;
        }
        Collider& col = *alive;
        GameObject& go = col.gameObject();
        if (col.isTrigger != c.trigger) {
            detach(w, c);
            continue;
        }
        std::uint64_t stamp = go.transform().changeStamp();
        bool moved = stamp != c.stamp;
        if (moved && findBody(go) != c.body) {
            detach(w, c);
            continue;
        }
        bool reshaped = !(col.shape() == c.shape) || !(col.center == c.center);
        if (!moved && !reshaped) {
            continue;
        }
        c.stamp = stamp;
        if (reshaped) {
            c.shape = col.shape();
            c.center = col.center;
        }
        Vec3 scale = lossyScale(go);
        reshaped = reshaped || !(scale == c.scale);
        c.scale = scale;
        if (c.body && !c.trigger) {
            if (!c.body->dirty &&
                (reshaped || !samePose(c.local, bodyPose(*c.body).inverse() * colliderPose(col)))) {
                removeBody(w, *c.body);
                c.body->dirty = true;
            }
        } else if (reshaped) {
            dropObject(w, c);
            buildObject(w, c);
        } else {
            w.wakeTouching(c.object.get());
            setObjectPose(w, c);
        }
    }

    // Bodies: fields written since the last step, moves through the transform.
    for (BodyRec* bp : w.bodies) {
        BodyRec& b = *bp;
        PhysicsBody& pb = *b.body;
        if (pb.isKinematic != b.kinematic) {
            bodyKinematicChanged(pb);
        }
        float mass = std::max(pb.mass, kMinMass);
        if (!(pb.centerOfMass == b.com)) {
            b.com = pb.centerOfMass;
            removeBody(w, b);
            b.dirty = true;
        }
        if (b.dirty) {
            b.mass = mass;
            b.gravity = pb.useGravity;
            b.freeze = pb.freezeRotation;
            b.drag = pb.drag;
            b.angularDrag = pb.angularDrag;
            continue; // the rebuild below applies everything
        }
        if (mass != b.mass) {
            b.mass = mass;
            applyMass(b);
            b.rb->activate();
        }
        if (pb.useGravity != b.gravity) {
            b.gravity = pb.useGravity;
            b.rb->setFlags(b.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
            b.rb->setGravity(b.gravity && !b.kinematic ? w.world.getGravity() : btVector3(0, 0, 0));
            b.rb->activate();
        }
        if (pb.freezeRotation != b.freeze) {
            b.freeze = pb.freezeRotation;
            b.rb->setAngularFactor(b.freeze ? 0 : 1);
            if (b.freeze) {
                b.rb->setAngularVelocity(btVector3(0, 0, 0));
            }
        }
        if (pb.drag != b.drag || pb.angularDrag != b.angularDrag) {
            b.drag = pb.drag;
            b.angularDrag = pb.angularDrag;
            b.rb->setDamping(std::clamp(b.drag, 0.0f, 1.0f), std::clamp(b.angularDrag, 0.0f, 1.0f));
        }
        GameObject& go = pb.gameObject();
        std::uint64_t stamp = go.transform().changeStamp();
        if (stamp != b.stamp) {
            b.stamp = stamp;
            b.depth = depthOf(go);
            if (!(lossyScale(go) == b.scale)) {
                removeBody(w, b);
                b.dirty = true;
                continue;
            }
            // A teleport: velocities are kept, as when the level setup places the truck.
            btTransform pose = bodyPose(b);
            w.wakeTouching(b.rb.get());
            b.rb->setWorldTransform(pose);
            b.rb->setInterpolationWorldTransform(pose);
            if (!b.kinematic) {
                b.rb->activate();
            }
            w.world.updateSingleAabb(b.rb.get());
            for (ColliderRec* t : b.triggers) {
                setObjectPose(w, *t);
                t->stamp = t->collider->gameObject().transform().changeStamp();
            }
        }
    }

    for (std::size_t i = 0; i < w.pending.size(); ++i) {
        ColliderRec* c = w.pending[i];
        if (c->collider) {
            attach(w, *c);
        }
    }
    w.pending.clear();

    for (BodyRec* b : w.bodies) {
        if (b->dirty) {
            rebuildBody(w, *b);
            for (ColliderRec* t : b->triggers) {
                setObjectPose(w, *t);
            }
        }
    }
}

void PhysicsWorld::fixedStep(double dt) {
    Impl& w = *impl_;
    sync();
    w.world.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    ++steps_;

    // Poses back to the transforms: bodies that moved in this step (and bodies
    // below them, whose local pose changed with their parent's), parents first.
    w.written.clear();
    w.nestedOrder.clear();
    for (BodyRec* b : w.bodies) {
        if (!b->inWorld || b->kinematic) {
            continue;
        }
        if (b->depth > 0) {
            w.nestedOrder.push_back(b);
            continue;
        }
        bool active = b->rb->isActive();
        if (active || b->awake) {
            writePose(*b);
            w.written.push_back(b);
        }
        b->awake = active;
    }
    if (!w.nestedOrder.empty()) {
        std::stable_sort(w.nestedOrder.begin(), w.nestedOrder.end(),
                         [](BodyRec* a, BodyRec* b) { return a->depth < b->depth; });
        for (BodyRec* b : w.nestedOrder) {
            bool active = b->rb->isActive();
            if (active || b->awake || b->body->gameObject().transform().changeStamp() != b->stamp) {
                writePose(*b);
                w.written.push_back(b);
            }
            b->awake = active;
        }
    }
    for (BodyRec* b : w.written) {
        b->stamp = b->body->gameObject().transform().changeStamp();
        for (ColliderRec* c : b->solids) {
            c->stamp = c->collider->gameObject().transform().changeStamp();
        }
        for (ColliderRec* t : b->triggers) {
            setObjectPose(w, *t);
            t->stamp = t->collider->gameObject().transform().changeStamp();
        }
    }

    // Contacts of this step, compared with the last step's. Pairs at rest on
    // both sides are carried over as they were; only manifolds with a side
    // that is awake are looked at.
    w.scanned.clear();
    for (int i = 0; i < w.dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (n == 0 || (!o0->isActive() && !o1->isActive())) {
            continue;
        }
        bool triggerPair = !o0->hasContactResponse() || !o1->hasContactResponse();
        btScalar limit = triggerPair ? btScalar(0) : kTouchDistance;
        // Only a compound body tells its colliders apart point by point.
        auto compound = [](const btCollisionObject* o) {
            const auto* owner = static_cast<const Owner*>(o->getUserPointer());
            return owner->kind == Owner::Kind::Body &&
                   static_cast<const BodyRec*>(owner)->compound != nullptr;
        };
        bool perPoint = compound(o0) || compound(o1);
        for (int p = 0; p < n; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > limit) {
                continue;
            }
            ColliderRec* a = w.colliderOf(o0, pt.m_index0);
            ColliderRec* b = w.colliderOf(o1, pt.m_index1);
            if (a && b && a != b) {
                if (a->key > b->key) {
                    std::swap(a, b);
                }
                w.scanned.push_back(Pair{a->key, b->key, a, b});
                if (!perPoint) {
                    break;
                }
            }
        }
    }
    std::sort(w.scanned.begin(), w.scanned.end());
    w.scanned.erase(std::unique(w.scanned.begin(), w.scanned.end()), w.scanned.end());
    w.events.clear();
    for (const Pair& p : w.scanned) {
        if (std::binary_search(w.previous.begin(), w.previous.end(), p)) {
            continue;
        }
        Collider& a = *p.a->collider;
        Collider& b = *p.b->collider;
        auto bodyObject = [](ColliderRec* c) {
            return c->body ? Handle<GameObject>(c->body->body->gameObject()) : Handle<GameObject>();
        };
        w.events.push_back(ContactEvent{
            Handle<Collider>(a), Handle<Collider>(b), Handle<GameObject>(a.gameObject()),
            Handle<GameObject>(b.gameObject()), bodyObject(p.a), bodyObject(p.b),
            a.gameObject().name(), b.gameObject().name(), p.a->trigger, p.b->trigger});
    }
    w.next.clear();
    for (const Pair& p : w.previous) {
        if (Impl::resting(p) && !std::binary_search(w.scanned.begin(), w.scanned.end(), p)) {
            w.next.push_back(p);
        }
    }
    std::size_t carried = w.next.size();
    w.next.insert(w.next.end(), w.scanned.begin(), w.scanned.end());
    std::inplace_merge(w.next.begin(), w.next.begin() + static_cast<std::ptrdiff_t>(carried),
                       w.next.end());
    std::swap(w.previous, w.next);

    // Handlers may switch anything off or destroy it: every target is re-checked.
    for (const ContactEvent& e : w.events) {
        if (e.aTrigger || e.bTrigger) {
            if (e.aTrigger && e.aObject && e.b) {
                engine_.dispatchTrigger(*e.aObject, *e.b);
            }
            if (e.bTrigger && e.bObject && e.a) {
                engine_.dispatchTrigger(*e.bObject, *e.a);
            }
            continue;
        }
        auto tell = [&](const Handle<GameObject>& self, const Handle<GameObject>& selfBody,
                        const Handle<Collider>& other, const Handle<GameObject>& otherObject,
                        const std::string& otherName) {
            Collision collision{other, otherObject, otherName};
            if (self) {
                engine_.dispatchCollision(*self, collision);
            }
            if (selfBody && !(selfBody == self)) {
                engine_.dispatchCollision(*selfBody, collision);
            }
        };
        tell(e.aObject, e.aBodyObject, e.b, e.bObject, e.bName);
        tell(e.bObject, e.bBodyObject, e.a, e.aObject, e.aName);
    }
}

} // namespace eng
