/*
 * Plays named stretches of timelines on the game object's PlayableDirector and reports their
 * start, stop, cancel, pause and resume through the range's call lists. Choosing a range loads its
 * timeline, bindings and modes into the director; _Play then starts a routine that runs the
 * director, counts elapsed time itself and finally loops or calls Stop. The current range is held
 * by name and looked up again when needed, since called code may change the list. SavePlayRanges
 * and UpdatePlayRange go the other way and fill the range list from a director's timeline and
 * bindings.
 */
#include "triggers/PDEventTrigger.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/SignalReceiver.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "services/PlayingCount.h"
#include "values/GameObjectValue.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(PDEventTrigger);
ENGINE_REGISTER_TYPE_AS(PDEventTrigger::PlayRange, "PDEventTrigger::PlayRange");
ENGINE_REGISTER_TYPE(TimelineTrack);

namespace
{
/// Half a second of timeline time: how long a skipped range goes on.
constexpr float SkipRest = 0.5f;
} // namespace

void TimelineTrack::Bind(Engine::TypeBuilder<TimelineTrack>& t)
{
    t.Field("trackName", &TimelineTrack::trackName)
        .Field("instanceID", &TimelineTrack::instanceID)
        .Field("track", &TimelineTrack::track)
        .Field("binding", &TimelineTrack::binding);
}

void PDEventTrigger::PlayRange::Bind(Engine::TypeBuilder<PlayRange>& t)
{
    t.Field("playRangeName", &PlayRange::playRangeName)
        .Field("asset", &PlayRange::asset)
        .Field("timelineTracks", &PlayRange::timelineTracks)
        .Field("start", &PlayRange::start)
        .Field("end", &PlayRange::end)
        .Field("directorWrapMode", &PlayRange::directorWrapMode)
        .Field("directorUpdateMode", &PlayRange::directorUpdateMode)
        .Field("OnStartEvent", &PlayRange::OnStartEvent)
        .Field("OnStopEvent", &PlayRange::OnStopEvent)
        .Field("OnCancelEvent", &PlayRange::OnCancelEvent)
        .Field("OnResumeEvent", &PlayRange::OnResumeEvent)
        .Field("OnPauseEvent", &PlayRange::OnPauseEvent);
}

void PDEventTrigger::Bind(Engine::TypeBuilder<PDEventTrigger>& t)
{
    using P = PDEventTrigger;
    t.Base<PausableBehaviour>()
        .Field("currentPlayRangeName", &P::currentPlayRangeName)
        .Field("playRangeList", &P::playRangeList)
        .Field("playOnAwake", &P::playOnAwake)
        .Field("isPausePlaying", &P::isPausePlaying)
        .Method<std::string>("SetPlayRangeToName", &P::SetPlayRangeToName)
        .Method<int>("SetPlayRangeToIndex", &P::SetPlayRangeToIndex)
        .Method<std::string>("PlayWithName", &P::PlayWithName)
        .Method<int>("PlayWithIndex", &P::PlayWithIndex)
        .Method("Play", &P::Play)
        .Method("Stop", &P::Stop)
        .Method("CancelPlaying", &P::CancelPlaying)
        .Method("PausePlaying", &P::PausePlaying)
        .Method("ResumePlaying", &P::ResumePlaying)
        .Method<float>("SetTimeLineTimeScale", &P::SetTimeLineTimeScale)
        .Method<GameObjectValue*>("SetTimeLineTimeScale", &P::SetTimeLineTimeScale)
        .Method("SkipOver", &P::SkipOver)
        .Method("AddPlaying", &P::AddPlaying)
        .Method("RemovePlaying", &P::RemovePlaying)
        .Method<Engine::SignalReceiver*>("ReplaceSignalTrack0", &P::ReplaceSignalTrack0)
        .Method<Engine::PlayableDirector*>("SavePlayRanges", &P::SavePlayRanges)
        .Method<Engine::PlayableDirector*>("UpdatePlayRange", &P::UpdatePlayRange)
        .Method("OnValidate", &P::OnValidate);
}

