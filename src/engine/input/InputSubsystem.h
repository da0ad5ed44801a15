#pragma once

#include "engine/input/Input.h"
#include "engine/input/InputRecording.h"
#include "engine/world/Subsystem.h"

#include <cstdint>
#include <filesystem>
#include <optional>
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
/// when not given) and lifts it there on the frame after. The mouse: "mouse move <x> <y>" moves it, "mouse
/// down|up <x> <y>" moves it there and presses or lifts its primary button, "mouse click <x> <y>" presses and
/// lifts it a frame later.
///
/// A run may record its input (every event that reaches Input, with its frame) and replay a recording: a
/// replayed run gets at each frame exactly the events recorded for it, and the devices and scripts give none,
/// so with the same fixed frame delta it plays, logs and draws as the recorded run did.
class InputSubsystem final : public Subsystem
{
public:
    /// Frames between two writes of a recording at least (a second at 60 frames a second).
    static constexpr long long RecordSaveFrames = 60;
    /// The finger scripts touch with.
    static constexpr std::int64_t ScriptFinger = 1;

    InputSubsystem();

    void OnFrameStart(World& world) override;
    void OnFrameEnd(World& world) override;
    void OnQuit(World& world) override;
    /// Starts the recording or the replay that the run's options name.
    bool OnRunStart(World& world, const RunOptions& options) override;
    std::vector<ScriptCommand> ScriptCommands() const override;

    /// Injects `event` at the start of the frame `frames` frames from the next one (0: the next frame).
    void Schedule(int frames, const InputEvent& event);

    /// From the next frame on keeps every input event; `file` is replaced (atomically) at the end of a frame
    /// when events came since it was last written, at most every RecordSaveFrames frames, and when the game quits.
    void Record(std::filesystem::path file);
    /// From the next frame on, the input is the recording's alone.
    void Replay(InputRecording recording);
    const InputRecording& recording() const { return _recording; }

private:
    struct Scheduled
    {
        int frames = 0;
        InputEvent event;
    };
    void PumpEvents(World& world);
    void SaveRecording(long long frame);
    std::vector<Scheduled> _scheduled;
    InputRecording _recording;
    std::optional<std::filesystem::path> _recordFile;
    bool _recordChanged = false;
    long long _recordSavedFrame = 0;
    std::optional<InputRecording> _replay;
    std::size_t _replayNext = 0;
};

} // namespace Engine
