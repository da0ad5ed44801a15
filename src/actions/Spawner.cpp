/*
 * Produces copies of template objects from a timed routine and reports on them through call lists.
 * Play restarts coSeries, which alternates Spawn with random waits until the count drawn in
 * OnEnable is reached or, with loop on, until it is stopped. Spawn takes the template at
 * _currentId, the cursor that callers, random mode and loop mode all write. Tracked copies carry a
 * SpawnerItem whose delegate leads back to OnSpawnerItemDestroy.
 */
#include "actions/Spawner.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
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

void SpawnerItem::OnStart()
{
    OnStartEventTrigger.Invoke(this);
}

void SpawnerItem::OnDestroy()
{
    // The spawner hears first, so its OnAllItemDestroy may already have fired when this item's own
    // calls run.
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
        .Method("Play", static_cast<void (S::*)()>(&S::Play))
        .Method<int>("Play", &S::Play)
        .Method<int>("SetId", &S::SetId)
        .Method("Stop", &S::Stop)
        .Method<GameObjectValue*>("GetSpawnItem", &S::GetSpawnItem)
        .Method("PlayInEditor", &S::PlayInEditor);
}

void Spawner::Awake()
{
    for (const Engine::Ref<Engine::GameObject>& t : templateSpawnList)
        if (Engine::GameObject* original = t.Get())
            original->SetActive(false);
}

void Spawner::OnEnable()
{
    _count = 0;
    // The integer Range leaves out its upper end, hence the + 1: 1 and 5 draw 1 to 5. The draw
    // must come before Play, because the series compares against it, and it holds for each series
    // until the next enable.
    _maxCount = Engine::Random::Range(minCount, maxCount + 1);
    if (PlayOnAwake)
        Play();
}

void Spawner::OnDestroy()
{
    // The delegates captured this spawner, so copies that outlive it must drop them or they would
    // call into a destroyed object.
    for (const Engine::Ref<SpawnerItem>& item : _items)
        if (SpawnerItem* alive = item.Get())
            alive->onSpawerItemDestory.Remove(this);
    _items.clear();
}

void Spawner::Play()
{
    if (!isActiveAndEnabled())
        return;
    // Series share _count and the cursor, so a running one ends before the new one starts.
    StopAllRoutines();
    StartRoutine(coSeries());
}

void Spawner::Play(std::int32_t id)
{
    // The cursor changes even if Play then declines because the component is not live. In random
    // mode Spawn overwrites it.
    _currentId = id;
    Play();
}

void Spawner::SetId(std::int32_t id)
{
    _currentId = id;
}

void Spawner::Stop()
{
    StopAllRoutines();
}

void Spawner::GetSpawnItem(GameObjectValue* gov)
{
    if (gov && gov->type == GameObjectValue::Type::GameObject)
        gov->AssignGameObject(_clone.Get());
}

void Spawner::PlayInEditor()
{
    Engine::Log::Error("{} in Editor Spawner using  PlayInEditor() is not used use Play() in stead!", gameObject().Path());
}

// The limit is tested after each Spawn and before the wait. With _maxCount 3 and loop off the
// order is copy, wait, copy, wait, copy, end, with no delay before OnSpawnReachMaxCount. Spawn
// raises _count only for a copy it really made, so a failed attempt does not use up a place in the
// series.
Engine::Routine Spawner::coSeries()
{
    _count = 0;
    OnSpawnBegan.Invoke(this);
    if (!imediate)
        co_await New_WaitForSeconds(Engine::Random::Range(minDelay, maxDelay));
    for (;;)
    {
        Spawn();
        if (!loop && _count >= _maxCount)
            break;
        co_await New_WaitForSeconds(Engine::Random::Range(minDelay, maxDelay));
    }
    OnSpawnReachMaxCount.Invoke(this);
}

void Spawner::Spawn()
{
    const std::size_t n = templateSpawnList.size();
    if (mode == Mode::random && n > 0)
        _currentId = Engine::Random::Range(0, int(n));
    // SetId and Play accept any number, so the cursor is checked here; one outside the list ends
    // in the warning below.
    Engine::GameObject* original =
        _currentId >= 0 && std::size_t(_currentId) < n ? templateSpawnList[std::size_t(_currentId)].Get() : nullptr;
    if (!original)
    {
        Engine::Log::Warning("{}: Spawner has no template {}", gameObject().Path(), _currentId);
        return;
    }
    // The copy starts under the spawner so that the template's local placement, copied next, means
    // the same for it when the template is a child of the spawner. The move to root has to wait
    // until the copy is placed.
    Engine::GameObject* copy = world().Instantiate(*original, &transform());
    if (!copy)
        return;
    Engine::Transform& placed = copy->transform();
    placed.SetLocalPosition(original->transform().localPosition());
    placed.SetLocalScale(original->transform().localScale());
    placed.SetLocalRotation(original->transform().localRotation());
    // Awake hid the template, so its copy is switched on explicitly.
    copy->SetActive(true);
    const float angle = Engine::Random::Range(0.0f, 360.0f) * std::numbers::pi_v<float> / 180;
    // The offset is added in world space on the xy plane: radius 2 at 90 degrees moves the copy by
    // (0, 2, 0).
    placed.SetPosition(placed.position() + Engine::Vector3{radius * std::cos(angle), radius * std::sin(angle), 0});
    copy->SetParent(root.Get(), true);
    if (trackItem)
    {
        SpawnerItem& item = copy->AddComponent<SpawnerItem>();
        item.onSpawerItemDestory.Add(this, [this] { OnSpawnerItemDestroy(); });
        // Dropping the entries of destroyed copies keeps the list from growing during an endless
        // series.
        std::erase_if(_items, [](const Engine::Ref<SpawnerItem>& i) { return !i.Get(); });
        _items.emplace_back(&item);
        ++_trackCount;
    }
    ++_count;
    _clone = copy;
    // _count and _clone are set first so that these calls see the new copy. The cursor moves only
    // afterwards, so in loop mode an id set by one of the calls is stepped on by one. With three
    // templates, index 2 goes to (2 + 1) % 3 = 0.
    OnSpawnEnd.Invoke(this);
    if (mode == Mode::loop && n > 0)
        _currentId = std::int32_t((std::size_t(_currentId) + 1) % n);
}

void Spawner::OnSpawnerItemDestroy()
{
    // This can fire several times in a series: if each copy is gone before the next appears, the
    // count returns to 0 every time.
    if (--_trackCount <= 0)
        OnAllItemDestroy.Invoke(this);
}

} // namespace Oskelle
