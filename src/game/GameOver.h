#pragma once

#include "game/ResultScreen.h"

#include <array>
#include <string>
#include <string_view>

namespace Oskelle
{

/// The game-over screen (the scene "GameOver"): continue, replay, share and the leaderboard, without the
/// per-level display. While it lives it is the result screen the native layer's coin answers reach.
class GameOver : public ResultScreen
{
public:
    /// Set by the first NextLevel of the run; never cleared.
    static bool skipCatalog;
    /// The start-scene names.
    static const std::array<std::string_view, 6> ls;

    static void Bind(Engine::TypeBuilder<GameOver>& t);

    /// The level goes on where it was left.
    void Replay();
    void Continue();
    /// Continues once per run of the application; later calls do nothing.
    void NextLevel();
    /// Opens the chapter book ("Catalog").
    void ReplayFromDefault();
    /// A get-coin answer changes nothing here.
    void onNativeGetCoinDidClose(const std::string& code);
    /// Whether `sn` is one of the start-scene names.
    static bool idl(std::string_view sn);

    void Start() override;
    void OnDestroy() override;
};

} // namespace Oskelle
