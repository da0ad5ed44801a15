/*
 * Wraps a Box2D world behind generation-checked handles for bodies and colliders. Getters look a
 * handle up and return a neutral value when it is stale, while setters go through Change, which
 * logs and refuses. Each collider slot holds the full description of its shape and placement, from
 * which its fixtures are built and rebuilt. A step first delivers older reports, turns pending
 * moves into velocities, runs the solver, corrects moved and frozen bodies, and then resolves
 * contact pairs. Mass set by the caller is reapplied after fixture changes, because Box2D
 * recomputes mass from density.
 */
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/PolygonGeometry.h"

#include <algorithm>

namespace Engine
{

namespace
{

/// Box2D refuses boxes thinner than this and welds points closer than it.
constexpr float MinExtent = b2_linearSlop;

void WarnNotFinite(const char* operation)
{
    Log::Warning("Physics: {} got a value that is not a finite number; it is ignored", operation);
}

void WarnDestroyed(const char* operation, const char* what)
{
    Log::Warning("Physics: {} on a destroyed {} is ignored", operation, what);
}

/// The slot when it is live and every value finite; otherwise null, with a warning.
template <typename Slot>
Slot* Checked(Slot* slot, const char* operation, const char* what, std::initializer_list<float> values)
{
    // The slot is tested first, so a call with a stale handle and a bad number logs one warning,
    // not two.
    if (!slot)
    {
        WarnDestroyed(operation, what);
        return nullptr;
    }
    // An empty list passes, so operations without numbers check the handle alone.
    if (!std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }))
    {
        WarnNotFinite(operation);
        return nullptr;
    }
    return slot;
}

b2BodyType ToB2(BodyType type)
{
    switch (type)
    {
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Static:
        return b2_staticBody;
    // Dynamic and any value outside the enum both end up here.
    default:
        return b2_dynamicBody;
    }
}

/// The rigid placement of a collider's shape on its Box2D body.
struct Frame
{
    b2Transform xf;
    // Rotates the point first and then translates it, as b2Mul does for a transform.
    b2Vec2 operator()(Vector2 p) const { return b2Mul(xf, ToB2(p)); }
};

} // namespace

// Gravity points down the negative y axis until SetGravity changes it. The object registers itself
// as listener and filter, so Box2D calls back into it during a step and when touching fixtures are
// destroyed.
PhysicsWorld::Impl::Impl() : world(b2Vec2(0.0f, -9.81f))
{
    world.SetContactListener(this);
    world.SetContactFilter(this);
}

PhysicsWorld::Impl::~Impl()
{
    // Box2D holds plain pointers to this object, so they are cleared before the members start to
    // go away.
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
}

// A handle counts only while its slot holds a body and the generations match. Handle {3, 1}
// therefore finds nothing once slot 3 has moved on to generation 2, even though the index is still
// in range.
BodySlot* PhysicsWorld::Impl::Find(BodyHandle h)
{
    if (h.index >= bodies.size())
        return nullptr;
    BodySlot& s = bodies[h.index];
    return s.body && s.generation == h.generation ? &s : nullptr;
}

const BodySlot* PhysicsWorld::Impl::Find(BodyHandle h) const
{
    // The cast lets both overloads share one lookup, which changes nothing itself.
    return const_cast<Impl*>(this)->Find(h);
}

// Liveness is a flag here and not a Box2D pointer, because a disabled collider or one with a
// degenerate outline is valid without any fixture.
ColliderSlot* PhysicsWorld::Impl::Find(ColliderHandle h)
{
    if (h.index >= colliders.size())
        return nullptr;
    ColliderSlot& s = colliders[h.index];
    return s.alive && s.generation == h.generation ? &s : nullptr;
}

const ColliderSlot* PhysicsWorld::Impl::Find(ColliderHandle h) const
{
    return const_cast<Impl*>(this)->Find(h);
}

// The index must be in range; it is not checked. The handle carries the slot's present generation,
// so it matches whatever occupies the slot now.
BodyHandle PhysicsWorld::Impl::HandleOf(std::uint32_t bodyIndex) const
{
    return {bodyIndex, bodies[bodyIndex].generation};
}

ColliderHandle PhysicsWorld::Impl::ColliderHandleOf(std::uint32_t colliderIndex) const
{
    return {colliderIndex, colliders[colliderIndex].generation};
}

ContactSide PhysicsWorld::Impl::SideOf(std::uint32_t colliderIndex) const
{
    const ColliderSlot& c = colliders[colliderIndex];
    ContactSide side{.collider = ColliderHandleOf(colliderIndex), .colliderUserId = c.userId};
    // A negative bodyIndex means the collider stands alone, and then the side keeps its default
    // body handle and body user id.
    if (c.bodyIndex >= 0)
    {
        side.body = HandleOf(std::uint32_t(c.bodyIndex));
        side.bodyUserId = bodies[std::size_t(c.bodyIndex)].userId;
    }
    return side;
}

// The lookup behind body setters. A null result has already been logged, so callers just return.
BodySlot* PhysicsWorld::Impl::Change(BodyHandle h, const char* operation, std::initializer_list<float> values)
{
    return Checked(Find(h), operation, "body", values);
}

ColliderSlot* PhysicsWorld::Impl::Change(ColliderHandle h, const char* operation, std::initializer_list<float> values)
{
    return Checked(Find(h), operation, "collider", values);
}

// The silent counterpart of Change for getters: a stale handle gives null without a warning.
const b2Body* PhysicsWorld::Impl::Read(BodyHandle h) const
{
    const BodySlot* s = Find(h);
    return s ? s->body : nullptr;
}

// Ties the collider either to a body slot or, for a negative index, to a private static body. That
// private body is placed from position and rotation, so both must be set beforehand. No fixtures
// are made here; callers follow up with BuildFixtures.
void PhysicsWorld::Impl::Attach(ColliderSlot& c, std::uint32_t colliderIndex, std::int64_t bodyIndex)
{
    c.bodyIndex = bodyIndex;
    if (bodyIndex >= 0)
    {
        bodies[std::size_t(bodyIndex)].colliders.push_back(colliderIndex);
        return;
    }
    b2BodyDef bd;
    bd.type = b2_staticBody;
    bd.position = ToB2(c.position);
    bd.angle = c.rotation * Deg2Rad;
    // Bodies made by CreateBody keep their slot index here, and 0 is a real index, so all bits set
    // marks a body that has no slot.
    bd.userData.pointer = ~uintptr_t(0);
    c.ownBody = world.CreateBody(&bd);
}

