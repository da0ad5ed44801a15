#pragma once

#include "engine/anim/AnimatorStateInfo.h"
#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"
#include "engine/world/Behaviour.h"

#include <functional>

namespace Oskelle
{

/// Base of most of the game's components: a pause flag of the component's own, waits that stand still while
/// it is set, delayed and next-frame calls built on those waits, object removal, and animation-state hooks.
///
/// Events go to level designers through call lists. Every class that reports events declares its own
/// call-list type, taking that class as the firing object, and holds call lists as fields or lists of them:
///
///     class Lever : public PausableBehaviour
///     {
///     public:
///         struct TriggerEvent : Engine::CallList<Lever> {};
///         TriggerEvent OnPulled;                 // one list
///         std::vector<TriggerEvent> presetList;  // one list per entry
///         void Pull() { OnPulled.Invoke(this); } // calls every entry now, in order
///     };
///
/// Firing a list that was never set up (a component made by code) or is empty calls nothing. A list may
/// start, stop or fire anything, the firing component and the list itself included, so code after Invoke
/// must read the component's state afresh.
class PausableBehaviour : public Engine::Behaviour
{
public:
    /// While true, every wait below started by this component stands still and the time does not count.
    /// Set in the level editor or through Pause and Resume from call lists.
    bool paused = false;

    static void Bind(Engine::TypeBuilder<PausableBehaviour>& t);

    void Pause();
    void Resume();

    /// Starts the pause wait and returns it running, for a routine to co_await: it ends at the end of the
    /// frame at the earliest, and never while the component is paused.
    Engine::RoutineRef New_WaitForEndOfFrame();
    /// A wait of `time` seconds of scaled time that does not count the frames spent paused; not started,
    /// for a routine to co_await. 0 or less ends at once. Stands still while the global time scale is 0.
    Engine::Routine New_WaitForSeconds(float time);
    /// As New_WaitForSeconds in real seconds, so it goes on while the global time scale is 0.
    Engine::Routine New_WaitForSecondsUnScaledTime(float time);

    /// Calls `func` once after `duration` seconds of scaled (unscaled) time, not counting paused frames;
    /// at once for 0 or less. Dropped, never called, when the object is deactivated or destroyed first
    /// (also when Destroy was called in the frame the call falls due).
    void DelayActionCall(float duration, std::function<void()> func);
    void DelayActionCallUnScaledTime(float duration, std::function<void()> func);
    /// Calls `func` once at the end of this frame at the earliest, and not while the component is paused.
    void NextFrameActionCall(std::function<void()> func);

    /// Destroys every direct child of `go` with its subtree (at the end of the frame).
    static void RemoveAllChildren(Engine::GameObject* go);
    /// Destroys `obj` (at the end of the frame); nothing for none.
    void DestoryGameObject(Engine::GameObject* obj);

    /// An animation state of the animation player on this component's object was entered.
    virtual void OnStateEnter(Engine::AnimatorPlayer& animator, const Engine::AnimatorStateInfo& stateInfo,
                              int layerIndex);
    /// Declared beside the other two; the animation layer does not forward state updates.
    virtual void OnStateUpdate(Engine::AnimatorPlayer& animator, const Engine::AnimatorStateInfo& stateInfo,
                               int layerIndex);
    /// An animation state was left.
    virtual void OnStateExit(Engine::AnimatorPlayer& animator, const Engine::AnimatorStateInfo& stateInfo,
                             int layerIndex);

protected:
    /// Seconds waits and timed loops compare elapsed time with this tolerance, like the engine's own timed
    /// waits, so that rounding never costs an extra frame: 0.1f is a little above 0.1, and five frames of
    /// 0.02 s must reach it.
    static constexpr double timeTolerance = 1e-6;

    /// The pause wait, not started, for a routine of a derived class to co_await: one physics step at a time
    /// while paused, then the end of the current frame. Routines that wait frame after frame write it out
    /// inline instead, which needs no routine of its own.
    Engine::Routine coPauseRoutine();

private:
    Engine::Routine coWaitSeconds(double seconds, bool unscaled);
    Engine::Routine coDelayCall(float duration, std::function<void()> func);
    Engine::Routine coDelayCallUnScaledTime(float duration, std::function<void()> func);
    Engine::Routine coNextFrameCall(std::function<void()> func);
    void CallUnlessDestroyed(const std::function<void()>& func) const;
};

} // namespace Oskelle
