/*
 * Gathers the input of each frame and hands it to the static Input in a fixed order. At the
 * frame's start, window events are pumped, script events that have come due are queued, a running
 * replay swaps that queue for its own entries, a running recording copies what is left, and then
 * Input::Update is called. Script commands do not touch the frame directly: their run functions
 * put events into the schedule, or inject a key, for a later frame start to take up. The recording
 * goes to disk at frame ends and on quitting.
 */
#include "engine/input/InputSubsystem.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Window.h"
#include "engine/world/HeadlessRunner.h"
#include "engine/world/World.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace Engine
{

InputSubsystem::InputSubsystem()
{
    Input::Reset();
}

void InputSubsystem::OnFrameStart(World& world)
{
    PumpEvents(world);
    // Events due this frame go in in the order they were scheduled; the others wait one frame less.
    std::vector<Scheduled> later;
    // The count is tested before it is lowered: 0 is queued now, while 1 is kept as 0 and queued
    // at the next frame's start. A negative count acts like 0.
    for (Scheduled& s : _scheduled)
        if (s.frames-- <= 0)
            Input::Queue(s.event);
        else
            later.push_back(s);
    _scheduled = std::move(later);
    const long long frame = world.time().frameCount();
    if (_replay)
    {
        // Comes after the pump and the schedule, so their events are used up and discarded rather
        // than left to appear later. Quit, focus and pause were already handled in PumpEvents and
        // still work during a replay.
        Input::DropQueued();
        // The cursor only moves forward, so entries must be in ascending frame order. With entries
        // at frames 3, 3 and 5, frame 3 queues two and stops at the third. Testing with <= lets an
        // entry whose frame has already passed go in late instead of blocking those behind it.
        for (; _replayNext < _replay->entries.size() && _replay->entries[_replayNext].frame <= frame; ++_replayNext)
            Input::Queue(_replay->entries[_replayNext].event);
    }
    // Reads the queue after a replay has filled it, so recording during a replay stores the
    // replayed events.
    if (_recordFile)
        for (const InputEvent& e : Input::Queued())
        {
            _recording.entries.push_back({frame, e});
            _recordChanged = true;
        }
    Input::Update(float(world.time().unscaledDeltaTime()));
}

void InputSubsystem::OnFrameEnd(World& world)
{
    // A mouse moved in a window adds events every frame, so the file is rewritten at most once a second.
    const long long frame = world.time().frameCount();
    // After a save at frame 120, an event at frame 130 sets the flag, which stays set until frame
    // 180 allows the next write.
    if (_recordFile && _recordChanged && frame - _recordSavedFrame >= RecordSaveFrames)
        SaveRecording(frame);
}

void InputSubsystem::OnQuit(World& world)
{
    // Skips the frame limit, so events that came since the last periodic write reach the file too.
    if (_recordFile)
        SaveRecording(world.time().frameCount());
}

void InputSubsystem::SaveRecording(long long frame)
{
    // The entries are kept after the write, so each save covers the recording from its start.
    // Callers must check _recordFile first, as it is dereferenced here.
    _recording.Save(*_recordFile);
    _recordChanged = false;
    _recordSavedFrame = frame;
}

bool InputSubsystem::OnRunStart(World&, const RunOptions& options)
{
    if (!options.replayFile.empty())
    {
        auto recording = InputRecording::Load(options.replayFile);
        // Leaves before the recording part below, so a replay that fails to load does not start a
        // recording.
        if (!recording)
            return false;
        Log::Info("Replaying {} input events from {}", recording->entries.size(), options.replayFile.string());
        Replay(std::move(*recording));
    }
    if (!options.recordFile.empty())
    {
        Log::Info("Recording the input into {}", options.recordFile.string());
        Record(options.recordFile);
    }
    return true;
}

void InputSubsystem::Record(std::filesystem::path file)
{
    _recordFile = std::move(file);
    _recording.entries.clear();
    _recordChanged = true; // even a run without input leaves a (empty) recording
    // Makes the first frame end pass the limit: at frame 0 the difference is 0 + 60, which is
    // enough.
    _recordSavedFrame = -RecordSaveFrames;
}

void InputSubsystem::Replay(InputRecording recording)
{
    // The replay stays set after its last entry, so from then on the queue is still emptied each
    // frame and the run gets no input.
    _replay = std::move(recording);
    _replayNext = 0;
}

void InputSubsystem::Schedule(int frames, const InputEvent& event) { _scheduled.push_back({frames, event}); }

namespace
{
// The whole word must be a finite number: "12.5" and "-3" pass, while "12px", an empty word, "inf"
// and "nan" give nullopt. from_chars ignores the locale, so the decimal separator is always a
// point.
std::optional<float> Coordinate(const std::string& word)
{
    float value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// Whether words[first], words[first + 1], ... are `count` numbers.
bool Numbers(const std::vector<std::string>& words, std::size_t first, std::size_t count)
{
    // Missing words fail the bounds test before they are read. Extra words are not noticed here,
    // so each check compares words.size() itself.
    for (std::size_t i = first; i < first + count; ++i)
        if (i >= words.size() || !Coordinate(words[i]))
            return false;
    return true;
}

InputEvent TouchEvent(InputEvent::Type type, float x, float y)
{
    InputEvent e;
    e.type = type;
    e.touchId = InputSubsystem::ScriptFinger;
    e.position = Vector2{x, y};
    return e;
}
} // namespace

// Each run function dereferences parsed words without testing them, so it relies on its check
// having accepted the same words. Change the two together.
std::vector<ScriptCommand> InputSubsystem::ScriptCommands() const
{
    ScriptCommand keys{.name = "key",
                       .check = [](const std::vector<std::string>& words) -> std::optional<std::string>
                       {
                           if (words.size() != 3 || (words[1] != "down" && words[1] != "up"))
                               return "expected \"key down <key>\" or \"key up <key>\"";
                           auto key = KeyCodeFromName(words[2]);
                           // Both tests are needed, because the word "none" is a known name that
                           // yields KeyCode::None.
                           if (!key || *key == KeyCode::None)
                               return "\"" + words[2] + "\" is not a key";
                           return std::nullopt;
                       },
                       .run = [](World&, const std::vector<std::string>& words)
                       { Input::InjectKey(*KeyCodeFromName(words[2]), words[1] == "down"); }};
    ScriptCommand touch{
        .name = "touch",
        .check = [](const std::vector<std::string>& words) -> std::optional<std::string>
        {
            const bool phase = words.size() == 4 && (words[1] == "down" || words[1] == "move" || words[1] == "up");
            if ((words.size() == 3 && Numbers(words, 1, 2)) || (phase && Numbers(words, 2, 2)))
                return std::nullopt;
            return "expected \"touch <x> <y>\" or \"touch down|move|up <x> <y>\" with screen pixels";
        },
        .run = [](World& world, const std::vector<std::string>& words)
        {
            auto* input = world.GetSubsystem<InputSubsystem>();
            if (!input)
                return;
            // The coordinates start at word 1 in "touch 100 200" and at word 2 in "touch move 100
            // 200".
            const std::size_t at = words.size() == 3 ? 1 : 2;
            const float x = *Coordinate(words[at]), y = *Coordinate(words[at + 1]);
            using T = InputEvent::Type;
            if (words.size() == 3)
            {
                input->Schedule(0, TouchEvent(T::TouchDown, x, y));
                input->Schedule(1, TouchEvent(T::TouchUp, x, y));
                return;
            }
            const T type = words[1] == "down" ? T::TouchDown : words[1] == "move" ? T::TouchMove : T::TouchUp;
            input->Schedule(0, TouchEvent(type, x, y));
        }};
    ScriptCommand drag{
        .name = "drag",
        .check = [](const std::vector<std::string>& words) -> std::optional<std::string>
        {
            // Refuses 0, negative and fractional counts. The run function divides by this number,
            // so it must be at least 1.
            const bool frames = words.size() == 6 && Coordinate(words[5]) && *Coordinate(words[5]) >= 1 &&
                                *Coordinate(words[5]) == std::floor(*Coordinate(words[5]));
            if ((words.size() == 5 || frames) && Numbers(words, 1, 4))
                return std::nullopt;
            return "expected \"drag <x1> <y1> <x2> <y2> [frames]\" with screen pixels and a whole number of frames";
        },
        .run = [](World& world, const std::vector<std::string>& words)
        {
            auto* input = world.GetSubsystem<InputSubsystem>();
            if (!input)
                return;
            const float x1 = *Coordinate(words[1]), y1 = *Coordinate(words[2]);
            const float x2 = *Coordinate(words[3]), y2 = *Coordinate(words[4]);
            const int frames = words.size() == 6 ? static_cast<int>(*Coordinate(words[5])) : 10;
            using T = InputEvent::Type;
            input->Schedule(0, TouchEvent(T::TouchDown, x1, y1));
            for (int i = 1; i <= frames; ++i)
            {
                // "drag 0 0 100 0 4" presses at x 0, moves to 25, 50, 75 and 100 in the next four
                // frames, and lifts in the fifth.
                const float t = static_cast<float>(i) / static_cast<float>(frames);
                input->Schedule(i, TouchEvent(T::TouchMove, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t));
            }
            input->Schedule(frames + 1, TouchEvent(T::TouchUp, x2, y2));
        }};
    ScriptCommand mouse{
        .name = "mouse",
        .check = [](const std::vector<std::string>& words) -> std::optional<std::string>
        {
            const bool kind = words.size() == 4 && (words[1] == "move" || words[1] == "down" || words[1] == "up" ||
                                                    words[1] == "click");
            if (kind && Numbers(words, 2, 2))
                return std::nullopt;
            return "expected \"mouse move|down|up|click <x> <y>\" with screen pixels";
        },
        .run = [](World& world, const std::vector<std::string>& words)
        {
            auto* input = world.GetSubsystem<InputSubsystem>();
            if (!input)
                return;
            using T = InputEvent::Type;
            InputEvent e;
            e.position = Vector2{*Coordinate(words[2]), *Coordinate(words[3])};
            if (words[1] == "move")
            {
                e.type = T::MouseMove;
                input->Schedule(0, e);
                return;
            }
            // The primary button; pressing or lifting it also moves the mouse there.
            e.type = words[1] == "up" ? T::MouseButtonUp : T::MouseButtonDown;
            input->Schedule(0, e);
            if (words[1] == "click")
            {
                // Schedule stored a copy of the press, so the same event can be turned into the
                // lift, keeping its position.
                e.type = T::MouseButtonUp;
                input->Schedule(1, e);
            }
        }};
    return {std::move(keys), std::move(touch), std::move(drag), std::move(mouse)};
}

void InputSubsystem::PumpEvents(World& world)
{
    auto* render = world.GetSubsystem<RenderSubsystem>();
    Window* window = render ? render->window() : nullptr;
    // Without a window SDL's queue is not polled at all.
    if (!window)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
        Input::HandleEvent(e);
        switch (e.type)
        {
        case SDL_QUIT:
            // The loop goes on after a quit, so the events still pending are drained in this frame
            // as well.
            world.Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            world.SetApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            world.SetApplicationPause(false);
            break;
        case SDL_WINDOWEVENT:
            // SDL reports the events of all its windows in one queue; those of other windows must
            // not change this world's focus or close it.
            if (e.window.windowID != SDL_GetWindowID(window->Native()))
                break;
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                world.SetApplicationFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                world.SetApplicationFocus(false);
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL sends this event for size changes made by the program as well as by the
                // user.
                render->UpdateInputScreen();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                world.Quit();
                break;
            default:
                break;
            }
            break;
        default:
            break;
        }
    }
}

} // namespace Engine
