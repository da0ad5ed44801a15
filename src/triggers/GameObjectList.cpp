/*
 * Keeps an ordered list of scene objects and fires the GameObjectTrigger on chosen ones. Members
 * are weak references, so each use checks whether the object still exists, and a destroyed one
 * keeps its place until it is removed. The Trigger methods, RemoveAll and RemoveAndDestroyAll do
 * nothing unless this component is active and enabled; the other edits work regardless. Fired
 * triggers may change the list, so the methods that fire several members work from a copy.
 */
#include "triggers/GameObjectList.h"

#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "triggers/GameObjectTrigger.h"

#include <algorithm>
#include <utility>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectList);

void GameObjectList::Bind(Engine::TypeBuilder<GameObjectList>& t)
{
    using L = GameObjectList;
    t.Field("list", &L::list)
        .Field("desc", &L::desc)
        .Field("currentId", &L::currentId)
        .Field("seed", &L::seed)
        .Field("selection", &L::selection)
        .Field("loop", &L::loop)
        .Method<int>("Trigger", &L::Trigger)
        .Method("TriggerAndIncreaseIndex", &L::TriggerAndIncreaseIndex)
        .Method("TriggerAll", &L::TriggerAll)
        .Method<int>("TriggerRandom", &L::TriggerRandom)
        .Method<Engine::GameObject*>("Add", &L::Add)
        .Method<Engine::GameObject*>("Remove", &L::Remove)
        .Method<int>("RemoveAt", &L::RemoveAt)
        .Method<int>("RemoveAndDestoryAt", &L::RemoveAndDestoryAt)
        .Method("RemoveAll", &L::RemoveAll)
        .Method("RemoveAndDestroyAll", &L::RemoveAndDestroyAll)
        .Method("AddAllChildren", &L::AddAllChildren)
        .Method("RemoveAllChildren", &L::RemoveAllChildren);
}

void GameObjectList::Fire(int i) const
{
    if (i < 0 || i >= count())
        return;
    if (Engine::GameObject* member = list[static_cast<std::size_t>(i)].Get())
        if (GameObjectTrigger* trigger = member->GetComponent<GameObjectTrigger>())
            trigger->Trigger();
}

void GameObjectList::Trigger(int i)
{
    if (!isActiveAndEnabled())
        return;
    // Stored even when `i` is out of range, in which case Fire ignores it. The next
    // TriggerAndIncreaseIndex starts from this value.
    currentId = i;
    Fire(i);
}

void GameObjectList::TriggerAndIncreaseIndex()
{
    if (!isActiveAndEnabled() || list.empty())
        return;
    if (currentId < count())
    {
        // The index moves on before the trigger fires, so a call that reads or sets `currentId` is
        // not overwritten afterwards.
        const int i = currentId++;
        Fire(i);
    }
    else if (loop)
    {
        // Entry 0 fires in this same call, so the next one is 1. With three members the order is
        // 0, 1, 2, 0, 1 and so on.
        currentId = 1;
        Fire(0);
    }
    else
        Trigger(count() - 1);
}

void GameObjectList::TriggerAll()
{
    if (!isActiveAndEnabled())
        return;
    const std::vector<Engine::Ref<Engine::GameObject>> members = list; // a call list may change the list
    for (std::size_t i = 0; i < members.size(); ++i)
        if (Engine::GameObject* member = members[i].Get())
            if (GameObjectTrigger* trigger = member->GetComponent<GameObjectTrigger>())
                trigger->Trigger();
}

void GameObjectList::TriggerRandom(int n)
{
    if (!isActiveAndEnabled())
        return;
    // Each member gets a random key and the list is sorted by it, which gives a shuffle without
    // repeats. All draws are made before the first trigger fires, so triggers that draw numbers
    // themselves do not affect the choice.
    std::vector<std::pair<float, Engine::Ref<Engine::GameObject>>> keyed;
    keyed.reserve(list.size());
    for (const Engine::Ref<Engine::GameObject>& member : list)
        keyed.emplace_back(Engine::Random::Value(), member);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A negative `n` is raised to 0 first, since the cast would turn it into a huge number. With
    // three members, 5 gives 3 and -1 gives 0.
    const std::size_t take = std::min(keyed.size(), static_cast<std::size_t>(std::max(n, 0)));
    for (std::size_t i = 0; i < take; ++i)
        if (Engine::GameObject* member = keyed[i].second.Get())
            if (GameObjectTrigger* trigger = member->GetComponent<GameObjectTrigger>())
                trigger->Trigger();
}

void GameObjectList::Add(Engine::GameObject* o) { list.emplace_back(o); }

void GameObjectList::Remove(Engine::GameObject* o)
{
    auto it = std::find(list.begin(), list.end(), Engine::Ref<Engine::GameObject>(o));
    if (it != list.end())
        list.erase(it);
}

void GameObjectList::RemoveAt(int i)
{
    if (i >= 0 && i < count())
        list.erase(list.begin() + i);
}

void GameObjectList::RemoveAndDestoryAt(int i)
{
    if (i < 0 || i >= count())
        return;
    // The pointer is taken before the removal, which shifts later members so that `i` may name
    // another one.
    Engine::GameObject* member = list[static_cast<std::size_t>(i)].Get();
    Remove(member);
    if (member)
        Engine::Destroy(member);
}

void GameObjectList::RemoveAll()
{
    if (isActiveAndEnabled())
        list.clear();
}

void GameObjectList::RemoveAndDestroyAll()
{
    if (!isActiveAndEnabled())
        return;
    while (!list.empty())
    {
        // The entry leaves the list before its object is destroyed, and the loop tests the list
        // again each time, so changes made during the destruction are taken into account.
        Engine::GameObject* member = list.back().Get();
        list.pop_back();
        if (member)
            Engine::DestroyImmediate(member);
    }
}

Engine::GameObject* GameObjectList::GetGameObjectByName(const std::string& name) const
{
    for (const Engine::Ref<Engine::GameObject>& member : list)
        if (Engine::GameObject* o = member.Get(); o && o->name() == name)
            return o;
    return nullptr;
}

int GameObjectList::GetIndex(Engine::GameObject* go) const
{
    const GameObjectList* first = GetComponent<GameObjectList>();
    if (!first)
        return -1;
    auto it = std::find(first->list.begin(), first->list.end(), Engine::Ref<Engine::GameObject>(go));
    return it == first->list.end() ? -1 : static_cast<int>(it - first->list.begin());
}

void GameObjectList::AddAllChildren()
{
    // Earlier members are dropped, including those that are not children. Only direct children are
    // added, in their order under the transform.
    list.clear();
    const Engine::Transform& tr = transform();
    for (std::size_t i = 0; i < tr.childCount(); ++i)
        list.emplace_back(&tr.GetChild(i)->gameObject());
}

void GameObjectList::RemoveAllChildren()
{
    list.clear();
    Engine::Transform& tr = transform();
    // Counting down keeps the remaining indexes valid, as each child is gone at once: three
    // children go as 2, 1, 0. The test comes before the decrement, so the unsigned index ends
    // correctly, even with no children.
    for (std::size_t i = tr.childCount(); i-- > 0;)
        Engine::DestroyImmediate(&tr.GetChild(i)->gameObject());
}

void GameObjectList::Start() { Engine::Random::InitState(static_cast<std::uint32_t>(seed)); }

} // namespace Oskelle
