// The engine's physics in one include: bodies, colliders and the world.
#pragma once

#include "engine/BoxCollider.h"
#include "engine/CapsuleCollider.h"
#include "engine/Collider.h"
#include "engine/MeshCollider.h"
#include "engine/PhysicsBody.h"
#include "engine/PhysicsWorld.h"
#include "engine/SphereCollider.h"

namespace eng {

// Registers PhysicsBody and the collider types with the reflection registry.
// Called by registerEngineTypes().
void registerPhysicsTypes();

} // namespace eng
