#pragma once

#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Oskelle
{

class GameObjectQueueHolder;

/// A container with slots (GameObjectQueueHolder) each holding one other queue as an item, with call lists on both
/// sides when an item comes and goes. Adding does not move the item in the hierarchy (call lists place it);
/// releasing always detaches it to the top level.
class GameObjectQueue : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<GameObjectQueue>
    {
    };

    /// The slots, in order.
    std::vector<Engine::Ref<GameObjectQueueHolder>> holderList;
    /// Fired with this queue after an item was added to it.
    TriggerEvent OnAddItemEventTrigger;
    /// Fired with this queue after an item was removed from it.
    TriggerEvent OnRemoveItemEventTrigger;
    /// Fired with this queue, as the item, after it was added to another queue.
    TriggerEvent AfterAddedEventTrigger;
    /// Fired with this queue, as the item, after it was removed from another queue.
    TriggerEvent BeforeRemovedEventTrigger;
    /// Nothing reads it.
    std::int32_t currentId = 0;

    static void Bind(Engine::TypeBuilder<GameObjectQueue>& t);

    /// Into the first empty slot, out of the slot it sat in; nothing when it sits here already or no slot is free.
    void Add(GameObjectQueue* o);
    void Remove(GameObjectQueue* o);
    void RemoveAt(int i);
    void RemoveFirst();
    void RemoveLast();
    GameObjectQueueHolder* FindHolder(const GameObjectQueue* item) const;
    GameObjectQueueHolder* GetEmptyHolder() const;
    /// Out of the slot on the parent object, if there is one.
    void RemoveFromParent();
};

} // namespace Oskelle
