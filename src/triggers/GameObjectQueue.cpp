/*
 * Places queue items into a fixed set of holders, each with room for one, and takes them out
 * again. An item is itself a GameObjectQueue, so both sides have call lists: the queue's run
 * first, then the item's. Add takes the first empty holder in list order, and removal by item or
 * by index ends in the holder's Remove, which detaches the item and frees the slot.
 */
#include "triggers/GameObjectQueue.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "triggers/GameObjectQueueHolder.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectQueue);
ENGINE_REGISTER_TYPE(GameObjectQueueHolder);

void GameObjectQueueHolder::Bind(Engine::TypeBuilder<GameObjectQueueHolder>& t)
{
    t.Field("queue", &GameObjectQueueHolder::queue)
        .Method<GameObjectQueue*>("Add", &GameObjectQueueHolder::Add)
        .Method("Remove", &GameObjectQueueHolder::Remove);
}

// Stores the reference only; the item's parent is not changed here.
void GameObjectQueueHolder::Add(GameObjectQueue* q) { queue = Engine::Ref<GameObjectQueue>(q); }

void GameObjectQueueHolder::Remove()
{
    // If the item was destroyed there is nothing to detach, and only the reference is cleared.
    if (GameObjectQueue* item = queue.Get())
        item->transform().SetParent(nullptr, true);
    queue.Reset();
}

void GameObjectQueue::Bind(Engine::TypeBuilder<GameObjectQueue>& t)
{
    using Q = GameObjectQueue;
    t.Field("holderList", &Q::holderList)
        .Field("OnAddItemEventTrigger", &Q::OnAddItemEventTrigger)
        .Field("OnRemoveItemEventTrigger", &Q::OnRemoveItemEventTrigger)
        .Field("AfterAddedEventTrigger", &Q::AfterAddedEventTrigger)
        .Field("BeforeRemovedEventTrigger", &Q::BeforeRemovedEventTrigger)
        .Field("currentId", &Q::currentId)
        .Method<GameObjectQueue*>("Add", &Q::Add)
        .Method<GameObjectQueue*>("Remove", &Q::Remove)
        .Method<int>("RemoveAt", &Q::RemoveAt)
        .Method("RemoveFirst", &Q::RemoveFirst)
        .Method("RemoveLast", &Q::RemoveLast)
        .Method("RemoveFromParent", &Q::RemoveFromParent);
}

GameObjectQueueHolder* GameObjectQueue::FindHolder(const GameObjectQueue* item) const
{
    for (const Engine::Ref<GameObjectQueueHolder>& slot : holderList)
        if (GameObjectQueueHolder* holder = slot.Get(); holder && holder->Has(item))
            return holder;
    return nullptr;
}

GameObjectQueueHolder* GameObjectQueue::GetEmptyHolder() const
{
    for (const Engine::Ref<GameObjectQueueHolder>& slot : holderList)
        if (GameObjectQueueHolder* holder = slot.Get(); holder && holder->IsEmpty())
            return holder;
    return nullptr;
}

void GameObjectQueue::Add(GameObjectQueue* o)
{
    // An item already held by this queue is left where it is, and no calls fire.
    if (!o || FindHolder(o))
        return;
    GameObjectQueueHolder* free = GetEmptyHolder();
    if (!free)
        return;
    // This waits until a free holder is found, so an item offered to a full queue stays in its old
    // holder.
    o->RemoveFromParent();
    free->Add(o);
    OnAddItemEventTrigger.Invoke(this);
    o->AfterAddedEventTrigger.Invoke(o);
}

void GameObjectQueue::Remove(GameObjectQueue* o)
{
    GameObjectQueueHolder* holder = FindHolder(o);
    if (!holder)
        return;
    // The slot is already empty and the item detached when both call lists run, so a call may fill
    // the slot again.
    holder->Remove();
    OnRemoveItemEventTrigger.Invoke(this);
    o->BeforeRemovedEventTrigger.Invoke(o);
}

void GameObjectQueue::RemoveAt(int i)
{
    if (i < 0 || i >= static_cast<int>(holderList.size()))
        return;
    // The index names a holder, not the nth item: if holder 0 is empty, RemoveFirst does nothing
    // even when later ones are filled.
    if (GameObjectQueueHolder* holder = holderList[static_cast<std::size_t>(i)].Get())
        if (GameObjectQueue* item = holder->queue.Get())
            Remove(item);
}

void GameObjectQueue::RemoveFirst() { RemoveAt(0); }
// With no holders this passes -1, which RemoveAt rejects.
void GameObjectQueue::RemoveLast() { RemoveAt(static_cast<int>(holderList.size()) - 1); }

void GameObjectQueue::RemoveFromParent()
{
    // The holder is found through the item's direct parent and must hold this very item. The
    // holder is emptied directly, so the old queue's OnRemoveItemEventTrigger does not fire.
    if (Engine::Transform* parent = transform().parent())
        if (GameObjectQueueHolder* holder = parent->gameObject().GetComponent<GameObjectQueueHolder>();
            holder && holder->Has(this))
            holder->Remove();
}

} // namespace Oskelle
