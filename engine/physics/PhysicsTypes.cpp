/*
 * Makes the body and collider components known to the global type registry, tying each string name
 * to a member pointer. Fields give direct access to the members, with no setter in between, so the
 * physics sync finds a changed value by comparing it with its own copy. The two body operations
 * are registered as calls instead.
 */
#include "engine/physics/Physics.h"
#include "engine/reflect/Reflect.h"

namespace eng {

void registerPhysicsTypes() {
    auto& r = TypeRegistry::global();
    r.component<PhysicsBody>("PhysicsBody")
        .field("mass", &PhysicsBody::mass)
        .field("isKinematic", &PhysicsBody::isKinematic)
        .field("useGravity", &PhysicsBody::useGravity)
        .field("freezeRotation", &PhysicsBody::freezeRotation)
        .field("drag", &PhysicsBody::drag)
        .field("angularDrag", &PhysicsBody::angularDrag)
        .field("centerOfMass", &PhysicsBody::centerOfMass)
        .op("setKinematic", &PhysicsBody::setKinematic)
        .op("wakeUp", &PhysicsBody::wakeUp);
    // center and isTrigger belong to the Collider base, so these member pointers have Collider as
    // their class; the value type is spelled out for them.
    r.component<BoxCollider>("BoxCollider")
        .field<Vec3>("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field<bool>("isTrigger", &BoxCollider::isTrigger);
    r.component<SphereCollider>("SphereCollider")
        .field<Vec3>("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius)
        .field<bool>("isTrigger", &SphereCollider::isTrigger);
    r.component<CapsuleCollider>("CapsuleCollider")
        .field<Vec3>("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction)
        .field<bool>("isTrigger", &CapsuleCollider::isTrigger);
    r.component<MeshCollider>("MeshCollider")
        .field<Vec3>("center", &MeshCollider::center)
        .field("mesh", &MeshCollider::mesh)
        .field("convex", &MeshCollider::convex)
        .field<bool>("isTrigger", &MeshCollider::isTrigger);
}

} // namespace eng
