// Contacts: which collider pairs started touching in a step, and the
// trigger-enter and collision-enter callbacks for them.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace eng {

using detail::BodyRec;
using detail::ColliderRec;
using detail::ContactEvent;
using detail::Owner;
using detail::Pair;

namespace {
// Two solid colliders count as touching within this gap (metres); Bullet keeps
// contact points a little beyond touch, and resting contacts hover around zero.
constexpr btScalar kTouchDistance = 0.01f;

// Only a compound body tells its colliders apart point by point.
bool isCompound(const btCollisionObject* o) {
    const auto* owner = static_cast<const Owner*>(o->getUserPointer());
    return owner->kind == Owner::Kind::Body &&
           static_cast<const BodyRec*>(owner)->compound != nullptr;
}
const btCollisionObject* objectOf(const ColliderRec& c) {
    return c.object ? c.object.get() : c.body ? c.body->rb.get() : nullptr;
}
} // namespace

// Before something leaves or moves without simulation, wake what rests on it.
void PhysicsWorld::Impl::wakeTouching(const btCollisionObject* obj) {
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

void PhysicsWorld::Impl::forgetPairs(std::uint64_t key) {
    std::erase_if(previous, [&](const Pair& p) { return p.lo == key || p.hi == key; });
}

ColliderRec* PhysicsWorld::Impl::colliderOf(const btCollisionObject* obj, int index) {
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

// Pairs at rest on both sides are carried over as they were; only manifolds
// with a side that is awake are looked at: those the step's collision pass worked
// on, unless a body woke after it.
void PhysicsWorld::Impl::scanContacts() {
    scanned.clear();
    auto scan = [&](const btPersistentManifold* m) {
        int n = m->getNumContacts();
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (n == 0 || (!o0->isActive() && !o1->isActive())) {
            return;
        }
        bool triggerPair = !o0->hasContactResponse() || !o1->hasContactResponse();
        btScalar limit = triggerPair ? btScalar(0) : kTouchDistance;
        bool perPoint = isCompound(o0) || isCompound(o1);
        for (int p = 0; p < n; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > limit) {
                continue;
            }
            ColliderRec* a = colliderOf(o0, pt.m_index0);
            ColliderRec* b = colliderOf(o1, pt.m_index1);
            if (a && b && a != b) {
                if (a->key > b->key) {
                    std::swap(a, b);
                }
                scanned.push_back(Pair{a->key, b->key, a, b});
                if (!perPoint) {
                    break;
                }
            }
        }
    };
    if (world.contactsListed()) {
        for (const btPersistentManifold* m : dispatcher.awakeManifolds()) {
            scan(m);
        }
    } else {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            scan(dispatcher.getManifoldByIndexInternal(i));
        }
    }
    std::sort(scanned.begin(), scanned.end());
    scanned.erase(std::unique(scanned.begin(), scanned.end()), scanned.end());

    // One pass over both sorted lists: new pairs are starts; old pairs not seen
    // again are kept only while both sides rest.
    events.clear();
    events.reserve(eventRoom);
    next.clear();
    auto old = previous.begin();
    // Neither side can have moved: static or asleep.
    auto resting = [](const Pair& p) {
        const btCollisionObject* a = objectOf(*p.a);
        const btCollisionObject* b = objectOf(*p.b);
        return a && b && !a->isActive() && !b->isActive();
    };
    for (const Pair& p : scanned) {
        while (old != previous.end() && *old < p) {
            if (resting(*old)) {
                next.push_back(*old);
            }
            ++old;
        }
        if (old != previous.end() && *old == p) {
            ++old;
        } else {
            Collider& a = *p.a->collider;
            Collider& b = *p.b->collider;
            auto bodyObject = [](ColliderRec* c) {
                return c->body ? Handle<GameObject>(c->body->body->gameObject())
                               : Handle<GameObject>();
            };
            events.push_back(ContactEvent{
                Handle<Collider>(a), Handle<Collider>(b), Handle<GameObject>(a.gameObject()),
                Handle<GameObject>(b.gameObject()), bodyObject(p.a), bodyObject(p.b),
                a.gameObject().name(), b.gameObject().name(), p.a->trigger, p.b->trigger});
        }
        next.push_back(p);
    }
    for (; old != previous.end(); ++old) {
        if (resting(*old)) {
            next.push_back(*old);
        }
    }
    std::swap(previous, next);
}

// Handlers may switch anything off or destroy it: every target is re-checked.
void PhysicsWorld::Impl::reportContacts(Engine& engine) {
    for (const ContactEvent& e : events) {
        if (e.aTrigger || e.bTrigger) {
            if (e.aTrigger && e.aObject && e.b) {
                engine.dispatchTrigger(*e.aObject, *e.b);
            }
            if (e.bTrigger && e.bObject && e.a) {
                engine.dispatchTrigger(*e.bObject, *e.a);
            }
            continue;
        }
        auto tell = [&](const Handle<GameObject>& self, const Handle<GameObject>& selfBody,
                        const Handle<Collider>& other, const Handle<GameObject>& otherObject,
                        const std::string& otherName) {
            Collision collision{other, otherObject, otherName};
            if (self) {
                engine.dispatchCollision(*self, collision);
            }
            if (selfBody && !(selfBody == self)) {
                engine.dispatchCollision(*selfBody, collision);
            }
        };
        tell(e.aObject, e.aBodyObject, e.b, e.bObject, e.bName);
        tell(e.bObject, e.bBodyObject, e.a, e.aObject, e.aName);
    }
}

} // namespace eng
