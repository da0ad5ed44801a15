#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/CallList.h"

namespace Engine
{
class VideoPlayer;
}

namespace Oskelle
{

/// Plays the video of the VideoPlayer beside it from a time for a duration, firing call lists at the start and
/// the end. The end is decided by this component's own clock: in game time the video's speed follows the global
/// time scale, so the video slows and stops with the game; in unscaled time it plays on.
class VPEventTrigger : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<VPEventTrigger>
    {
    };
    enum class TimeUpdateMode
    {
        GameTime = 0,
        UnscaledGameTime = 1,
    };

    TimeUpdateMode timeUpdateMode = TimeUpdateMode::GameTime;
    /// Play the whole video whenever the component is enabled.
    bool playOnAwake = false;
    TriggerEvent OnStartEvent;
    TriggerEvent OnStopEvent;
    /// The wait for the end of the video; empty when nothing plays.
    Engine::RoutineRef waitForTimelineToFinish;

    static void Bind(Engine::TypeBuilder<VPEventTrigger>& t);

    /// If the object is active: the whole video, Play(0, length + 0.01).
    void Play();
    /// Plays from `startTime` until `duration` seconds of the video have passed since its start (so for
    /// `duration` − `startTime` seconds), ending a wait that runs. OnStartEvent fires at once.
    void Play(float startTime, float duration);
    /// If the object is active: ends the wait and the video and fires OnStopEvent.
    void Stop();

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::VideoPlayer* Video() const;
    Engine::Routine coWaitForVideoToFinish(float startTime, float duration);
    void EndWait();
};

} // namespace Oskelle
