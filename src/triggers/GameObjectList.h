#pragma once

#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Oskelle
{

/// A list of scene objects for call lists: fires the GameObjectTrigger of one, all, the next or a random few of
/// them (members without one are skipped), and adds, removes and destroys members. A player character's list holds
/// its head-shake at entry 0.
class GameObjectList : public Engine::Component
{
public:
    std::vector<Engine::Ref<Engine::GameObject>> list;
    /// A note for level designers; nothing reads it.
    std::string desc;
    /// Cursor of TriggerAndIncreaseIndex.
    std::int32_t currentId = 0;
    /// Seed of the game's shared random generator, given when the list starts: every list that starts restarts
    /// the draws of the whole game.
    std::int32_t seed = 1000;
    /// Used while editing only.
    Engine::Ref<Engine::GameObject> selection;
    /// Whether stepping past the end wraps.
    bool loop = false;

    GameObjectList() { list.reserve(100); }
    static void Bind(Engine::TypeBuilder<GameObjectList>& t);

    int count() const { return static_cast<int>(list.size()); }

    void Trigger(int i);
    void TriggerAndIncreaseIndex();
    void TriggerAll();
    /// Fires `count` members drawn without repetition (all when there are fewer).
    void TriggerRandom(int count);
    void Add(Engine::GameObject* o);
    /// The first occurrence.
    void Remove(Engine::GameObject* o);
    void RemoveAt(int i);
    /// Removes member i's first occurrence and destroys its object at the end of the frame.
    void RemoveAndDestoryAt(int i);
    void RemoveAll();
    /// From the last member to the first, destroyed at once.
    void RemoveAndDestroyAll();
    Engine::GameObject* GetGameObjectByName(const std::string& name) const;
    /// The index of `go` in the first GameObjectList of this object; -1 when absent.
    int GetIndex(Engine::GameObject* go) const;
    void AddAllChildren();
    /// Empties the list, then destroys every direct child at once, the last first.
    void RemoveAllChildren();

    void Start() override;

private:
    void Fire(int i) const;
};

} // namespace Oskelle
