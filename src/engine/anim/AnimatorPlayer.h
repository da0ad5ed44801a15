#pragma once

#include "engine/anim/AnimationPose.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Engine
{

/// The animation state-machine player of one animated object: plays an AnimatorController's layers, keeps its
/// parameters, moves between states by the transitions, fires the clips' events and writes the blended clip
/// values to an AnimationTarget once per Update. Main thread only.
///
/// Within one Update each layer first applies a pending Play, or enters its entry state on the first Update
/// after a controller was set; then its states advance by the step, firing the events they pass; then, when
/// not fading, the first transition whose exit time and conditions hold starts (any-state transitions first).
/// A transition without a duration leaves the old state and enters the new one at once; a cross-fade enters
/// the new state when it starts and leaves the old one when it ends. The pose is written next, and the reports
/// go out last, in the order they happened: a state update for every state that was already playing, state
/// exits and enters, animation events. A callback may set parameters, call Play or replace the controller;
/// those take effect from the next Update.
class AnimatorPlayer
{
public:
    using StateCallback = std::function<void(const AnimatorStateInfo& info, int layerIndex)>;
    using EventCallback =
        std::function<void(const AnimationEvent& event, const AnimatorStateInfo& info, int layerIndex)>;

    StateCallback delegateOnStateEnter;
    /// Once an Update for each state playing since before it (both states of a cross-fade).
    StateCallback delegateOnStateUpdate;
    StateCallback delegateOnStateExit;
    EventCallback delegateOnAnimationEvent;

    /// Plays `controller` from its entry states on the next Update, with its parameters at their defaults.
    /// None stops the player: it writes nothing until it gets a controller again.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return _controller; }

    /// Hands the animated object to someone else (a timeline): the controller is set aside and the player writes
    /// nothing. False, doing nothing, when there is no controller (also when already taken over).
    bool BeginTakeOver();
    /// Gives the object back: the controller set aside starts again from its entry states. False when none was
    /// set aside.
    bool EndTakeOver();
    bool IsTakenOver() const { return _setAside != nullptr; }

    /// A disabled player keeps its state and parameters but does not advance or write.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    /// Playback speed of every layer; 0 stands still (reports and writes go on), negative plays backwards.
    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    int layerCount() const { return static_cast<int>(_layers.size()); }
    /// 0 for an unknown layer. The base layer always plays at full weight whatever is set.
    float GetLayerWeight(int layer) const;
    /// Weight in [0, 1] of a layer laid over the ones below it; an unknown layer is reported.
    void SetLayerWeight(int layer, float weight);

    /// Parameters by name. An unknown name, a parameter of another type or a missing controller is reported as
    /// a warning; getters then return 0 or false and setters change nothing.
    bool HasParameter(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const; ///< flags and triggers
    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    /// Jumps to a state (by name or full path) of a layer at a normalized time on the next Update: the states
    /// being played are left (exit reports) and the new one entered. An unknown state or layer is reported.
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0);
    /// Starts the controller again from its entry states on the next Update and reads the target's values
    /// again; parameters are kept.
    void Rebind();

    /// Advances by `deltaTime` seconds (times the speed) and writes the pose to `target`. Does nothing while
    /// disabled, without a controller, or when called from one of its own callbacks.
    void Update(float deltaTime, AnimationTarget& target);

    /// The state a layer plays (the source while fading); none before the layer started or without a controller.
    std::optional<AnimatorStateInfo> GetCurrentStateInfo(int layer) const;
    /// The destination of the cross-fade a layer is in, or none.
    std::optional<AnimatorStateInfo> GetNextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

private:
    struct Playhead
    {
        int state = -1;
        double time = 0;    ///< seconds into the state, times its speed; not wrapped
        bool fresh = false; ///< entered and not advanced yet: events at its start time still fire
    };
    struct LayerState
    {
        Playhead current, next;
        double fadeElapsed = 0, fadeDuration = 0;
        float weight = 1;
        bool started = false;
        std::optional<Playhead> pending; ///< from Play
    };
    struct Notice
    {
        enum class Kind
        {
            Enter,
            Update,
            Exit,
            Event
        } kind;
        int layer;
        int state;
        float normalizedTime;
        const AnimationEvent* event;
    };

    void Reset();
    int Parameter(std::string_view name, AnimatorParameterType type, bool allowTrigger, const char* use) const;
    void StepLayer(const AnimatorController& c, int layer, float step);
    void Advance(const AnimatorState& state, int layer, Playhead& playhead, float step);
    void Report(Notice::Kind kind, int layer, const Playhead& playhead, const AnimatorState& state);
    float Speed(const AnimatorState& state) const;
    bool Holds(const AnimatorTransition& t, double prevNormalized, double normalized) const;
    void Start(const AnimatorController& c, int layer, const AnimatorTransition& t);
    void AddState(const AnimatorState& state, double time, float weight);
    void Sample(const AnimatorController& c, AnimationTarget& target);
    AnimatorStateInfo Info(const AnimatorController& c, int layer, int state, float normalizedTime) const;

    std::shared_ptr<const AnimatorController> _controller;
    std::shared_ptr<const AnimatorController> _setAside;
    std::vector<LayerState> _layers;
    std::vector<float> _values;                  ///< parameter values by index; flags and triggers as 0 or 1
    std::vector<std::optional<float>> _defaults; ///< by binding, read from the target on the first Update
    bool _defaultsRead = false;
    bool _enabled = true;
    bool _updating = false;
    float _speed = 1;
    AnimationPose _pose, _layerPose;
    std::vector<Notice> _notices;
};

} // namespace Engine
