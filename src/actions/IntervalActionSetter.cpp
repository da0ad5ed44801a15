/*
 * Copies a value from a GameObjectValue into one entry of a GameObjectAction's list, through
 * methods that are registered so they can be called by name. Each setter first asks Entry for the
 * destination, which checks the component's state, the index and the argument. When Entry gives
 * null the setter changes nothing.
 */
#include "actions/IntervalActionSetter.h"

#include "actions/GameObjectAction.h"
#include "engine/core/Log.h"
#include "values/GameObjectValue.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(IntervalActionSetter);

void IntervalActionSetter::Bind(Engine::TypeBuilder<IntervalActionSetter>& t)
{
    t.Field("action", &IntervalActionSetter::action)
        .Field("index", &IntervalActionSetter::index)
        .Method<GameObjectValue*>("SetFloatVar", &IntervalActionSetter::SetFloatVar)
        .Method<GameObjectValue*>("SetFloatVar1", &IntervalActionSetter::SetFloatVar1)
        .Method<GameObjectValue*>("SetFloatVar2", &IntervalActionSetter::SetFloatVar2)
        .Method<GameObjectValue*>("SetTransformVar", &IntervalActionSetter::SetTransformVar);
}

// Also vouches for `gov`: a non-null result means the caller may dereference it. The pointer leads
// into the action's vector, so use it at once, before the list can grow or shrink.
IntervalAction* IntervalActionSetter::Entry(const GameObjectValue* gov, const char* operation) const
{
    if (!isActiveAndEnabled())
        return nullptr;
    GameObjectAction* a = action.Get();
    // With three entries, index 2 passes while 3 and -1 are logged and refused.
    if (!a || index < 0 || static_cast<std::size_t>(index) >= a->actionList.size())
    {
        Engine::Log::Error("{} IntervalActionSetter.{}: no entry {} to write into", gameObject().name(), operation,
                           index);
        return nullptr;
    }
    if (!gov)
    {
        Engine::Log::Error("{} IntervalActionSetter.{}: no value given", gameObject().name(), operation);
        return nullptr;
    }
    return &a->actionList[static_cast<std::size_t>(index)];
}

void IntervalActionSetter::SetFloatVar(GameObjectValue* govFloatVar)
{
    if (IntervalAction* entry = Entry(govFloatVar, "SetFloatVar"))
        entry->floatVar = govFloatVar->floatVar;
}

// The source is the value's floatVar here too; only the destination field differs between the
// float setters.
void IntervalActionSetter::SetFloatVar1(GameObjectValue* govFloatVar)
{
    if (IntervalAction* entry = Entry(govFloatVar, "SetFloatVar1"))
        entry->floatVar1 = govFloatVar->floatVar;
}

void IntervalActionSetter::SetFloatVar2(GameObjectValue* govFloatVar)
{
    if (IntervalAction* entry = Entry(govFloatVar, "SetFloatVar2"))
        entry->floatVar2 = govFloatVar->floatVar;
}

void IntervalActionSetter::SetTransformVar(GameObjectValue* govTransform)
{
    if (IntervalAction* entry = Entry(govTransform, "SetTransformVar"))
        entry->transformVar = govTransform->transformVar;
}

} // namespace Oskelle
