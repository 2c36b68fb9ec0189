// The engine's physics in one include: bodies, colliders and the world.
#pragma once

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace eng {

// Registers PhysicsBody and the collider types with the reflection registry.
// Called by registerEngineTypes().
void registerPhysicsTypes();

} // namespace eng
