#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Oskelle
{

class GameObjectTrigger;

/// Fires the GameObjectTriggers of its child objects one after the other or all together. When it starts, the
/// trigger of every direct child that has one joins the end of `listTriggers`.
class TriggerChildren : public Engine::Component
{
public:
    std::int32_t currentId = 0;
    bool loop = false;
    /// While editing: the object whose children fill listTriggers.
    Engine::Ref<Engine::Transform> generateList;
    std::vector<Engine::Ref<GameObjectTrigger>> listTriggers;

    static void Bind(Engine::TypeBuilder<TriggerChildren>& t);

    void TriggerAndIncreaseIndex();
    void TriggerAll();

    void Start() override;
};

} // namespace Oskelle
