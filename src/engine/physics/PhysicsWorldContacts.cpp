// Contact pairs and their reports. Box2D tells of touching fixtures during the step (and when fixtures or
// contacts are destroyed); those calls only count per pair of colliders. After the step the counts are turned
// into begin, stay and end reports, which are delivered once the world is consistent again, so a listener may
// change or destroy anything.

#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine
{

namespace
{

// Relies on each kind's begin, stay and end enumerators being consecutive in that order, since the
// phase is simply added to the kind's begin value.
ContactEvent EventOf(bool trigger, int phase) // phase: 0 begin, 1 stay, 2 end
{
    return ContactEvent(int(trigger ? ContactEvent::TriggerBegin : ContactEvent::CollisionBegin) + phase);
}

} // namespace

std::uint64_t PhysicsWorld::Impl::PairKey(std::uint32_t a, std::uint32_t b)
{
    // Ordering the indices makes the key the same whichever fixture Box2D lists first: (7, 3) and
    // (3, 7) both become 3 in the high half and 7 in the low half.
    if (a > b)
        std::swap(a, b);
    return std::uint64_t(a) << 32 | b;
}

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* a, b2Fixture* b)
{
    return layers.GetCollision(colliders[ColliderIndexOf(a)].layer, colliders[ColliderIndexOf(b)].layer);
}

// The flag keeps a pair from entering the list twice, however many of its contacts change before
// the next Resolve.
void PhysicsWorld::Impl::MarkDirty(std::uint32_t pairIndex)
{
    PairSlot& p = pairs[pairIndex];
    if (!p.dirty)
    {
        p.dirty = true;
        dirtyPairs.push_back(pairIndex);
    }
}

// Contacts are per fixture, reports per pair of colliders. If a box touches two fixtures of one
// collider, the first contact creates the pair with touching 1 and the second only raises it to 2.
void PhysicsWorld::Impl::BeginContact(b2Contact* contact)
{
    std::uint32_t ia = ColliderIndexOf(contact->GetFixtureA()), ib = ColliderIndexOf(contact->GetFixtureB());
    auto [it, inserted] = pairByKey.try_emplace(PairKey(ia, ib), 0u);
    if (inserted)
    {
        std::uint32_t index = AcquireSlot(pairs, freePairs);
        PairSlot& p = pairs[index];
        // Everything is reset except the generation, which Deliver compares to tell whether a
        // queued report still means this pair. The sides are stored here so an end report can
        // still name them once the pair is gone.
        p = PairSlot{.alive = true,
                     .generation = p.generation,
                     .colliderA = ia,
                     .colliderB = ib,
                     .a = SideOf(ia),
                     .b = SideOf(ib),
                     .trigger = colliders[ia].isTrigger || colliders[ib].isTrigger};
        colliders[ia].pairs.push_back(index);
        colliders[ib].pairs.push_back(index);
        it->second = index;
    }
    PairSlot& p = pairs[it->second];
    // Holds the contact only while it is the pair's sole one, which lets CollectPairPoints skip
    // the walk through the body's contact list.
    p.only = p.touching == 0 ? contact : nullptr;
    ++p.touching;
    MarkDirty(it->second);
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact)
{
    auto it = pairByKey.find(PairKey(ColliderIndexOf(contact->GetFixtureA()), ColliderIndexOf(contact->GetFixtureB())));
    if (it == pairByKey.end())
        return; // the pair was already ended by a collider leaving
    PairSlot& p = pairs[it->second];
    // A count of zero doesn't free the pair here. If contact is lost and regained before Resolve
    // runs (1, 0, 1), the pair carries on without an end and a new begin.
    p.touching = std::max(p.touching - 1, 0);
    p.only = nullptr; // with another contact still touching, its points are walked for
    MarkDirty(it->second);
}

// Cuts the collider's pairs loose at once, so lookups no longer find them, but leaves their slots
// alive until Resolve has queued the end reports and freed them.
void PhysicsWorld::Impl::RemovePairs(std::uint32_t colliderIndex)
{
    ColliderSlot& c = colliders[colliderIndex];
    for (std::uint32_t pi : c.pairs)
    {
        PairSlot& p = pairs[pi];
        p.removed = true;
        pairByKey.erase(PairKey(p.colliderA, p.colliderB));
        // Only the other collider's list is edited here, because this collider's own list is being
        // iterated; it is cleared after the loop.
        std::erase(colliders[p.colliderA == colliderIndex ? p.colliderB : p.colliderA].pairs, pi);
        MarkDirty(pi);
    }
    c.pairs.clear();
}

