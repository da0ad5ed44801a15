/*
 * Relays a dialogue's progress to whatever is wired to this speaker: the begin and end calls
 * invoke their own call lists with the speaker as argument, and a mark's digit goes on to the
 * referenced event list.
 */
#include "ui/DialogueSpeaker.h"

#include "triggers/ListEventTrigger.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(DialogueSpeaker);

void DialogueSpeaker::Bind(Engine::TypeBuilder<DialogueSpeaker>& t)
{
    t.Base<PausableBehaviour>()
        .Field("speakerName", &DialogueSpeaker::speakerName)
        .Field("SpeakBeginEventTrigger", &DialogueSpeaker::SpeakBeginEventTrigger)
        .Field("SpeakEndEventTrigger", &DialogueSpeaker::SpeakEndEventTrigger)
        .Field("OnEventList", &DialogueSpeaker::OnEventList)
        .Method("SpeakBegin", &DialogueSpeaker::SpeakBegin)
        .Method("SpeakEnd", &DialogueSpeaker::SpeakEnd)
        .Method<int>("Trigger", &DialogueSpeaker::Trigger);
}

void DialogueSpeaker::SpeakBegin()
{
    SpeakBeginEventTrigger.Invoke(this);
}

void DialogueSpeaker::SpeakEnd()
{
    SpeakEndEventTrigger.Invoke(this);
}

void DialogueSpeaker::Trigger(int i)
{
    // Without a list, marks in this speaker's lines are dropped silently.
    if (ListEventTrigger* list = OnEventList.Get())
        list->Trigger(i);
}

} // namespace Oskelle
