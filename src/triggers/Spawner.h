#pragma once

#include "base/PausableBehaviour.h"
#include "engine/core/Delegate.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <cstdint>
#include <vector>

namespace Oskelle
{

class GameObjectValue;

/// Attached by a Spawner to the copies it tracks: tells the spawner when the copy is destroyed.
class SpawnerItem : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<SpawnerItem>
    {
    };
    using OnSpawnerItemDestroy = Engine::Delegate<>;

    TriggerEvent OnStartEventTrigger;
    TriggerEvent OnDestoryEventTrigger;
    /// Code-only: called when the copy is destroyed, before OnDestoryEventTrigger.
    OnSpawnerItemDestroy onSpawerItemDestory;

    static void Bind(Engine::TypeBuilder<SpawnerItem>& t);

    /// Fires OnStartEventTrigger; nothing calls it by itself.
    void OnStart();
    void OnDestroy() override;
};

/// Makes copies of template objects over time: a random number of them (or without end) at random delays,
/// each at a random point on a circle around its template's placement, the template taken in order, at random
/// or in rotation. The templates are scene objects, normally its children, hidden when the spawner is created.
class Spawner : public PausableBehaviour
{
public:
    enum class Mode : std::int32_t
    {
        defalut = 0,
        random = 1,
        loop = 2,
    };

    struct TriggerEvent : Engine::CallList<Spawner>
    {
    };

    Mode mode = Mode::defalut;
    std::vector<Engine::Ref<Engine::GameObject>> templateSpawnList;
    /// Seconds of the random delay before each copy.
    float minDelay = 0;
    float maxDelay = 1;
    /// World distance of each copy from its template's placement.
    float radius = 0;
    /// Spawn without end.
    bool loop = true;
    bool PlayOnAwake = false;
    /// Range of the number of copies without `loop`, both ends included.
    int minCount = 1;
    int maxCount = 5;
    /// Attach a SpawnerItem to each copy and fire OnAllItemDestroy when the last is destroyed.
    bool trackItem = false;
    /// The first copy comes without the initial delay.
    bool imediate = false;
    /// Parent of the copies; none puts them at the top level.
    Engine::Ref<Engine::GameObject> root;
    /// A series starts.
    TriggerEvent OnSpawnBegan;
    /// A copy has been made (GetSpawnItem gives it while this list runs).
    TriggerEvent OnSpawnEnd;
    /// The series has made its last copy; never with `loop`.
    TriggerEvent OnSpawnReachMaxCount;
    TriggerEvent OnAllItemDestroy;

    static void Bind(Engine::TypeBuilder<Spawner>& t);

    /// When live: stops every routine of the spawner and starts a series.
    void Play();
    void Play(int id);
    void SetId(int id);
    /// Ends the series without calls; the copies stay.
    void Stop();
    /// A GameObject value takes the newest copy.
    void GetSpawnItem(GameObjectValue* gov);
    void PlayInEditor();

    void Awake() override;
    void OnEnable() override;

private:
    Engine::Routine coSpawn();
    void Spawn();
    void OnSpawnerItemDestroy();

    int _trackCount = 0;
    int _maxCount = 0;
    int _count = 0;
    Engine::Ref<Engine::GameObject> _clone;
    int _currentId = 0;
};

} // namespace Oskelle
