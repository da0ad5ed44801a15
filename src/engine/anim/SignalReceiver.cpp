#include "engine/anim/SignalReceiverComponent.h"

namespace Engine
{

ENGINE_REGISTER_TYPE_AS(SignalReceiverComponent, "SignalReceiver");
ENGINE_REGISTER_TYPE_AS(SignalReceiverComponent::Reaction, "SignalReceiver::Reaction");

void SignalReceiverComponent::Reaction::Bind(TypeBuilder<Reaction>& t)
{
    t.Field("signal", &Reaction::signal).Field("reaction", &Reaction::reaction);
}

void SignalReceiverComponent::Bind(TypeBuilder<SignalReceiverComponent>& t)
{
    t.Field("signals", &SignalReceiverComponent::signals)
        .Method<std::string>("Receive", &SignalReceiverComponent::Receive);
}

void SignalReceiverComponent::OnSignal(const TimelineSignal& signal, const TimelineTrack&)
{
    if (!isActiveAndEnabled())
        return;
    // The lists may change the reactions or destroy this component's object; they fire as they were.
    std::vector<TriggerEvent> fired;
    for (const Reaction& r : signals)
        if (r.signal == signal.name)
            fired.push_back(r.reaction);
    for (const TriggerEvent& list : fired)
        list.Invoke(this);
    delegateOnSignal.Invoke(*this, signal);
}

void SignalReceiverComponent::Receive(const std::string& signal)
{
    OnSignal(TimelineSignal{.name = signal}, TimelineTrack{});
}

} // namespace Engine
