/*
 * Plays a timeline from a scene component. The public fields hold the settings, Sync copies them
 * into the inner director, and Update advances that director by the frame's times. Binding a track
 * to an object makes an output that fits the track's type: an animation target, an audio source or
 * signal receivers. The bound objects are remembered, and UpdateTakeOvers derives from them which
 * Animators the director holds while its graph is valid. They are given back when the graph
 * becomes invalid and when the component is disabled or destroyed. Playback calls run Sync first,
 * so fields edited directly take effect there.
 */
#include "engine/anim/PlayableDirector.h"

#include "engine/anim/AnimationAssets.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ObjectAnimationTarget.h"
#include "engine/anim/SignalReceiver.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Priorities.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <unordered_set>

namespace Engine
{

ENGINE_REGISTER_TYPE(PlayableDirector);
ENGINE_REGISTER_TYPE_AS(PlayableDirector::TrackBinding, "PlayableDirector::TrackBinding");

namespace
{
/// How far into a sound an audio track may start it: a clip begun within a frame or so of its start plays
/// whole. Audio sources cannot start a sound partway, so one that would start later is left out.
constexpr double AudioStartTolerance = 0.1;

/// An audio track's output: the sounds of its clips played one at a time through an AudioSource.
class AudioSourceOutput final : public AudioTrackOutput
{
public:
    AudioSourceOutput(AudioSource& source, std::string owner) : _source(&source), _owner(std::move(owner)) {}

    void PlayClip(const TimelineClip& clip, double offset) override
    {
        // The source may have been destroyed since the track was bound; its clips are then
        // skipped.
        AudioSource* source = _source.Get();
        if (!source)
            return;
        auto sound = Assets::Load<AudioClip>(clip.audioClip);
        if (!sound)
            return;
        // An offset of 0.05 s still plays the sound from its start; one of 0.4 s leaves it out.
        if (offset > AudioStartTolerance)
        {
            // The insert succeeds only the first time, so each sound is reported once per output
            // however often it is skipped.
            if (_lateStarts.insert(clip.audioClip).second)
                Log::Warning("{}: the sound \"{}\" would start {:.2f} s in, but an audio source plays a sound from "
                             "its start only; it is left out when it starts late",
                             _owner, clip.audioClip, offset);
            return;
        }
        // Clip and volume are set before Play, so the sound starts with both in place.
        source->SetClip(AssetRef<AudioClip>{clip.audioClip, std::move(sound)});
        source->SetVolume(clip.volume);
        source->Play();
    }
    void StopClip() override
    {
        if (AudioSource* source = _source.Get())
            source->Stop();
    }

private:
    Ref<AudioSource> _source;
    std::string _owner;
    std::unordered_set<std::string> _lateStarts;
};

/// A signal track's output: one SignalReceiver component, or every one on an object.
class SignalOutput final : public SignalTrackOutput
{
public:
    // A null receiver means that signals go to every SignalReceiver found on the object.
    SignalOutput(GameObject& object, SignalReceiver* only, std::string owner)
        : _object(&object), _only(only), _owner(std::move(owner))
    {
    }

