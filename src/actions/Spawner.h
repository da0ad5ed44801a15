#pragma once

#include "base/PausableBehaviour.h"
#include "engine/core/Delegate.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Engine
{
class GameObject;
}

namespace Oskelle
{

class GameObjectValue;

/// Attached by a Spawner to each copy it tracks: tells the spawner when the copy is destroyed.
class SpawnerItem : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<SpawnerItem>
    {
    };

    TriggerEvent OnStartEventTrigger;
    TriggerEvent OnDestoryEventTrigger;
    /// Told, before OnDestoryEventTrigger fires, when the copy is destroyed.
    Engine::Delegate<> onSpawerItemDestory;

    static void Bind(Engine::TypeBuilder<SpawnerItem>& t);

    /// Fires OnStartEventTrigger (for call lists; nothing calls it by itself).
    void OnStart();
    void OnDestroy() override;
};

/// Makes copies of template objects over time: a random number of copies in a range, or without end, at random
/// delays, each placed at a random point on a circle around its template's placement. Templates are chosen in
/// order, at random or in rotation. Reports each copy, the end of a series and, when it tracks its copies, when all
/// of them are gone.
class Spawner : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<Spawner>
    {
    };
    enum class Mode : std::int32_t
    {
        defalut = 0, ///< always the template at the cursor
        random = 1,  ///< a random template for each copy
        loop = 2,    ///< the cursor moves to the next template after each copy
    };

    Mode mode = Mode::defalut;
    /// The templates: scene objects, normally children of the spawner, hidden when it is created.
    std::vector<Engine::Ref<Engine::GameObject>> templateSpawnList;
    /// Range of the random delay before each copy, seconds of game time.
    float minDelay = 0;
    float maxDelay = 1;
    /// Distance of each copy from its template's placement, world units.
    float radius = 0;
    /// Make copies without end.
    bool loop = true;
    /// Start each time the component is enabled.
    bool PlayOnAwake = false;
    /// Range of the number of copies of a series when `loop` is off, both included.
    std::int32_t minCount = 1;
    std::int32_t maxCount = 5;
    /// Attach a SpawnerItem to each copy and fire OnAllItemDestroy when the last of them is gone.
    bool trackItem = false;
    /// The first copy comes without the initial delay.
    bool imediate = false;
    /// Parent of the copies; none puts them at the top level of the active scene.
    Engine::Ref<Engine::GameObject> root;
    /// A series starts.
    TriggerEvent OnSpawnBegan;
    /// A copy has been made (GetSpawnItem hands it over meanwhile).
    TriggerEvent OnSpawnEnd;
    /// The series made its last copy (never with `loop`).
    TriggerEvent OnSpawnReachMaxCount;
    /// The last tracked copy was destroyed.
    TriggerEvent OnAllItemDestroy;

    static void Bind(Engine::TypeBuilder<Spawner>& t);

    /// Starts a series from the beginning, if the component is live.
    void Play();
    void Play(std::int32_t id);
    void SetId(std::int32_t id);
    /// Ends the series without calls; copies stay.
    void Stop();
    /// Puts the copy just made into a GameObject value; meant for the OnSpawnEnd calls.
    void GetSpawnItem(GameObjectValue* gov);
    /// Logs that Play is the operation to use.
    void PlayInEditor();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    Engine::Routine coSeries();
    void Spawn();
    void OnSpawnerItemDestroy();

    std::int32_t _trackCount = 0;
    std::int32_t _maxCount = 0;
    std::int32_t _count = 0;
    Engine::Ref<Engine::GameObject> _clone;
    std::int32_t _currentId = 0;
    /// Tracked copies still alive, so that they stop telling a spawner that is gone.
    std::vector<Engine::Ref<SpawnerItem>> _items;
};

} // namespace Oskelle
