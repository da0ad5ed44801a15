#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"

#include <string>

namespace Oskelle
{

class ListEventTrigger;

/// One speaker of a dialogue, on the speaker's own object: told when its turn begins and ends, and firing the
/// entries of an event list from marks ("&" and a digit) inside its lines.
class DialogueSpeaker : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<DialogueSpeaker>
    {
    };

    /// The name the dialogue's items give before their colon.
    std::string speakerName;
    TriggerEvent SpeakBeginEventTrigger;
    TriggerEvent SpeakEndEventTrigger;
    /// Entry i fires when typing reaches the mark "&i" in this speaker's line.
    Engine::Ref<ListEventTrigger> OnEventList;

    static void Bind(Engine::TypeBuilder<DialogueSpeaker>& t);

    void SpeakBegin();
    void SpeakEnd();
    /// Fires entry `i` of OnEventList, if it is set.
    void Trigger(int i);
};

} // namespace Oskelle
