#pragma once

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsSubsystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/TestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace Testing
{

/// Records every contact report its object gets, as "<event> <other object>" ("CollisionEnter Ball"), and keeps
/// a copy of each collision report. `onReport` runs after the recording, inside the report.
class ContactRecorder : public Engine::Component, public Engine::CollisionListener2D, public Engine::TriggerListener2D
{
public:
    std::vector<std::string> events;
    std::vector<Engine::Collision2D> collisions;
    std::function<void(ContactRecorder&, const std::string& event)> onReport;

    void OnCollisionEnter2D(const Engine::Collision2D& c) override { Collision("CollisionEnter", c); }
    void OnCollisionStay2D(const Engine::Collision2D& c) override { Collision("CollisionStay", c); }
    void OnCollisionExit2D(const Engine::Collision2D& c) override { Collision("CollisionExit", c); }
    void OnTriggerEnter2D(Engine::Collider2D& other) override { Trigger("TriggerEnter", &other); }
    void OnTriggerStay2D(Engine::Collider2D& other) override { Trigger("TriggerStay", &other); }
    void OnTriggerExit2D(Engine::Collider2D* other) override { Trigger("TriggerExit", other); }

    /// The events without the stays in between.
    std::vector<std::string> WithoutStays() const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.find("Stay") == std::string::npos)
                out.push_back(e);
        return out;
    }
    std::size_t Count(const std::string& event) const
    {
        std::size_t n = 0;
        for (const std::string& e : events)
            n += e == event;
        return n;
    }

private:
    static std::string NameOf(const Engine::Collider2D* c) { return c ? c->gameObject().name() : "(gone)"; }
    void Collision(const std::string& what, const Engine::Collision2D& c)
    {
        collisions.push_back(c);
        Record(what + " " + NameOf(c.collider.Get()));
    }
    void Trigger(const std::string& what, const Engine::Collider2D* other) { Record(what + " " + NameOf(other)); }
    void Record(const std::string& event)
    {
        events.push_back(event);
        if (onReport)
            onReport(*this, event);
    }
};

/// A headless world (one physics step of 0.02 s a frame) with builders for physics objects.
class PhysicsSceneTest : public WorldTest
{
protected:
    Engine::PhysicsSubsystem& physics = Engine::PhysicsSubsystem::Of(world);

    /// An object at `position` with a box collider; with a body of `type` unless `withBody` is false.
    Engine::GameObject& BoxObject(const std::string& name, Engine::Vector3 position, Engine::Vector2 size,
                                  bool withBody, Engine::BodyType type = Engine::BodyType::Dynamic)
    {
        Engine::GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        if (withBody)
            o.AddComponent<Engine::Rigidbody2D>().SetBodyType(type);
        o.AddComponent<Engine::BoxCollider2D>().SetSize(size);
        return o;
    }

    /// An object with a dynamic body and a circle collider.
    Engine::GameObject& BallObject(const std::string& name, Engine::Vector3 position, float radius = 0.5f)
    {
        Engine::GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(position);
        o.AddComponent<Engine::Rigidbody2D>();
        o.AddComponent<Engine::CircleCollider2D>().SetRadius(radius);
        return o;
    }

    /// A static ground whose top is at y = 0.
    Engine::GameObject& Ground(const std::string& name = "Ground")
    {
        return BoxObject(name, {0, -0.5f, 0}, {20, 1}, false);
    }
};

} // namespace Testing
