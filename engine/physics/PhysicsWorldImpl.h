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
//
// Physics bookkeeping works off lists of what changed: a transform change reaches the physics
// world through the engine's moved list (objects carrying a watcher, on or above a body or
// collider, see `Transform::addWatcher`), field writes through the registry call
// `Component::onFieldWritten`, and awake and kinematic bodies are compared every step. Game code
// that writes a field of a body that may be asleep calls `wakeUp()`; one that reshapes a static
// collider moves it or goes through the registry. Poses are written back only for bodies Bullet
// simulated in the step (their motion states report it).
//
// The Bullet step leaves sleeping bodies alone (`detail::DynamicsWorld`): each step lists the
// bodies that are not asleep, in Bullet's order, and Bullet's own per-body passes run on that
// list; the islands with an awake body are made from the pairs the collision pass worked on and
// solved as Bullet solves them (same islands, contacts, order and batches), and Bullet's own
// islands are made whenever a pair joins an awake body to a sleeping one (or a kinematic body
// touches one). A sleeping body must therefore carry no velocity or force: everything that gives
// it one wakes it (`PhysicsBody` does; add-ons writing through `bulletBody()` call `activate()`
// first). Contacts at rest on both sides are carried over without being looked at until a body
// wakes; while a step's contacts come in the order of the last step's, their sorted order is
// reused and no new pair is looked for. With no body asleep the step is Bullet's own (its near
// callback and islands). `tests/engine/PhysicsSleepTest.cpp` compares the step bit for bit
// with Bullet's own.
//
// Bullet's contact manifold and collision algorithm pools hold 128 each
// (`detail::kContactPoolSize`, Bullet's default is 4,096, allocated and touched at start: 4.4
// MB); beyond them Bullet allocates one at a time, with the same results.
#pragma once

#include "engine/asset/Asset.h"
#include "engine/physics/PhysicsRecords.h"
#include "engine/physics/PhysicsWorld.h"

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

// Notes the contact manifolds of every pair it works on that has a side not asleep, so
// that a step's contacts are found without visiting the pairs at rest.
class ContactDispatcher : public btCollisionDispatcher {
public:
    explicit ContactDispatcher(btCollisionConfiguration* config);
    // The last collision pass's manifolds of pairs with a side not asleep.
    const std::vector<btPersistentManifold*>& awakeManifolds() const { return awake_; }
    // The last collision pass's pairs of two bodies that are both awake (they join one
    // island), in Bullet's order; and whether a pair joined an awake body to a sleeping one.
    struct Link {
        btCollisionObject* a;
        btCollisionObject* b;
    };
    const std::vector<Link>& awakeLinks() const { return links_; }
    bool linkedSleeper() const { return linkedSleeper_; }
    // Whether the next collision pass notes its manifolds and links (worth it only while
    // some body sleeps), and whether the last one did.
    void clearAwake(bool note);
    bool noted() const { return noting_; }
    void reserve(std::size_t pairs) {
        awake_.reserve(pairs);
        links_.reserve(pairs);
        found_.reserve(static_cast<int>(pairs));
    }

private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    std::vector<btPersistentManifold*> awake_;
    std::vector<Link> links_;
    bool linkedSleeper_ = false;
    bool noting_ = false;
    btManifoldArray found_;
};

// Bullet's solver, telling whether a step solved a body that was resting at its start
// (an island woken by a body that is awake).
class IslandSolver : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;
    bool solvedResting = false;
    // The stamp, in a body's third user index, of the bodies the step works on.
    int listing = 0;
};

// Bullet's dynamics world, with a step that works only on the bodies that are not
// resting: Bullet visits every body several times a step (gravity, damping, the
// predicted and the integrated pose, sleep states, motion states, forces), and for a
// body asleep and still, with no force on it, each of these visits changes nothing.
// So the step starts by listing the other bodies, in Bullet's order, and Bullet's own
// step runs on that list; when the islands wake a resting body the list is made again
// before the rest of the step. Every rigid body in this world is a BodyRec's.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(ContactDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  IslandSolver* solver, btCollisionConfiguration* config);

    int stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    void calculateSimulationIslands() override;
    void performDiscreteCollisionDetection() override;
    void updateAabbs() override;
    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    // After a step: the dispatcher's awake manifolds hold every manifold with a side
    // awake now (the collision pass noted them and no body woke after it).
    bool contactsListed() const { return contactsListed_; }
    // After a step: every body that may be awake (Bullet's order).
    const btAlignedObjectArray<btRigidBody*>& listedBodies() const { return listed_; }
    void reserve(std::size_t objects, std::size_t bodies);

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;

