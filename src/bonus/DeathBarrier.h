#pragma once

#include "engine/physics/Collision2D.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

namespace Oskelle
{

/// A trigger below the stage: a player falling into it is gone and the stage restarts 3 seconds later;
/// anything else falling into it is destroyed.
class DeathBarrier : public Engine::Component, public Engine::TriggerListener2D
{
public:
    static void Bind(Engine::TypeBuilder<DeathBarrier>& t);
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
};

} // namespace Oskelle
