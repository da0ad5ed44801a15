#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <cstdint>

namespace Oskelle
{

class GameObjectValue;

/// One side of a symmetric pair: when a.other is b, b.other is a, and every operation keeps it so. The inventory
/// and the item bubble pair items with their holders through connectors.
class Connector : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<Connector>
    {
    };

    /// A kind number; takes the partner's value on connection.
    std::int32_t type = 0;
    Engine::Ref<Connector> other;
    TriggerEvent OnConnect;
    TriggerEvent OnDisconnect;
    /// A connection from this connector was refused.
    TriggerEvent OnFailed;

    static void Bind(Engine::TypeBuilder<Connector>& t);

    /// Pairs with `con` when both are free or already each other's partner (OnConnect here, then on `con`);
    /// otherwise, and for this connector itself, fires OnFailed here. Nothing for none.
    void Connect(Connector* con);
    /// A GameObject value: Connect to the connector on its object; other types do nothing.
    void Connect(GameObjectValue* gov);
    /// With a partner: OnDisconnect here, then on the partner, then both links are cleared.
    void Disconnect();
    /// Disconnects this connector and `con` from their partners (with events), then connects them.
    void ForceConnect(Connector* con);
    /// Clears both links without events.
    void Reset();
};

} // namespace Oskelle
