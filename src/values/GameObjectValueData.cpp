/*
 * Keeps a list of handles to value components and edits it, empties it, or fills in the objects of
 * its entries from another such list. Both ways into CopyFrom end in the overload that takes a
 * list, which matches entries by variableName. A handle can outlive its component, so the loops
 * test what Get returns before using it.
 */
#include "values/GameObjectValueData.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Oskelle
{

void GameObjectValueData::Bind(Engine::TypeBuilder<GameObjectValueData>& t)
{
    t.Field("list", &GameObjectValueData::list)
        .Field("OnStart", &GameObjectValueData::OnStart)
        .Method<GameObjectValue*>("Add", &GameObjectValueData::Add)
        .Method<GameObjectValue*>("Remove", &GameObjectValueData::Remove)
        .Method("RemoveAll", &GameObjectValueData::RemoveAll)
        .Method("RemoveAndDestroyAll", &GameObjectValueData::RemoveAndDestroyAll)
        // One operation for both sources, told apart by the component given.
        .Function<Engine::Component*>("CopyFrom",
                                      [](GameObjectValueData& self, Engine::Component* source)
                                      {
                                          // A null source fails both casts, so it ends in the
                                          // error branch and is reported as none.
                                          if (auto* data = dynamic_cast<GameObjectValueData*>(source))
                                              self.CopyFrom(data);
                                          else if (auto* value = dynamic_cast<GameObjectValue*>(source))
                                              self.CopyFrom(value);
                                          else
                                              Engine::Log::Error(
                                                  "{}: CopyFrom needs a GameObjectValue or a GameObjectValueData, "
                                                  "got {}",
                                                  self.gameObject().Path(),
                                                  source ? std::string(source->typeName()) : std::string("none"));
                                      });
}

ENGINE_REGISTER_TYPE(GameObjectValueData);

void GameObjectValueData::Add(GameObjectValue* gov)
{
    list.emplace_back(gov);
}

void GameObjectValueData::Remove(GameObjectValue* gov)
{
    auto it = std::find(list.begin(), list.end(), Engine::Ref<GameObjectValue>(gov));
    if (it != list.end())
        list.erase(it);
}

void GameObjectValueData::RemoveAll()
{
    // Add and Remove have no such test, so an inactive component can still be filled but not
    // emptied in one go.
    if (!isActiveAndEnabled())
        return;
    list.clear();
}

void GameObjectValueData::RemoveAndDestroyAll()
{
    if (!isActiveAndEnabled())
        return;
    while (!list.empty())
    {
        // The handle leaves the list before its component is destroyed, so nothing run by the
        // destruction finds this entry. With the same component listed twice, the second handle
        // gives null and is skipped.
        Engine::Ref<GameObjectValue> last = list.back();
        list.pop_back();
        if (GameObjectValue* v = last.Get())
            Engine::DestroyImmediate(v);
    }
}

void GameObjectValueData::CopyFrom(GameObjectValue* gov)
{
    if (!gov || gov->type != GameObjectValue::Type::GameObject)
        return;
    if (Engine::GameObject* holder = gov->gameObjectVar.Get())
        if (auto* src = holder->GetComponent<GameObjectValueData>())
            CopyFrom(src);
}

void GameObjectValueData::CopyFrom(GameObjectValueData* src)
{
    if (!src)
        return;
    for (const auto& own : list)
    {
        GameObjectValue* mine = own.Get();
        if (!mine)
            continue;
        // The first match ends the search: own names a, b against source names b, a, a take the
        // second and the first source entry. An own entry without a match keeps its object.
        for (const auto& entry : src->list)
            if (GameObjectValue* found = entry.Get(); found && found->variableName == mine->variableName)
            {
                mine->AssignGameObject(found);
                break;
            }
    }
}

void GameObjectValueData::Start()
{
    OnStart.Invoke(this);
}

} // namespace Oskelle
