#pragma once

#include "actions/IntervalAction.h"
#include "base/PausableBehaviour.h"
#include "engine/core/Delegate.h"
#include "engine/reflect/CallList.h"

#include <cstdint>
#include <vector>

namespace Engine
{
class ColorDisplay;
}

namespace Oskelle
{

/// Runs a list of timed actions on scene objects, one entry after the other: moves, scales, turns, fades, tints,
/// jumps, delays, timelines, call lists, loops, transform matching and interpolation between two snapshots of a
/// PropertiesSaver (docs/actions.md).
///
/// Every running entry is one routine on this component, and every start of a run stops the component's
/// routines first, so two entries never run together. Values change linearly in time, t = elapsed / duration:
/// the start value is applied within the call that starts an entry, then one frame step at each end of a frame
/// (standing still while the component is paused, adding nothing while the time scale is 0), and the end value
/// exactly in the step in which the elapsed time reaches the duration. Stopping a run leaves every object where
/// the last step put it.
///
/// An entry whose target, reference transform, timeline player or saver is missing logs an error and the run
/// stays on it, as on a reserved entry (TintBy, Blink, PathBy): nothing after it runs and no stop calls fire
/// until the next run, stop or disabling.
class GameObjectAction : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<GameObjectAction>
    {
    };
    using DelegateOnActionBegan = Engine::Delegate<GameObjectAction*>;
    using DelegateOnActionStop = Engine::Delegate<GameObjectAction*>;

    /// Where automatic runs begin, and where the cursor goes back to after a run ends.
    int actionId = 0;
    /// Run from `actionId` on the first frame update after each enabling at which the component is not paused.
    bool playOnAwake = false;
    /// Stored with the component; not read.
    bool play = false;
    /// Fired with this component when a run begins.
    TriggerEvent OnActionBegan;
    /// Fired with this component when a run ends or is stopped with StopAction.
    TriggerEvent OnActionStop;
    std::vector<IntervalAction> actionList;
    /// Told after OnActionBegan.
    DelegateOnActionBegan delegateOnActionBegan;
    /// Told after OnActionStop.
    DelegateOnActionStop delegateOnActionStop;

    static void Bind(Engine::TypeBuilder<GameObjectAction>& t);

    /// Runs the entries from `i` to the last. Stops what runs first (where it stands, without calls); an index
    /// outside the list then runs and fires nothing, and becomes the cursor. Nothing while not live.
    void RunAction(int i);
    /// Runs on from the cursor: the entry a stopped run stood on, or `actionId`.
    void RunAction();
    /// Runs entry `i` alone. The stop calls fire right after it started, and again when it ends.
    void RunAndStop(int i);
    /// Ends the run where it stands and fires the stop calls; the cursor stays. Nothing while not live.
    void StopAction();
    /// Ends the run where it stands, without any calls; the cursor stays. Nothing while not live.
    void InteruptAction();
    /// Logs an error for every call of OnActionBegan whose target is missing or whose operation is a
    /// placeholder ("No Function", "None"). Changes nothing.
    void CheckEventTrigger();
    /// Takes a colour and does nothing.
    void ApplyToChildren(Engine::Color c);

    /// The entry that runs now, or where a stopped run stood.
    int currentActionId() const { return _currentActionId; }
    /// The last entry of the current run.
    int stopId() const { return _stopId; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    /// RunAction(i), or with `alone` RunAndStop(i).
    void Run(int i, bool alone);
    /// Starts the entry at the cursor (its first step runs now); entries that end at once hand on to the next.
    void StartEntry(std::uint32_t run);
    /// An entry's routine ended: the next entry starts, or the run ends with the stop calls.
    void EntryEnded(std::uint32_t run);
    /// Ends what runs without any calls: the loop counters go back to 0 and every routine of the component stops.
    void EndRun();
    void ResetLoopCounters();
    void FireStop();
    /// Whether run `run` still goes on after calls out (a call may have stopped it, started another run,
    /// disabled or destroyed the component).
    static bool Goes(const Engine::Ref<GameObjectAction>& self, std::uint32_t run);
    IntervalAction* EntryAt(int index);
    /// Fires one of an entry's call lists with the entry; false when the run did not survive it.
    bool FireEntry(std::uint32_t run, int index, IntervalAction::TriggerEvent IntervalAction::*list);
    /// The end of an entry's routine: the next entry, or, when what it acted on went away (`broken`), the error
    /// that entry `index` has no `what`, and the run stays there.
    void Ended(std::uint32_t run, int index, bool broken, const char* what = "target");
    /// Logs that entry `index` lacks what its kind needs.
    void ReportMissing(int index, const char* what) const;
    /// `action`'s duration, drawn at random first when its flag is set (and written back).
    static float Duration(IntervalAction& action);

    // One routine per kind of entry; each ends with EntryEnded unless the run stopped or it failed. StartEntry
    // starts them once it has made sure that the kinds that need a target have one.
    Engine::Routine coMoveTo(std::uint32_t run, int index);
    Engine::Routine coMoveBy(std::uint32_t run, int index);
    Engine::Routine coDelay(std::uint32_t run, int index);
    Engine::Routine coScale(std::uint32_t run, int index);
    Engine::Routine coRotate(std::uint32_t run, int index);
    Engine::Routine coColor(std::uint32_t run, int index);
    Engine::Routine coTrigger(std::uint32_t run, int index);
    Engine::Routine coTimeLine(std::uint32_t run, int index);
    Engine::Routine coJump(std::uint32_t run, int index);
    Engine::Routine coLoop(std::uint32_t run, int index);
    Engine::Routine coPathTo(std::uint32_t run, int index);
    Engine::Routine coTransformTo(std::uint32_t run, int index);
    Engine::Routine coLerpTo(std::uint32_t run, int index);

    /// The common frame loop: step(t) with t = elapsed / duration clamped to [0, 1], from the calling step on
    /// and then once a pause wait, until the elapsed scaled time reaches `duration`; then step(1) when
    /// `finalStep`. A step that gives false (what it writes is gone) ends the loop with `broken` set.
    template <typename Step> Engine::Routine coFrameLoop(double duration, bool finalStep, Step step, bool& broken);
    /// Tweens a value from `start` to `end` through `write`, which gives false once its object is gone; the end
    /// value is written exactly.
    template <typename V, typename Write>
    Engine::Routine coTween(V start, V end, double duration, Write write, bool& broken);

    /// How an entry of each kind starts: its routine (none for None and the reserved kinds) and whether it
    /// needs a target.
    struct Kind
    {
        Engine::Routine (GameObjectAction::*routine)(std::uint32_t run, int index);
        bool needsTarget;
    };
    static const Kind kinds[];

    int _currentActionId = 0;
    int _stopId = -1;
    bool _enableOnce = false;
    /// Changes whenever a run starts or is ended from outside, so that a routine whose calls out ended its run
    /// stops there.
    std::uint32_t _run = 0;
};

} // namespace Oskelle
