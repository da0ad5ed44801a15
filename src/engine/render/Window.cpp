/*
 * Owns one SDL window together with its hold on SDL's video subsystem. Create takes the hold
 * before opening the window and returns null, after logging, if either step fails; the destructor
 * gives both back. The other methods ask SDL for the current state at each call, so sizes and
 * full-screen state are not cached here and cannot lag behind the user's changes.
 */
#include "engine/render/Window.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace Engine
{

std::unique_ptr<Window> Window::Create(const WindowOptions& options)
{
    // SDL counts these starts, so each successful one needs exactly one matching quit: below when
    // the window fails to open, otherwise in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        Log::Error("Cannot start video: {}", SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    if (options.fullScreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!window)
    {
        Log::Error("Cannot open a window: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window));
}

Window::~Window()
{
    // The window goes first, since it needs the video subsystem still running.
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize Window::Size() const
{
    PixelSize size;
    SDL_GetWindowSizeInPixels(_window, &size.width, &size.height);
    return size;
}

// Compares the width in pixels with the width in SDL's window units: 2880 pixels over 1440 units
// gives 2. A width of zero gives 1 and avoids the division.
float Window::PixelsPerPoint() const
{
    int points = 0, ignored = 0;
    SDL_GetWindowSize(_window, &points, &ignored);
    return points > 0 ? float(Size().width) / float(points) : 1.0f;
}

void Window::SetResolution(int width, int height, bool fullScreen)
{
    if (width <= 0 || height <= 0)
    {
        Log::Error("Cannot set the resolution to {} x {}", width, height);
        return;
    }
    if (!fullScreen)
    {
        // Full screen is left first, so that the size and position apply to an ordinary window.
        SDL_SetWindowFullscreen(_window, 0);
        SDL_SetWindowSize(_window, width, height);
        SDL_SetWindowPosition(_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        return;
    }
    // Exclusive full screen in the display's mode closest to the size asked for; where the display has no such
    // mode (or the driver cannot switch modes) the window covers the desktop at its own mode instead.
    SDL_DisplayMode wanted{}, closest{};
    // The fields left at zero, such as format and refresh rate, let SDL choose them.
    wanted.w = width;
    wanted.h = height;
    // SDL returns a negative index on failure; the first display is used then.
    int display = std::max(SDL_GetWindowDisplayIndex(_window), 0);
    SDL_SetWindowFullscreen(_window, 0);
    SDL_SetWindowSize(_window, width, height);
    // The steps run in this order and stop at the first failure: the mode must be found, then set
    // on the window, before the switch uses it. SDL finds none when the size asked for exceeds
    // every mode of the display.
    if (SDL_GetClosestDisplayMode(display, &wanted, &closest) && SDL_SetWindowDisplayMode(_window, &closest) == 0 &&
        SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN) == 0)
    {
        if (closest.w != width || closest.h != height)
            Log::Info("Full screen at {} x {}, the display's mode closest to {} x {}", closest.w, closest.h, width,
                      height);
        return;
    }
    Log::Warning("No full-screen mode of {} x {} ({}); covering the desktop instead", width, height, SDL_GetError());
    if (SDL_SetWindowFullscreen(_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning("Cannot go full screen: {}", SDL_GetError());
}

bool Window::IsFullScreen() const
{
    // SDL's desktop full-screen flag contains this bit too, so one test covers both kinds.
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

PixelSize Window::DisplaySize() const
{
    SDL_DisplayMode mode{};
    int display = std::max(SDL_GetWindowDisplayIndex(_window), 0);
    // Reads the desktop's own mode, which stays the same while an exclusive full-screen mode is
    // active. If that fails, the window's size stands in.
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return Size();
    return {mode.w, mode.h};
}

void Window::SetTitle(const std::string& title)
{
    SDL_SetWindowTitle(_window, title.c_str());
}

void Window::SetScreenSleep(bool allowed)
{
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

std::string Window::VideoDriver()
{
    // SDL gives null until video has been started, and a std::string must not be built from null.
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

} // namespace Engine
