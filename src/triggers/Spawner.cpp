/*
 * Produces timed copies of template objects and reports progress through call lists. Play starts
 * coSpawn, which waits and calls Spawn in turn until _count reaches _maxCount, or without end when
 * loop is set. Spawn picks the template through _currentId, places the copy and, when tracking,
 * attaches a SpawnerItem whose destruction comes back to OnSpawnerItemDestroy. OnEnable must have
 * run before a series without loop, since it draws _maxCount.
 */
#include "triggers/Spawner.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
#include "services/Helper.h"
#include "values/GameObjectValue.h"

#include <cmath>
#include <numbers>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(SpawnerItem);
ENGINE_REGISTER_TYPE(Spawner);

void SpawnerItem::Bind(Engine::TypeBuilder<SpawnerItem>& t)
{
    t.Field("OnStartEventTrigger", &SpawnerItem::OnStartEventTrigger)
        .Field("OnDestoryEventTrigger", &SpawnerItem::OnDestoryEventTrigger)
        .Method("OnStart", &SpawnerItem::OnStart);
}

void SpawnerItem::OnStart() { OnStartEventTrigger.Invoke(this); }

void SpawnerItem::OnDestroy()
{
    onSpawerItemDestory.Invoke();
    OnDestoryEventTrigger.Invoke(this);
}

void Spawner::Bind(Engine::TypeBuilder<Spawner>& t)
{
    using S = Spawner;
    Engine::Registry::Enum<Mode>("Spawner::Mode",
                                 {{"defalut", Mode::defalut}, {"random", Mode::random}, {"loop", Mode::loop}});
    t.Base<PausableBehaviour>()
        .Field("mode", &S::mode)
        .Field("templateSpawnList", &S::templateSpawnList)
        .Field("minDelay", &S::minDelay)
        .Field("maxDelay", &S::maxDelay)
        .Field("radius", &S::radius)
        .Field("loop", &S::loop)
        .Field("PlayOnAwake", &S::PlayOnAwake)
        .Field("minCount", &S::minCount)
        .Field("maxCount", &S::maxCount)
        .Field("trackItem", &S::trackItem)
        .Field("_trackCount", &S::_trackCount)
        .Field("_maxCount", &S::_maxCount)
        .Field("imediate", &S::imediate)
        .Field("root", &S::root)
        .Field("_count", &S::_count)
        .Field("_clone", &S::_clone)
        .Field("OnSpawnBegan", &S::OnSpawnBegan)
        .Field("OnSpawnEnd", &S::OnSpawnEnd)
        .Field("OnSpawnReachMaxCount", &S::OnSpawnReachMaxCount)
        .Field("OnAllItemDestroy", &S::OnAllItemDestroy)
        .Field("_currentId", &S::_currentId)
        .Method("Play", &S::Play)
        .Method<int>("Play", &S::Play)
        .Method<int>("SetId", &S::SetId)
        .Method("Stop", &S::Stop)
        .Method<GameObjectValue*>("GetSpawnItem", &S::GetSpawnItem)
        .Method("PlayInEditor", &S::PlayInEditor);
}

void Spawner::Awake()
{
    for (const auto& t : templateSpawnList)
        if (Engine::GameObject* go = t.Get())
            go->SetActive(false);
}

void Spawner::OnEnable()
{
    _count = 0;
    // The integer range leaves out its upper end, hence the + 1: with 1 and 5 the draw is Range(1,
    // 6), giving 1 to 5. It is drawn once per enabling, so a second Play without a disable between
    // keeps the same number.
    _maxCount = Engine::Random::Range(minCount, maxCount + 1);
    if (PlayOnAwake)
        Play();
}

void Spawner::Play()
{
    if (!isActiveAndEnabled())
        return;
    StopAllRoutines();
    StartRoutine(coSpawn());
}

void Spawner::Play(int id)
{
    _currentId = id;
    Play();
}

void Spawner::SetId(int id) { _currentId = id; }

void Spawner::Stop() { StopAllRoutines(); }

