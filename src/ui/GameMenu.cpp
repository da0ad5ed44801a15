#include "ui/GameMenu.h"

#include "engine/core/Log.h"
#include "leveldata/LevelData.h"
#include "services/GlobalObject.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameMenu);

void GameMenu::Bind(Engine::TypeBuilder<GameMenu>& t)
{
    t.Field("ui", &GameMenu::ui)
        .Field("menuButton", &GameMenu::menuButton)
        .Field("hintButton", &GameMenu::hintButton)
        .Field("skipButton", &GameMenu::skipButton)
        .Method("ShowUI", &GameMenu::ShowUI)
        .Method("HideUI", &GameMenu::HideUI)
        .Method("AddMenu", &GameMenu::AddMenu)
        .Method("RemoveMenu", &GameMenu::RemoveMenu)
        .Method("AddHint", &GameMenu::AddHint)
        .Method("RemoveHint", &GameMenu::RemoveHint);
}

bool GameMenu::IsPanelOpen() const
{
    const Engine::GameObject* panel = ui.Get();
    return panel && panel->activeSelf();
}

void GameMenu::ShowUI()
{
    if (Engine::GameObject* panel = ui.Get())
        panel->SetActive(true);
    if (GlobalObject* services = GlobalObject::Instance())
        services->AddFreeze();
    UpdateMenuButton();
}

void GameMenu::HideUI()
{
    if (Engine::GameObject* panel = ui.Get())
        panel->SetActive(false);
    if (GlobalObject* services = GlobalObject::Instance())
        services->RemoveFreeze();
    UpdateMenuButton();
}

void GameMenu::StepMenu(int step)
{
    if (!LevelData::platform.inPlay)
        return;
    _menuButtonCount += step;
    UpdateMenuButton();
}

void GameMenu::StepHint(int step)
{
    if (!LevelData::platform.inPlay)
        return;
    _hintButtonCount += step;
    Engine::Log::Info("{}: {}", step > 0 ? "AddHint" : "RemoveHint", _hintButtonCount);
    UpdateHintButton();
}

void GameMenu::AddMenu()
{
    StepMenu(1);
}

void GameMenu::RemoveMenu()
{
    StepMenu(-1);
}

void GameMenu::AddHint()
{
    StepHint(1);
}

void GameMenu::RemoveHint()
{
    StepHint(-1);
}

void GameMenu::UpdateMenuButton()
{
    if (Engine::GameObject* button = menuButton.Get())
        button->SetActive(!IsPanelOpen() && _menuButtonCount >= 0);
}

void GameMenu::UpdateHintButton()
{
    if (IsPanelOpen() || !_hintIcon)
        return;
    if (Engine::GameObject* button = hintButton.Get())
        button->SetActive(_hintButtonCount >= 0);
}

void GameMenu::OnEnable()
{
    UpdateMenuButton();
    UpdateHintButton();
}

void GameMenu::Start()
{
    if (Engine::GameObject* skip = skipButton.Get())
        skip->SetActive(true);
    UpdateHintButton();
}

} // namespace Oskelle
