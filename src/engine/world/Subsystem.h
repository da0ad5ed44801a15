#pragma once

#include "engine/world/ScriptCommand.h"

#include <vector>

namespace Engine
{

class Scene;
class World;
struct RunOptions;

/// A module the world drives at fixed points of its frame: physics, input, rendering, audio.
/// Added with World::AddSubsystem; called in the order they were added (teardown in reverse).
/// Every hook is optional.
class Subsystem
{
public:
    virtual ~Subsystem() = default;

    /// Once at the start of every frame, before any component runs: poll input and window events.
    virtual void OnFrameStart(World&) {}
    /// One physics step of `step` seconds (the fixed step), after the components' FixedUpdate.
    virtual void OnPhysicsStep(World&, double /*step*/) {}
    /// Right after each physics step: deliver the step's contact reports to components.
    virtual void OnContactReports(World&) {}
    /// The drawing step, after late updates.
    virtual void OnDraw(World&) {}
    /// At the very end of the frame, after deferred destruction and scene switches.
    virtual void OnFrameEnd(World&) {}
    /// A scene was switched in; its components were awoken and enabled.
    virtual void OnSceneLoaded(World&, Scene&) {}
    /// A scene is about to be unloaded; its objects still exist (they are destroyed right after).
    virtual void OnSceneUnloading(World&, Scene&) {}
    /// The game is quitting (after the components' OnApplicationQuit).
    virtual void OnQuit(World&) {}
    /// A run begins (headless or in a window), before its first scene loads: takes what the run's options ask
    /// of this subsystem (input: a recording to make or replay). False, logged, stops the run.
    virtual bool OnRunStart(World&, const RunOptions&) { return true; }
    /// The commands it adds to the scripts of headless runs; asked once a run, after the installation.
    virtual std::vector<ScriptCommand> ScriptCommands() const { return {}; }
};

} // namespace Engine
