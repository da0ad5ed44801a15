#pragma once

#include "engine/anim/TimelineAsset.h"
#include "engine/core/Delegate.h"
#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace Engine
{

/// Answers the signals of timelines, "SignalReceiver" in scene files: a signal track bound to this object (or to
/// this component) delivers each signal once when the playing time passes it, and the receiver fires the call
/// list of every reaction to that signal's name, in list order, with itself as the firing component. Signals
/// that arrive while the component is not live are ignored, as are signals it has no reaction to.
class SignalReceiver : public Component
{
public:
    struct TriggerEvent : CallList<SignalReceiver>
    {
    };
    struct Reaction
    {
        /// The signal's name, as the timeline gives it ("OpenDoor").
        std::string signal;
        TriggerEvent reaction;

        static void Bind(TypeBuilder<Reaction>& t);
    };

    std::vector<Reaction> signals;
    /// Code-side subscribers, told after the call lists of every signal received.
    Delegate<SignalReceiver&, const TimelineSignal&> delegateOnSignal;

    static void Bind(TypeBuilder<SignalReceiver>& t);

    /// Called by the timeline player.
    void OnSignal(const TimelineSignal& signal, const TimelineTrack& track);
    /// Fires the reactions to the signal of that name as if a timeline had sent it (call lists, tests).
    void Receive(const std::string& signal);
};

} // namespace Engine
