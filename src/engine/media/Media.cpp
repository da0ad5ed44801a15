#include "engine/media/Media.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSubsystem.h"
#include "engine/loop/HeadlessRunner.h"
#include "engine/loop/World.h"
#include "engine/media/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteShapeController.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Window.h"

namespace Engine
{

namespace
{
/// Names each component type here, which also keeps its registration in a link against the static engine
/// library (a scene file may be the only place that mentions it).
void RegisterComponentTypes()
{
    Registry::Of<Camera>();
    Registry::Of<SpriteRenderer>();
    Registry::Of<SpriteMask>();
    Registry::Of<SpriteShapeController>();
    Registry::Of<SpriteShapeRenderer>();
    Registry::Of<TextMesh>();
    Registry::Of<AudioSource>();
    Registry::Of<AudioListener>();
    RegisterRenderAssetKinds();
    RegisterAudioAssetKinds();
}

struct WindowAndRenderer
{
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
    rendererOptions.backend = "software";
    return {nullptr, Renderer::Create(nullptr, rendererOptions)};
}
} // namespace

MediaSubsystems InstallMediaSubsystems(World& world, const MediaOptions& options)
{
    RegisterComponentTypes();
    Device::SetSystemLocale(options.systemLocale);

    MediaSubsystems added;
    added.input = &world.AddSubsystem<InputSubsystem>();
    if (options.audio)
        added.audio = &world.AddSubsystem<AudioSubsystem>(options.audioOptions);
    WindowAndRenderer screen = MakeScreen(options);
    if (!screen.renderer)
    {
        Log::Error("Nothing can be drawn: no renderer could be made");
        return added;
    }
    bool headless = !screen.window;
    added.render = &world.AddSubsystem<RenderSubsystem>(std::move(screen.window), std::move(screen.renderer));
    added.render->SetDisplaySize(options.displaySize);
    if (headless && options.fullScreen)
        added.render->SetResolution(options.width, options.height, true);
    if (options.screenshotInterval > 0)
        added.render->TakeScreenshotsEvery(options.screenshotInterval, options.screenshotFolder);
    return added;
}

void AddMediaToHeadlessRuns(MediaOptions options)
{
    options.headless = true;
    HeadlessRunner::AddSetup(
        [options](World& world, const HeadlessOptions& run)
        {
            MediaOptions forRun = options;
            if (forRun.screenshotFolder.empty())
                forRun.screenshotFolder =
                    run.outFolder.empty() ? std::filesystem::path("screenshots") : run.outFolder / "screenshots";
            InstallMediaSubsystems(world, forRun);
        });
}

} // namespace Engine