// Looked up on each call and null when the object has no director, so callers test the result.
Engine::PlayableDirector* PDEventTrigger::Director() const
{
    return gameObject().GetComponent<Engine::PlayableDirector>();
}

// The first range with the name wins. The pointer goes into playRangeList and must not be kept
// across anything that may change the list, such as fired calls.
PDEventTrigger::PlayRange* PDEventTrigger::GetPlayRange(std::string_view clipName)
{
    auto it = std::find_if(playRangeList.begin(), playRangeList.end(),
                           [&](const PlayRange& r) { return r.playRangeName == clipName; });
    return it == playRangeList.end() ? nullptr : &*it;
}

// The member pointer picks which of the range's call lists to fire. The range is the one current
// at this moment; if the name matches none, nothing fires.
void PDEventTrigger::FireRangeEvent(TriggerEvent PlayRange::*event)
{
    if (PlayRange* range = GetPlayRange(currentPlayRangeName))
    {
        // A copy: the calls may change the range list.
        const TriggerEvent calls = range->*event;
        calls.Invoke(this);
    }
}

void PDEventTrigger::SetPlayRangeToName(const std::string& playRangeName)
{
    if (!isActiveAndEnabled())
        return;
    if (GetPlayRange(playRangeName))
        currentPlayRangeName = playRangeName;
    else
    {
        // The fallback name need not be in the list either; _LoadTimeline then only stops what is
        // playing and leaves the director's timeline as it was.
        currentPlayRangeName = "default";
        Engine::Log::Error("Try to set Play Range to name: " + playRangeName + " with is not existed!");
    }
    _LoadTimeline(currentPlayRangeName);
}

void PDEventTrigger::SetPlayRangeToIndex(int i)
{
    if (!isActiveAndEnabled())
        return;
    if (i >= 0 && i < static_cast<int>(playRangeList.size()))
    {
        // A copy: loading the range may not change the list, but the name must outlive the call anyway.
        const std::string name = playRangeList[static_cast<std::size_t>(i)].playRangeName;
        SetPlayRangeToName(name);
    }
    else
        Engine::Log::Error("Try to set Play Range to index: " + std::to_string(i) + " with is not existed!");
}

void PDEventTrigger::PlayWithName(const std::string& clipName)
{
    if (!isActiveAndEnabled())
        return;
    SetPlayRangeToName(clipName);
    // Looked up by the current name, not by clipName, because an unknown clipName has just been
    // replaced by the fallback.
    const PlayRange* range = GetPlayRange(currentPlayRangeName);
    if (!range)
        return;
    float duration = range->end - range->start;
    Engine::PlayableDirector* director = Director();
    // Read after the range was loaded, so it is the length of that range's timeline. It caps the
    // playing time: a range from 0 to 12 on a timeline of 8 seconds plays for 8, one from 2 to 5
    // for 3. Without a director the time is 0, and the routine goes straight from the start events
    // to its end.
    const float length = director ? static_cast<float>(director->duration()) : 0.0f;
    if (length <= duration)
        duration = length;
    _Play(range->start, duration);
}

void PDEventTrigger::PlayWithIndex(int i)
{
    // An index outside the list only logs an error, and the range that was current before is
    // played.
    SetPlayRangeToIndex(i);
    PlayWithName(currentPlayRangeName);
}

void PDEventTrigger::Play()
{
    PlayWithName(currentPlayRangeName);
}

void PDEventTrigger::Stop()
{
    if (!isActiveAndEnabled() || !isPlaying())
        return;
    // Playback ends before anyone is told, so a listener finds nothing playing and may start
    // another range. A listener may also destroy this component, hence the check before the
    // range's own event.
    _InternalStop();
    const Engine::Ref<PDEventTrigger> self(this);
    delegateOnPlayStop.Invoke(*this);
    if (!self)
        return;
    FireRangeEvent(&PlayRange::OnStopEvent);
}

void PDEventTrigger::CancelPlaying()
{
    if (!isActiveAndEnabled())
        return;
    // Unlike Stop, this needs nothing to be playing: the cancel event fires either way, and
    // delegateOnPlayStop does not.
    _InternalStop();
    FireRangeEvent(&PlayRange::OnCancelEvent);
}

