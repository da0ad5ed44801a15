#pragma once

#include "engine/render/RenderBackend.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace Engine
{

struct WindowOptions
{
    std::string title = "Oskelle";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool resizable = true;
    bool hidden = false;
};

/// The game's window. A window made full screen covers the desktop at its display mode; SetResolution's full
/// screen is exclusive, in the display mode closest to the size asked for. A renderer made for a window must be
/// destroyed before it. Main thread only.
class Window
{
public:
    /// Starts SDL's video part if needed; null (logged) when no window can be made.
    static std::unique_ptr<Window> Create(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The drawable size in pixels.
    PixelSize Size() const;
    /// Drawable pixels per window point: above 1 on high-density displays, where window events count points.
    float PixelsPerPoint() const;
    /// Windowed at `width` x `height` (centred), or exclusive full screen in the display's closest mode.
    void SetResolution(int width, int height, bool fullScreen);
    bool IsFullScreen() const;
    /// The size of the display the window is on.
    PixelSize DisplaySize() const;
    void SetTitle(const std::string& title);
    /// Whether the display may dim and sleep while the game runs.
    static void SetScreenSleep(bool allowed);
    /// The name of SDL's video driver ("x11", "wayland", "offscreen", ...).
    static std::string VideoDriver();

    SDL_Window* Native() const { return _window; }

private:
    explicit Window(SDL_Window* window) : _window(window) {}
    SDL_Window* _window;
};

} // namespace Engine
