#pragma once

#include "engine/world/Subsystem.h"

namespace Engine
{

/// Feeds the static Input at the start of every frame. With a window (the world's RenderSubsystem has one)
/// it first takes SDL's pending events: input events go to Input, focus changes to
/// World::SetApplicationFocus, going to and coming back from the background to World::SetApplicationPause,
/// size changes to Input's screen size, and closing the window or quitting to World::Quit. Headless it
/// only applies what was injected. Making one resets Input, so a new world starts without stale input.
///
/// Scripts of headless runs may hold and release keys, by KeyCodeFromName, as if pressed on a keyboard from
/// the next frame on: "key down <key>", "key up <key>".
class InputSubsystem final : public Subsystem
{
public:
    InputSubsystem();

    void OnFrameStart(World& world) override;
    std::vector<ScriptCommand> ScriptCommands() const override;

private:
    void PumpEvents(World& world);
};

} // namespace Engine
