/*
 * Puts the game's subsystems on a world and starts levels through the game-wide services. The
 * subsystem declared here marks the level data as in play as soon as it is installed, but holds
 * the window and language choices until a scene has loaded, because applying them needs
 * GlobalObject. StartLevel reaches the same services to enter a level, and GameInstallation packs
 * InstallGame with its options for a runner to call.
 */
#include "app/InstallGame.h"

#include "engine/net/NetSubsystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CommandConsole.h"
#include "engine/ui/UISubsystem.h"
#include "engine/world/Subsystem.h"
#include "engine/world/World.h"
#include "leveldata/LevelData.h"
#include "native/NativeSubsystem.h"
#include "services/GlobalObject.h"
#include "ui/DebugOverlay.h"
#include "ui/TaskInspector.h"

#include <utility>

namespace Oskelle
{

namespace
{

/// Keeps the world's game in play for as long as the world runs, and starts the game-wide services with its
/// first scene.
class GameSubsystem : public Engine::Subsystem
{
public:
    // `_previous` takes the old platform before the body overwrites it, and the destructor puts it
    // back. The name callback holds `world` by reference, so it must not be called once the world
    // is gone.
    GameSubsystem(Engine::World& world, const GameOptions& options)
        : _previous(std::move(LevelData::platform)), _window(options.window), _language(options.language)
    {
        LevelData::platform = {.inPlay = true,
                               .activeSceneName = [&world]
                               {
                                   const Engine::Scene* active = world.scenes().activeScene();
                                   return active ? active->name() : std::string();
                               }};
    }
    ~GameSubsystem() override { LevelData::platform = std::move(_previous); }

    void OnSceneLoaded(Engine::World&, Engine::Scene&) override
    {
        // Later scene loads stop here, so a choice made during play is not overwritten by the
        // command line's. The flag is set before the services are looked up: if there are none,
        // the choices are not tried again.
        if (_servicesStarted)
            return;
        _servicesStarted = true;
        GlobalObject* services = GlobalObject::Instance();
        if (!services)
            return;
        if (_window)
            services->SetDisplayMode(*_window);
        if (_language && services->localizationManager)
            services->localizationManager->SetCurrentLanguage(*_language);
    }

private:
    LevelData::Platform _previous;
    bool _servicesStarted = false;
    std::optional<bool> _window;
    std::optional<LocalizationManager::eSupportLanguage> _language;
};

} // namespace

void InstallGame(Engine::World& world, const GameOptions& options)
{
    Engine::InstallMediaSubsystems(world, options.media);
    Engine::InstallUISubsystem(world);
    Engine::InstallNetSubsystem(world);
    world.AddSubsystem<NativeSubsystem>();
    world.AddSubsystem<GameSubsystem>(world, options);
    if (options.tools.made)
    {
        TaskInspector::Create(world, options.tools.showInspector);
        DebugOverlay::Create(world, options.tools.showOverlays);
        if (options.tools.console)
            Engine::CommandConsole::Create(world);
    }
}

bool StartLevel(Engine::World& world, const std::string& levelName)
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return false;
    services->LoadLevel(levelName);
    const Engine::Scene* active = world.scenes().activeScene();
    // LoadLevel's outcome is read from the state it leaves: a scene must be active and the name
    // must have a level id, where 0 counts as valid.
    return active && services->GetLevelId(levelName) >= 0;
}

Engine::HeadlessRunner::Installation GameInstallation(GameOptions options)
{
    // The callable owns its options, so it stays usable after the caller's copy is gone.
    return [options = std::move(options)](Engine::World& world) { InstallGame(world, options); };
}

} // namespace Oskelle