void PhysicsWorld::Impl::FreePair(std::uint32_t pairIndex)
{
    PairSlot& p = pairs[pairIndex];
    // A removed pair was already unlinked by RemovePairs. Erasing its key again could drop a newer
    // pair of the same two colliders.
    if (!p.removed)
    {
        pairByKey.erase(PairKey(p.colliderA, p.colliderB));
        std::erase(colliders[p.colliderA].pairs, pairIndex);
        std::erase(colliders[p.colliderB].pairs, pairIndex);
    }
    p.alive = false;
    p.dirty = false;
    ReleaseSlot(p, freePairs, pairIndex);
}

// Turns dirty pairs into queued reports. After a step it handles all of them and adds the stays;
// during delivery it handles only removed pairs, so a listener's other changes are reported after
// the next step.
void PhysicsWorld::Impl::Resolve(bool afterStep)
{
    const bool listening = bool(listener);
    std::vector<std::uint32_t> waiting; // during delivery: changes other than removals wait for the next step
    for (std::uint32_t pi : dirtyPairs)
    {
        PairSlot& p = pairs[pi];
        if (!p.alive || !p.dirty)
            continue;
        if (!afterStep && !p.removed)
        {
            waiting.push_back(pi);
            continue;
        }
        p.dirty = false;
        if (p.removed || p.touching == 0)
        {
            // A pair whose begin was never delivered ends silently, so a listener gets no end
            // without a begin.
            if (p.reported && listening)
                queue.push_back({EventOf(p.trigger, 2), pi, p.generation, p.a, p.b});
            FreePair(pi);
        }
        else if (!p.reported && listening && Reporting(p))
            queue.push_back({EventOf(p.trigger, 0), pi, p.generation, p.a, p.b});
    }
    if (afterStep)
        dirtyPairs.clear(); // keeps its room for the next step
    else
        dirtyPairs.swap(waiting);
    if (!afterStep || !listening)
        return;
    // Pairs whose begin was queued just above are not yet marked reported, so they get no stay in
    // the same step.
    for (std::uint32_t pi = 0; pi < pairs.size(); ++pi)
    {
        const PairSlot& p = pairs[pi];
        if (!p.alive || p.removed || !p.reported || p.touching == 0 || !Reporting(p))
            continue;
        // Sleeping pairs stay quiet.
        if (Host(colliders[p.colliderA])->IsAwake() || Host(colliders[p.colliderB])->IsAwake())
            queue.push_back({EventOf(p.trigger, 1), pi, p.generation, p.a, p.b});
    }
}

// Reads the velocity at delivery time, so changes made by earlier listener calls show up. A side
// whose body is absent counts as at rest.
Vector2 PhysicsWorld::Impl::VelocityOf(const ContactSide& side) const
{
    const BodySlot* b = Find(side.body);
    return b ? FromB2(b->body->GetLinearVelocity()) : Vector2{};
}

void PhysicsWorld::Impl::Deliver()
{
    if (queue.empty())
        return;
    if (!listener)
    {
        queue.clear();
        return;
    }
    delivering = true;
    // The call goes through a copy, so the listener can replace itself while running. The version
    // number reveals a replacement, as two std::function objects can't be compared.
    ContactListener current = listener;
    std::uint64_t version = listenerVersion;
    std::size_t i = 0;
    // Each round delivers what is queued, then Resolve may add ends for pairs the listener
    // removed. The index carries over between rounds, so nothing is delivered twice, and the loop
    // stops once a round adds nothing.
    for (;;)
    {
        for (; i < queue.size() && current; ++i)
        {
            const QueuedReport q = queue[i];
            ContactReport r;
            r.event = q.event;
            r.a = q.a;
            r.b = q.b;
            // End reports skip these checks because their pair slot was already freed when they
            // were queued; they use only the sides stored in the report.
            if (!r.IsEnd())
            {
                // Skip what a listener has taken apart since the report was made.
                PairSlot& p = pairs[q.pair];
                if (!p.alive || p.generation != q.pairGeneration || p.removed || p.touching == 0)
                    continue;
                // Set before the call, so that if the listener destroys one of the colliders in
                // this very begin, the matching end still follows.
                if (r.IsBegin())
                    p.reported = true;
                if (!r.IsTrigger())
                {
                    pointBuffer.clear();
                    CollectPairPoints(p, pointBuffer);
                    r._points = pointBuffer;
                }
            }
            r.relativeVelocity = VelocityOf(r.a) - VelocityOf(r.b);
            current(r);
            if (version != listenerVersion)
            {
                current = listener;
                version = listenerVersion;
            }
        }
        if (!current)
            break;
        // Colliders the listener disabled or destroyed end their pairs in this same delivery.
        std::size_t before = queue.size();
        Resolve(false);
        if (queue.size() == before)
            break;
    }
    queue.clear();
    delivering = false;
}

