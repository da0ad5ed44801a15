#pragma once

#include "engine/physics/Collision2D.h"
#include "engine/reflect/Registry.h"
#include "engine/world/Behaviour.h"

namespace Engine
{
class Transform;
}

namespace Oskelle
{

/// The end of a stage: the player who touches the pole slides down with the flag, walks into the castle and,
/// 2 seconds later, the stage `nextWorld`-`nextStage` begins.
class FlagPole : public Engine::Behaviour, public Engine::TriggerListener2D
{
public:
    Engine::Ref<Engine::Transform> flag;
    Engine::Ref<Engine::Transform> poleBottom;
    Engine::Ref<Engine::Transform> castle;
    /// Units per second of every slide.
    float speed = 6;
    int nextWorld = 1;
    int nextStage = 1;

    static void Bind(Engine::TypeBuilder<FlagPole>& t);

    bool IsCompleting() const { return _completing.IsRunning(); }

    void OnTriggerEnter2D(Engine::Collider2D& other) override;

private:
    Engine::Routine coLevelComplete(Engine::Ref<Engine::Transform> player);
    Engine::RoutineRef _completing;
};

} // namespace Oskelle
