#pragma once

#include "engine/input/Input.h"
#include "engine/world/Subsystem.h"

#include <cstdint>
#include <vector>

namespace Engine
{

/// Feeds the static Input at the start of every frame. With a window (the world's RenderSubsystem has one)
/// it first takes SDL's pending events: input events go to Input, focus changes to
/// World::SetApplicationFocus, going to and coming back from the background to World::SetApplicationPause,
/// size changes to Input's screen size, and closing the window or quitting to World::Quit. Headless it
/// only applies what was injected. Making one resets Input, so a new world starts without stale input.
///
/// Scripts of headless runs may hold and release keys, by KeyCodeFromName, as if pressed on a keyboard from
/// the next frame on: "key down <key>", "key up <key>". They touch the screen with one finger at screen
/// points (pixels from the lower-left corner) the same way: "touch <x> <y>" taps (down, and up a frame
/// later), "touch down|move|up <x> <y>" holds, slides and lifts it, and "drag <x1> <y1> <x2> <y2> [frames]"
/// puts it down at the first point, slides it in a straight line to the second over that many frames (10
/// when not given) and lifts it there on the frame after.
class InputSubsystem final : public Subsystem
{
public:
    /// The finger scripts touch with.
    static constexpr std::int64_t ScriptFinger = 1;

    InputSubsystem();

    void OnFrameStart(World& world) override;
    std::vector<ScriptCommand> ScriptCommands() const override;

    /// Injects `event` at the start of the frame `frames` frames from the next one (0: the next frame).
    void Schedule(int frames, const InputEvent& event);

private:
    struct Scheduled
    {
        int frames = 0;
        InputEvent event;
    };
    void PumpEvents(World& world);
    std::vector<Scheduled> _scheduled;
};

} // namespace Engine