// A negative `other` means any collider; the 64-bit type leaves room for that beside every 32-bit
// index. The list belongs to the whole body, so contacts of its other colliders must be filtered
// out.
void PhysicsWorld::Impl::CollectPoints(std::uint32_t self, std::int64_t other, std::vector<ContactPoint>& out) const
{
    const ColliderSlot& c = colliders[self];
    if (c.fixtures.empty())
        return;
    for (b2ContactEdge* e = Host(c)->GetContactList(); e; e = e->next)
    {
        b2Contact* k = e->contact;
        if (!k->IsTouching() || k->GetFixtureA()->IsSensor() || k->GetFixtureB()->IsSensor())
            continue;
        std::uint32_t ia = ColliderIndexOf(k->GetFixtureA()), ib = ColliderIndexOf(k->GetFixtureB());
        bool selfIsA = ia == self;
        if (!selfIsA && ib != self)
            continue;
        if (other >= 0 && (selfIsA ? ib : ia) != std::uint32_t(other))
            continue;
        AppendPoints(k, self, out);
    }
}

void PhysicsWorld::Impl::AppendPoints(b2Contact* contact, std::uint32_t self, std::vector<ContactPoint>& out)
{
    const bool selfIsA = ColliderIndexOf(contact->GetFixtureA()) == self;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const b2Manifold* m = contact->GetManifold();
    // Box2D's normal points from fixture A to B; ours points out of the other collider toward self.
    b2Vec2 normal = selfIsA ? -wm.normal : wm.normal;
    // The world manifold carries no point count, so it comes from the local manifold, which also
    // holds the impulses.
    for (int32 j = 0; j < m->pointCount; ++j)
        out.push_back({.point = FromB2(wm.points[j]),
                       .normal = FromB2(normal),
                       .separation = wm.separations[j],
                       .normalImpulse = m->points[j].normalImpulse,
                       .tangentImpulse = m->points[j].tangentImpulse});
}

void PhysicsWorld::Impl::CollectPairPoints(const PairSlot& pair, std::vector<ContactPoint>& out) const
{
    // The walk below skips sensor contacts, which a pair of a trigger has and gives no points for.
    if (pair.only && pair.touching == 1 && !pair.only->GetFixtureA()->IsSensor() &&
        !pair.only->GetFixtureB()->IsSensor())
    {
        AppendPoints(pair.only, pair.colliderA, out);
        return;
    }
    // Walked from a moving side: a static ground's list holds every contact resting on it.
    const b2Body* hostA = Host(colliders[pair.colliderA]);
    const b2Body* hostB = Host(colliders[pair.colliderB]);
    if (hostA->GetType() == b2_staticBody && hostB->GetType() != b2_staticBody)
    {
        // Points gathered from B's side have normals as seen from B, so they are flipped to A's
        // view: (0, 1) becomes (0, -1). Starting at `first` leaves entries already in `out`
        // untouched.
        const size_t first = out.size();
        CollectPoints(pair.colliderB, pair.colliderA, out);
        for (size_t i = first; i < out.size(); ++i)
            out[i].normal = -out[i].normal;
    }
    else
        CollectPoints(pair.colliderA, pair.colliderB, out);
}

bool PhysicsWorld::IsTouching(ColliderHandle a, ColliderHandle b) const
{
    if (!_impl->Find(a) || !_impl->Find(b))
        return false;
    auto it = _impl->pairByKey.find(Impl::PairKey(a.index, b.index));
    // A pair can remain in the map with a count of zero until the next Resolve, so finding it
    // isn't enough.
    return it != _impl->pairByKey.end() && _impl->pairs[it->second].touching > 0;
}

std::vector<ColliderHandle> PhysicsWorld::GetTouchingColliders(ColliderHandle collider) const
{
    std::vector<ColliderHandle> out;
    const ColliderSlot* c = _impl->Find(collider);
    if (!c)
        return out;
    // The list is in the order the pairs were created, and erasing keeps that order, so the result
    // is stable.
    for (std::uint32_t pi : c->pairs)
    {
        const PairSlot& p = _impl->pairs[pi];
        if (p.touching > 0)
            out.push_back(_impl->ColliderHandleOf(p.colliderA == collider.index ? p.colliderB : p.colliderA));
    }
    return out;
}

std::vector<ContactPoint> PhysicsWorld::GetContactPoints(ColliderHandle collider, ColliderHandle other) const
{
    std::vector<ContactPoint> out;
    if (!_impl->Find(collider))
        return out;
    std::int64_t otherIndex = -1;
    // A null `other` asks for contacts with every collider, whereas a handle to a destroyed one
    // gives an empty result instead of widening the search.
    if (!other.IsNull())
    {
        if (!_impl->Find(other))
            return out;
        otherIndex = other.index;
    }
    _impl->CollectPoints(collider.index, otherIndex, out);
    return out;
}

} // namespace Engine
