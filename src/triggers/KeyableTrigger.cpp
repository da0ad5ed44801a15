/*
 * Watches a number and passes each change seen between two updates to a list trigger.
 */
#include "triggers/KeyableTrigger.h"

#include "engine/reflect/Registry.h"
#include "triggers/ListEventTrigger.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(KeyableTrigger);

void KeyableTrigger::Bind(Engine::TypeBuilder<KeyableTrigger>& t)
{
    t.Field("id", &KeyableTrigger::id).Field("listEventTrigger", &KeyableTrigger::listEventTrigger);
}

void KeyableTrigger::Awake() { _id = id; }

void KeyableTrigger::Update()
{
    if (id == _id)
        return;
    // Copied first because the fired calls may write id again; that new value then differs from
    // _id and is handled on the next update.
    const std::int32_t now = id;
    if (ListEventTrigger* list = listEventTrigger.Get(); list && now >= 0 && now < list->count())
        list->Trigger(now);
    _id = now;
}

} // namespace Oskelle
