#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

namespace Oskelle
{

class GameObjectQueue;

/// A slot of a GameObjectQueue: holds one other queue as its item, or none.
class GameObjectQueueHolder : public Engine::Component
{
public:
    Engine::Ref<GameObjectQueue> queue;

    static void Bind(Engine::TypeBuilder<GameObjectQueueHolder>& t);

    bool IsEmpty() const { return !queue.Get(); }
    bool Has(const GameObjectQueue* q) const { return q && queue.Get() == q; }
    /// The slot holds `q`; nothing else changes.
    void Add(GameObjectQueue* q);
    /// The held item's object leaves its parent for the top level, keeping its world placement; the slot empties.
    void Remove();
};

} // namespace Oskelle
