/*
 * Pairs two connectors by storing in each a reference to the other, and reports changes through
 * call lists. Links are set before the connect events run and cleared after the disconnect events,
 * so listeners start out seeing the pair intact in both cases. ForceConnect is built from
 * Disconnect and Connect, while Reset unlinks silently.
 */
#include "motion/Connector.h"

#include "engine/scene/GameObject.h"
#include "values/GameObjectValue.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Connector);

void Connector::Bind(Engine::TypeBuilder<Connector>& t)
{
    using C = Connector;
    t.Base<PausableBehaviour>()
        .Field("type", &C::type)
        .Field("other", &C::other)
        .Field("OnConnect", &C::OnConnect)
        .Field("OnDisconnect", &C::OnDisconnect)
        .Field("OnFailed", &C::OnFailed)
        .Method<Connector*>("Connect", &C::Connect)
        .Method<GameObjectValue*>("Connect", &C::Connect)
        .Method("Disconnect", &C::Disconnect)
        .Method<Connector*>("ForceConnect", &C::ForceConnect)
        .Method("Reset", &C::Reset);
}

void Connector::Connect(Connector* con)
{
    if (!con)
        return;
    Connector* mine = other.Get();
    Connector* theirs = con->other.Get();
    const bool free = !mine && !theirs && con != this;
    // Reconnecting an existing pair is accepted: it copies the type again and fires both OnConnect
    // lists again.
    const bool paired = mine == con && theirs == this;
    if (!free && !paired)
    {
        OnFailed.Invoke(this);
        return;
    }
    other = con;
    con->other = this;
    type = con->type;
    // Listeners on this side run first and may affect the partner, so it is looked up again
    // through the Ref before its own list fires.
    Engine::Ref<Connector> partner = con;
    OnConnect.Invoke(this);
    if (Connector* p = partner.Get())
        p->OnConnect.Invoke(p);
}

void Connector::Connect(GameObjectValue* gov)
{
    if (!gov || gov->type != GameObjectValue::Type::GameObject || !gov->gameObjectVar)
        return;
    Connect(gov->gameObjectVar.Get()->GetComponent<Connector>());
}

void Connector::Disconnect()
{
    Engine::Ref<Connector> partner = other;
    if (!partner)
        return;
    OnDisconnect.Invoke(this);
    if (Connector* p = partner.Get())
        p->OnDisconnect.Invoke(p);
    // The lists may have paired either side anew; only this pair is broken.
    if (Connector* p = partner.Get(); p && p->other.Get() == this)
        p->other = nullptr;
    if (other.Get() == partner.Get())
        other = nullptr;
}

void Connector::ForceConnect(Connector* con)
{
    if (!con)
        return;
    Engine::Ref<Connector> keep = con;
    Disconnect();
    // Frees `con` from a third connector; if it was this one's partner, the first call has
    // normally unlinked it already.
    if (Connector* c = keep.Get())
        c->Disconnect();
    Connect(keep.Get());
}

void Connector::Reset()
{
    if (Connector* p = other.Get(); p && p->other.Get() == this)
        p->other = nullptr;
    other = nullptr;
}

} // namespace Oskelle
