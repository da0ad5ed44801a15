#include "saving/GameObjectRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectRecorder);
ENGINE_REGISTER_TYPE_AS(GameObjectRecorder::TransformData, "GameObjectRecorder::TransformData");
ENGINE_REGISTER_TYPE_AS(GameObjectRecorder::TransformDataArrayWrapper, "GameObjectRecorder::TransformDataArrayWrapper");

void GameObjectRecorder::TransformData::Bind(Engine::TypeBuilder<TransformData>& t)
{
    t.Field("position", &TransformData::position)
        .Field("rotation", &TransformData::rotation)
        .Field("scale", &TransformData::scale)
        .Field("time", &TransformData::time);
}

void GameObjectRecorder::TransformDataArrayWrapper::Bind(Engine::TypeBuilder<TransformDataArrayWrapper>& t)
{
    t.Field("transformDataList", &TransformDataArrayWrapper::transformDataList);
}

void GameObjectRecorder::Bind(Engine::TypeBuilder<GameObjectRecorder>& t)
{
    using R = GameObjectRecorder;
    t.Field("transformToRecordReplay", &R::transformToRecordReplay)
        .Field("manual", &R::manual)
        .Field("playmode", &R::playmode)
        .Field("replaySpeed", &R::replaySpeed)
        .Field("recordInterval", &R::recordInterval)
        .Field("transformDataList", &R::transformDataList)
        .Field("templateToInstantiate", &R::templateToInstantiate)
        .Field("root", &R::root)
        .Field("isRecording", &R::isRecording)
        .Field("isReplaying", &R::isReplaying)
        .Field("RecordTrigger", &R::RecordTrigger)
        .Field("axisLength", &R::axisLength)
        .Field("baseRadius", &R::baseRadius)
        .Field("showGizmos", &R::showGizmos)
        .Field("dotColor", &R::dotColor)
        .Field("selectedIndex", &R::selectedIndex)
        .Method("StartRecording", &R::StartRecording)
        .Method("StopRecording", &R::StopRecording)
        .Method("AddRecord", &R::AddRecord)
        .Method<float>("RecordTransform", &R::RecordTransform)
        .Method("ReplayTransform", &R::ReplayTransform)
        .Method("StartReplay", &R::StartReplay)
        .Method("StopReplay", &R::StopReplay);
}

double GameObjectRecorder::Now() const
{
    Engine::World* world = Engine::World::Current();
    return world ? world->time().frameTime() : 0;
}

void GameObjectRecorder::StartRecording()
{
    if (playmode)
        return;
    isRecording = true;
    isReplaying = false;
    transformDataList.clear();
    recordingStartTime = static_cast<float>(Now());
    lastRecordedTime = 0;
}

void GameObjectRecorder::StopRecording()
{
    isRecording = false;
}

void GameObjectRecorder::AddRecord()
{
    if (!playmode && isRecording)
        RecordTransform(static_cast<float>(Now()) - recordingStartTime);
}

void GameObjectRecorder::RecordTransform(float time)
{
    const Engine::Transform* t = transformToRecordReplay.Get();
    if (!t)
        return;
    const Engine::Vector3 position = t->position();
    transformDataList.push_back({.position = position, .rotation = t->rotation(), .scale = t->lossyScale(), .time = time});
    Engine::Log::Info(" position.z: {}", position.z);
}

int GameObjectRecorder::GetTransformDataIndex(float time) const
{
    const auto later = std::find_if(transformDataList.begin(), transformDataList.end(),
                                    [time](const TransformData& d) { return d.time > time; });
    if (later == transformDataList.end())
        return static_cast<int>(transformDataList.size()) - 1;
    return std::max(0, static_cast<int>(later - transformDataList.begin()) - 1);
}

void GameObjectRecorder::Place(const TransformData& a, const TransformData& b, float f)
{
    if (Engine::Transform* t = transformToRecordReplay.Get())
    {
        t->SetPosition(Engine::Vector3::Lerp(a.position, b.position, f));
        t->SetRotation(Engine::Quaternion::Lerp(a.rotation, b.rotation, f));
        t->SetLocalScale(Engine::Vector3::Lerp(a.scale, b.scale, f));
    }
}

void GameObjectRecorder::ReplayTransform()
{
    // The clock reaches the last sample's time between frames, so the frame that passes it shows that sample once:
    // a replay ends where the recording did.
    if (transformDataList.size() >= 2 && timer >= transformDataList.back().time)
    {
        if (!_endShown)
        {
            _endShown = true;
            Place(transformDataList.back(), transformDataList.back(), 0);
            const Engine::Ref<GameObjectRecorder> self(this);
            RecordTrigger.Invoke(this);
            if (!self)
                return;
        }
        StopReplay();
        return;
    }
    _endShown = false;
    if (transformDataList.empty() || timer > transformDataList.back().time)
    {
        StopReplay();
        return;
    }
    const int i = GetTransformDataIndex(timer);
    if (i + 1 >= static_cast<int>(transformDataList.size()))
    {
        StopReplay();
        return;
    }
    const TransformData& a = transformDataList[static_cast<std::size_t>(i)];
    const TransformData& b = transformDataList[static_cast<std::size_t>(i) + 1];
    const float f = a.time == b.time ? 0 : Engine::Clamp01((timer - a.time) / (b.time - a.time));
    Place(a, b, f);
    Engine::World* world = Engine::World::Current();
    timer += static_cast<float>(world ? world->time().deltaTime() : 0) * replaySpeed;
    RecordTrigger.Invoke(this);
}

void GameObjectRecorder::StartReplay()
{
    isRecording = false;
    isReplaying = true;
    timer = 0;
    _endShown = false;
}

void GameObjectRecorder::StopReplay()
{
    if (!playmode || !gameObject().activeInHierarchy())
        return;
    isReplaying = false;
    timer = 0;
    _endShown = false;
}

void GameObjectRecorder::Update()
{
    if (isReplaying)
    {
        ReplayTransform();
        return;
    }
    if (!isRecording || manual)
        return;
    const float t = static_cast<float>(Now()) - recordingStartTime;
    // A little tolerance, so that an interval equal to the frame time samples every frame despite rounding.
    if (t - lastRecordedTime >= recordInterval - 1e-5f)
    {
        RecordTransform(t);
        lastRecordedTime = t;
    }
}

} // namespace Oskelle