private:
    void listBodies(bool again);
    bool solveAwakeIslands(btContactSolverInfo& solverInfo);

    ContactDispatcher& dispatcher_;
    IslandSolver& solver_;
    btAlignedObjectArray<btRigidBody*> all_;    // every body, while the step runs on the list
    btAlignedObjectArray<btRigidBody*> listed_; // the bodies the step works on
    std::vector<btRigidBody*> stillListed_;     // listed bodies that were not active then
    // Objects other than dynamic bodies that were awake when they joined (kinematic bodies,
    // triggers): they are kept awake. Static solids join asleep and stay so.
    std::vector<btCollisionObject*> others_;
    std::vector<btCollisionObject*> updates_; // objects whose bounds a step updates
    int plainObjects_ = 0; // objects that are neither bodies nor static nor kinematic
    // The awake islands of a step: their bodies, each one's island (an index into `roots_`),
    // the island's root body (Bullet's choice) and whether all of it is ready to sleep.
    std::vector<btCollisionObject*> seeds_;
    std::vector<int> parent_;
    struct Island {
        int root;         // index into seeds_
        int first, count; // the island's bodies in members_
        bool sleeps;      // every body wants to sleep: the island falls asleep unsolved
    };
    std::vector<Island> islands_;
    std::vector<int> islandOf_;
    std::vector<btCollisionObject*> members_;
    btAlignedObjectArray<btPersistentManifold*> islandManifolds_;
    btAlignedObjectArray<btCollisionObject*> batchBodies_;
    btAlignedObjectArray<btPersistentManifold*> batchManifolds_;
    bool islandsDeferred_ = false;
    bool stepping_ = false;
    bool contactsListed_ = false;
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
    float impulse; // N s the solver applied at the pair's points in the step scanned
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
    float impulse;
};

} // namespace detail

namespace detail {
// Bullet's pools of contact manifolds and collision algorithms, sized for the game's
// scenes (a level keeps a few dozen of each) rather than Bullet's default 4,096 each,
// which it allocates and touches up front: about 4.4 MB of a headless run's memory.
// Past a pool's end Bullet allocates one by one, so a larger scene only pays more.
constexpr int kContactPoolSize = 128;
btDefaultCollisionConstructionInfo collisionPools();
} // namespace detail

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{detail::collisionPools()};
    detail::ContactDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    detail::IslandSolver solver;
    detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    detail::SameBodyFilter filter;

    std::map<const Mesh*, detail::MeshData> meshes; // before the colliders whose shapes use them
    std::vector<std::unique_ptr<detail::BodyRec>> bodyStore; // every record, enabled or not
    std::vector<detail::BodyRec*> bodies;                    // enabled
    // The objects that carry an enabled body, sorted, each with how many and, while it is the
    // only one, that body: a collider's search for its body looks only at those objects above
    // it, so the colliders of an object with many components do not each walk all of them.
    struct BodyObject {
        const GameObject* object;
        int bodies;
        detail::BodyRec* only; // null with more than one (then its components are searched)
    };
    std::vector<BodyObject> bodyObjects;
    void countBodyObject(detail::BodyRec& b, int change);
    const BodyObject* bodyObject(const GameObject* go) const;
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

    // Pairs in contact, sorted: those of the last scan with a side awake, and those at rest
    // on both sides (carried over until a side wakes or they are seen again).
    std::vector<detail::Pair> touching, resting;
    std::vector<detail::Pair> scanned, next, merged; // a scan's work
    // The pairs of this scan and of the last in the order the manifolds gave them, and the
    // order that sorts them: while the manifolds give the same pairs in the same order (the
    // usual step) the order is reused, and with `touching` as that scan left it there is
    // nothing new to look for.
    std::vector<detail::Pair> found, lastFound;
    std::vector<std::uint32_t> foundOrder;
    bool touchingAsScanned = false;
    // Bodies awake at the last scan (sorted, and in Bullet's order), and at this one.
    std::vector<const btCollisionObject*> awakeAtScan, lastAwake, nowAwake;
    bool pairsChanged = true; // a body or collider joined, left or was rebuilt since the scan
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
    void reportContacts(ObjectStore& objects);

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
BodyRec* findBody(const PhysicsWorld::Impl& w, GameObject& go);
void attach(PhysicsWorld::Impl& w, ColliderRec& c);
void writePose(BodyRec& b);
} // namespace detail

} // namespace eng
