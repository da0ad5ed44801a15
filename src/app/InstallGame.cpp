#include "app/InstallGame.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UISubsystem.h"
#include "engine/world/Subsystem.h"
#include "engine/world/World.h"
#include "leveldata/LevelData.h"
#include "native/NativeSubsystem.h"
#include "services/GlobalObject.h"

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
    explicit GameSubsystem(Engine::World& world) : _previous(std::move(LevelData::platform))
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
        if (_servicesStarted)
            return;
        _servicesStarted = true;
        GlobalObject::Instance();
    }

private:
    LevelData::Platform _previous;
    bool _servicesStarted = false;
};

} // namespace

void InstallGame(Engine::World& world, const GameOptions& options)
{
    Engine::InstallMediaSubsystems(world, options.media);
    Engine::InstallUISubsystem(world);
    world.AddSubsystem<NativeSubsystem>();
    world.AddSubsystem<GameSubsystem>(world);
}

bool StartLevel(Engine::World& world, const std::string& levelName)
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return false;
    services->LoadLevel(levelName);
    const Engine::Scene* active = world.scenes().activeScene();
    return active && services->GetLevelId(levelName) >= 0;
}

Engine::HeadlessRunner::Installation GameInstallation(GameOptions options)
{
    return [options = std::move(options)](Engine::World& world) { InstallGame(world, options); };
}

} // namespace Oskelle
