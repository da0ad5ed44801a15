#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "engine/world/SceneFile.h"

#include <cstdint>
#include <vector>

namespace Engine
{
class Transform;
}

namespace Oskelle
{

/// Records the motion of one transform as timed samples and plays such samples back by interpolation. A scene
/// carries the samples as data; with `isReplaying` set in the scene the object follows them from the first frame,
/// and RecordTrigger fires on every replayed frame. Recording (an authoring aid) samples the world placement
/// every `recordInterval` seconds of game time, or at each AddRecord with `manual`.
class GameObjectRecorder : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<GameObjectRecorder>
    {
    };
    /// One sample: world position, world rotation, overall world scale, and seconds since recording began.
    struct TransformData
    {
        Engine::Vector3 position;
        Engine::Quaternion rotation = Engine::Quaternion::Identity();
        Engine::Vector3 scale = Engine::Vector3::One();
        float time = 0;
        static void Bind(Engine::TypeBuilder<TransformData>& t);
    };
    /// A sample list on its own, for files of samples.
    struct TransformDataArrayWrapper
    {
        std::vector<TransformData> transformDataList;
        static void Bind(Engine::TypeBuilder<TransformDataArrayWrapper>& t);
    };

    Engine::Ref<Engine::Transform> transformToRecordReplay;
    /// Samples only by AddRecord.
    bool manual = false;
    /// Replay mode: recording is refused, and StopReplay takes effect only here.
    bool playmode = false;
    /// Replay clock speed factor.
    float replaySpeed = 1;
    /// Seconds between automatic samples, at least.
    float recordInterval = 0.1f;
    /// In time order.
    std::vector<TransformData> transformDataList;
    /// No behaviour.
    Engine::AssetRef<Engine::ObjectTemplate> templateToInstantiate;
    /// No behaviour.
    Engine::Ref<Engine::Transform> root;
    bool isRecording = false;
    /// May be set in the scene so that replay runs from the first frame.
    bool isReplaying = false;
    /// Fired with the recorder after every replayed frame.
    TriggerEvent RecordTrigger;
    /// Editor drawing of the samples; no behaviour in play.
    float axisLength = 2;
    float baseRadius = 1;
    bool showGizmos = false;
    Engine::Color dotColor = Engine::Color::White();
    std::int32_t selectedIndex = -1;

    static void Bind(Engine::TypeBuilder<GameObjectRecorder>& t);

    /// Outside replay mode: recording on and replay off, the samples emptied, the clock from now.
    void StartRecording();
    /// Recording off; the samples stay.
    void StopRecording();
    /// Outside replay mode, while recording: a sample at the current recording time.
    void AddRecord();
    /// Appends a sample of the transform's world placement at `time` (seconds).
    void RecordTransform(float time);
    /// The sample that starts the interval holding `time`: one before the first sample later than `time`, not
    /// below 0; the last sample when none is later; -1 without samples.
    int GetTransformDataIndex(float time) const;
    /// One replayed frame: the samples around the replay clock interpolated, the clock advanced by the frame's game
    /// time times replaySpeed, RecordTrigger fired. The frame that reaches the last sample's time shows that sample
    /// and stops replay (in replay mode); fewer than two samples stop it at once.
    void ReplayTransform();
    /// Replay on from the first sample (recording off).
    void StartReplay();
    /// In replay mode, while the object is active: replay off and the clock back to 0.
    void StopReplay();

    /// Replay clock, seconds.
    float replayTime() const { return timer; }

    void Update() override;

private:
    /// Game time now, seconds (scaled).
    double Now() const;
    /// The transform at the interpolation of two samples by f (world position and rotation, local scale).
    void Place(const TransformData& a, const TransformData& b, float f);

    float recordingStartTime = 0;
    float lastRecordedTime = 0;
    float timer = 0;
    /// The last sample has been shown in this replay.
    bool _endShown = false;
};

} // namespace Oskelle