void PDEventTrigger::SetPausePlaying(bool pause)
{
    if (!isActiveAndEnabled())
        return;
    // Set before the graph is checked, so a pause requested before the director runs is kept and
    // applied when the routine starts it. The event fires only when there is a graph to pause or
    // resume.
    isPausePlaying = pause;
    Engine::PlayableDirector* director = Director();
    if (!director || !director->IsGraphValid())
        return;
    director->SetRootSpeed(pause ? 0 : timeScale);
    FireRangeEvent(pause ? &PlayRange::OnPauseEvent : &PlayRange::OnResumeEvent);
}

void PDEventTrigger::PausePlaying()
{
    SetPausePlaying(true);
}

void PDEventTrigger::ResumePlaying()
{
    SetPausePlaying(false);
}

void PDEventTrigger::SetTimeLineTimeScale(float scale)
{
    Engine::PlayableDirector* director = Director();
    if (!isActiveAndEnabled() || !director || !director->IsGraphValid())
        return;
    // The wait multiplies its frame times by this same value, which keeps it in step with the
    // director: at scale 2 a range of 3 seconds ends after 1.5. Without a valid graph the old
    // scale stays.
    timeScale = scale;
    director->RebuildGraph();
    // Set after the rebuild because the speed belongs to the graph's root.
    director->SetRootSpeed(scale);
}

void PDEventTrigger::SetTimeLineTimeScale(GameObjectValue* gov)
{
    if (gov)
        SetTimeLineTimeScale(gov->floatVar);
}

void PDEventTrigger::SkipOver()
{
    // Only a request, which the waiting routine picks up on its next pass. The pause is lifted
    // below because a paused wait adds no time and would never reach the end.
    if (isPlaying())
        _skipover = true;
    isPausePlaying = false;
}

bool PDEventTrigger::isPlaying() const
{
    return IsWaiting();
}

// The playback code here does not touch the count, so whoever calls AddPlaying must also call
// RemovePlaying; until then KeyEventTrigger takes no presses.
void PDEventTrigger::AddPlaying() { PlayingCount::AddToRunning(); }

void PDEventTrigger::RemovePlaying() { PlayingCount::RemoveFromRunning(); }

void PDEventTrigger::ReplaceSignalTrack0(Engine::SignalReceiver* signalReceiver)
{
    Engine::PlayableDirector* director = Director();
    if (!signalReceiver || !director)
        return;
    const std::shared_ptr<const Engine::TimelineAsset> timeline = director->timeline();
    if (!timeline)
        return;
    // Binds each output track with exactly this name to the receiver's game object. The change
    // lives in the director only, and loading a range writes its saved bindings again, so call
    // this after the range is loaded.
    for (const Engine::TimelineTrack* track : timeline->OutputTracks())
        if (track->name == "ReplaceSignalTrack0")
            director->SetGenericBinding(*track, &signalReceiver->gameObject());
}

void PDEventTrigger::_Play(float startTime, float duration)
{
    if (!isActiveAndEnabled())
        return;
    if (Engine::PlayableDirector* director = Director())
        director->SetInitialTime(startTime);
    // The handle is kept so that _InternalStop can end the wait early.
    waitForTimelineToFinish = StartRoutine(coWaitForTimelineToFinish(startTime, duration));
}

// Ends the wait and the director without firing events; callers add those that fit. Clearing the
// pause flag lets the next range start running.
void PDEventTrigger::_InternalStop()
{
    if (waitForTimelineToFinish.IsRunning())
        StopRoutine(waitForTimelineToFinish);
    waitForTimelineToFinish.Reset();
    if (Engine::PlayableDirector* director = Director())
        director->Stop();
    isPausePlaying = false;
}

