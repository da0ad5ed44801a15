#pragma once

#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Oskelle
{

class GameObjectValue;

/// Calls a public operation chosen by name on a component chosen by type name, on an object known only while
/// the level runs (the object value of a typed value), with one argument of a chosen kind. Operations are found
/// through the registry, as call lists find them; nothing else is reachable.
class RuntimeEventTrigger : public Engine::Component
{
public:
    /// The kind of the one argument.
    enum class Type : std::int32_t
    {
        GameObjectValue = 0,
        None = 1,
        Integer = 2,
        GameObject = 3,
        Float = 4,
        String = 5,
    };

    struct TriggerEvent : Engine::CallList<RuntimeEventTrigger>
    {
    };

    struct MethodCall
    {
        /// The target object is the object value of the first typed value on this value's scene object.
        Engine::Ref<GameObjectValue> govTarget;
        /// Registered type name of the component to call on the target object.
        std::string componentName;
        std::string method;
        Type type = Type::None;
        std::int32_t intVar = 0;
        float floaVar = 0;
        std::string stringVar;
        Engine::Ref<Engine::GameObject> gameObjectVar;
        Engine::Ref<GameObjectValue> govParam;
        /// Nothing reads it.
        std::string format;

        static void Bind(Engine::TypeBuilder<MethodCall>& t);
    };

    std::vector<MethodCall> methodCallList;
    /// The entry Trigger(), SetTarget and SetParam use.
    std::int32_t methodCallId = 0;
    /// Nothing fires it.
    TriggerEvent OnTargetChanged;

    static void Bind(Engine::TypeBuilder<RuntimeEventTrigger>& t);

    /// Runs entry i: an index outside the list, a component type the target lacks, an operation it lacks or one
    /// that takes another kind of argument logs an error and calls nothing; an empty target does nothing.
    void Trigger(int i);
    void Trigger();
    void SetTarget(GameObjectValue* gov);
    void SetParam(GameObjectValue* gov);
};

} // namespace Oskelle
