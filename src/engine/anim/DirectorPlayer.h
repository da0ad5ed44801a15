#pragma once

#include "engine/anim/AnimationPose.h"
#include "engine/anim/AnimationTarget.h"
#include "engine/anim/TimelineAsset.h"

#include <memory>
#include <optional>
#include <vector>

namespace Engine
{

/// Binding of an activation track: a scene object's own active flag.
class ActivationTarget : public virtual TimelineBinding
{
public:
    virtual bool IsActive() const = 0;
    virtual void SetActive(bool active) = 0;
};

/// Binding of an audio track: an audio player that plays one clip of the track at a time.
class AudioTrackOutput : public virtual TimelineBinding
{
public:
    /// Starts the clip's sound `offset` seconds in, at the clip's volume.
    virtual void PlayClip(const TimelineClip& clip, double offset) = 0;
    virtual void StopClip() = 0;
};

/// Binding of a signal track: gets each signal of the track once when the time passes it.
class SignalTrackOutput : public virtual TimelineBinding
{
public:
    virtual void OnSignal(const TimelineSignal& signal, const TimelineTrack& track) = 0;
};

enum class DirectorWrapMode
{
    Hold = 0, ///< stay playing at the end
    Loop = 1, ///< start over from 0
    None = 2  ///< stop at the end
};

enum class DirectorUpdateMode
{
    DSPClock = 0,         ///< the audio clock: real time (the unscaled delta)
    GameTime = 1,         ///< scaled time
    UnscaledGameTime = 2, ///< real time
    Manual = 3            ///< Update does nothing; set the time and Evaluate
};

enum class PlayState
{
    Paused,
    Playing
};

/// The timeline player: plays a TimelineAsset on the objects bound to its output tracks. Play builds the
/// graph (the evaluation state of every track, with its resolved binding); Stop destroys it. Evaluating at a
/// time sets every animation and activation track's output from that time alone, so the same times give the
/// same poses; signals and sounds go out only while time advances in Update. Main thread only.
class DirectorPlayer
{
public:
    DirectorPlayer() = default;
    ~DirectorPlayer();
    DirectorPlayer(const DirectorPlayer&) = delete;
    DirectorPlayer& operator=(const DirectorPlayer&) = delete;

    /// Stops what plays (Stop) and takes the new timeline; bindings are kept per track, so switching back to a
    /// timeline finds its tracks bound as before.
    void SetTimeline(std::shared_ptr<const TimelineAsset> timeline);
    const std::shared_ptr<const TimelineAsset>& timeline() const { return _timeline; }

    /// Binds a track of the current timeline; null unbinds it. The binding must implement the track type's
    /// interface (AnimationTarget, ActivationTarget, AudioTrackOutput, SignalReceiver); false (logged) when it
    /// does not, when the track takes no binding or is not part of the current timeline. Takes effect at once,
    /// also in a running graph.
    bool SetBinding(const TimelineTrack& track, std::shared_ptr<TimelineBinding> binding);
    std::shared_ptr<TimelineBinding> GetBinding(const TimelineTrack& track) const;

    /// Where Play starts after a Stop, in seconds.
    double initialTime() const { return _initialTime; }
    void SetInitialTime(double seconds) { _initialTime = std::max(0.0, seconds); }
    /// The current time in seconds. Setting it moves the playhead without evaluating or firing signals; a
    /// playing director continues from there, a paused one shows it on Evaluate. Clamped to [0, duration].
    double time() const { return _time; }
    void SetTime(double seconds);
    /// The timeline's length in seconds; 0 without a timeline.
    double duration() const { return _timeline ? _timeline->duration() : 0; }

    DirectorWrapMode wrapMode() const { return _wrapMode; }
    void SetWrapMode(DirectorWrapMode mode) { _wrapMode = mode; }
    DirectorUpdateMode updateMode() const { return _updateMode; }
    void SetUpdateMode(DirectorUpdateMode mode) { _updateMode = mode; }

    PlayState state() const { return _state; }
    /// A disabled director ignores Update (its state and time are kept).
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    /// Starts playing: from the initial time when stopped (building the graph and evaluating there), from the
    /// current time when paused. Nothing without a timeline or while playing.
    void Play();
    /// Holds the playhead; the graph stays and sounds stop.
    void Pause();
    void Resume();
    /// Ends playback: activation tracks apply their post-playback state, sounds stop, the graph is destroyed
    /// and the time goes back to the initial time. Animated properties keep their last values.
    void Stop();
    /// Builds the graph when there is none and sets every output from the current time; no signals.
    void Evaluate();
    /// Advances a playing director by its update mode's clock times the root speed and evaluates, firing the
    /// signals and starting the sounds that the step passes; at the end it holds, loops or stops by the wrap
    /// mode. `deltaTime` is scaled, `unscaledDeltaTime` real seconds.
    void Update(double deltaTime, double unscaledDeltaTime);

    bool IsGraphValid() const { return _graph.valid; }
    /// Builds the graph anew from the timeline and the bindings, keeping time and play state; the root speed
    /// goes back to 1. Nothing without a timeline.
    void RebuildGraph();
    /// The speed of the whole graph: 2 plays twice as fast, 0 holds. Only while the graph is valid.
    double GetRootSpeed() const { return _graph.rootSpeed; }
    void SetRootSpeed(double speed);

private:
    struct TrackState
    {
        const TimelineTrack* track = nullptr;
        std::shared_ptr<TimelineBinding> binding; ///< keeps the adapter alive while the graph uses it
        AnimationTarget* animation = nullptr;
        ActivationTarget* activation = nullptr;
        AudioTrackOutput* audio = nullptr;
        SignalTrackOutput* signals = nullptr;
        PropertyBindingTable table;
        std::vector<PropertyBindingTable::ClipMap> clipMaps;
        PropertyBindingTable::ClipMap curvesMap;
        std::optional<bool> activeBefore; ///< for ActivationPostPlayback::Revert
        int playingAudio = -1;            ///< index of the clip whose sound is on
        std::vector<char> emitted;        ///< per signal, for emitOnce
    };
    struct Graph
    {
        bool valid = false;
        double rootSpeed = 1;
        std::vector<TrackState> tracks;
    };
    struct Binding
    {
        std::shared_ptr<const TimelineAsset> asset; ///< keeps the track alive, so its address stays unique
        const TimelineTrack* track;
        std::shared_ptr<TimelineBinding> binding;
    };

    void Build();
    void Resolve(TrackState& t);
    void DestroyGraph();
    void Step(double delta);
    void EvaluateAt(double time);
    void EvaluateAnimation(TrackState& t, double time);
    void UpdateAudio(bool restart);
    void StopAudio();
    bool Owns(const TimelineTrack& track) const;

    std::shared_ptr<const TimelineAsset> _timeline;
    std::vector<Binding> _bindings;
    Graph _graph;
    AnimationPose _pose;
    double _initialTime = 0;
    double _time = 0;
    DirectorWrapMode _wrapMode = DirectorWrapMode::Hold;
    DirectorUpdateMode _updateMode = DirectorUpdateMode::GameTime;
    PlayState _state = PlayState::Paused;
    bool _enabled = true;
    bool _fresh = false; ///< playback just started: signals at the start time (and retroactive ones) fire
    unsigned _generation =
        0; ///< counts Play, Stop and timeline changes, so a signal callback that does one ends the step
};

} // namespace Engine