// Undoes Attach and leaves the collider without a host, so Attach must follow before anything
// needs one.
void PhysicsWorld::Impl::Detach(ColliderSlot& c, std::uint32_t colliderIndex)
{
    // Neighbours are found through the host's contacts, which vanish with the fixtures, so the
    // waking comes first.
    if (!c.fixtures.empty())
        WakeTouching(Host(c));
    // Must run while bodyIndex and ownBody are still set, since the fixtures belong to that host
    // and the mass update reads bodyIndex.
    DestroyFixtures(c);
    if (c.ownBody)
        world.DestroyBody(c.ownBody);
    else
        std::erase(bodies[std::size_t(c.bodyIndex)].colliders, colliderIndex);
    c.ownBody = nullptr;
    c.bodyIndex = -1;
}

void PhysicsWorld::Impl::DestroyFixtures(ColliderSlot& c)
{
    b2Body* host = Host(c);
    for (b2Fixture* f : c.fixtures)
        host->DestroyFixture(f);
    // Box2D recomputes mass from the remaining fixtures when one is removed, which would drop a
    // mass set by the caller. The test has to precede the clear, because the list tells whether
    // anything was removed.
    if (!c.fixtures.empty())
        ApplyMassOf(c);
    c.fixtures.clear();
}

// Forces the caller's mass onto a dynamic body while keeping the centre of mass its fixtures give
// it. A stored mass of 0 means that density decides, so nothing is done. With a computed mass of
// 2, an inertia of 3 and a wanted mass of 6, k is 3, so the body gets mass 6 and inertia 9. If the
// computed mass is 0, k is 0 and so is the inertia.
void PhysicsWorld::Impl::ApplyMass(BodySlot& s)
{
    if (s.mass <= 0 || s.body->GetType() != b2_dynamicBody)
        return;
    // Starts again from the fixtures' densities, so that a mass applied earlier does not hide a
    // change in geometry.
    s.body->ResetMassData();
    b2MassData md;
    s.body->GetMassData(&md);
    // The inertia about the origin scales with the mass, so the inertia about the centre does too.
    float k = md.mass > 0 ? s.mass / md.mass : 0.0f;
    md.I *= k;
    md.mass = s.mass;
    s.body->SetMassData(&md);
}

void PhysicsWorld::Impl::ApplyMassOf(const ColliderSlot& c)
{
    // A collider on its own static body has no mass to restore.
    if (c.bodyIndex >= 0)
        ApplyMass(bodies[std::size_t(c.bodyIndex)]);
}

// Turns the slot's description into fixtures on its host. It appends to c.fixtures, so the list
// must be empty on entry, and a disabled collider leaves it empty.
void PhysicsWorld::Impl::BuildFixtures(std::uint32_t colliderIndex)
{
    ColliderSlot& c = colliders[colliderIndex];
    if (!c.enabled)
        return;
    b2Body* host = Host(c);
    // A private body already carries the collider's position and rotation, so its frame starts as
    // identity. On a shared body the placement has to be baked into the fixture geometry instead.
    Frame frame{b2Transform(b2Vec2_zero, b2Rot(0))};
    if (c.bodyIndex >= 0)
        frame.xf.Set(ToB2(c.position), c.rotation * Deg2Rad);
    // The offset is rotated along with the collider. Position (1, 0), rotation 90 degrees and
    // offset (2, 0) put the shape's centre at (1, 2).
    frame.xf.p = frame(c.offset);
    const float angle = frame.xf.q.GetAngle();

    b2FixtureDef def;
    def.density = c.density;
    def.friction = c.friction;
    def.restitution = c.restitution;
    def.isSensor = c.isTrigger;
    // Stores the collider index, so that a fixture can be traced back to its slot.
    def.userData.pointer = colliderIndex;
    // CreateFixture clones the shape, which is why the callers below can pass locals.
    auto add = [&](const b2Shape& shape)
    {
        def.shape = &shape;
        c.fixtures.push_back(host->CreateFixture(&def));
    };
    auto addCircle = [&](Vector2 center, float radius)
    {
        b2CircleShape circle;
        circle.m_p = frame(center);
        circle.m_radius = radius;
        add(circle);
    };
    auto addBox = [&](Vector2 center, Vector2 half)
    {
        b2PolygonShape box;
        // SetAsBox takes half sizes. Clamping turns a zero or negative size into a thin box: size
        // (4, 0) gives halves of 2 and MinExtent. The angle is passed separately because only the
        // centre goes through the frame.
        box.SetAsBox(std::max(half.x, MinExtent), std::max(half.y, MinExtent), frame(center), angle);
        add(box);
    };

    const ColliderShape& s = c.shape;
    switch (s.type)
    {
    case ShapeType::Box:
        addBox({}, s.size * 0.5f);
        break;
    case ShapeType::Circle:
        addCircle({}, std::max(s.radius, 0.0f));
        break;
    case ShapeType::Capsule:
    {
        // A capsule is a box with a circle at each end. A vertical size of (1, 3) gives radius 0.5
        // and half 1, so the circles sit at (0, 1) and (0, -1) and the whole reaches from -1.5 to
        // 1.5.
        bool vertical = s.direction == CapsuleDirection::Vertical;
        float width = std::max(vertical ? s.size.x : s.size.y, 0.0f);
        float length = std::max(vertical ? s.size.y : s.size.x, 0.0f);
        float radius = width * 0.5f;
        float half = length * 0.5f - radius; // from the centre to each end circle's centre
        // When the length barely exceeds the width or falls below it, there is no straight part.
        // Size (2, 1) gives half -0.5 and becomes one circle of radius 1, as the width decides the
        // radius.
        if (half <= MinExtent)
        {
            addCircle({}, radius);
            break;
        }
        Vector2 axis = vertical ? Vector2{0, 1} : Vector2{1, 0};
        addBox({}, vertical ? Vector2{radius, half} : Vector2{half, radius});
        addCircle(axis * half, radius);
        addCircle(axis * -half, radius);
        break;
    }
    case ShapeType::Polygon:
    {
        // Every path is cut up by itself and its pieces are added, so an inner path adds area and
        // does not cut a hole. The vertex limit handed to ConvexPieces is also the size of the
        // array the points are copied into.
        for (const std::vector<Vector2>& path : s.paths)
            for (const std::vector<Vector2>& piece :
                 PolygonGeometry::ConvexPieces(path, b2_maxPolygonVertices, MinExtent))
            {
                b2Vec2 vertices[b2_maxPolygonVertices];
                for (std::size_t i = 0; i < piece.size(); ++i)
                    vertices[i] = frame(piece[i]);
                b2PolygonShape polygon;
                polygon.Set(vertices, int32(piece.size()));
                add(polygon);
            }
        // The collider stays alive without fixtures, and a later SetPath or SetShape can still
        // give it some.
        if (c.fixtures.empty())
            Log::Warning("Physics: polygon collider {} has no outline with an area; it touches nothing", c.userId);
        break;
    }
    case ShapeType::Edge:
    {
        std::vector<b2Vec2> points;
        // Only the first path is used. A point within MinExtent of the last kept one is dropped,
        // since Box2D cannot use an edge that short, so points A, A, B yield a single edge. Both
        // sides of the comparison are squared.
        if (!s.paths.empty())
            for (Vector2 p : s.paths[0])
                if (points.empty() || b2DistanceSquared(frame(p), points.back()) > MinExtent * MinExtent)
                    points.push_back(frame(p));
        for (std::size_t i = 1; i < points.size(); ++i)
        {
            b2EdgeShape edge;
            // The line stays open: n kept points give n - 1 edges, with none from last to first.
            // Two-sided edges collide from either side, so the order of the points does not
            // matter.
            edge.SetTwoSided(points[i - 1], points[i]);
            add(edge);
        }
        if (c.fixtures.empty())
            Log::Warning("Physics: edge collider {} needs at least two distinct points; it touches nothing", c.userId);
        break;
    }
    }
    // Adding fixtures with density recomputes the body's mass, so the caller's mass is put back
    // once, after the last piece.
    if (!c.fixtures.empty())
        ApplyMassOf(c);
    WakeOverlapping(c);
}

