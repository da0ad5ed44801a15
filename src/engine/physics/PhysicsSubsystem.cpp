/*
 * Ties 2D body and collider components to the objects of a PhysicsWorld and carries state both
 * ways. Components get a slot whose id travels through the physics world as a user id, so that
 * contact reports can be traced back to components that may have gone meanwhile. A step first
 * pushes transforms into physics, bodies before colliders, then simulates and writes the results
 * back to the transforms. Contact reports come afterwards and are handed to the listeners of side
 * A and then side B. Poses, stamps and frames cached on the components let unchanged objects be
 * skipped.
 */
#include "engine/physics/PhysicsSubsystem.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Engine
{

// Every physics component type is registered here, so that a program that uses physics at all can place them
// from scene files (the linker keeps this file whenever a physics component is used).
ENGINE_REGISTER_TYPE(Rigidbody2D);
ENGINE_REGISTER_TYPE(Collider2D);
ENGINE_REGISTER_TYPE(BoxCollider2D);
ENGINE_REGISTER_TYPE(CircleCollider2D);
ENGINE_REGISTER_TYPE(CapsuleCollider2D);
ENGINE_REGISTER_TYPE(PolygonCollider2D);
ENGINE_REGISTER_TYPE(EdgeCollider2D);

PhysicsSubsystem::PhysicsSubsystem() : _collision(std::make_unique<Collision2D>())
{
    // DeliverReports ends up here: the world calls this listener with its reports, and Deliver
    // routes them to components.
    _world.SetContactListener([this](const ContactReport& r) { Deliver(r); });
}

PhysicsSubsystem::~PhysicsSubsystem()
{
    // Components still registered (when the subsystem goes before its scenes) forget it.
    for (const Slot& s : _slots)
    {
        // Freed slots hold two null pointers and are passed over; a slot in use has either a body
        // or a collider.
        if (s.body)
        {
            s.body->_physics = nullptr;
            s.body->_userId = 0;
            s.body->_liveIndex = -1;
        }
        if (s.collider)
        {
            s.collider->_physics = nullptr;
            s.collider->_userId = 0;
            s.collider->_liveIndex = -1;
        }
    }
}

PhysicsSubsystem& PhysicsSubsystem::Of(World& world)
{
    if (PhysicsSubsystem* s = world.GetSubsystem<PhysicsSubsystem>())
        return *s;
    return world.AddSubsystem<PhysicsSubsystem>();
}

// Packs the slot's generation into the high 32 bits and its index into the low 32: index 3 in
// generation 2 gives 2 * 2^32 + 3 = 8589934595. Generations start at 1, so even slot 0 yields a
// nonzero id, and 0 can mean "not registered".
std::uint64_t PhysicsSubsystem::TakeSlot(Rigidbody2D* body, Collider2D* collider)
{
    std::uint32_t index;
    if (!_freeSlots.empty())
    {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    }
    else
    {
        index = std::uint32_t(_slots.size());
        _slots.emplace_back();
    }
    _slots[index].body = body;
    _slots[index].collider = collider;
    return std::uint64_t(_slots[index].generation) << 32 | index;
}

void PhysicsSubsystem::FreeSlot(std::uint64_t userId)
{
    std::uint32_t index = std::uint32_t(userId);
    Slot& s = _slots[index];
    s.body = nullptr;
    s.collider = nullptr;
    // A new generation makes ids handed out earlier for this slot stop matching in FindSlot. When
    // the counter wraps it skips 0, which keeps 0 out of use as an id.
    if (++s.generation == 0)
        s.generation = 1;
    _freeSlots.push_back(index);
}

const PhysicsSubsystem::Slot* PhysicsSubsystem::FindSlot(std::uint64_t userId) const
{
    std::uint32_t index = std::uint32_t(userId);
    // The cast to 32 bits keeps the index and the shift the generation. An id of 0 finds nothing,
    // because no slot has generation 0.
    if (index >= _slots.size() || _slots[index].generation != std::uint32_t(userId >> 32))
        return nullptr;
    return &_slots[index];
}

Collider2D* PhysicsSubsystem::ColliderOf(std::uint64_t userId) const
{
    const Slot* s = FindSlot(userId);
    return s ? s->collider : nullptr;
}

Collider2D* PhysicsSubsystem::ColliderOf(ColliderHandle handle) const
{
    return _world.IsValid(handle) ? ColliderOf(_world.GetColliderUserId(handle)) : nullptr;
}

Rigidbody2D* PhysicsSubsystem::BodyOf(std::uint64_t userId) const
{
    const Slot* s = FindSlot(userId);
    return s ? s->body : nullptr;
}

template <typename T> bool PhysicsSubsystem::JoinLive(std::vector<T*>& list, T& component)
{
    if (component._liveIndex >= 0)
        return false;
    component._liveIndex = int(list.size());
    list.push_back(&component);
    return true;
}

// Removes in constant time by moving the last entry into the gap: when A leaves [A, B, C], the
// list becomes [C, B] and C gets index 0. List order is therefore not kept.
template <typename T> bool PhysicsSubsystem::LeaveLive(std::vector<T*>& list, T& component)
{
    if (component._liveIndex < 0)
        return false;
    T* last = list.back();
    list[std::size_t(component._liveIndex)] = last;
    last->_liveIndex = component._liveIndex;
    list.pop_back();
    // Must come after the last entry's index is set: when the component is itself the last one,
    // that assignment writes to this same field.
    component._liveIndex = -1;
    return true;
}

void PhysicsSubsystem::AddBody(Rigidbody2D& body)
{
    GameObject& object = body.gameObject();
    // One body per object is the rule that _bodyOfObject relies on. A refused body gets no slot,
    // so its _userId is not set here and BodyLive ignores it while that is 0.
    if (auto it = _bodyOfObject.find(&object); it != _bodyOfObject.end() && it->second != &body)
    {
        Log::Warning("\"{}\" already has a Rigidbody2D; the second one is ignored", object.Path());
        body._ignored = true;
        return;
    }
    body._pose = Pose2D::Of(body.transform());
    // _pose is what the transform last said, while _bodyPosition and _bodyAngle are what the
    // physics body last had. SyncBody compares against the first, WriteBack against the other two.
    body._bodyPosition = body._pose.position;
    body._bodyAngle = body._pose.angle;
    body._userId = TakeSlot(&body, nullptr);
    // The body starts out unsimulated, and BodyLive calls ApplySimulated once the component goes
    // live. A mass of 0 leaves the mass to the colliders.
    body._body = _world.CreateBody({.type = body._bodyType,
                                    .position = body._pose.position,
                                    .rotation = body._pose.angle,
                                    .velocity = body._velocity,
                                    .angularVelocity = body._angularVelocity,
                                    .gravityScale = body._gravityScale,
                                    .linearDamping = body._linearDamping,
                                    .angularDamping = body._angularDamping,
                                    .mass = body._useAutoMass ? 0.0f : body._mass,
                                    .constraints = body._constraints & BodyConstraints::FreezeAll,
                                    .simulated = false,
                                    .sleepingAllowed = body._sleepingAllowed,
                                    .continuous = body._continuous,
                                    .userId = body._userId});
    _bodyOfObject[&object] = &body;
    // Needs the map entry made just above, since NearestBody finds this body through it.
    ReassignColliders(object);
}

void PhysicsSubsystem::BodyLive(Rigidbody2D& body, bool live)
{
    if (!body._userId)
        return;
    // Joining or leaving reports false when nothing changed, so repeated calls have no effect. A
    // body going live is synced first, because SyncTransforms skips bodies outside the live list
    // and its transform may have moved meanwhile.
    if (live ? JoinLive(_liveBodies, body) : LeaveLive(_liveBodies, body))
    {
        if (live)
            SyncBody(body);
        body.ApplySimulated();
    }
}

void PhysicsSubsystem::RemoveBody(Rigidbody2D& body)
{
    // Has to run while _userId is still set, as BodyLive returns at once on 0.
    BodyLive(body, false);
    _bodyOfObject.erase(&body.gameObject());
    const std::uint64_t userId = body._userId;
    // Together with the erased map entry this hides the body from both searches in NearestBody, so
    // the SyncCollider calls below pick another owner. The id is kept in a local because FreeSlot
    // still needs it.
    body._userId = 0; // no longer anyone's nearest body
    // The colliders of the body go to the next body up, or become static; those about to be destroyed go now.
    for (ColliderHandle h : _world.GetBodyColliders(body._body))
    {
        Collider2D* c = ColliderOf(h);
        if (!c)
            continue;
        if (c->gameObject().IsDestroyPending() || c->IsDestroyPending())
        {
            _world.DestroyCollider(h);
            c->_collider = {};
            c->_owner.Reset();
        }
        else
            SyncCollider(*c, false, false);
    }
    // Comes after the loop, so that surviving colliders have already moved to another body or
    // become static.
    _world.DestroyBody(body._body);
    body._body = {};
    FreeSlot(userId);
}

// Pushes a pose to physics only where the transform differs from the pose last seen. Position and
// angle are compared separately, so turning an object by script does not also reset the body's
// position.
void PhysicsSubsystem::SyncBody(Rigidbody2D& body)
{
    const Transform& t = body.transform();
    const bool root = !t.parent();
    // The stamp can vouch only for a root. A child's world pose also changes when an ancestor
    // moves, so children have their pose computed on every call.
    if (root && body._stamp.Matches(t))
        return;
    Pose2D pose = Pose2D::Of(t);
    if (pose.position != body._pose.position)
    {
        _world.SetBodyPosition(body._body, pose.position);
        // Recorded as the body's known position too, so that WriteBack does not take this teleport
        // for movement by the simulation.
        body._bodyPosition = pose.position;
    }
    if (pose.angle != body._pose.angle)
    {
        _world.SetBodyRotation(body._body, pose.angle);
        body._bodyAngle = pose.angle;
    }
    body._pose = pose;
    if (root)
        body._stamp.Take(t);
    else
        body._stamp.Clear();
}

// Copies the simulated pose to the transform. Static, unsimulated and sleeping bodies are left
// out, and so is a body whose position and angle are exactly as last recorded.
void PhysicsSubsystem::WriteBack(Rigidbody2D& body)
{
    if (body._bodyType == BodyType::Static || !body._simulated || !_world.IsAwake(body._body))
        return;
    Vector2 p = _world.GetBodyPosition(body._body);
    float angle = _world.GetBodyRotation(body._body);
    if (p == body._bodyPosition && angle == body._bodyAngle)
        return;
    Transform& t = body.transform();
    if (p != body._bodyPosition)
    {
        // Physics knows only x and y, so the object's depth is read back and kept. For a root the
        // local z is already the world z.
        float z = t.parent() ? t.position().z : t.localPosition().z;
        t.SetPosition({p.x, p.y, z});
    }
    if (angle != body._bodyAngle)
    {
        // A turn about the world's z axis turns the object in the x-y plane and keeps any mirroring or tilt;
        // measured against the body's absolute angle, so rounding does not add up over the steps.
        float turn = WrapDegrees(angle - body._pose.angle);
        // The turn is the difference from the angle last seen on the transform: from 350 to 370
        // degrees it is 20. _pose.angle must therefore not be updated before this point.
        t.SetRotation(Quaternion::AngleAxis(turn, Vector3::Forward()) * t.rotation());
    }
    body._bodyPosition = p;
    body._bodyAngle = angle;
    if (t.parent())
    {
        // Read back with the same function SyncBody uses, so that rounding in the parent's
        // transform is not mistaken for a move at the next step.
        body._pose = Pose2D::Of(t);
        body._stamp.Clear();
    }
    else
    {
        // A root's pose is what was just written (its angle true to rounding), which spares the trigonometry.
        body._pose.position = p;
        body._pose.angle = WrapDegrees(angle);
        // Taken after the transform was written, so that SyncBody recognises the result as already
        // known and returns early.
        body._stamp.Take(t);
    }
}

void PhysicsSubsystem::ReassignColliders(GameObject& below)
{
    for (Collider2D* c : below.GetComponentsInChildren<Collider2D>())
        if (c->_liveIndex >= 0 && c->_physics == this)
            SyncCollider(*c, false, false);
}

void PhysicsSubsystem::AddCollider(Collider2D& collider)
{
    // Only the slot is taken here. The physics collider is created by the first SyncCollider,
    // normally when the component goes live.
    collider._userId = TakeSlot(nullptr, &collider);
}

void PhysicsSubsystem::ColliderLive(Collider2D& collider, bool live)
{
    if (!collider._userId)
        return;
    if (live && JoinLive(_liveColliders, collider))
    {
        // The rebuild flag bypasses the cached frame and renews shape and offset. This happens
        // before enabling, so an existing collider does not become active in its old place.
        SyncCollider(collider, true, false);
        // Creation already sets the enabled flag from _liveIndex; a collider that existed before,
        // and was disabled on leaving the list, needs this call.
        if (_world.IsValid(collider._collider))
            _world.SetEnabled(collider._collider, true);
    }
    else if (!live && LeaveLive(_liveColliders, collider) && _world.IsValid(collider._collider))
        _world.SetEnabled(collider._collider, false);
}

void PhysicsSubsystem::RemoveCollider(Collider2D& collider)
{
    // Goes first because it needs a nonzero _userId and takes the pointer out of the live list.
    ColliderLive(collider, false);
    _world.DestroyCollider(collider._collider);
    collider._collider = {};
    collider._owner.Reset();
    FreeSlot(collider._userId);
    collider._userId = 0;
}

Rigidbody2D* PhysicsSubsystem::NearestBody(const Collider2D& collider) const
{
    // Nothing can come between a collider and a body on its own object.
    Rigidbody2D* owner = collider._owner.Get();
    if (owner && owner->_userId && &owner->gameObject() == &collider.gameObject())
        return owner;
    // Walks up from the collider's own object. The map is filled by AddBody, not BodyLive, so a
    // body that is switched off still owns the colliders below it.
    for (const GameObject* o = &collider.gameObject(); o; o = o->parent())
        if (auto it = _bodyOfObject.find(o); it != _bodyOfObject.end())
            return it->second;
    return nullptr;
}

// Works out the collider's owner, frame and scale, then either creates the physics collider or
// sends it only what differs from the values cached at the last sync.
void PhysicsSubsystem::SyncCollider(Collider2D& c, bool rebuild, bool bodiesSynced)
{
    Rigidbody2D* owner = NearestBody(c);
    if (owner && (!bodiesSynced || owner->_liveIndex < 0)) // a switched-off body is not among the synced ones
        SyncBody(*owner);
    Vector2 position;
    float angle = 0;
    Vector2 scale;
    const Transform& t = c.transform();
    const Vector2 ownerScale = owner ? owner->_pose.scale : Vector2{1, 1};
    // The frame follows from the collider's local values alone when it sits right under its body (with the
    // body's scale as before) or is a root without a body.
    const bool local = owner ? t.parent() == &owner->transform() : !t.parent();
    // On the body's own object the frame coincides with the body's, so position and angle keep
    // their initial values.
    if (owner && &owner->gameObject() == &c.gameObject())
        scale = owner->_pose.scale;
    else if (local && !rebuild && owner == c._owner.Get() && ownerScale == c._ownerScale && c._stamp.Matches(t) &&
             _world.IsValid(c._collider))
    {
        position = c._framePosition;
        angle = c._frameAngle;
        scale = c._scale;
    }
    else
    {
        Pose2D pose = Pose2D::Of(t);
        scale = pose.scale;
        if (owner)
        {
            // The frame is relative to the body: a collider at 75 degrees under a body at 30 gets
            // 45.
            position = owner->_pose.PointToFrame(pose.position);
            angle = WrapDegrees(pose.angle - owner->_pose.angle);
        }
        else
        {
            position = pose.position;
            angle = pose.angle;
        }
        if (local)
            c._stamp.Take(t);
        else
            c._stamp.Clear();
    }
    const int layer = c.gameObject().layer();
    // The offset scales along with the shape: (1, 0) under scale (2, 1) becomes (2, 0).
    const Vector2 offset{c._offset.x * scale.x, c._offset.y * scale.y};
    const bool reports = HasListeners(c, owner);

    if (!_world.IsValid(c._collider))
    {
        c._collider = _world.CreateCollider({.shape = c.MakeShape(scale),
                                             .body = owner ? owner->_body : BodyHandle{},
                                             .position = position,
                                             .rotation = angle,
                                             .offset = offset,
                                             .isTrigger = c._isTrigger,
                                             .enabled = c._liveIndex >= 0,
                                             .reports = reports,
                                             .layer = layer,
                                             .density = c._density,
                                             .friction = c._friction,
                                             .restitution = c._bounciness,
                                             .userId = c._userId});
    }
    else
    {
        // The second half covers a reference that is still set but yields null: owner and Get()
        // are then equal, yet the collider must still be made static.
        if (owner != c._owner.Get() || (!owner && c._owner.IsSet()))
            _world.SetColliderBody(c._collider, owner ? owner->_body : BodyHandle{}, position, angle);
        else if (!NearlySame(position, c._framePosition) || !NearlySameAngle(angle, c._frameAngle))
            _world.SetColliderFrame(c._collider, position, angle);
        if (rebuild || !NearlySame(scale, c._scale))
        {
            _world.SetShape(c._collider, c.MakeShape(scale));
            // The offset contains the scale, so it is renewed together with the shape.
            _world.SetOffset(c._collider, offset);
        }
        if (layer != c._layer)
            _world.SetLayer(c._collider, layer);
        if (reports != c._reports)
            _world.SetReports(c._collider, reports);
    }
    // The next sync measures its changes against these values, so they are stored on both paths,
    // creation included.
    c._owner = owner;
    c._framePosition = position;
    c._frameAngle = angle;
    c._scale = scale;
    c._ownerScale = ownerScale;
    c._layer = layer;
    c._reports = reports;
}

bool PhysicsSubsystem::HasListeners(Collider2D& c, Rigidbody2D* owner)
{
    // _round is at least 1 inside a step, which leaves 0 free to mean "look again now" outside
    // one.
    const std::uint64_t round = _inStep ? _round : 0;
    c._listeners.Refresh(c.gameObject(), round);
    if (!c._listeners.entries.empty())
        return true;
    if (!owner || &owner->gameObject() == &c.gameObject())
        return false;
    owner->_listeners.Refresh(owner->gameObject(), round);
    return !owner->_listeners.entries.empty();
}

void PhysicsSubsystem::RebuildShape(Collider2D& c)
{
    // Uses the scale of the last sync and leaves frame and offset alone.
    _world.SetShape(c._collider, c.MakeShape(c._scale));
}

void PhysicsSubsystem::SyncTransforms()
{
    // Bodies go first because collider frames are computed from their owner's _pose. Passing true
    // below then spares a second sync of live owners.
    for (Rigidbody2D* body : _liveBodies)
        SyncBody(*body);
    for (Collider2D* c : _liveColliders)
        SyncCollider(*c, false, true);
}

void PhysicsSubsystem::OnPhysicsStep(World&, double step)
{
    // Listener lists are looked at once in a step: before it here, and at its reports.
    ++_round;
    // Stays set after this method returns, until OnContactReports has delivered the step's
    // reports.
    _inStep = true;
    SyncTransforms();
    _world.Simulate(float(step));
    for (Rigidbody2D* body : _liveBodies)
        WriteBack(*body);
}

void PhysicsSubsystem::OnContactReports(World&)
{
    _world.DeliverReports();
    _inStep = false;
}

void PhysicsSubsystem::Deliver(const ContactReport& report)
{
    // Held as a Ref before side A is served, so that it reads null if one of A's listeners
    // destroys B.
    Ref<Collider2D> b(ColliderOf(report.b.colliderUserId));
    if (Collider2D* a = ColliderOf(report.a.colliderUserId))
        DeliverSide(report, *a);
    // Side A's listeners may have destroyed side B.
    if (Collider2D* own = b.Get())
        DeliverSide(report.Swapped(), *own);
}

void PhysicsSubsystem::DeliverSide(const ContactReport& view, Collider2D& ownCollider)
{
    const Slot* bodySlot = FindSlot(view.a.bodyUserId);
    Rigidbody2D* ownBodyNow = bodySlot ? bodySlot->body : nullptr;
    GameObject& colliderObject = ownCollider.gameObject();
    // When body and collider share an object, its listeners are served once, through the
    // collider's list.
    const bool bodyObjectToo = ownBodyNow && &ownBodyNow->gameObject() != &colliderObject;

    // Most objects have no listener: find out before building anything.
    ownCollider._listeners.Refresh(colliderObject, _round);
    bool any = !ownCollider._listeners.entries.empty();
    if (bodyObjectToo)
    {
        ownBodyNow->_listeners.Refresh(ownBodyNow->gameObject(), _round);
        any = any || !ownBodyNow->_listeners.entries.empty();
    }
    if (!any)
        return;

    const Slot* otherSlot = FindSlot(view.b.colliderUserId);
    Ref<Collider2D> other(otherSlot ? otherSlot->collider : nullptr);
    const bool otherAlive = bool(other);
    // An end report still goes out without the other collider, so a listener that saw the begin
    // also learns of the end.
    if (!otherAlive && !view.IsEnd())
        return; // the other was destroyed meanwhile: its exit follows in this delivery
    Ref<Collider2D> own(&ownCollider);
    Ref<Rigidbody2D> ownBody(ownBodyNow);
    if (!own)
        return;
    const bool trigger = view.IsTrigger();
    if (!trigger)
    {
        Collision2D& c = *_collision;
        // Seen from the listener, "collider" is the other side and "otherCollider" its own.
        c.collider = other;
        c.otherCollider = own;
        c.rigidbody = BodyOf(view.b.bodyUserId);
        c.otherRigidbody = ownBody;
        // The view holds own minus other velocity, and listeners get the reverse: with own at 3
        // and other at -1 along x, the view has 4 and the listener sees -4.
        c.relativeVelocity = -view.relativeVelocity;
        c.contacts.clear();
        for (std::size_t i = 0; i < view.PointCount(); ++i)
            c.contacts.push_back(view.GetPoint(i));
    }

    // The collider's object, then its body's object when that is another one. The listener lists belong to those
    // components, which a listener may destroy: once a listener has run they are looked up again before every
    // call; before that, what was found above is alive.
    bool called = false;
    // Round 0 serves the collider's object and round 1 the body's. If a listener destroys the
    // collider in round 0, that round ends, but a surviving body still gets its turn.
    for (int round = 0; round < (bodyObjectToo ? 2 : 1); ++round)
    {
        auto listeners = [&]() -> Detail::ContactListeners*
        {
            if (!called && (round == 0 || ownBody))
                return round == 0 ? &ownCollider._listeners : &ownBodyNow->_listeners;
            if (round == 0)
            {
                Collider2D* c = own.Get();
                return c ? &c->_listeners : nullptr;
            }
            Rigidbody2D* b = ownBody.Get();
            return b ? &b->_listeners : nullptr;
        };
        Detail::ContactListeners* list = listeners();
        if (!list)
            return;
        GameObject& object = !called ? (round == 0 ? colliderObject : ownBodyNow->gameObject())
                             : round == 0 ? own->gameObject()
                                          : ownBody->gameObject();
        if (!object.activeInHierarchy())
            continue;
        // Fetches the list and checks its size before every call, since the previous listener may
        // have destroyed the owning component or changed the list.
        for (std::size_t i = 0; (list = listeners()) && i < list->entries.size(); ++i)
        {
            // Copied, so that the entry stays usable if the listener's call alters the list.
            const Detail::ContactListeners::Entry entry = list->entries[i];
            Component* listener = entry.component.Get();
            if (!listener || (trigger ? !entry.trigger : !entry.collision))
                continue;
            // An earlier listener may have deactivated the object; this ends the turn of this
            // object only, and the next round still runs.
            if (!listener->gameObject().activeInHierarchy())
                break;
            Collider2D* o = called ? other.Get() : otherAlive ? otherSlot->collider : nullptr;
            // Guarantees that o is not null for enter and stay, which take a reference. Exit takes
            // the pointer and may receive null.
            if (!o && !view.IsEnd())
                return;
            // Set before the call, so that from here on the lookups go through the Refs and no
            // longer through the raw pointers found at the start.
            called = true;
            if (trigger)
            {
                if (view.IsBegin())
                    entry.trigger->OnTriggerEnter2D(*o);
                else if (view.IsStay())
                    entry.trigger->OnTriggerStay2D(*o);
                else
                    entry.trigger->OnTriggerExit2D(o);
            }
            else if (view.IsBegin())
                entry.collision->OnCollisionEnter2D(*_collision);
            else if (view.IsStay())
                entry.collision->OnCollisionStay2D(*_collision);
            else
                entry.collision->OnCollisionExit2D(*_collision);
        }
    }
}

} // namespace Engine
