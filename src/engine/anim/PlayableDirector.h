#pragma once

#include "engine/anim/DirectorPlayer.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class Animator;
class GameObject;

/// The timeline player of a scene, "PlayableDirector" in scene files: plays its timeline on the objects bound to
/// the timeline's output tracks, once a frame after the ordinary components' updates.
///
/// A track is bound to a scene object or a component (SetGenericBinding, or `bindings` in the scene file):
///  - activation tracks switch the bound object's own active flag;
///  - animation tracks write to the bound object and its children like an Animator does; while the graph
///    exists (from Play or Evaluate to Stop) an Animator component on that object is taken over, so that only
///    the timeline writes, and given back afterwards;
///  - audio tracks play through an AudioSource (the bound one, or the bound object's first);
///  - signal tracks deliver to SignalReceiver components (the bound one, or every one on the bound object).
/// Disabling the component pauses what plays and gives the Animators back; enabling it again goes on.
class PlayableDirector : public Component
{
public:
    /// A binding of one output track by the track's name, as scene files give them.
    struct TrackBinding
    {
        std::string track;
        /// The bound object; or `component` for a particular component.
        Ref<GameObject> object;
        Ref<Component> component;

        static void Bind(TypeBuilder<TrackBinding>& t);
    };

    /// By resource path ("Timelines/Intro", a "<path>.timeline.json").
    AssetRef<TimelineAsset> playableAsset;
    /// Applied to every timeline this component takes, to its tracks of those names that are not bound yet.
    std::vector<TrackBinding> bindings;
    /// Play each time the component becomes live (from where it was when it was only paused by disabling).
    bool playOnAwake = true;
    /// Seconds; where Play starts from after a Stop.
    double initialTime = 0;
    DirectorWrapMode wrapMode = DirectorWrapMode::Hold;
    DirectorUpdateMode updateMode = DirectorUpdateMode::GameTime;

    static void Bind(TypeBuilder<PlayableDirector>& t);

    PlayableDirector();
    ~PlayableDirector() override;

    /// The timeline player itself, brought up to this component's fields.
    DirectorPlayer& player();

    const std::shared_ptr<const TimelineAsset>& timeline();
    /// Stops what plays and takes another timeline; the scene file's bindings are applied to it.
    void SetTimeline(AssetRef<TimelineAsset> next);
    void SetTimeline(std::shared_ptr<const TimelineAsset> next);

    /// Binds an output track of the current timeline to a scene object or a component (see the class
    /// comment); null unbinds it. False, logged, when the track is not part of the timeline, takes no binding
    /// or the object cannot serve it. Bindings are kept per track, also across timeline changes.
    bool SetGenericBinding(const TimelineTrack& track, Object* binding);
    /// The same for the current timeline's first track of that name.
    bool SetGenericBinding(std::string_view trackName, Object* binding);
    /// What a track is bound to; null when unbound or destroyed.
    Object* GetGenericBinding(const TimelineTrack& track) const;

    void Play();
    void Pause();
    void Resume();
    void Stop();
    /// Sets every output from the current time (building the graph when there is none); no signals.
    void Evaluate();

    /// The timeline time in seconds (Component::time() is the world's clock).
    double time() const { return _director.time(); }
    void SetTime(double seconds);
    double duration() { return player().duration(); }
    void SetInitialTime(double seconds);
    void SetWrapMode(DirectorWrapMode mode);
    void SetUpdateMode(DirectorUpdateMode mode);
    PlayState state() const { return _director.state(); }

    bool IsGraphValid() const { return _director.IsGraphValid(); }
    /// Builds the graph anew (root speed back to 1), keeping time and play state.
    void RebuildGraph();
    double GetRootSpeed() const { return _director.GetRootSpeed(); }
    /// Only while the graph is valid.
    void SetRootSpeed(double speed);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Bound
    {
        std::shared_ptr<const TimelineAsset> asset; ///< keeps the track's address its own
        const TimelineTrack* track;
        Ref<Object> binding;
    };

    /// Brings the player up to the fields (which scene files and code may have changed).
    void Sync();
    void ApplySceneBindings();
    std::shared_ptr<TimelineBinding> MakeOutput(const TimelineTrack& track, Object& binding);
    GameObject* BoundObject(const TimelineTrack& track) const;
    /// Takes over the Animators of the animated objects while the graph exists; gives them back otherwise.
    void UpdateTakeOvers();
    void GiveBackAll();
    std::string Owner() const;

    DirectorPlayer _director;
    std::shared_ptr<const TimelineAsset> _applied;
    std::vector<Bound> _bound;
    std::vector<Ref<Animator>> _takenOver;
    bool _takeOversDirty = true;
    bool _sceneBindingsChecked = false;
    bool _resumeOnEnable = false;
};

} // namespace Engine
