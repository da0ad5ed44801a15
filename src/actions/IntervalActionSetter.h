#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

namespace Oskelle
{

class GameObjectAction;
class GameObjectValue;
struct IntervalAction;

/// Feeds values from GameObjectValue components into one entry of a GameObjectAction's list, for call lists:
/// the entry takes them the next time it starts. Each operation reads the value's field of that kind whatever
/// its type; nothing while this component is not live, and an error when the entry or the value is missing.
class IntervalActionSetter : public Engine::Component
{
public:
    Engine::Ref<GameObjectAction> action;
    /// The entry of `action`'s list written into.
    int index = 0;

    static void Bind(Engine::TypeBuilder<IntervalActionSetter>& t);

    /// The entry's duration (or speed) takes `govFloatVar`'s floatVar.
    void SetFloatVar(GameObjectValue* govFloatVar);
    /// The lower end of the random duration.
    void SetFloatVar1(GameObjectValue* govFloatVar);
    /// The upper end of the random duration.
    void SetFloatVar2(GameObjectValue* govFloatVar);
    /// The reference transform takes `govTransform`'s transformVar.
    void SetTransformVar(GameObjectValue* govTransform);

private:
    /// The entry to write into, or null (logged) when there is none or `gov` is none; null without a message
    /// while not live.
    IntervalAction* Entry(const GameObjectValue* gov, const char* operation) const;
};

} // namespace Oskelle
