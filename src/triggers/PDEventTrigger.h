#pragma once

#include "base/PausableBehaviour.h"
#include "engine/anim/DirectorPlayer.h"
#include "engine/anim/TimelineTrackRef.h"
#include "engine/core/Delegate.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class PlayableDirector;
class SignalReceiver;
} // namespace Engine

namespace Oskelle
{

class GameObjectValue;

/// The saved binding of one output track of a timeline, restored when a play range of that timeline is loaded.
struct TimelineTrack
{
    std::string trackName;
    /// The track's instance number when it was saved; for reading only, tracks are matched by `track`.
    std::int32_t instanceID = 0;
    /// The track itself ("<timeline path>#<track name>" in scene files).
    Engine::TimelineTrackRef track;
    /// What the track is bound to: a scene object or a component.
    Engine::Ref<Engine::Object> binding;

    static void Bind(Engine::TypeBuilder<TimelineTrack>& t);
};

/// Plays named ranges of the timelines of the PlayableDirector beside it: by name or index, with call lists and
/// code-side callbacks for the start, stop, cancellation, pause and resumption of a range, and with pause,
/// resume, speed and skip. Ranges are marked in a timeline by the clips of its range-marker tracks
/// ("PDRangeTrack"): a clip's display name names a range and its times are the range's.
///
/// A range's end is decided by this component's own clock, not by the director: it lasts its duration (capped at
/// the timeline's length) of timeline time, scaled by the time scale and without the time spent paused. It starts
/// at the end of the frame of the request at the earliest. While the component itself is paused its wait stands
/// still and the director goes on. A new play stops the old one silently; deactivating the object ends the wait
/// without any calls.
class PDEventTrigger : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<PDEventTrigger>
    {
    };
    using DelegateOnPlayStart = Engine::Delegate<PDEventTrigger&>;
    using DelegateOnPlayStop = Engine::Delegate<PDEventTrigger&>;

    /// One named range of a timeline, with its track bindings and call lists.
    struct PlayRange
    {
        std::string playRangeName = "default";
        /// The timeline that holds the range.
        Engine::AssetRef<Engine::TimelineAsset> asset;
        /// Track bindings restored when the range is loaded.
        std::vector<TimelineTrack> timelineTracks;
        /// Seconds in the timeline.
        float start = 0;
        float end = 60;
        /// What happens at the end of the range.
        Engine::DirectorWrapMode directorWrapMode = Engine::DirectorWrapMode::None;
        /// The clock that advances the director while the range plays.
        Engine::DirectorUpdateMode directorUpdateMode = Engine::DirectorUpdateMode::GameTime;
        TriggerEvent OnStartEvent, OnStopEvent, OnCancelEvent, OnResumeEvent, OnPauseEvent;

        static void Bind(Engine::TypeBuilder<PlayRange>& t);
    };

    /// The selected range.
    std::string currentPlayRangeName = "default";
    std::vector<PlayRange> playRangeList;
    /// Play the selected range whenever the component is enabled.
    bool playOnAwake = false;
    /// The range is paused.
    bool isPausePlaying = false;
    /// The wait for the end of the range; empty when nothing plays.
    Engine::RoutineRef waitForTimelineToFinish;
    /// Told when a range starts and when it stops (not when it is cancelled), after the call lists.
    DelegateOnPlayStart delegateOnPlayStart;
    DelegateOnPlayStop delegateOnPlayStop;

    static void Bind(Engine::TypeBuilder<PDEventTrigger>& t);

    /// Live: selects the range of that name, or "default" with the error "Try to set Play Range to name: <name>
    /// with is not existed!", and loads it into the director.
    void SetPlayRangeToName(const std::string& playRangeName);
    /// Live: SetPlayRangeToName with the name of range i; an index outside the list logs "Try to set Play Range
    /// to index: <i> with is not existed!" and selects nothing.
    void SetPlayRangeToIndex(int i);
    /// Live: selects and plays the range of that name.
    void PlayWithName(const std::string& clipName);
    void PlayWithIndex(int i);
    /// Plays the selected range.
    void Play();
    /// Live and playing: ends the range with its stop calls.
    void Stop();
    /// Live: ends the range with its cancel calls only (no stop calls, no code-side callback).
    void CancelPlaying();
    void PausePlaying();
    void ResumePlaying();
    /// Live while the director plays: the speed of the timeline and of the wait for its end.
    void SetTimeLineTimeScale(float timeScale);
    void SetTimeLineTimeScale(GameObjectValue* gov);
    /// Lets the playing range end about half a second of timeline time from now.
    void SkipOver();
    /// True from a play until the next play, stop or cancel (also after the object was deactivated meanwhile).
    bool isPlaying() const;
    /// The level's playing count up or down, for call lists.
    void AddPlaying();
    void RemovePlaying();
    /// Binds every output track named "ReplaceSignalTrack0" of the current timeline to the receiver's object.
    void ReplaceSignalTrack0(Engine::SignalReceiver* signalReceiver);

    /// The first range of that name, or null. Good until the list changes.
    PlayRange* GetPlayRange(std::string_view clipName);
    /// The speed factor of the timeline and of the wait for its end (1 until SetTimeLineTimeScale).
    float currentTimeScale() const { return timeScale; }

    // Authoring operations: they make the range list that play reads, from the director's timeline.

    /// A range for every range-marker clip of the director's timeline (or one for the whole timeline, named after
    /// it, when it has no range-marker track), added unless the list has a range of that timeline and name;
    /// existing ranges keep their settings. Then UpdatePlayRange.
    void SavePlayRanges(Engine::PlayableDirector* playableDirector);
    /// For every range of the director's timeline: the bindings of every output track as the director has them
    /// now, and the times of the range-marker clip of its name (else the whole timeline).
    void UpdatePlayRange(Engine::PlayableDirector* playableDirector);
    /// "default", then the display names of the clips of every range-marker track, in track and clip order.
    static std::vector<std::string> GetAllPlayRangeNames(const Engine::TimelineAsset* timelineAsset);
    /// Gives an empty list one new range named "default", then SavePlayRanges with the director beside it.
    void OnValidate();

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::PlayableDirector* Director() const;
    /// Fires a call list of the selected range, if there is one.
    void FireRangeEvent(TriggerEvent PlayRange::*event);
    /// Live: the pause flag; while the timeline plays, its speed (0 or the time scale) and the pause or resume calls.
    void SetPausePlaying(bool pause);
    void _Play(float startTime, float duration);
    void _InternalStop();
    void _LoadTimeline(const std::string& pr);
    Engine::Routine coWaitForTimelineToFinish(float startTime, float duration);
    bool IsWaiting() const { return waitForTimelineToFinish.IsSet(); }

    float timeScale = 1;
    bool _skipover = false;
};

} // namespace Oskelle
