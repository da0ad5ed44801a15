#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

namespace Oskelle
{

class CollideEventTrigger;

/// Keeps a character's foot object aligned with the ground it stands on: on each contact stay reported by the
/// CollideEventTrigger of its object, the up axis becomes the normal of the first contact point.
class PlayerFoot : public Engine::Component
{
public:
    static void Bind(Engine::TypeBuilder<PlayerFoot>& t);

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<CollideEventTrigger> _listened;
};

} // namespace Oskelle
