#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"
#include "engine/physics/Collision2D.h"
#include "engine/reflect/Registry.h"
#include "engine/world/Behaviour.h"

namespace Engine
{
class Transform;
}

namespace Oskelle
{

/// A pipe the player can go down (or into) while touching its trigger and holding `enterKeyCode`: the player
/// shrinks into the pipe in a second, and a second later stands at `connection` (coming out along
/// `exitDirection` when it is not zero), with the camera above or below ground to match.
class Pipe : public Engine::Behaviour, public Engine::TriggerListener2D
{
public:
    /// Where the pipe leads; none for a pipe that cannot be entered.
    Engine::Ref<Engine::Transform> connection;
    Engine::KeyCode enterKeyCode = Engine::KeyCode::S;
    /// From the pipe's position to where the player ends up inside it.
    Engine::Vector3 enterDirection{0, -1, 0};
    /// Zero: the player appears at the connection; otherwise it comes out from connection - exitDirection
    /// to connection + exitDirection.
    Engine::Vector3 exitDirection{0, 0, 0};

    static void Bind(Engine::TypeBuilder<Pipe>& t);

    /// Whether a player is on its way through.
    bool IsEntering() const { return _entering.IsRunning(); }

    void OnTriggerStay2D(Engine::Collider2D& other) override;

private:
    Engine::Routine coEnter(Engine::Ref<Engine::Transform> player);
    Engine::RoutineRef _entering;
};

} // namespace Oskelle
