/*
 * Holds the progress of the bonus game and carries it from stage to stage. One instance registers
 * itself in Awake, survives scene loads and is reached through Instance; a later one destroys its
 * own object. Start begins a new game, and from then on stage changes go through LoadLevel, which
 * records the numbers before loading the scene named after them. Losing a life leads either back
 * to the same stage or, through GameOver, to a new game. Sound effects are loaded on first use and
 * kept by name.
 */
#include "bonus/GameManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "services/GlobalObject.h"

#include <fmt/format.h>

#include <cstdio>

namespace Oskelle
{

namespace
{
// A static inside the function is made on first use, so it does not depend on the order in which
// files initialize their statics.
Engine::Ref<GameManager>& TheInstance()
{
    static Engine::Ref<GameManager> instance;
    return instance;
}
} // namespace

void GameManager::Bind(Engine::TypeBuilder<GameManager>& t)
{
    // LoadLevel and ResetLevel are overloaded, so the casts pick the version meant. ResetLevel is
    // bound twice under one name, with and without a delay.
    t.Field("world", &GameManager::world)
        .Field("stage", &GameManager::stage)
        .Field("lives", &GameManager::lives)
        .Field("coins", &GameManager::coins)
        .Field("gameScene", &GameManager::gameScene)
        .Method<std::string>("LoadLevel",
                             static_cast<void (GameManager::*)(const std::string&)>(&GameManager::LoadLevel))
        .Method("NewGame", &GameManager::NewGame)
        .Method("GameOver", &GameManager::GameOver)
        .Method("NextLevel", &GameManager::NextLevel)
        .Method<float>("ResetLevel", static_cast<void (GameManager::*)(float)>(&GameManager::ResetLevel))
        .Method("ResetLevel", static_cast<void (GameManager::*)()>(&GameManager::ResetLevel))
        .Method("AddCoin", &GameManager::AddCoin)
        .Method("AddLife", &GameManager::AddLife)
        .Method("ReturnToGame", &GameManager::ReturnToGame)
        .Method<std::string>("PlayEffect", &GameManager::PlayEffect);
}

GameManager* GameManager::Instance()
{
    return TheInstance().Get();
}

void GameManager::Awake()
{
    // A stage scene may bring a manager of its own; the first one stays, with its lives and coins.
    if (GameManager* existing = Instance(); existing && existing != this)
    {
        Engine::Destroy(&gameObject());
        return;
    }
    TheInstance() = this;
    Engine::KeepAcrossLoads(gameObject());
    // The bonus game plays in the game's language and at its volumes: the game's services start first.
    GlobalObject::Instance();
}

void GameManager::OnDestroy()
{
    // A duplicate being destroyed must not clear the registration of the one that stays.
    if (Instance() == this)
        TheInstance() = nullptr;
}

void GameManager::Start()
{
    // A duplicate would otherwise start a new game and throw away the running one.
    if (Instance() != this)
        return;
    Engine::Component::world().time().SetTargetFrameRate(60);
    // The main game's music gives way to the bonus game's own.
    if (GlobalObject* game = GlobalObject::Instance())
    {
        game->StopBGM(false, 0);
        // Scales the volume set on the source: 0.8 with a BGMScaler of 0.5 plays at 0.4.
        if (auto* music = GetComponent<Engine::AudioSource>())
            music->SetVolume(music->volume() * game->BGMScaler);
    }
    NewGame();
}

void GameManager::Update()
{
    if (Instance() == this && Engine::Input::GetKeyDown(Engine::KeyCode::Escape))
        ReturnToGame();
}

void GameManager::LoadLevel(int newWorld, int newStage)
{
    // Stored before the load, so the display and a later ResetLevel read the new stage.
    world = newWorld;
    stage = newStage;
    Engine::Component::world().scenes().LoadScene(fmt::format("{}-{}", newWorld, newStage));
}

void GameManager::LoadLevel(const std::string& stageName)
{
    int newWorld = 0, newStage = 0;
    char dash = 0, extra = 0;
    // The fourth conversion catches trailing text: "1-2" gives 3 and is accepted, "1-2b" gives 4
    // and "1-" gives 2, and both are refused. "1_2" also gives 3 but fails on the dash.
    if (std::sscanf(stageName.c_str(), "%d%c%d%c", &newWorld, &dash, &newStage, &extra) != 3 || dash != '-')
    {
        Engine::Log::Warning("Bonus: \"{}\" is no stage name of the form \"<world>-<stage>\"", stageName);
        return;
    }
    LoadLevel(newWorld, newStage);
}

void GameManager::NewGame()
{
    lives = 3;
    coins = 0;
    LoadLevel(1, 1);
}

void GameManager::GameOver()
{
    NewGame();
}

// Raises the stage number alone; the world stays as it is.
void GameManager::NextLevel()
{
    LoadLevel(world, stage + 1);
}

void GameManager::ResetLevel(float delay)
{
    // A second call during the wait replaces the first, so the two together cost one life and the
    // delay starts over.
    StopRoutine(_reset);
    _reset = StartRoutine(coResetLevel(delay));
}

Engine::Routine GameManager::coResetLevel(float delay)
{
    co_await Engine::WaitForSeconds{delay};
    ResetLevel();
}

// With 3 lives the first two losses reload the stage and the third starts a new game. Coins are
// kept on a reload and cleared by NewGame.
void GameManager::ResetLevel()
{
    lives--;
    if (lives > 0)
        LoadLevel(world, stage);
    else
        GameOver();
}

void GameManager::AddCoin()
{
    coins++;
    // The hundredth coin becomes a life, and counting starts again from 0.
    if (coins == 100)
    {
        coins = 0;
        AddLife();
    }
}

void GameManager::AddLife()
{
    lives++;
}

void GameManager::ReturnToGame()
{
    Engine::Log::Info("Bonus: back to \"{}\" with {} lives and {} coins", gameScene, lives, coins);
    // A restart still waiting must not load a stage over the scene the player returns to.
    StopRoutine(_reset);
    // The object is kept across loads, so it would follow into the main game unless destroyed
    // here.
    Engine::Destroy(&gameObject());
    GlobalObject::Instance()->LoadScene(gameScene);
}

void GameManager::PlayEffect(const std::string& name)
{
    auto found = _effects.find(name);
    // The cast relies on the map holding nothing but the AudioSource components stored below.
    Engine::AudioSource* player =
        found == _effects.end() ? nullptr : static_cast<Engine::AudioSource*>(found->second.Get());
    if (!player)
    {
        auto clip = Engine::Assets::Load<Engine::AudioClip>("Sounds/Bonus/" + name);
        // A clip that cannot be loaded is not remembered, so the next call tries again.
        if (!clip)
            return;
        // One child per name lets different effects overlap, while a repeated one reuses its
        // source.
        Engine::GameObject& child = gameObject().CreateChild("Effect " + name);
        player = &child.AddComponent<Engine::AudioSource>();
        player->playOnAwake = false;
        player->SetClip(std::move(clip));
        _effects[name] = player;
    }
    // Set on each play, so a changed effect volume applies to sources made earlier.
    player->SetVolume(GlobalObject::HasInstance() ? GlobalObject::Instance()->SFXScaler : 1.0f);
    player->Play();
}

// Lets blocks and the flag pole ask for a sound without looking for a manager; without one nothing
// plays.
void GameManager::Effect(const std::string& name)
{
    if (GameManager* manager = Instance())
        manager->PlayEffect(name);
}

ENGINE_REGISTER_TYPE(GameManager);

} // namespace Oskelle
