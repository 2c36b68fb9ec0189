// Internal to the engine's physics: the world's Bullet side and its lists,
// shared by the files of the world (records, shapes, the step, contacts).
//
// Work lists, so that a step costs what changed rather than what exists:
//   checks      bodies and colliders whose fields or poses may differ from what
//               Bullet has: marked by moves (the engine's moved list), by field
//               writes through the registry, by switching on, and every step for
//               awake and kinematic bodies (game code writes their fields directly);
//   pending     colliders waiting to find their body;
//   rebuilds    bodies whose shape is to be rebuilt;
//   moving      bodies Bullet simulated in this step (their motion states say so);
//   awakeBodies bodies written back in the last step;
//   kinematics  kinematic bodies in the world; nested: bodies below another object.
#pragma once

#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Asset.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

namespace detail {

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

// sqrt(0.6): Bullet multiplies the two surfaces' friction, so every pair gets 0.6.
constexpr btScalar kFriction = 0.7746f;
constexpr float kMinMass = 1e-4f;

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
            static_cast<float>(q.w())};
}

// Keeps a body's own colliders (its triggers included) from pairing with it.
struct SameBodyFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Bullet integrates a predicted pose for every body each step, asleep or not;
// a sleeping body does not move, so that work is skipped.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
};

struct MeshData {
    MeshRef mesh;
    std::vector<int> indices;
    std::vector<btScalar> vertices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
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

} // namespace detail

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    detail::SameBodyFilter filter;

    std::map<const Mesh*, detail::MeshData> meshes; // before the colliders whose shapes use them
    std::vector<std::unique_ptr<detail::BodyRec>> bodyStore; // every record, enabled or not
    std::vector<detail::BodyRec*> bodies;                    // enabled
    std::vector<std::unique_ptr<detail::ColliderRec>> colliders;
    // Records kept for colliders and bodies still to join (PhysicsWorld::reserve), and the
    // records of colliders that left, for the next ones.
    std::vector<std::unique_ptr<detail::ColliderRec>> spareColliders;
    std::vector<std::unique_ptr<detail::BodyRec>> spareBodies;

    std::vector<detail::ColliderRec*> pending;
    std::vector<detail::BodyRec*> bodyChecks;
    std::vector<detail::ColliderRec*> colliderChecks;
    std::vector<detail::BodyRec*> rebuilds;
    std::vector<detail::BodyRec*> moving, awakeBodies, written, kinematics, nested;
    std::vector<detail::BodyRec*> bodyWork; // a list being worked through
    std::vector<detail::ColliderRec*> colliderWork;
    std::vector<Handle<GameObject>> moved, movedByStep;

    std::vector<detail::Pair> scanned, previous, next; // previous and next sorted
    std::vector<detail::ContactEvent> events;
    std::size_t eventRoom = 0; // the room events takes when it is filled

    Impl();
    ~Impl();

    // Shapes (PhysicsShapes.cpp).
    btBvhTriangleMeshShape* meshShape(const MeshRef& mesh);
    std::unique_ptr<btCollisionShape> makeShape(detail::ColliderRec& c, bool onBody);

    // Contacts (PhysicsContacts.cpp).
    void wakeTouching(const btCollisionObject* obj);
    void forgetPairs(std::uint64_t key);
    detail::ColliderRec* colliderOf(const btCollisionObject* obj, int index);
    // This step's contacts against the last step's: fills `events` with the starts.
    void scanContacts();
    void reportContacts(Engine& engine);

    // Work lists (PhysicsRecords.cpp).
    void checkBody(detail::BodyRec& b);
    void checkCollider(detail::ColliderRec& c);
    void queueRebuild(detail::BodyRec& b);
    void setDepth(detail::BodyRec& b, int depth);
    // Every record on `go` and below it is looked at by the next sync.
    void checkSubtree(GameObject& go, const PhysicsWorld* owner);
    // A record leaves every list (before it is freed or switched off).
    void unlist(detail::BodyRec& b);
    void unlist(detail::ColliderRec& c);
};

namespace detail {
// Records and their Bullet objects (PhysicsRecords.cpp).
void removeBody(PhysicsWorld::Impl& w, BodyRec& b);
void applyMass(BodyRec& b);
void addBody(PhysicsWorld::Impl& w, BodyRec& b);
btTransform bodyPose(const BodyRec& b);
btTransform colliderPose(const Collider& c);
bool samePose(const btTransform& a, const btTransform& b);
Vec3 lossyScale(const GameObject& go);
int depthOf(const GameObject& go);
void rebuildBody(PhysicsWorld::Impl& w, BodyRec& b);
void setObjectPose(PhysicsWorld::Impl& w, ColliderRec& c);
void buildObject(PhysicsWorld::Impl& w, ColliderRec& c);
void dropObject(PhysicsWorld::Impl& w, ColliderRec& c);
void detach(PhysicsWorld::Impl& w, ColliderRec& c);
BodyRec* findBody(GameObject& go);
void attach(PhysicsWorld::Impl& w, ColliderRec& c);
void writePose(BodyRec& b);
} // namespace detail

} // namespace eng
