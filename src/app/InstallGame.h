#pragma once

#include "engine/media/Media.h"
#include "engine/world/HeadlessRunner.h"
#include "services/LocalizationManager.h"

#include <optional>

#include <string>

namespace Engine
{
class World;
}

namespace Oskelle
{

/// The designer's tools a run carries, over the game and kept across scene loads.
struct DesignerTools
{
    /// The task inspector (F1) and the debug overlays (F2) are made, hidden unless shown below, with the
    /// command console (`) in a window.
    bool made = false;
    bool showInspector = false;
    bool showOverlays = false;
    bool console = false;
};

/// How the game is installed on a world.
struct GameOptions
{
    /// Input, audio and drawing: in a window or headless, the picture's size, the device the game sees.
    Engine::MediaOptions media;
    /// The player's choices on the command line, applied once the game-wide services have started and stored
    /// as if made on the options screen: windowed (true) or full screen (false), and the language.
    std::optional<bool> window;
    std::optional<LocalizationManager::eSupportLanguage> language;
    DesignerTools tools;
};

/// Installs the game on a world before its first scene loads: the media as `options.media` says, the interface,
/// the network module (HTTP requests off the frame), the native bridge's frame pump, and the game itself, which from then on is in play (entering "test" and
/// "score" states records history, "finished" tasks refuse triggers, Task components register with their level's
/// controller; snapshots name the active scene). The game-wide services (GlobalObject, with its start-up
/// initialisation: level list, stored preferences, language and text table) start with the first scene, unless a
/// component of that scene reached for them first. The world leaves play when it is destroyed.
/// The window, the headless runner, the tests and the benchmarks install the game through this one function.
void InstallGame(Engine::World& world, const GameOptions& options = {});

/// Starts a run on a level by its data name ("intro_task") the way the game enters a level: the game-wide
/// services' LoadLevel, which makes it the current level and loads its resume scene (its first scene on a fresh
/// start). False, logged, when the name is not a level or its scene does not load.
bool StartLevel(Engine::World& world, const std::string& levelName);

/// InstallGame as the headless runner's installation.
Engine::HeadlessRunner::Installation GameInstallation(GameOptions options = {});

} // namespace Oskelle
