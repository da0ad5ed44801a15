/*
 * Prepares a world to be seen, heard and played: it registers the asset kinds, passes the locale
 * on to Device, then adds input, audio and rendering in turn. MakeScreen decides what is drawn on,
 * a window with its renderer or a software renderer alone, and the install step hands both over to
 * the render subsystem. The display size, resolution and screenshot settings are applied last, as
 * they need that subsystem to exist.
 */
#include "engine/media/Media.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSubsystem.h"
#include "engine/media/Device.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/world/HeadlessRunner.h"
#include "engine/world/World.h"

#include <SDL_hints.h>

namespace Engine
{

namespace
{
struct WindowAndRenderer
{
    // Declared before the renderer so that it is destroyed after it: the renderer was made from
    // this window's pointer.
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

WindowAndRenderer MakeScreen(const MediaOptions& options)
{
    RendererOptions rendererOptions{
        .backend = options.renderer, .width = options.width, .height = options.height, .vsync = options.vsync};
    if (!options.headless)
    {
        auto window = Window::Create({.title = options.title,
                                      .width = options.width,
                                      .height = options.height,
                                      .fullScreen = options.fullScreen});
        if (window)
            if (auto renderer = Renderer::Create(window.get(), rendererOptions))
                return {std::move(window), std::move(renderer)};
        Log::Warning("No window can be shown; drawing headless at {} x {}", options.width, options.height);
    }
    // Reached by headless runs and when the window or its renderer failed; the requested backend
    // is dropped, as there is no window to draw to.
    rendererOptions.backend = "software";
    return {nullptr, Renderer::Create(nullptr, rendererOptions)};
}
} // namespace

MediaSubsystems InstallMediaSubsystems(World& world, const MediaOptions& options)
{
    RegisterRenderAssetKinds();
    RegisterAudioAssetKinds();
    Device::SetSystemLocale(options.systemLocale);

    // A headless run plays sound into SDL's "dummy" driver, which consumes it at the real rate: it never waits
    // for a device, or for one to fail. SDL_AUDIODRIVER in the environment still chooses another.
    if (options.headless)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_DEFAULT);

    MediaSubsystems added;
    added.input = &world.AddSubsystem<InputSubsystem>();
    if (options.audio)
        added.audio = &world.AddSubsystem<AudioSubsystem>(options.audioOptions);
    WindowAndRenderer screen = MakeScreen(options);
    if (!screen.renderer)
    {
        // Input and possibly audio are already in the world here, so the caller gets those
        // pointers with `render` left null.
        Log::Error("Nothing can be drawn: no renderer could be made");
        return added;
    }
    // Read before the window is moved away on the next line. It is also true when a windowed run
    // fell back to drawing without one.
    bool headless = !screen.window;
    added.render = &world.AddSubsystem<RenderSubsystem>(std::move(screen.window), std::move(screen.renderer));
    added.render->SetDisplaySize(options.displaySize);
    if (headless && options.fullScreen)
        added.render->SetResolution(options.width, options.height, true);
    if (options.screenshotInterval > 0)
    {
        const std::filesystem::path& out = HeadlessRunner::OutFolder();
        // A given folder wins. Otherwise an output folder "run" gives "run/screenshots", and an
        // empty one gives "screenshots" under the working directory.
        std::filesystem::path folder = !options.screenshotFolder.empty() ? options.screenshotFolder
                                       : out.empty()                     ? std::filesystem::path("screenshots")
                                                                         : out / "screenshots";
        added.render->TakeScreenshotsEvery(options.screenshotInterval, folder);
    }
    return added;
}

} // namespace Engine
