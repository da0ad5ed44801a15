/*
 * Resolves a call entry step by step: the target object, the component by type name, the operation
 * by name, then the form of it that takes the argument's kind. Each step needs the one before it,
 * and the operation is invoked only when all succeed. SetTarget and SetParam rewrite the entry at
 * methodCallId, so they must run before the Trigger that should use the new values, and after
 * methodCallId is chosen.
 */
#include "triggers/RuntimeEventTrigger.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "services/Helper.h"
#include "values/GameObjectValue.h"


namespace Oskelle
{

ENGINE_REGISTER_TYPE(RuntimeEventTrigger);
ENGINE_REGISTER_TYPE_AS(RuntimeEventTrigger::MethodCall, "RuntimeEventTrigger::MethodCall");

void RuntimeEventTrigger::MethodCall::Bind(Engine::TypeBuilder<MethodCall>& t)
{
    t.Field("govTarget", &MethodCall::govTarget)
        .Field("componentName", &MethodCall::componentName)
        .Field("method", &MethodCall::method)
        .Field("type", &MethodCall::type)
        .Field("intVar", &MethodCall::intVar)
        .Field("floaVar", &MethodCall::floaVar)
        .Field("stringVar", &MethodCall::stringVar)
        .Field("gameObjectVar", &MethodCall::gameObjectVar)
        .Field("govParam", &MethodCall::govParam)
        .Field("format", &MethodCall::format);
}

void RuntimeEventTrigger::Bind(Engine::TypeBuilder<RuntimeEventTrigger>& t)
{
    using R = RuntimeEventTrigger;
    Engine::Registry::Enum<Type>("RuntimeEventTrigger::Type", {{"GameObjectValue", Type::GameObjectValue},
                                                               {"None", Type::None},
                                                               {"Integer", Type::Integer},
                                                               {"GameObject", Type::GameObject},
                                                               {"Float", Type::Float},
                                                               {"String", Type::String}});
    // Both Trigger forms are registered under one name; the template argument selects the C++
    // overload, and callers are matched by argument kind.
    t.Field("methodCallList", &R::methodCallList)
        .Field("methodCallId", &R::methodCallId)
        .Field("OnTargetChanged", &R::OnTargetChanged)
        .Method<int>("Trigger", &R::Trigger)
        .Method("Trigger", &R::Trigger)
        .Method<GameObjectValue*>("SetTarget", &R::SetTarget)
        .Method<GameObjectValue*>("SetParam", &R::SetParam);
}

namespace
{

// Reads just the field that belongs to the chosen type: with Integer and intVar 5 the argument is
// 5, whatever the other fields hold. None, or a number outside the enum, gives no argument.
Engine::CallArg ArgumentOf(const RuntimeEventTrigger::MethodCall& call)
{
    using T = RuntimeEventTrigger::Type;
    switch (call.type)
    {
    case T::GameObjectValue: return Engine::CallArg::ComponentArg(call.govParam.Get());
    case T::Integer: return Engine::CallArg::Int(call.intVar);
    case T::GameObject: return Engine::CallArg::ObjectArg(call.gameObjectVar.Get());
    case T::Float: return Engine::CallArg::Float(call.floaVar);
    case T::String: return Engine::CallArg::Text(call.stringVar);
    case T::None: break;
    }
    return Engine::CallArg::None();
}

/// Whether `m`, found for the argument's kind, takes it: a typed-value argument needs an operation taking a
/// GameObjectValue or one of its bases, not some other component, also when the value is none.
bool Takes(const Engine::MethodInfo& m, const Engine::CallArg& arg, RuntimeEventTrigger::Type type)
{
    if (type != RuntimeEventTrigger::Type::GameObjectValue)
        return true;
    if (m.kind != Engine::ArgKind::Component)
        return false;
    // A present value is judged by its actual object, so a parameter of a class derived from
    // GameObjectValue can be met too.
    if (arg.object)
        return m.accepts(*arg.object);
    // With no object to test, the declared parameter type decides: GameObjectValue itself or a
    // base of it passes, while an unrelated component type or an unregistered one is refused.
    const Engine::TypeInfo* parameter = Engine::Registry::Find(m.argType);
    return parameter && Engine::Registry::Of<GameObjectValue>()->IsA(*parameter);
}

} // namespace

void RuntimeEventTrigger::Trigger(int i)
{
    const std::string self = Helper::GetFullPath(&gameObject());
    // The negative test comes first, as a negative index cast to size_t further down would become
    // a huge number.
    if (i < 0 || i >= static_cast<int>(methodCallList.size()))
    {
        Engine::Log::Error("{} RuntimeEventTrigger: method call {} is out of the list of {}", self, i,
                           methodCallList.size());
        return;
    }
    const MethodCall& call = methodCallList[static_cast<std::size_t>(i)];
    // Two hops: the named value only leads to its scene object, and the first typed value found
    // there supplies the target. When an object carries several typed values, that may be a
    // different one from the value named.
    GameObjectValue* named = call.govTarget.Get();
    GameObjectValue* holder = named ? named->gameObject().GetComponent<GameObjectValue>() : nullptr;
    Engine::GameObject* target = holder ? holder->gameObjectVar.Get() : nullptr;
    if (!target)
        return;

    Engine::Component* component = target->GetComponent(call.componentName);
    if (!component)
    {
        Engine::Log::Error("{} RuntimeEventTrigger: {} has no component {}", self, Helper::GetFullPath(target),
                           call.componentName);
        return;
    }
    const Engine::TypeInfo& type = *component->type();
    // Checking the name alone first lets the log tell an unknown operation from a known one given
    // the wrong argument.
    if (type.FindMethods(call.method).empty())
    {
        Engine::Log::Error("{} RuntimeEventTrigger: {} has no operation {}", self, call.componentName, call.method);
        return;
    }
    const Engine::CallArg arg = ArgumentOf(call);
    // The kind picks among operations of the same name: on this class, Integer would find
    // Trigger(int) and None the plain Trigger().
    const Engine::MethodInfo* m = type.FindMethod(call.method, arg.kind, arg.object.Get());
    if (!m || !Takes(*m, arg, call.type))
    {
        // NameOf finds no name for a number outside the enum, in which case the message shows "?".
        const std::string* kind = Engine::Registry::FindEnum(typeid(Type))->NameOf(static_cast<long long>(call.type));
        Engine::Log::Error("{} RuntimeEventTrigger: {}.{} takes no {} argument", self, call.componentName, call.method,
                           kind ? *kind : std::string("?"));
        return;
    }
    // Comes last, with no member or entry read afterwards, since the operation can be one that
    // edits this list or destroys this component.
    m->invoke(Engine::SelfOf(component), arg);
}

void RuntimeEventTrigger::Trigger() { Trigger(methodCallId); }

// The new target stays in the entry for later triggers. A bad methodCallId is ignored without a
// log, unlike in Trigger; a null target makes the entry do nothing.
void RuntimeEventTrigger::SetTarget(GameObjectValue* gov)
{
    if (methodCallId >= 0 && methodCallId < static_cast<int>(methodCallList.size()))
        methodCallList[static_cast<std::size_t>(methodCallId)].govTarget = gov;
}

// Leaves the entry's type as it is, so the new value is passed only when that type is
// GameObjectValue.
void RuntimeEventTrigger::SetParam(GameObjectValue* gov)
{
    if (methodCallId >= 0 && methodCallId < static_cast<int>(methodCallList.size()))
        methodCallList[static_cast<std::size_t>(methodCallId)].govParam = gov;
}

} // namespace Oskelle
