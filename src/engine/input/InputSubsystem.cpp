#include "engine/input/InputSubsystem.h"

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Window.h"
#include "engine/world/World.h"

#include <SDL.h>

namespace Engine
{

InputSubsystem::InputSubsystem()
{
    Input::Reset();
}

void InputSubsystem::OnFrameStart(World& world)
{
    PumpEvents(world);
    Input::Update(float(world.time().unscaledDeltaTime()));
}

std::vector<ScriptCommand> InputSubsystem::ScriptCommands() const
{
    ScriptCommand keys{.name = "key",
                       .check = [](const std::vector<std::string>& words) -> std::optional<std::string>
                       {
                           if (words.size() != 3 || (words[1] != "down" && words[1] != "up"))
                               return "expected \"key down <key>\" or \"key up <key>\"";
                           auto key = KeyCodeFromName(words[2]);
                           if (!key || *key == KeyCode::None)
                               return "\"" + words[2] + "\" is not a key";
                           return std::nullopt;
                       },
                       .run = [](World&, const std::vector<std::string>& words)
                       { Input::InjectKey(*KeyCodeFromName(words[2]), words[1] == "down"); }};
    return {std::move(keys)};
}

void InputSubsystem::PumpEvents(World& world)
{
    auto* render = world.GetSubsystem<RenderSubsystem>();
    Window* window = render ? render->window() : nullptr;
    if (!window)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
    {
        Input::HandleEvent(e);
        switch (e.type)
        {
        case SDL_QUIT:
            world.Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            world.SetApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            world.SetApplicationPause(false);
            break;
        case SDL_WINDOWEVENT:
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