// Wakes a body and everything in its contact list. Box2D lists contacts as soon as bounding boxes
// overlap, so near neighbours wake too. Call it before a change that destroys contacts, or bodies
// that rested on this one stay asleep in mid-air.
void PhysicsWorld::Impl::WakeTouching(b2Body* body)
{
    if (body->GetType() != b2_staticBody)
        body->SetAwake(true);
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
        e->other->SetAwake(true);
}

void PhysicsWorld::Impl::WakeOverlapping(const ColliderSlot& c)
{
    // Sleeping bodies do not notice new geometry by themselves.
    struct Waker : b2QueryCallback
    {
        bool ReportFixture(b2Fixture* f) override
        {
            f->GetBody()->SetAwake(true);
            // Returning true keeps the query going to the next fixture.
            return true;
        }
    } waker;
    for (b2Fixture* f : c.fixtures)
        for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
        {
            // Only bounding boxes are compared, so a body may be woken although the shapes
            // themselves do not meet. That costs little, whereas a missed one would keep sleeping
            // inside new geometry.
            b2AABB box;
            f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), i);
            world.QueryAABB(&waker, box);
        }
    // A collider that ended up without fixtures ran no query above, yet its host still has to
    // react to losing its support.
    if (b2Body* host = Host(c); host->GetType() != b2_staticBody)
        host->SetAwake(true);
}

// Replaces the fixtures after a change to the description. Old neighbours are woken before the
// fixtures go and new ones by BuildFixtures. Contact pairs are not removed here; callers that want
// them ended, such as SetTrigger, call RemovePairs first.
void PhysicsWorld::Impl::Rebuild(std::uint32_t colliderIndex)
{
    ColliderSlot& c = colliders[colliderIndex];
    if (!c.fixtures.empty())
        WakeTouching(Host(c));
    DestroyFixtures(c);
    BuildFixtures(colliderIndex);
}

// Asks Box2D to run the collision filter again for colliders on either layer. A negative layerA
// selects every live collider.
void PhysicsWorld::Impl::Refilter(int layerA, int layerB)
{
    for (ColliderSlot& c : colliders)
        if (c.alive && (c.layer == layerA || c.layer == layerB || layerA < 0))
            for (b2Fixture* f : c.fixtures)
                f->Refilter();
}

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vector2 PhysicsWorld::GetGravity() const
{
    return FromB2(_impl->world.GetGravity());
}

void PhysicsWorld::SetGravity(Vector2 gravity)
{
    if (!IsFinite(gravity))
        return WarnNotFinite("SetGravity");
    _impl->world.SetGravity(ToB2(gravity));
    // Box2D does not wake sleepers when gravity changes, and only dynamic bodies feel it.
    for (BodySlot& b : _impl->bodies)
        if (b.body && b.body->GetType() == b2_dynamicBody)
            b.body->SetAwake(true);
}

void PhysicsWorld::SetIterations(int velocityIterations, int positionIterations)
{
    // The solver gets at least one iteration of each kind, whatever is passed.
    _impl->velocityIterations = std::max(velocityIterations, 1);
    _impl->positionIterations = std::max(positionIterations, 1);
}

std::uint64_t PhysicsWorld::StepCount() const
{
    return _impl->stepCount;
}

// Simulate and DeliverReports are also usable separately, for a caller that has work to do between
// them. Called from a contact report, the first logs an error and the second does nothing.
void PhysicsWorld::Step(float dt)
{
    Simulate(dt);
    DeliverReports();
}

void PhysicsWorld::DeliverReports()
{
    // A listener that calls this during a delivery must not start a second one inside the first.
    if (!_impl->stepping && !_impl->delivering)
        _impl->Deliver();
}