void PDEventTrigger::_LoadTimeline(const std::string& pr)
{
    // Choosing a range while one plays ends the old one silently, with neither its stop nor its
    // cancel event.
    if (isPlaying())
        _InternalStop();
    const PlayRange* range = GetPlayRange(pr);
    Engine::PlayableDirector* director = Director();
    if (!range || !range->asset || !director)
        return;
    director->SetTimeline(range->asset);
    director->SetWrapMode(range->directorWrapMode);
    for (const Engine::TimelineTrack* track : range->asset->OutputTracks())
    {
        // Matched by track identity, not by name, so tracks that share a name keep their own
        // bindings. A track without a saved entry is logged and its binding is not touched.
        auto saved = std::find_if(range->timelineTracks.begin(), range->timelineTracks.end(),
                                  [&](const TimelineTrack& t) { return t.track == track; });
        if (saved != range->timelineTracks.end())
            director->SetGenericBinding(*track, saved->binding.Get());
        else
            Engine::Log::Error(gameObject().name() + ": " + track->ToString() + " is not saved");
    }
    director->SetWrapMode(range->directorWrapMode);
    director->SetUpdateMode(range->directorUpdateMode);
    director->SetInitialTime(range->start);
}

Engine::Routine PDEventTrigger::coWaitForTimelineToFinish(float startTime, float duration)
{
    // The start events therefore come at the end of the frame, not inside the call that asked for
    // playing.
    co_await New_WaitForEndOfFrame();
    FireRangeEvent(&PlayRange::OnStartEvent);
    delegateOnPlayStart.Invoke(*this);
    // Fetched only after the start events, whose calls may have changed the object's components.
    Engine::PlayableDirector* director = Director();
    bool unscaled = false;
    if (director)
    {
        director->SetInitialTime(startTime);
        director->Play();
        // The timeline runs at the speed the wait counts with, also when a pause or a speed came before the start.
        if (director->IsGraphValid())
            director->SetRootSpeed(isPausePlaying ? 0 : timeScale);
        // The wait must use the same clock as the director, or a changed game time scale would
        // make the two drift apart.
        unscaled = director->updateMode == Engine::DirectorUpdateMode::UnscaledGameTime;
    }
    float elapsed = 0;
    // Time is added before each wait. With a duration of 1, frames of 0.25 seconds and scale 1,
    // the loop waits four frames; at scale 2 it waits two. While paused it keeps waiting without
    // adding anything.
    while (elapsed < duration)
    {
        if (_skipover)
        {
            _skipover = false;
            // Three seconds into a range of 10, elapsed jumps to 9.5, so the range ends about half
            // a second later at scale 1. The director's own time is not moved here.
            elapsed = duration - SkipRest;
        }
        if (!isPausePlaying)
        {
            const Engine::Time& clock = time();
            elapsed += static_cast<float>(unscaled ? clock.unscaledDeltaTime() : clock.deltaTime()) * timeScale;
        }
        co_await New_WaitForEndOfFrame();
    }
    // Looked up after the waits, during which the list or the current name may have changed. A
    // missing range counts as wrap mode None.
    const PlayRange* range = GetPlayRange(currentPlayRangeName);
    const Engine::DirectorWrapMode wrap = range ? range->directorWrapMode : Engine::DirectorWrapMode::None;
    if (wrap == Engine::DirectorWrapMode::Loop)
    {
        if ((director = Director()))
        {
            director->Stop();
            director->SetInitialTime(startTime);
        }
        // Each round is a new routine that replaces the stored handle. Stop is not called, so a
        // looping range fires its start events every round and no stop event in between.
        waitForTimelineToFinish = StartRoutine(coWaitForTimelineToFinish(startTime, duration));
        co_return;
    }
    // Worked out before Stop, because its listeners may change the list and leave the range
    // pointer dangling. A range from 2 to 5 comes to rest at 5 with Hold and at 2 otherwise.
    const float rest = wrap == Engine::DirectorWrapMode::Hold ? (range ? range->end : 0) : (range ? range->start : 0);
    const Engine::Ref<PDEventTrigger> self(this);
    Stop();
    // A stop call that started another range owns the director now.
    if (self && !IsWaiting())
        if ((director = Director()))
            director->SetTime(rest);
}

