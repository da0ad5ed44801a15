/*
 * Runs a video beside a clock of its own, which decides when the end is reported. Play starts the
 * VideoPlayer and coWaitForVideoToFinish, which fires OnStartEvent, adds up frame times until the
 * duration is over and fires OnStopEvent. waitForTimelineToFinish holds the running wait, and
 * EndWait must clear it before a new one starts.
 */
#include "triggers/VPEventTrigger.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/video/VideoPlayer.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(VPEventTrigger);

namespace
{
/// Added to a whole video's length, so that its last picture is shown before the end is reported.
constexpr float EndMargin = 0.01f;
} // namespace

void VPEventTrigger::Bind(Engine::TypeBuilder<VPEventTrigger>& t)
{
    Engine::Registry::Enum<TimeUpdateMode>(
        "VPEventTrigger::TimeUpdateMode",
        {{"GameTime", TimeUpdateMode::GameTime}, {"UnscaledGameTime", TimeUpdateMode::UnscaledGameTime}});
    t.Base<PausableBehaviour>()
        .Field("timeUpdateMode", &VPEventTrigger::timeUpdateMode)
        .Field("playOnAwake", &VPEventTrigger::playOnAwake)
        .Field("OnStartEvent", &VPEventTrigger::OnStartEvent)
        .Field("OnStopEvent", &VPEventTrigger::OnStopEvent)
        .Method("Play", static_cast<void (VPEventTrigger::*)()>(&VPEventTrigger::Play))
        .Method("Stop", &VPEventTrigger::Stop);
}

Engine::VideoPlayer* VPEventTrigger::Video() const
{
    return gameObject().GetComponent<Engine::VideoPlayer>();
}

void VPEventTrigger::EndWait()
{
    // A stopped routine never reaches its closing OnStopEvent. Stop therefore fires the event
    // itself, and a Play that interrupts another sends none for the interrupted one.
    if (waitForTimelineToFinish.IsRunning())
        StopRoutine(waitForTimelineToFinish);
    waitForTimelineToFinish.Reset();
}

void VPEventTrigger::Play()
{
    if (!gameObject().activeInHierarchy())
        return;
    Engine::VideoPlayer* video = Video();
    // A 12 second video gives Play(0, 12.01). Without a VideoPlayer the length is 0 and both
    // events still fire, with only the margin between them.
    const float length = video ? static_cast<float>(video->length()) : 0.0f;
    Play(0, length + EndMargin);
}

void VPEventTrigger::Play(float startTime, float duration)
{
    Engine::VideoPlayer* video = Video();
    if (video)
    {
        video->SetTime(startTime);
        video->Stop();
    }
    EndWait();
    if (video)
        video->Play();
    // The second argument of Play acts as an end time: Play(2, 5) waits 3 seconds.
    waitForTimelineToFinish = StartRoutine(coWaitForVideoToFinish(startTime, duration - startTime));
}

void VPEventTrigger::Stop()
{
    if (!gameObject().activeInHierarchy())
        return;
    EndWait();
    if (Engine::VideoPlayer* video = Video())
        video->Stop();
    OnStopEvent.Invoke(this);
}

Engine::Routine VPEventTrigger::coWaitForVideoToFinish(float startTime, float duration)
{
    if (Engine::VideoPlayer* video = Video())
        video->SetTime(startTime);
    OnStartEvent.Invoke(this);
    float elapsed = 0;
    while (elapsed < duration)
    {
        const Engine::Time& clock = time();
        if (timeUpdateMode == TimeUpdateMode::UnscaledGameTime)
            elapsed += static_cast<float>(clock.unscaledDeltaTime());
        else
        {
            // At time scale 0.5 a 3 second wait takes 6 real seconds while the video runs at half
            // speed; at 0 both stand still.
            elapsed += static_cast<float>(clock.deltaTime());
            if (Engine::VideoPlayer* video = Video())
                video->SetPlaybackSpeed(static_cast<float>(clock.timeScale()));
        }
        co_await New_WaitForEndOfFrame();
    }
    // Cleared before the event, so a handler that calls Play finds no wait to stop and does not
    // end the routine that is calling it.
    waitForTimelineToFinish.Reset();
    OnStopEvent.Invoke(this);
}

void VPEventTrigger::OnEnable()
{
    if (Engine::VideoPlayer* video = Video())
        video->SetEnabled(true);
    if (playOnAwake)
        Play();
}

void VPEventTrigger::OnDisable()
{
    if (Engine::VideoPlayer* video = Video())
        video->SetEnabled(false);
}

} // namespace Oskelle