void PhysicsWorld::Simulate(float dt)
{
    Impl& w = *_impl;
    if (w.stepping || w.delivering)
    {
        Log::Error("Physics: Step was called from a contact report; the step is skipped");
        return;
    }
    // Written as a negation so that NaN is caught too, since every comparison with NaN is false;
    // isfinite then rejects infinity.
    if (!(dt > 0) || !std::isfinite(dt))
    {
        Log::Warning("Physics: a step of {} seconds is not positive; the step is skipped", dt);
        return;
    }
    w.Deliver(); // what the last Simulate left
    // Set only after the delivery, so that listeners it calls can still change the world freely.
    w.stepping = true;
    // Read after the delivery, because a listener may have called SetGravity.
    const b2Vec2 gravity = w.world.GetGravity();

    // Pending moves become the velocities that reach their targets in this step.
    for (std::uint32_t i : w.movedBodies)
    {
        BodySlot& s = w.bodies[i];
        if (!s.body)
            continue;
        b2Body* b = s.body;
        // The velocity a move needs is borrowed for one step. The original is kept here and put
        // back afterwards, so a moved body does not fly on. Both velocities are saved even if only
        // one of them has a target.
        s.savedVelocity = b->GetLinearVelocity();
        s.savedAngularVelocity = b->GetAngularVelocity();
        if (s.hasMoveTarget)
        {
            b2Vec2 v = (1.0f / dt) * (ToB2(s.moveTarget) - b->GetPosition());
            // Box2D adds dt times the scaled gravity to the velocity and then divides by 1 + dt *
            // damping, and this is the inverse. With dt 0.1, damping 2, no gravity and a target 1
            // unit away, v goes from 10 to 12, the solver brings it back to 10, and the body
            // travels 1. Contacts and added forces are not compensated, so a dynamic body can
            // still miss its target.
            if (b->GetType() == b2_dynamicBody) // undo what gravity and damping will do to it in this step
                v = (1.0f + dt * b->GetLinearDamping()) * v - (dt * b->GetGravityScale()) * gravity;
            b->SetLinearVelocity(v);
        }
        if (s.hasRotateTarget)
        {
            // The difference is not wrapped: going from 350 to 10 degrees turns the body back by
            // 340 degrees, not forward by 20.
            float av = (s.rotateTarget - b->GetAngle()) / dt;
            if (b->GetType() == b2_dynamicBody)
                av *= 1.0f + dt * b->GetAngularDamping();
            b->SetAngularVelocity(av);
        }
        // Setting a zero velocity does not wake a body, so one whose target is where it already
        // stands is woken explicitly.
        b->SetAwake(true);
    }
    // Used on both sides of the solver: before it, so that no motion enters along a frozen axis,
    // and after it, so that speed gained from contacts or gravity is not carried on.
    auto freezeVelocity = [](BodySlot& s)
    {
        b2Vec2 v = s.body->GetLinearVelocity();
        if (HasFlag(s.constraints, BodyConstraints::FreezePositionX))
            v.x = 0;
        if (HasFlag(s.constraints, BodyConstraints::FreezePositionY))
            v.y = 0;
        s.body->SetLinearVelocity(v);
    };
    // Runs after the moves, so it also cancels a move's velocity along a frozen axis. Sleeping
    // bodies have no velocity to remove.
    for (std::uint32_t i : w.constrainedBodies)
        if (BodySlot& s = w.bodies[i]; s.body && s.body->IsAwake())
            freezeVelocity(s);

    // Contact callbacks arrive inside this call. With stepping set, a nested Simulate or
    // DeliverReports is turned away.
    w.world.Step(dt, w.velocityIterations, w.positionIterations);
    ++w.stepCount;

    for (std::uint32_t i : w.movedBodies)
    {
        BodySlot& s = w.bodies[i];
        // Cleared even when the slot has no body, so that the slot can be listed again later.
        s.moveListed = false;
        if (!s.body)
            continue;
        // The solver caps a step's travel; a kinematic body still arrives where it was sent.
        if (s.body->GetType() == b2_kinematicBody && (s.hasMoveTarget || s.hasRotateTarget))
        {
            // Whichever half has no target keeps the solver's result, so a pure rotation does not
            // undo the body's travel.
            b2Vec2 p = s.hasMoveTarget ? ToB2(s.moveTarget) : s.body->GetPosition();
            float angle = s.hasRotateTarget ? s.rotateTarget : s.body->GetAngle();
            // The first limit is a squared distance, so gaps up to 0.0001 units are left alone and
            // SetTransform is spared.
            if (b2DistanceSquared(p, s.body->GetPosition()) > 1e-8f || std::abs(angle - s.body->GetAngle()) > 1e-6f)
                s.body->SetTransform(p, angle);
        }
        s.body->SetLinearVelocity(s.savedVelocity);
        s.body->SetAngularVelocity(s.savedAngularVelocity);
        // The lock follows a move. Otherwise the loop below would pull a body with a frozen axis
        // back to where it stood before.
        if (s.hasMoveTarget)
            s.lockedPosition = FromB2(s.body->GetPosition());
        s.hasMoveTarget = s.hasRotateTarget = false;
    }
    w.movedBodies.clear();
    for (std::uint32_t i : w.constrainedBodies)
    {
        BodySlot& s = w.bodies[i];
        if (!s.body || !s.body->IsAwake())
            continue;
        // The solver may have pushed the body along a frozen axis. That coordinate is reset to the
        // locked one and the free coordinate keeps its solved value.
        b2Vec2 p = s.body->GetPosition(), locked = p;
        if (HasFlag(s.constraints, BodyConstraints::FreezePositionX))
            locked.x = s.lockedPosition.x;
        if (HasFlag(s.constraints, BodyConstraints::FreezePositionY))
            locked.y = s.lockedPosition.y;
        if (locked.x != p.x || locked.y != p.y)
            s.body->SetTransform(locked, s.body->GetAngle());
        freezeVelocity(s);
    }
    w.stepping = false;
    // Pairs are resolved last, once the corrected positions are final and stepping is off.
    w.Resolve(true);
}

void PhysicsWorld::SetContactListener(ContactListener listener)
{
    Impl& w = *_impl;
    w.listener = std::move(listener);
    ++w.listenerVersion;
    // A new listener hears every touching pair begin.
    for (std::uint32_t i = 0; i < w.pairs.size(); ++i)
        if (PairSlot& p = w.pairs[i]; p.alive && !p.removed)
        {
            // Clearing the flag makes a pair count as not yet announced, and marking it dirty
            // queues it for the next resolve. Pairs already marked removed are passed over.
            p.reported = false;
            w.MarkDirty(i);
        }
}

const PhysicsLayers& PhysicsWorld::Layers() const
{
    return _impl->layers;
}

void PhysicsWorld::SetLayers(const PhysicsLayers& layers)
{
    _impl->layers = layers;
    // Any entry of the matrix may have changed, so all live colliders are filtered again.
    _impl->Refilter(-1, -1);
}

