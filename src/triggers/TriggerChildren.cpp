/*
 * Walks listTriggers with currentId as a cursor, one entry per call, or runs through the whole
 * list in one go; Start fills it from the children.
 */
#include "triggers/TriggerChildren.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "triggers/GameObjectTrigger.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(TriggerChildren);

void TriggerChildren::Bind(Engine::TypeBuilder<TriggerChildren>& t)
{
    using T = TriggerChildren;
    t.Field("currentId", &T::currentId)
        .Field("loop", &T::loop)
        .Field("generateList", &T::generateList)
        .Field("listTriggers", &T::listTriggers)
        .Method("TriggerAndIncreaseIndex", &T::TriggerAndIncreaseIndex)
        .Method("TriggerAll", &T::TriggerAll);
}

void TriggerChildren::TriggerAndIncreaseIndex()
{
    const int count = static_cast<int>(listTriggers.size());
    // With 3 entries and loop, the calls fire 0, 1, 2 and then 0 again. Without loop the index
    // stays at 3 and further calls do nothing until it is set back.
    if (currentId >= count)
    {
        if (!loop || count == 0)
            return;
        currentId = 0;
    }
    if (currentId < 0)
        return;
    GameObjectTrigger* trigger = listTriggers[static_cast<std::size_t>(currentId)].Get();
    // The index moves on before the trigger fires, so a trigger that calls back here gets the next
    // entry. An empty entry uses up its turn.
    ++currentId;
    if (trigger)
        trigger->Trigger();
}

void TriggerChildren::TriggerAll()
{
    const std::vector<Engine::Ref<GameObjectTrigger>> triggers = listTriggers; // a call list may change the list
    for (const Engine::Ref<GameObjectTrigger>& entry : triggers)
        if (GameObjectTrigger* trigger = entry.Get())
            trigger->Trigger();
}

void TriggerChildren::Start()
{
    const Engine::Transform& tr = transform();
    // A trigger already listed is added again, and TriggerAll then fires it twice.
    for (std::size_t i = 0; i < tr.childCount(); ++i)
        if (GameObjectTrigger* trigger = tr.GetChild(i)->gameObject().GetComponent<GameObjectTrigger>())
            listTriggers.emplace_back(trigger);
}

} // namespace Oskelle
