#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "support/TestSupport.h"

#include <vector>

namespace Testing
{

/// A report copied out of the listener call, seen from the collider with the lower user id.
struct SeenReport
{
    Engine::ContactEvent event;
    std::uint64_t self, other;
    std::vector<Engine::ContactPoint> points;
};

/// A world with a recording listener and small builders; user ids name the objects.
class PhysicsTest : public EngineTest
{
protected:
    static constexpr float Dt = 0.02f;

    Engine::PhysicsWorld world;
    std::vector<SeenReport> seen;
    /// Runs inside the listener after the report is recorded.
    std::function<void(const Engine::ContactReport&)> onReport;

    PhysicsTest()
    {
        world.SetContactListener(
            [this](const Engine::ContactReport& r)
            {
                Engine::ContactReport view = r.a.colliderUserId <= r.b.colliderUserId ? r : r.Swapped();
                SeenReport s{view.event, view.a.colliderUserId, view.b.colliderUserId, {}};
                for (std::size_t i = 0; i < view.PointCount(); ++i)
                    s.points.push_back(view.GetPoint(i));
                seen.push_back(std::move(s));
                if (onReport)
                    onReport(r);
            });
    }

    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Step(Dt);
    }

    /// The events of the pair (a, b), a < b, in order.
    std::vector<Engine::ContactEvent> EventsOf(std::uint64_t a, std::uint64_t b) const
    {
        std::vector<Engine::ContactEvent> out;
        for (const SeenReport& s : seen)
            if (s.self == a && s.other == b)
                out.push_back(s.event);
        return out;
    }

    /// A static box collider without a body.
    Engine::ColliderHandle StaticBox(std::uint64_t id, Engine::Vector2 center, Engine::Vector2 size, int layer = 0,
                                     bool trigger = false)
    {
        return world.CreateCollider({.shape = Engine::ColliderShape::Box(size),
                                     .position = center,
                                     .isTrigger = trigger,
                                     .layer = layer,
                                     .userId = id});
    }

    /// A dynamic body with one circle collider; the body's user id is id + 1000.
    Engine::ColliderHandle Ball(std::uint64_t id, Engine::Vector2 center, float radius = 0.5f, int layer = 0,
                                float gravityScale = 1)
    {
        Engine::BodyHandle body =
            world.CreateBody({.position = center, .gravityScale = gravityScale, .userId = id + 1000});
        return world.CreateCollider(
            {.shape = Engine::ColliderShape::Circle(radius), .body = body, .layer = layer, .userId = id});
    }
};

} // namespace Testing