void PhysicsWorld::SetLayerName(int layer, std::string name)
{
    _impl->layers.SetLayerName(layer, std::move(name));
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide)
{
    bool valid = PhysicsLayers::IsValidLayer(a) && PhysicsLayers::IsValidLayer(b);
    // Compared before SetCollision overwrites the old value, and only for valid layers. Without a
    // real change the refilter is skipped.
    bool changed = valid && _impl->layers.GetCollision(a, b) != collide;
    _impl->layers.SetCollision(a, b, collide); // logs a pair that does not exist
    if (changed)
        _impl->Refilter(a, b);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const
{
    return _impl->layers.GetCollision(a, b);
}

BodyHandle PhysicsWorld::CreateBody(const BodyDef& def)
{
    Impl& w = *_impl;
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    // One bad number here discards all five values together: the body is still created, but at the
    // origin, at rest and with Box2D's default gravity scale. Damping and mass are checked one by
    // one below and fall back to 0 without a warning.
    if (IsFinite(def.position) && IsFinite(def.rotation) && IsFinite(def.velocity) && IsFinite(def.angularVelocity) &&
        IsFinite(def.gravityScale))
    {
        bd.position = ToB2(def.position);
        bd.angle = def.rotation * Deg2Rad;
        bd.linearVelocity = ToB2(def.velocity);
        bd.angularVelocity = def.angularVelocity * Deg2Rad;
        bd.gravityScale = def.gravityScale;
    }
    else
        WarnNotFinite("CreateBody");
    bd.linearDamping = IsFinite(def.linearDamping) ? std::max(def.linearDamping, 0.0f) : 0.0f;
    bd.angularDamping = IsFinite(def.angularDamping) ? std::max(def.angularDamping, 0.0f) : 0.0f;
    bd.fixedRotation = HasFlag(def.constraints, BodyConstraints::FreezeRotation);
    bd.enabled = def.simulated;
    bd.awake = def.awake;
    bd.allowSleep = def.sleepingAllowed;
    bd.bullet = def.continuous;

    // The slot comes before the Box2D body, because its index goes into the body's user data.
    std::uint32_t index = AcquireSlot(w.bodies, w.freeBodies);
    bd.userData.pointer = index;
    BodySlot& s = w.bodies[index];
    s.body = w.world.CreateBody(&bd);
    s.userId = def.userId;
    s.mass = IsFinite(def.mass) ? std::max(def.mass, 0.0f) : 0.0f;
    BodyHandle h{index, s.generation};
    // Works through the handle, so the slot must already hold its body. It also records the locked
    // position, lists the body if an axis is frozen, and applies the mass.
    SetConstraints(h, def.constraints);
    return h;
}

// Destroys the body's colliders with it. A stale handle is ignored without a warning.
void PhysicsWorld::DestroyBody(BodyHandle body)
{
    Impl& w = *_impl;
    BodySlot* s = w.Find(body);
    if (!s)
        return;
    // A copy, because DestroyCollider erases each entry from the slot's own list while this loop
    // runs.
    std::vector<std::uint32_t> attached = s->colliders;
    for (std::uint32_t c : attached)
        DestroyCollider(w.ColliderHandleOf(c));
    s = &w.bodies[body.index];
    w.WakeTouching(s->body);
    w.world.DestroyBody(s->body);
    s->body = nullptr;
    s->colliders.clear();
    // Both lists hold bare indices without a generation, so a leftover entry would act on the next
    // body to use this slot.
    std::erase(w.constrainedBodies, body.index);
    std::erase(w.movedBodies, body.index);
    ReleaseSlot(*s, w.freeBodies, body.index);
}

bool PhysicsWorld::IsValid(BodyHandle body) const
{
    return _impl->Find(body) != nullptr;
}

std::uint64_t PhysicsWorld::GetBodyUserId(BodyHandle body) const
{
    const BodySlot* s = _impl->Find(body);
    return s ? s->userId : 0;
}

std::vector<ColliderHandle> PhysicsWorld::GetBodyColliders(BodyHandle body) const
{
    std::vector<ColliderHandle> out;
    if (const BodySlot* s = _impl->Find(body))
        for (std::uint32_t c : s->colliders)
            out.push_back(_impl->ColliderHandleOf(c));
    return out;
}

BodyType PhysicsWorld::GetBodyType(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    // A stale handle reads as Static; IsValid tells the two apart.
    if (!b)
        return BodyType::Static;
    switch (b->GetType())
    {
    case b2_kinematicBody:
        return BodyType::Kinematic;
    case b2_staticBody:
        return BodyType::Static;
    default:
        return BodyType::Dynamic;
    }
}

void PhysicsWorld::SetBodyType(BodyHandle body, BodyType type)
{
    BodySlot* s = _impl->Change(body, "SetBodyType");
    if (!s || s->body->GetType() == ToB2(type))
        return;
    // SetType drops the body's contacts, so the neighbours are woken while they can still be
    // found. It also recomputes mass from density, hence the ApplyMass after it.
    _impl->WakeTouching(s->body);
    s->body->SetType(ToB2(type));
    _impl->ApplyMass(*s);
}

Vector2 PhysicsWorld::GetBodyPosition(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b ? FromB2(b->GetPosition()) : Vector2{};
}

float PhysicsWorld::GetBodyRotation(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b ? b->GetAngle() * Rad2Deg : 0.0f;
}

// Teleports the body. Bodies at the old place are woken first, the lock of frozen axes moves
// along, and a pending MoveBodyPosition is cancelled so that it cannot drag the body away again.
void PhysicsWorld::SetBodyPosition(BodyHandle body, Vector2 position)
{
    BodySlot* s = _impl->Change(body, "SetBodyPosition", {position.x, position.y});
    if (!s)
        return;
    _impl->WakeTouching(s->body);
    s->body->SetTransform(ToB2(position), s->body->GetAngle());
    s->lockedPosition = position;
    s->hasMoveTarget = false;
}

void PhysicsWorld::SetBodyRotation(BodyHandle body, float degrees)
{
    BodySlot* s = _impl->Change(body, "SetBodyRotation", {degrees});
    if (!s)
        return;
    _impl->WakeTouching(s->body);
    s->body->SetTransform(s->body->GetPosition(), degrees * Deg2Rad);
    // Only the rotation target is dropped; a pending position move still happens.
    s->hasRotateTarget = false;
}

// Keeps each body in movedBodies at most once. A second entry would make Simulate save the move's
// own velocity as the one to restore.
void PhysicsWorld::Impl::ListMove(BodySlot& s, std::uint32_t index)
{
    if (!s.moveListed)
    {
        s.moveListed = true;
        movedBodies.push_back(index);
    }
}

// Only records the target, and the next Simulate carries it out. Of several calls before a step
// the last one wins, and a rotation target can be pending at the same time.
void PhysicsWorld::MoveBodyPosition(BodyHandle body, Vector2 position)
{
    if (BodySlot* s = _impl->Change(body, "MoveBodyPosition", {position.x, position.y}))
    {
        s->hasMoveTarget = true;
        s->moveTarget = position;
        _impl->ListMove(*s, body.index);
    }
}

void PhysicsWorld::MoveBodyRotation(BodyHandle body, float degrees)
{
    if (BodySlot* s = _impl->Change(body, "MoveBodyRotation", {degrees}))
    {
        s->hasRotateTarget = true;
        s->rotateTarget = degrees * Deg2Rad;
        _impl->ListMove(*s, body.index);
    }
}

Vector2 PhysicsWorld::GetVelocity(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b ? FromB2(b->GetLinearVelocity()) : Vector2{};
}

void PhysicsWorld::SetVelocity(BodyHandle body, Vector2 velocity)
{
    if (BodySlot* s = _impl->Change(body, "SetVelocity", {velocity.x, velocity.y}))
        s->body->SetLinearVelocity(ToB2(velocity));
}

float PhysicsWorld::GetAngularVelocity(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b ? b->GetAngularVelocity() * Rad2Deg : 0.0f;
}

void PhysicsWorld::SetAngularVelocity(BodyHandle body, float degreesPerSecond)
{
    if (BodySlot* s = _impl->Change(body, "SetAngularVelocity", {degreesPerSecond}))
        s->body->SetAngularVelocity(degreesPerSecond * Deg2Rad);
}

float PhysicsWorld::GetGravityScale(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b ? b->GetGravityScale() : 0.0f;
}

void PhysicsWorld::SetGravityScale(BodyHandle body, float scale)
{
    if (BodySlot* s = _impl->Change(body, "SetGravityScale", {scale}))
    {
        s->body->SetGravityScale(scale);
        // A new scale does not wake a body by itself, so a sleeper would go on hovering.
        if (s->body->GetType() == b2_dynamicBody)
            s->body->SetAwake(true);
    }
}

float PhysicsWorld::GetLinearDamping(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b ? b->GetLinearDamping() : 0.0f;
}

void PhysicsWorld::SetLinearDamping(BodyHandle body, float damping)
{
    if (BodySlot* s = _impl->Change(body, "SetLinearDamping", {damping}))
        s->body->SetLinearDamping(std::max(damping, 0.0f));
}

float PhysicsWorld::GetAngularDamping(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b ? b->GetAngularDamping() : 0.0f;
}

void PhysicsWorld::SetAngularDamping(BodyHandle body, float damping)
{
    if (BodySlot* s = _impl->Change(body, "SetAngularDamping", {damping}))
        s->body->SetAngularDamping(std::max(damping, 0.0f));
}

float PhysicsWorld::GetMass(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b ? b->GetMass() : 0.0f;
}

// A mass of 0 or less hands the body back to density. The value is stored for any body type and
// takes effect when SetBodyType makes the body dynamic.
void PhysicsWorld::SetMass(BodyHandle body, float mass)
{
    BodySlot* s = _impl->Change(body, "SetMass", {mass});
    if (!s)
        return;
    s->mass = std::max(mass, 0.0f);
    // ApplyMass ignores a mass of 0, so the computed mass has to be restored directly.
    if (s->mass > 0)
        _impl->ApplyMass(*s);
    else
        s->body->ResetMassData();
}

Vector2 PhysicsWorld::GetWorldCenterOfMass(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b ? FromB2(b->GetWorldCenter()) : Vector2{};
}

BodyConstraints PhysicsWorld::GetConstraints(BodyHandle body) const
{
    const BodySlot* s = _impl->Find(body);
    return s ? s->constraints : BodyConstraints::None;
}

// Locks frozen axes at the position the body has now, so calling it again moves the lock.
void PhysicsWorld::SetConstraints(BodyHandle body, BodyConstraints constraints)
{
    BodySlot* s = _impl->Change(body, "SetConstraints");
    if (!s)
        return;
    s->constraints = constraints;
    s->lockedPosition = FromB2(s->body->GetPosition());
    s->body->SetFixedRotation(HasFlag(constraints, BodyConstraints::FreezeRotation));
    _impl->ApplyMass(*s); // a change of fixed rotation recomputes the mass
    // Only frozen positions need the per-step work of constrainedBodies; Box2D handles fixed
    // rotation itself. The list changes only when this state flips, so no index is entered twice.
    bool positional = (constraints & BodyConstraints::FreezePosition) != BodyConstraints::None;
    if (positional != s->listedConstrained)
    {
        s->listedConstrained = positional;
        if (positional)
            _impl->constrainedBodies.push_back(body.index);
        else
            std::erase(_impl->constrainedBodies, body.index);
    }
}

// An impulse changes the velocity at once, while a force acts over the next step. On a mass of 2,
// an impulse of 4 adds a speed of 2, but a force of 4 over a step of 0.1 adds 0.2. Either one
// wakes the body.
void PhysicsWorld::AddForce(BodyHandle body, Vector2 force, ForceMode mode)
{
    BodySlot* s = _impl->Change(body, "AddForce", {force.x, force.y});
    if (s && mode == ForceMode::Impulse)
        s->body->ApplyLinearImpulseToCenter(ToB2(force), true);
    else if (s)
        s->body->ApplyForceToCenter(ToB2(force), true);
}

// The point is in world coordinates. Away from the centre of mass the push also turns the body.
void PhysicsWorld::AddForceAtPosition(BodyHandle body, Vector2 force, Vector2 worldPoint, ForceMode mode)
{
    BodySlot* s = _impl->Change(body, "AddForceAtPosition", {force.x, force.y, worldPoint.x, worldPoint.y});
    if (s && mode == ForceMode::Impulse)
        s->body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else if (s)
        s->body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void PhysicsWorld::AddTorque(BodyHandle body, float torque, ForceMode mode)
{
    BodySlot* s = _impl->Change(body, "AddTorque", {torque});
    if (s && mode == ForceMode::Impulse)
        s->body->ApplyAngularImpulse(torque, true);
    else if (s)
        s->body->ApplyTorque(torque, true);
}

bool PhysicsWorld::IsAwake(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b && b->IsAwake();
}

void PhysicsWorld::WakeUp(BodyHandle body)
{
    if (BodySlot* s = _impl->Change(body, "WakeUp"))
        s->body->SetAwake(true);
}

void PhysicsWorld::Sleep(BodyHandle body)
{
    // Putting a body to sleep also clears its velocities and accumulated forces.
    if (BodySlot* s = _impl->Change(body, "Sleep"))
        s->body->SetAwake(false);
}

void PhysicsWorld::SetSleepingAllowed(BodyHandle body, bool allowed)
{
    // Forbidding sleep also wakes a body that is asleep now.
    if (BodySlot* s = _impl->Change(body, "SetSleepingAllowed"))
        s->body->SetSleepingAllowed(allowed);
}

bool PhysicsWorld::IsSimulated(BodyHandle body) const
{
    const b2Body* b = _impl->Read(body);
    return b && b->IsEnabled();
}

void PhysicsWorld::SetSimulated(BodyHandle body, bool simulated)
{
    BodySlot* s = _impl->Change(body, "SetSimulated");
    if (!s || s->body->IsEnabled() == simulated)
        return;
    // Disabling destroys the body's contacts, so pairs are ended and neighbours woken while those
    // contacts still exist.
    if (!simulated)
    {
        for (std::uint32_t c : s->colliders)
            _impl->RemovePairs(c);
        _impl->WakeTouching(s->body);
    }
    s->body->SetEnabled(simulated);
    if (simulated)
        for (std::uint32_t c : s->colliders)
            _impl->WakeOverlapping(_impl->colliders[c]);
}

ColliderHandle PhysicsWorld::CreateCollider(const ColliderDef& def)
{
    Impl& w = *_impl;
    BodySlot* body = nullptr;
    // A null handle asks for a collider that stands alone, whereas a stale one is an error and
    // yields a null handle. The check precedes AcquireSlot, so a refusal uses up no slot.
    if (!def.body.IsNull() && !(body = w.Find(def.body)))
    {
        Log::Warning("Physics: collider {} was asked for on a destroyed body; it is not created", def.userId);
        return {};
    }
    std::uint32_t index = AcquireSlot(w.colliders, w.freeColliders);
    ColliderSlot& c = w.colliders[index];
    c.alive = true;
    c.userId = def.userId;
    c.shape = def.shape;
    // Position, rotation and offset fall back to zero together if any one of them is not finite.
    bool finite = IsFinite(def.position) && IsFinite(def.rotation) && IsFinite(def.offset);
    if (!finite)
        WarnNotFinite("CreateCollider");
    c.position = finite ? def.position : Vector2{};
    c.rotation = finite ? def.rotation : 0.0f;
    c.offset = finite ? def.offset : Vector2{};
    c.isTrigger = def.isTrigger;
    c.enabled = def.enabled;
    c.reports = def.reports;
    c.layer = PhysicsLayers::IsValidLayer(def.layer) ? def.layer : 0;
    if (c.layer != def.layer)
        Log::Warning("Physics: layer {} does not exist; collider {} is put on layer 0", def.layer, def.userId);
    c.density = std::max(def.density, 0.0f);
    c.friction = std::max(def.friction, 0.0f);
    c.restitution = std::max(def.restitution, 0.0f);
    // The fields above must be filled by now: Attach places a private body from position and
    // rotation, and BuildFixtures reads the rest.
    w.Attach(c, index, body ? std::int64_t(def.body.index) : -1);
    w.BuildFixtures(index);
    return {index, c.generation};
}

void PhysicsWorld::DestroyCollider(ColliderHandle collider)
{
    Impl& w = *_impl;
    ColliderSlot* c = w.Find(collider);
    if (!c)
        return;
    // Pairs end while the collider is still whole. ReleaseSlot comes last, because the index may
    // be handed out again from then on.
    w.RemovePairs(collider.index);
    w.Detach(*c, collider.index);
    c->alive = false;
    c->shape = {};
    ReleaseSlot(*c, w.freeColliders, collider.index);
}

bool PhysicsWorld::IsValid(ColliderHandle collider) const
{
    return _impl->Find(collider) != nullptr;
}

std::uint64_t PhysicsWorld::GetColliderUserId(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return c ? c->userId : 0;
}

BodyHandle PhysicsWorld::GetColliderBody(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    // The null handle covers both a stale collider and one that stands alone.
    return c && c->bodyIndex >= 0 ? _impl->HandleOf(std::uint32_t(c->bodyIndex)) : BodyHandle{};
}

// Position and rotation are relative to the new body, or in world space when body is null and the
// collider gets a private static body.
void PhysicsWorld::SetColliderBody(ColliderHandle collider, BodyHandle body, Vector2 position, float rotation)
{
    Impl& w = *_impl;
    ColliderSlot* c = w.Change(collider, "SetColliderBody", {position.x, position.y, rotation});
    if (!c)
        return;
    BodySlot* target = nullptr;
    // Checked before anything is changed, so a stale target leaves the collider where it was.
    if (!body.IsNull() && !(target = w.Find(body)))
        return WarnDestroyed("SetColliderBody", "body");
    // Moving to another body is leaving: the pairs end and begin anew with the new body.
    w.RemovePairs(collider.index);
    w.Detach(*c, collider.index);
    c->position = position;
    c->rotation = rotation;
    w.Attach(*c, collider.index, target ? std::int64_t(body.index) : -1);
    w.BuildFixtures(collider.index);
}

// The pointer leads to the slot's own shape, so later setters change what it shows; copy the shape
// to keep it.
const ColliderShape* PhysicsWorld::GetShape(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return c ? &c->shape : nullptr;
}

void PhysicsWorld::SetShape(ColliderHandle collider, const ColliderShape& shape)
{
    if (ColliderSlot* c = _impl->Change(collider, "SetShape"))
    {
        c->shape = shape;
        _impl->Rebuild(collider.index);
    }
}

void PhysicsWorld::SetSize(ColliderHandle collider, Vector2 size)
{
    ColliderSlot* c = _impl->Change(collider, "SetSize", {size.x, size.y});
    // Other shape types ignore the size without a warning.
    if (c && (c->shape.type == ShapeType::Box || c->shape.type == ShapeType::Capsule))
    {
        c->shape.size = size;
        _impl->Rebuild(collider.index);
    }
}

void PhysicsWorld::SetRadius(ColliderHandle collider, float radius)
{
    ColliderSlot* c = _impl->Change(collider, "SetRadius", {radius});
    // Circles only; a capsule takes its radius from its size.
    if (c && c->shape.type == ShapeType::Circle)
    {
        c->shape.radius = radius;
        _impl->Rebuild(collider.index);
    }
}

std::vector<Vector2> PhysicsWorld::GetPoints(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return !c || c->shape.paths.empty() ? std::vector<Vector2>{} : c->shape.paths[0];
}

void PhysicsWorld::SetPoints(ColliderHandle collider, std::vector<Vector2> points)
{
    SetPath(collider, 0, std::move(points));
}

// Replaces one outline of a polygon or the line of an edge collider; other shapes ignore the call.
void PhysicsWorld::SetPath(ColliderHandle collider, int path, std::vector<Vector2> points)
{
    ColliderSlot* c = _impl->Change(collider, "SetPath");
    if (!c)
        return;
    int count = int(c->shape.paths.size());
    bool polygon = c->shape.type == ShapeType::Polygon;
    if (!polygon && c->shape.type != ShapeType::Edge)
        return;
    // An index equal to the count appends. A polygon with two outlines accepts 0, 1 and 2, while
    // an edge collider accepts only 0.
    if (path < 0 || path > count || (!polygon && path > 0))
    {
        Log::Warning("Physics: collider {} has no outline {}; its points are unchanged", c->userId, path);
        return;
    }
    // One bad point rejects the whole outline and leaves the old one in place.
    for (Vector2 p : points)
        if (!IsFinite(p))
            return WarnNotFinite("SetPath");
    if (path == count)
        c->shape.paths.emplace_back();
    c->shape.paths[std::size_t(path)] = std::move(points);
    _impl->Rebuild(collider.index);
}

int PhysicsWorld::GetPathCount(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return c ? int(c->shape.paths.size()) : 0;
}

Vector2 PhysicsWorld::GetOffset(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return c ? c->offset : Vector2{};
}

void PhysicsWorld::SetOffset(ColliderHandle collider, Vector2 offset)
{
    if (ColliderSlot* c = _impl->Change(collider, "SetOffset", {offset.x, offset.y}))
    {
        c->offset = offset;
        // The offset is baked into the fixture geometry, so moving it means building anew.
        _impl->Rebuild(collider.index);
    }
}

Vector2 PhysicsWorld::GetColliderPosition(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return c ? c->position : Vector2{};
}

float PhysicsWorld::GetColliderRotation(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return c ? c->rotation : 0.0f;
}

void PhysicsWorld::SetColliderFrame(ColliderHandle collider, Vector2 position, float rotation)
{
    ColliderSlot* c = _impl->Change(collider, "SetColliderFrame", {position.x, position.y, rotation});
    // An unchanged frame returns early, which makes it cheap to call this repeatedly with the same
    // placement.
    if (!c || (c->position == position && c->rotation == rotation))
        return;
    c->position = position;
    c->rotation = rotation;
    // On a shared body the placement is part of the fixture geometry, so the fixtures have to be
    // rebuilt.
    if (!c->ownBody)
        return _impl->Rebuild(collider.index);
    // A static collider moves with its own body; its fixtures stay.
    _impl->WakeTouching(c->ownBody);
    c->ownBody->SetTransform(ToB2(position), rotation * Deg2Rad);
    _impl->WakeOverlapping(*c);
}

bool PhysicsWorld::IsTrigger(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return c && c->isTrigger;
}

void PhysicsWorld::SetTrigger(ColliderHandle collider, bool isTrigger)
{
    ColliderSlot* c = _impl->Change(collider, "SetTrigger");
    if (!c || c->isTrigger == isTrigger)
        return;
    c->isTrigger = isTrigger;
    // Ends the pairs held under the old kind, so that any new ones start as the other kind.
    _impl->RemovePairs(collider.index);
    _impl->Rebuild(collider.index);
}

bool PhysicsWorld::IsEnabled(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return c && c->enabled;
}

void PhysicsWorld::SetEnabled(ColliderHandle collider, bool enabled)
{
    ColliderSlot* c = _impl->Change(collider, "SetEnabled");
    if (!c || c->enabled == enabled)
        return;
    c->enabled = enabled;
    // Disabling ends the pairs explicitly, since Rebuild leaves them alone.
    if (!enabled)
        _impl->RemovePairs(collider.index);
    _impl->Rebuild(collider.index); // builds nothing while disabled
}

bool PhysicsWorld::GetReports(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return c && c->reports;
}

void PhysicsWorld::SetReports(ColliderHandle collider, bool reports)
{
    ColliderSlot* c = _impl->Change(collider, "SetReports");
    if (!c || c->reports == reports)
        return;
    c->reports = reports;
    // Turning reports on queues pairs that were never announced. Turning them off leaves existing
    // pairs untouched here.
    if (reports)
        for (std::uint32_t pi : c->pairs)
            if (!_impl->pairs[pi].reported)
                _impl->MarkDirty(pi); // touching pairs begin at the next resolve
}

int PhysicsWorld::GetLayer(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    return c ? c->layer : 0;
}

void PhysicsWorld::SetLayer(ColliderHandle collider, int layer)
{
    ColliderSlot* c = _impl->Change(collider, "SetLayer");
    if (!c || c->layer == layer)
        return;
    if (!PhysicsLayers::IsValidLayer(layer))
    {
        Log::Warning("Physics: layer {} does not exist; collider {} stays on layer {}", layer, c->userId, c->layer);
        return;
    }
    c->layer = layer;
    for (b2Fixture* f : c->fixtures)
        f->Refilter();
    // Box2D does not update a contact between two sleeping bodies, so the new filter result needs
    // them awake.
    if (!c->fixtures.empty())
        _impl->WakeTouching(_impl->Host(*c));
}

// Updates the fixtures in place, as neither geometry nor mass depends on these values. Contacts
// that already exist keep the mixed friction and restitution they were created with.
void PhysicsWorld::SetMaterial(ColliderHandle collider, float friction, float restitution)
{
    ColliderSlot* c = _impl->Change(collider, "SetMaterial", {friction, restitution});
    if (!c)
        return;
    c->friction = std::max(friction, 0.0f);
    c->restitution = std::max(restitution, 0.0f);
    for (b2Fixture* f : c->fixtures)
    {
        f->SetFriction(c->friction);
        f->SetRestitution(c->restitution);
    }
}

void PhysicsWorld::SetDensity(ColliderHandle collider, float density)
{
    ColliderSlot* c = _impl->Change(collider, "SetDensity", {density});
    if (!c)
        return;
    c->density = std::max(density, 0.0f);
    for (b2Fixture* f : c->fixtures)
        f->SetDensity(c->density);
    if (!c->fixtures.empty())
    {
        // Changing a fixture's density does not update the body's mass. The reset covers bodies
        // whose mass comes from density, and ApplyMassOf then restores a mass set by the caller.
        _impl->Host(*c)->ResetMassData();
        _impl->ApplyMassOf(*c);
    }
}

} // namespace Engine