void Spawner::GetSpawnItem(GameObjectValue* gov)
{
    if (gov && gov->type == GameObjectValue::Type::GameObject)
        gov->AssignGameObject(_clone.Get());
}

void Spawner::PlayInEditor()
{
    Engine::Log::Error(Helper::GetFullPath(&gameObject()) +
                       " in Editor Spawner using  PlayInEditor() is not used use Play() in stead!");
}

Engine::Routine Spawner::coSpawn()
{
    _count = 0;
    OnSpawnBegan.Invoke(this);
    if (!imediate)
        co_await New_WaitForSeconds(Engine::Random::Range(minDelay, maxDelay));
    while (true)
    {
        Spawn();
        // The test follows the copy, so Spawn runs at least once. With _maxCount 3 there are two
        // waits between copies, plus the initial one unless imediate is set.
        if (!loop && _count >= _maxCount)
            break;
        co_await New_WaitForSeconds(Engine::Random::Range(minDelay, maxDelay));
    }
    OnSpawnReachMaxCount.Invoke(this);
}

void Spawner::Spawn()
{
    const int n = static_cast<int>(templateSpawnList.size());
    // In random mode the index is drawn anew for each copy; in defalut mode it stays as it was
    // last set.
    if (mode == Mode::random && n > 0)
        _currentId = Engine::Random::Range(0, n);
    Engine::GameObject* original =
        _currentId >= 0 && _currentId < n ? templateSpawnList[static_cast<std::size_t>(_currentId)].Get() : nullptr;
    if (!original)
    {
        // A copy is still counted, so a series with a missing template ends as it would have.
        Engine::Log::Error("{} Spawner: template {} is missing", Helper::GetFullPath(&gameObject()), _currentId);
        ++_count;
        if (mode == Mode::loop && n > 0)
            _currentId = (_currentId + 1) % n;
        return;
    }

    const Engine::Transform& from = original->transform();
    // The copy is made under the spawner, so that the template's local placement means the same
    // for both when the template is the spawner's child.
    Engine::GameObject* copy = world().Instantiate(*original, &transform());
    if (!copy)
        return; // the world refused the copy and logged why
    Engine::Transform& t = copy->transform();
    t.SetLocalPosition(from.localPosition());
    t.SetLocalScale(from.localScale());
    t.SetLocalRotation(from.localRotation());
    copy->SetActive(true);

    // The offset lies in the world x-y plane: radius 2 at 90 degrees gives about (0, 2, 0). It is
    // applied before the change of parent.
    const float angle = Engine::Random::Range(0.0f, 360.0f) * std::numbers::pi_v<float> / 180;
    t.SetPosition(t.position() + Engine::Vector3{radius * std::cos(angle), radius * std::sin(angle), 0});
    t.SetParent(root.Get() ? &root.Get()->transform() : nullptr, true);

    if (trackItem)
    {
        SpawnerItem& item = copy->AddComponent<SpawnerItem>();
        // The copy may outlive the spawner, so the handler looks it up through a Ref and does
        // nothing once it is gone.
        Engine::Ref<Spawner> self = this;
        item.onSpawerItemDestory.Add(this, [self] {
            if (Spawner* s = self.Get())
                s->OnSpawnerItemDestroy();
        });
        ++_trackCount;
    }
    ++_count;

    _clone = copy;
    OnSpawnEnd.Invoke(this);
    // The index moves on after OnSpawnEnd, so with 3 templates a handler that calls SetId(1) makes
    // the next one 2, and from 2 it wraps to 0.
    if (mode == Mode::loop && n > 0)
        _currentId = (_currentId + 1) % n;
}

void Spawner::OnSpawnerItemDestroy()
{
    --_trackCount;
    // The count can reach zero in the middle of a series, when the tracked copies are destroyed
    // before the next appears, so OnAllItemDestroy may fire more than once.
    if (_trackCount <= 0)
        OnAllItemDestroy.Invoke(this);
}

} // namespace Oskelle