void PDEventTrigger::SavePlayRanges(Engine::PlayableDirector* playableDirector)
{
    if (!playableDirector)
        return;
    const std::shared_ptr<const Engine::TimelineAsset> timeline = playableDirector->timeline();
    if (!timeline)
        return;
    const Engine::AssetRef<Engine::TimelineAsset> asset{playableDirector->playableAsset.path, timeline};
    std::vector<PlayRange> made;
    auto make = [&](std::string name, double start, double end)
    {
        PlayRange range;
        range.playRangeName = std::move(name);
        range.asset = asset;
        range.directorWrapMode = playableDirector->wrapMode;
        range.directorUpdateMode = playableDirector->updateMode;
        range.start = static_cast<float>(start);
        range.end = static_cast<float>(end);
        made.push_back(std::move(range));
    };
    for (const Engine::RangeMarker& marker : timeline->RangeMarkers())
        make(marker.displayName, marker.start, marker.end);
    // A timeline without a range track becomes one range that bears the timeline's name and covers
    // its whole length.
    if (!timeline->HasRangeTrack())
        make(timeline->name, 0, timeline->duration());
    for (PlayRange& range : made)
    {
        // A range is known by timeline and name together, so existing ones keep their events and
        // modes. The list grows during this loop, so two markers with the same name add only one
        // range.
        const bool known =
            std::any_of(playRangeList.begin(), playRangeList.end(),
                        [&](const PlayRange& r)
                        { return r.asset.get() == timeline.get() && r.playRangeName == range.playRangeName; });
        if (!known)
            playRangeList.push_back(std::move(range));
    }
    // Fills in the tracks and bindings, which the new ranges do not have yet.
    UpdatePlayRange(playableDirector);
}

void PDEventTrigger::UpdatePlayRange(Engine::PlayableDirector* playableDirector)
{
    if (!playableDirector)
        return;
    const std::shared_ptr<const Engine::TimelineAsset> timeline = playableDirector->timeline();
    if (!timeline)
        return;
    const std::vector<Engine::RangeMarker> markers = timeline->RangeMarkers();
    for (PlayRange& range : playRangeList)
    {
        // Only ranges of this director's timeline are refreshed. Their tracks, start and end are
        // overwritten, including values set by hand; events and modes stay.
        if (range.asset.get() != timeline.get())
            continue;
        range.timelineTracks.clear();
        for (const Engine::TimelineTrack* track : timeline->OutputTracks())
            range.timelineTracks.push_back(
                {.trackName = track->name,
                 .instanceID = track->instanceID,
                 .track = Engine::TimelineTrackRef(timeline, track, range.asset.path),
                 .binding = Engine::Ref<Engine::Object>(playableDirector->GetGenericBinding(*track))});
        auto marker = std::find_if(markers.begin(), markers.end(),
                                   [&](const Engine::RangeMarker& m) { return m.displayName == range.playRangeName; });
        // A marker from 2 to 5 gives start 2 and end 5; without a marker of that name, a timeline
        // of 10 seconds gives 0 and 10.
        range.start = marker != markers.end() ? static_cast<float>(marker->start) : 0.0f;
        range.end =
            marker != markers.end() ? static_cast<float>(marker->end) : static_cast<float>(timeline->duration());
    }
}

std::vector<std::string> PDEventTrigger::GetAllPlayRangeNames(const Engine::TimelineAsset* timelineAsset)
{
    // The name SetPlayRangeToName falls back to comes first, and it is the only one when there is
    // no timeline.
    std::vector<std::string> names{"default"};
    if (timelineAsset)
        for (const Engine::RangeMarker& marker : timelineAsset->RangeMarkers())
            names.push_back(marker.displayName);
    return names;
}

void PDEventTrigger::OnValidate()
{
    // An empty list first gets one range with default fields, and the director's ranges follow it.
    // Without a director that one is all.
    if (playRangeList.empty())
        playRangeList.emplace_back();
    SavePlayRanges(Director());
}

void PDEventTrigger::OnEnable()
{
    // The director is enabled before playing is requested. With playOnAwake the current range
    // starts on every enabling, not just the first.
    if (Engine::PlayableDirector* director = Director())
        director->SetEnabled(true);
    if (playOnAwake)
        PlayWithName(currentPlayRangeName);
}

void PDEventTrigger::OnDisable()
{
    if (Engine::PlayableDirector* director = Director())
        director->SetEnabled(false);
}

} // namespace Oskelle
