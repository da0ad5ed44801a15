#pragma once

#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "values/GameObjectValue.h"

#include <vector>

namespace Oskelle
{

/// A plain list of values, and copying object references between two such lists by name.
class GameObjectValueData : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<GameObjectValueData>
    {
    };

    std::vector<Engine::Ref<GameObjectValue>> list;
    /// Fired on the first frame.
    TriggerEvent OnStart;

    GameObjectValueData() { list.reserve(10); }
    static void Bind(Engine::TypeBuilder<GameObjectValueData>& t);

    /// Appends gov; duplicates are allowed.
    void Add(GameObjectValue* gov);
    /// Removes the first occurrence of gov.
    void Remove(GameObjectValue* gov);
    /// Empties the list (while live).
    void RemoveAll();
    /// Takes the entries off from the last and destroys each value component at once (while live).
    void RemoveAndDestroyAll();
    int Count() const { return static_cast<int>(list.size()); }
    /// From the GameObjectValueData on gov's object, for a gov of type GameObject.
    void CopyFrom(GameObjectValue* gov);
    /// Each own entry takes the object of the first entry of `src` with the same name.
    void CopyFrom(GameObjectValueData* src);

    void Start() override;
};

} // namespace Oskelle
