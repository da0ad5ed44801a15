#pragma once

#include "engine/reflect/Registry.h"
#include "engine/world/Behaviour.h"

#include <map>
#include <string>

namespace Oskelle
{

/// The bonus game's state across its stage scenes: the world and stage played, lives and coins. The first
/// one made stays for the rest of the bonus game (kept across scene loads); any later one, such as the one
/// every stage scene holds, removes itself. At its start it begins a new game at "1-1".
///
/// The main game enters the bonus game by loading the scene "Bonus" (which holds only a GameManager); Escape,
/// or ReturnToGame from the stage's interface, ends it and loads `gameScene`.
class GameManager : public Engine::Behaviour
{
public:
    int world = 1;
    int stage = 1;
    int lives = 3;
    /// 0 to 99.
    int coins = 0;
    /// The main game's scene that ReturnToGame loads.
    std::string gameScene = "HomeScene";

    static void Bind(Engine::TypeBuilder<GameManager>& t);

    /// The live manager, or null.
    static GameManager* Instance();

    /// Loads the stage scene "<world>-<stage>".
    void LoadLevel(int world, int stage);
    /// The same by the stage's name ("1-2").
    void LoadLevel(const std::string& stageName);
    void NewGame();
    void GameOver();
    void NextLevel();
    /// Restarts the stage after `delay` seconds of game time (a reset already waiting is dropped).
    void ResetLevel(float delay);
    /// A life less: the stage again, or a new game when none is left.
    void ResetLevel();
    /// The hundredth coin gives a life instead.
    void AddCoin();
    void AddLife();
    /// Leaves the bonus game for the main game's `gameScene`.
    void ReturnToGame();
    /// Plays the effect "Sounds/Bonus/<name>" once (each effect on its own player, so effects overlap).
    void PlayEffect(const std::string& name);
    /// PlayEffect on the live manager; nothing without one.
    static void Effect(const std::string& name);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine coResetLevel(float delay);
    Engine::RoutineRef _reset;
    std::map<std::string, Engine::Ref<Engine::Component>, std::less<>> _effects;
};

} // namespace Oskelle