    void OnSignal(const TimelineSignal& signal, const TimelineTrack& track) override
    {
        // Asks whether one receiver was chosen, not whether it still lives. Once that receiver is
        // destroyed the signal is dropped, rather than sent to the others on the object.
        if (_only.IsSet())
        {
            if (SignalReceiver* receiver = _only.Get())
                receiver->OnSignal(signal, track);
            return;
        }
        GameObject* object = _object.Get();
        if (!object)
            return;
        // The list is fixed before the first call because a receiver may destroy others while it
        // handles the signal; those are then skipped by the null test below.
        std::vector<Ref<SignalReceiver>> receivers;
        for (SignalReceiver* r : object->GetComponents<SignalReceiver>())
            receivers.emplace_back(r);
        if (receivers.empty() && !_reported)
        {
            _reported = true;
            Log::Warning("{}: \"{}\" has no SignalReceiver for the signal \"{}\" of the track {}", _owner,
                         object->Path(), signal.name, track.ToString());
        }
        for (const Ref<SignalReceiver>& r : receivers)
            if (SignalReceiver* receiver = r.Get())
                receiver->OnSignal(signal, track);
    }

private:
    Ref<GameObject> _object;
    Ref<SignalReceiver> _only;
    std::string _owner;
    bool _reported = false;
};
} // namespace

void PlayableDirector::TrackBinding::Bind(TypeBuilder<TrackBinding>& t)
{
    t.Field("track", &TrackBinding::track)
        .Field("object", &TrackBinding::object)
        .Field("component", &TrackBinding::component);
}

void PlayableDirector::Bind(TypeBuilder<PlayableDirector>& t)
{
    RegisterAnimationAssetKinds();
    Registry::Enum<DirectorWrapMode>(
        "DirectorWrapMode",
        {{"Hold", DirectorWrapMode::Hold}, {"Loop", DirectorWrapMode::Loop}, {"None", DirectorWrapMode::None}});
    Registry::Enum<DirectorUpdateMode>("DirectorUpdateMode",
                                       {{"DSPClock", DirectorUpdateMode::DSPClock},
                                        {"GameTime", DirectorUpdateMode::GameTime},
                                        {"UnscaledGameTime", DirectorUpdateMode::UnscaledGameTime},
                                        {"Manual", DirectorUpdateMode::Manual}});
    // SetTimeline has two overloads; naming the parameter type registers the one that takes an
    // asset reference.
    t.Field("playableAsset", &PlayableDirector::playableAsset)
        .Field("bindings", &PlayableDirector::bindings)
        .Field("playOnAwake", &PlayableDirector::playOnAwake)
        .Field("initialTime", &PlayableDirector::initialTime)
        .Field("wrapMode", &PlayableDirector::wrapMode)
        .Field("updateMode", &PlayableDirector::updateMode)
        .Method("Play", &PlayableDirector::Play)
        .Method("Pause", &PlayableDirector::Pause)
        .Method("Resume", &PlayableDirector::Resume)
        .Method("Stop", &PlayableDirector::Stop)
        .Method("Evaluate", &PlayableDirector::Evaluate)
        .Method("RebuildGraph", &PlayableDirector::RebuildGraph)
        .Method<double>("SetTime", &PlayableDirector::SetTime)
        .Method<double>("SetInitialTime", &PlayableDirector::SetInitialTime)
        .Method<double>("SetRootSpeed", &PlayableDirector::SetRootSpeed)
        .Method<AssetRef<TimelineAsset>>("SetTimeline", &PlayableDirector::SetTimeline)
        .Priority(Priorities::PlayableDirector);
}

PlayableDirector::PlayableDirector() = default;

PlayableDirector::~PlayableDirector() = default;

// Built from the object's current path at each call. Outputs keep the text they were made with, so
// a later rename does not show in their messages.
std::string PlayableDirector::Owner() const
{
    return fmt::format("PlayableDirector on \"{}\"", gameObject().Path());
}

// The fields are applied before the player is handed out. An initial time, wrap mode or update
// mode set on it directly lasts only until the next Sync, which writes the fields again.
DirectorPlayer& PlayableDirector::player()
{
    Sync();
    return _director;
}

void PlayableDirector::Sync()
{
    _director.SetInitialTime(initialTime);
    _director.SetWrapMode(wrapMode);
    _director.SetUpdateMode(updateMode);
    // Compares the loaded asset, not its path, so the steps below run only when the timeline
    // really changes.
    if (playableAsset.asset == _applied)
        return;
    // Must be set before ApplySceneBindings, which reaches Sync again through SetGenericBinding;
    // the test above then ends that inner call. The director needs the new timeline first as well,
    // since SetGenericBinding accepts only tracks of the one it plays.
    _applied = playableAsset.asset;
    _director.SetTimeline(_applied);
    _takeOversDirty = true;
    ApplySceneBindings();
}

void PlayableDirector::ApplySceneBindings()
{
    if (!_applied)
        return;
    // Names missing from the scene's own timeline are mistakes in the file; later timelines may well lack them.
    bool report = !_sceneBindingsChecked;
    _sceneBindingsChecked = true;
    for (const TrackBinding& b : bindings)
    {
        const TimelineTrack* track = _applied->FindTrack(b.track);
        if (!track)
        {
            if (report)
                Log::Error("{}: the timeline \"{}\" has no track \"{}\" to bind", Owner(), _applied->name, b.track);
            continue;
        }
        // A component takes precedence when both are given.
        Object* target = b.component ? static_cast<Object*>(b.component.Get()) : b.object.Get();
        // A track that already has an output keeps it, so a binding made by code is not replaced
        // by the scene's.
        if (target && !_director.GetBinding(*track))
            SetGenericBinding(*track, target);
    }
}

const std::shared_ptr<const TimelineAsset>& PlayableDirector::timeline()
{
    Sync();
    return _director.timeline();
}

// Goes through the field, because Sync would otherwise put the old asset back. Setting the same
// asset again changes nothing in the director's timeline.
void PlayableDirector::SetTimeline(AssetRef<TimelineAsset> next)
{
    playableAsset = std::move(next);
    Sync();
    UpdateTakeOvers();
}

void PlayableDirector::SetTimeline(std::shared_ptr<const TimelineAsset> next)
{
    SetTimeline(AssetRef<TimelineAsset>{std::string(), std::move(next)});
}

// Returns null when the track cannot play on the given target. The binding must be a GameObject or
// a Component; a component stands for the object it sits on.
std::shared_ptr<TimelineBinding> PlayableDirector::MakeOutput(const TimelineTrack& track, Object& binding)
{
    auto* component = dynamic_cast<Component*>(&binding);
    auto* object = dynamic_cast<GameObject*>(&binding);
    GameObject& bound = object ? *object : component->gameObject();
    std::string owner = fmt::format("{}, track \"{}\"", Owner(), track.name);
    switch (track.type)
    {
    case TimelineTrackType::Animation:
    case TimelineTrackType::Activation:
        return std::make_shared<ObjectAnimationTarget>(Ref<GameObject>(bound), std::move(owner));
    case TimelineTrackType::Audio:
    {
        // A bound AudioSource is used itself; for any other binding the object is searched for
        // one.
        AudioSource* source = component ? dynamic_cast<AudioSource*>(component) : nullptr;
        if (!source)
            source = bound.GetComponent<AudioSource>();
        if (!source)
        {
            Log::Error("{}: the track {} plays through an AudioSource, and \"{}\" has none", Owner(), track.ToString(),
                       bound.Path());
            return nullptr;
        }
        return std::make_shared<AudioSourceOutput>(*source, std::move(owner));
    }
    case TimelineTrackType::Signal:
        // A component that is not a SignalReceiver casts to null, so the output then serves every
        // receiver on its object.
        return std::make_shared<SignalOutput>(bound, dynamic_cast<SignalReceiver*>(component), std::move(owner));
    case TimelineTrackType::Range:
        break;
    }
    return nullptr;
}

bool PlayableDirector::SetGenericBinding(const TimelineTrack& track, Object* binding)
{
    Sync();
    const TimelineAsset* current = _director.timeline().get();
    // Tracks are matched by address, so a track of the same name from another timeline is refused.
    bool owned = current && std::any_of(current->tracks.begin(), current->tracks.end(),
                                        [&](const TimelineTrack& t) { return &t == &track; });
    if (!owned)
    {
        Log::Error("{}: the track {} is not part of the timeline it plays", Owner(), track.ToString());
        return false;
    }
    if (!track.HasOutput())
    {
        Log::Error("{}: the track {} takes no binding", Owner(), track.ToString());
        return false;
    }
    std::shared_ptr<TimelineBinding> output;
    // A null binding skips MakeOutput and passes a null output on, which clears the track. If
    // MakeOutput fails, the earlier binding stays.
    if (binding && !(output = MakeOutput(track, *binding)))
        return false;
    if (!_director.SetBinding(track, std::move(output)))
        return false;
    // Recorded only after the director has accepted the output, so the list never runs ahead of
    // it.
    auto it = std::find_if(_bound.begin(), _bound.end(), [&](const Bound& b) { return b.track == &track; });
    if (it == _bound.end())
        _bound.push_back({_director.timeline(), &track, Ref<Object>(binding)});
    else
        it->binding = Ref<Object>(binding);
    // Removes the entry just stored for a null binding. Each track therefore has at most one
    // entry, and a cleared track has none.
    std::erase_if(_bound, [](const Bound& b) { return !b.binding.IsSet(); });
    // Only animation tracks decide which Animators are held.
    if (track.type == TimelineTrackType::Animation)
    {
        _takeOversDirty = true;
        UpdateTakeOvers();
    }
    return true;
}

bool PlayableDirector::SetGenericBinding(std::string_view trackName, Object* binding)
{
    const TimelineAsset* current = timeline().get();
    const TimelineTrack* track = current ? current->FindTrack(trackName) : nullptr;
    if (!track)
    {
        Log::Error("{}: the timeline \"{}\" has no track \"{}\" to bind", Owner(), current ? current->name : "",
                   trackName);
        return false;
    }
    return SetGenericBinding(*track, binding);
}

// Null both for a track without a binding and for one whose object has been destroyed. Does not
// call Sync, so it tells what was bound so far.
Object* PlayableDirector::GetGenericBinding(const TimelineTrack& track) const
{
    for (const Bound& b : _bound)
        if (b.track == &track)
            return b.binding.Get();
    return nullptr;
}

GameObject* PlayableDirector::BoundObject(const TimelineTrack& track) const
{
    Object* bound = GetGenericBinding(track);
    if (auto* object = dynamic_cast<GameObject*>(bound))
        return object;
    if (auto* component = dynamic_cast<Component*>(bound))
        return &component->gameObject();
    return nullptr;
}

// Brings the held Animators in line with the timeline. It runs after every update, so the dirty
// flag keeps the search for the times when tracks or bindings have changed.
void PlayableDirector::UpdateTakeOvers()
{
    // GiveBackAll also sets the dirty flag, so the list is built afresh once the graph is valid
    // again.
    if (!_director.IsGraphValid())
    {
        GiveBackAll();
        return;
    }
    if (!_takeOversDirty)
        return;
    _takeOversDirty = false;
    // Two tracks may name the same Animator, which then appears here twice.
    std::vector<Ref<Animator>> wanted;
    if (const TimelineAsset* current = _director.timeline().get())
        for (const TimelineTrack& track : current->tracks)
            if (track.type == TimelineTrackType::Animation && !track.muted)
                if (GameObject* object = BoundObject(track))
                    if (auto* animator = object->GetComponent<Animator>())
                        wanted.emplace_back(animator);
    // Compares old and new: with A and B held and B and C wanted, A is ended, B is left alone and
    // C is begun. Ending must come before the erase below, which drops the references.
    for (const Ref<Animator>& held : _takenOver)
        if (std::find(wanted.begin(), wanted.end(), held) == wanted.end())
            if (Animator* animator = held.Get())
                animator->EndTakeOver();
    std::erase_if(_takenOver, [&](const Ref<Animator>& held)
                  { return std::find(wanted.begin(), wanted.end(), held) == wanted.end(); });
    // Each success is added at once, so a second entry for the same Animator is not begun again.
    // One that refuses is not held.
    for (const Ref<Animator>& w : wanted)
        if (std::find(_takenOver.begin(), _takenOver.end(), w) == _takenOver.end() && w->BeginTakeOver())
            _takenOver.push_back(w);
}

void PlayableDirector::GiveBackAll()
{
    std::vector<Ref<Animator>> held;
    // The member list is emptied before any call, so a call that led back here would find nothing
    // to end twice.
    held.swap(_takenOver);
    for (const Ref<Animator>& r : held)
        if (Animator* animator = r.Get())
            animator->EndTakeOver();
    _takeOversDirty = true;
}

void PlayableDirector::Play()
{
    Sync();
    _director.Play();
    UpdateTakeOvers();
}

void PlayableDirector::Pause()
{
    Sync();
    // Take-overs are not updated here, so held Animators stay held at least until the next Update.
    _director.Pause();
}

void PlayableDirector::Resume()
{
    Sync();
    _director.Resume();
    UpdateTakeOvers();
}

void PlayableDirector::Stop()
{
    Sync();
    // Without this, a director stopped while its component is disabled would resume on the next
    // enable.
    _resumeOnEnable = false;
    _director.Stop();
    UpdateTakeOvers();
}

void PlayableDirector::Evaluate()
{
    Sync();
    _director.Evaluate();
    UpdateTakeOvers();
}

void PlayableDirector::SetTime(double seconds)
{
    // Comes first so that the time applies to the timeline now in the field, not to the one before
    // it.
    Sync();
    _director.SetTime(seconds);
}

void PlayableDirector::SetInitialTime(double seconds)
{
    // A negative time such as -2 becomes 0, and so does a NaN, because max keeps its first
    // argument when the comparison fails. Writing the field directly skips this limit.
    initialTime = std::max(0.0, seconds);
    Sync();
}

void PlayableDirector::SetWrapMode(DirectorWrapMode mode)
{
    // The mode is stored in the field because the next Sync would overwrite one set only on the
    // director.
    wrapMode = mode;
    Sync();
}

void PlayableDirector::SetUpdateMode(DirectorUpdateMode mode)
{
    updateMode = mode;
    Sync();
}

void PlayableDirector::RebuildGraph()
{
    Sync();
    _director.RebuildGraph();
    // A track may have been muted, or an object given an Animator, since the last search; neither
    // marks the list by itself.
    _takeOversDirty = true;
    UpdateTakeOvers();
}

void PlayableDirector::SetRootSpeed(double speed)
{
    Sync();
    _director.SetRootSpeed(speed);
}

void PlayableDirector::OnEnable()
{
    Sync();
    // Resuming goes before playOnAwake, so playback cut off by a disable continues instead of
    // being started by Play. playOnAwake counts at every enable, not just the first.
    if (_resumeOnEnable)
    {
        _resumeOnEnable = false;
        _director.Resume();
    }
    else if (playOnAwake && _director.state() != PlayState::Playing)
        _director.Play();
    UpdateTakeOvers();
}

void PlayableDirector::OnDisable()
{
    // Only a playing director is marked to resume; one that the caller had already paused is not.
    if (_director.state() == PlayState::Playing)
    {
        _director.Pause();
        _resumeOnEnable = true;
    }
    // The Animators are freed even if the graph is still valid; OnEnable takes them again.
    GiveBackAll();
}

void PlayableDirector::Update()
{
    Sync();
    const Time& clock = Component::time();
    // Both times are passed because the clock in use depends on the update mode that Sync has just
    // set.
    _director.Update(clock.deltaTime(), clock.unscaledDeltaTime());
    // Follows the update, so if that leaves the graph invalid the Animators are given back in the
    // same frame.
    UpdateTakeOvers();
}

void PlayableDirector::OnDestroy()
{
    // Does nothing more than set the dirty flag when OnDisable has already emptied the list.
    GiveBackAll();
}

} // namespace Engine
