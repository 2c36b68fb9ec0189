// Contacts: which collider pairs started touching in a step, and the
// trigger-enter and collision-enter callbacks for them.
#include "engine/core/GameObject.h"
#include "engine/core/ObjectStore.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <iterator>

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
    auto has = [&](const Pair& p) { return p.lo == key || p.hi == key; };
    std::erase_if(touching, has);
    std::erase_if(resting, has);
    touchingAsScanned = false;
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
// on, unless a body woke after it (or none sleeps).
void PhysicsWorld::Impl::scanContacts() {
    found.clear();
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
                found.push_back(
                    Pair{a->key, b->key, a, b, static_cast<float>(pt.getAppliedImpulse())});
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
    // Sorted through an order of the found pairs: the same comparisons and moves as sorting
    // the pairs, so pairs found twice add up their impulses in the same order either way.
    const bool sameAsLast =
        std::equal(found.begin(), found.end(), lastFound.begin(), lastFound.end(),
                   [](const Pair& x, const Pair& y) { return x == y && x.a == y.a && x.b == y.b; });
    if (!sameAsLast) {
        foundOrder.resize(found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            foundOrder[i] = static_cast<std::uint32_t>(i);
        }
        std::sort(foundOrder.begin(), foundOrder.end(),
                  [&](std::uint32_t x, std::uint32_t y) { return found[x] < found[y]; });
    }
    // One entry per pair, carrying the impulse of all its points.
    scanned.clear();
    for (std::uint32_t i : foundOrder) {
        const Pair& p = found[i];
        if (!scanned.empty() && scanned.back() == p) {
            scanned.back().impulse += p.impulse;
        } else {
            scanned.push_back(p);
        }
    }
    found.swap(lastFound);

    events.clear();
    events.reserve(eventRoom);
    auto known = [&](const Pair& p) {
        return std::binary_search(touching.begin(), touching.end(), p) ||
               std::binary_search(resting.begin(), resting.end(), p);
    };
    // The same pairs as the scan that left `touching`: none begins.
    const bool nothingNew = sameAsLast && touchingAsScanned;
    for (const Pair& p : scanned) {
        if (nothingNew || known(p)) {
            continue;
        }
        Collider& a = *p.a->collider;
        Collider& b = *p.b->collider;
        auto bodyObject = [](ColliderRec* c) {
            return c->body ? Handle<GameObject>(c->body->body->gameObject()) : Handle<GameObject>();
        };
        events.push_back(ContactEvent{
            Handle<Collider>(a), Handle<Collider>(b), Handle<GameObject>(a.gameObject()),
            Handle<GameObject>(b.gameObject()), bodyObject(p.a), bodyObject(p.b),
            a.gameObject().name(), b.gameObject().name(), p.a->trigger, p.b->trigger, p.impulse});
    }

    // Pairs not seen again are kept only while both sides rest (static or asleep).
    auto atRest = [&](const Pair& p) {
        const btCollisionObject* a = objectOf(*p.a);
        const btCollisionObject* b = objectOf(*p.b);
        return a && b && !a->isActive() && !b->isActive() &&
               !std::binary_search(scanned.begin(), scanned.end(), p);
    };
    // A body awake now that was not at the last scan: only that can end a rest.
    nowAwake.clear();
    const auto& listed = world.listedBodies();
    for (int i = 0; i < listed.size(); ++i) {
        if (listed[i]->isActive()) {
            nowAwake.push_back(listed[i]);
        }
    }
    // The same bodies in the same order as at the last scan: none woke.
    bool woke = false;
    if (nowAwake != lastAwake) {
        lastAwake = nowAwake;
        std::sort(nowAwake.begin(), nowAwake.end());
        woke = !std::includes(awakeAtScan.begin(), awakeAtScan.end(), nowAwake.begin(),
                              nowAwake.end());
        awakeAtScan.swap(nowAwake);
    }
    next.clear();
    if (world.contactsListed() && !pairsChanged) {
        // Resting pairs stay at rest unless a side woke; the touching pairs of the last
        // scan that were not seen again join them if both sides rest.
        if (woke) {
            std::erase_if(resting, [&](const Pair& p) { return !atRest(p); });
        }
        // When nothing is new every pair of the last scan was seen again.
        for (std::size_t i = 0; !nothingNew && i < touching.size(); ++i) {
            if (atRest(touching[i])) {
                next.push_back(touching[i]);
            }
        }
        if (!next.empty()) {
            merged.clear();
            std::merge(resting.begin(), resting.end(), next.begin(), next.end(),
                       std::back_inserter(merged));
            resting.swap(merged);
        }
    } else if (nothingNew) {
        std::erase_if(resting, [&](const Pair& p) { return !atRest(p); });
    } else {
        merged.clear();
        std::merge(resting.begin(), resting.end(), touching.begin(), touching.end(),
                   std::back_inserter(merged));
        for (const Pair& p : merged) {
            if (atRest(p)) {
                next.push_back(p);
            }
        }
        resting.swap(next);
    }
    pairsChanged = false;
    touching.swap(scanned);
    touchingAsScanned = true;
}

// Handlers may switch anything off or destroy it: every target is re-checked.
void PhysicsWorld::Impl::reportContacts(ObjectStore& objects) {
    for (const ContactEvent& e : events) {
        if (e.aTrigger || e.bTrigger) {
            if (e.aTrigger && e.aObject && e.b) {
                objects.dispatchTrigger(*e.aObject, *e.b);
            }
            if (e.bTrigger && e.bObject && e.a) {
                objects.dispatchTrigger(*e.bObject, *e.a);
            }
            continue;
        }
        auto tell = [&](const Handle<GameObject>& self, const Handle<GameObject>& selfBody,
                        const Handle<Collider>& other, const Handle<GameObject>& otherObject,
                        const std::string& otherName) {
            Collision collision{other, otherObject, otherName, e.impulse};
            if (self) {
                objects.dispatchCollision(*self, collision);
            }
            if (selfBody && !(selfBody == self)) {
                objects.dispatchCollision(*selfBody, collision);
            }
        };
        tell(e.aObject, e.aBodyObject, e.b, e.bObject, e.bName);
        tell(e.bObject, e.bBodyObject, e.a, e.aObject, e.aName);
    }
}

} // namespace eng
