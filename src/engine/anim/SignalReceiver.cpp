/*
 * Passes a timeline signal first to the call lists of matching reactions, then to code
 * subscribers, both through OnSignal.
 */
#include "engine/anim/SignalReceiver.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(SignalReceiver);
ENGINE_REGISTER_TYPE_AS(SignalReceiver::Reaction, "SignalReceiver::Reaction");

void SignalReceiver::Reaction::Bind(TypeBuilder<Reaction>& t)
{
    t.Field("signal", &Reaction::signal).Field("reaction", &Reaction::reaction);
}

void SignalReceiver::Bind(TypeBuilder<SignalReceiver>& t)
{
    t.Field("signals", &SignalReceiver::signals).Method<std::string>("Receive", &SignalReceiver::Receive);
}

void SignalReceiver::OnSignal(const TimelineSignal& signal, const TimelineTrack&)
{
    if (!isActiveAndEnabled())
        return;
    // The lists may change the reactions or destroy this component's object; they fire as they were.
    std::vector<TriggerEvent> fired;
    // Reactions sharing the name are all copied, in list order; the comparison is exact and
    // case-sensitive.
    for (const Reaction& r : signals)
        if (r.signal == signal.name)
            fired.push_back(r.reaction);
    for (const TriggerEvent& list : fired)
        list.Invoke(this);
    delegateOnSignal.Invoke(*this, signal);
}

void SignalReceiver::Receive(const std::string& signal)
{
    // Going through OnSignal keeps its liveness check; the empty track will do because OnSignal
    // ignores that argument.
    OnSignal(TimelineSignal{.name = signal}, TimelineTrack{});
}

} // namespace Engine
