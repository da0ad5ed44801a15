/*
 * Forwards the game-over buttons to the game-wide services: replaying and continuing end in the
 * same service call, and starting over loads the chapter book. Start registers the screen for
 * native answers and then lets the inherited result-screen code set up the banner and buttons;
 * OnDestroy takes the registration back.
 */
#include "game/GameOver.h"

#include "services/GlobalObject.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameOver);

bool GameOver::skipCatalog = false;
const std::array<std::string_view, 6> GameOver::ls = {"Start_Gift", "Start_Draw", "Start_FlyToMoon",
                                                      "Start_Born", "Start_Dream", "Start_Eat"};

void GameOver::Bind(Engine::TypeBuilder<GameOver>& t)
{
    t.Base<ResultScreen>()
        .Method("Replay", &GameOver::Replay)
        .Method("Continue", &GameOver::Continue)
        .Method("NextLevel", &GameOver::NextLevel)
        .Method("ReplayFromDefault", &GameOver::ReplayFromDefault)
        .Method<std::string>("onNativeGetCoinDidClose", &GameOver::onNativeGetCoinDidClose);
}

void GameOver::Replay()
{
    Continue();
}

void GameOver::Continue()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->Continue();
}

void GameOver::NextLevel()
{
    if (skipCatalog)
        return;
    // Set before continuing and shared by the whole class, so a second click, or a later game-over
    // screen in the same run, returns above.
    skipCatalog = true;
    Continue();
}

void GameOver::ReplayFromDefault()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->LoadScene("Catalog");
}

void GameOver::onNativeGetCoinDidClose(const std::string&)
{
}

bool GameOver::idl(std::string_view sn)
{
    return std::find(ls.begin(), ls.end(), sn) != ls.end();
}

void GameOver::Start()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->RegisterScreen(NativeScreen::GameOver, this);
    ShowBannerAndShareButtons();
}

void GameOver::OnDestroy()
{
    if (GlobalObject::HasInstance())
        GlobalObject::Instance()->UnregisterScreen(NativeScreen::GameOver, this);
}

} // namespace Oskelle
