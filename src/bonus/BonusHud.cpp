/*
 * Keeps the bonus game's display in step with GameManager and feeds touch presses into the
 * keyboard input. BonusHud polls the manager in Update and compares its numbers with the ones last
 * seen, so texts are formatted only after a change. TouchButton counts the pointers on it and
 * injects its key when the count leaves 0 or returns to it.
 */
#include "bonus/BonusHud.h"

#include "bonus/GameManager.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "services/GlobalObject.h"

#include <fmt/format.h>

namespace Oskelle
{

void BonusHud::Bind(Engine::TypeBuilder<BonusHud>& t)
{
    t.Field("worldText", &BonusHud::worldText)
        .Field("livesText", &BonusHud::livesText)
        .Field("coinsText", &BonusHud::coinsText)
        .Field("touchControls", &BonusHud::touchControls)
        .Field("keyboardHint", &BonusHud::keyboardHint)
        .Method("Back", &BonusHud::Back);
}

void BonusHud::Update()
{
    const bool touch = Engine::Input::HasTouchInput();
    // The present state is compared first, so SetActive is called only when the touch state has
    // changed.
    if (Engine::GameObject* controls = touchControls.Get(); controls && controls->activeSelf() != touch)
        controls->SetActive(touch);
    if (Engine::GameObject* hint = keyboardHint.Get(); hint && hint->activeSelf() == touch)
        hint->SetActive(!touch);
    const GameManager* manager = GameManager::Instance();
    if (!manager)
        return;
    // The remembered numbers start at -1, so the first pass with a manager fills in the texts.
    if (manager->world != _shownWorld || manager->stage != _shownStage)
        if (Engine::Text* text = worldText.Get())
            text->SetText(fmt::format("{}-{}", manager->world, manager->stage));
    if (manager->lives != _shownLives)
        if (Engine::Text* text = livesText.Get())
            text->SetText(fmt::format("{}", manager->lives));
    if (manager->coins != _shownCoins)
        if (Engine::Text* text = coinsText.Get())
            text->SetText(fmt::format("{}", manager->coins));
    _shownWorld = manager->world;
    _shownStage = manager->stage;
    _shownLives = manager->lives;
    _shownCoins = manager->coins;
}

void BonusHud::Back()
{
    // The manager has to clean up after itself before leaving; without one the home scene is
    // loaded directly.
    if (GameManager* manager = GameManager::Instance())
        manager->ReturnToGame();
    else
        GlobalObject::Instance()->LoadScene("HomeScene");
}

void TouchButton::Bind(Engine::TypeBuilder<TouchButton>& t)
{
    t.Field("key", &TouchButton::key);
}

void TouchButton::OnPointerDown(Engine::PointerEvent&)
{
    // Two fingers on one button press the key once: the count goes 0, 1, 2 and the key goes down
    // at the first step. It is released when the count falls from 1 to 0, not when the first
    // finger lifts.
    if (_presses++ == 0)
        Engine::Input::InjectKey(key, true);
}

void TouchButton::OnPointerUp(Engine::PointerEvent&)
{
    // A release that arrives after OnDisable has cleared the count is ignored, so the count cannot
    // fall below 0.
    if (_presses > 0 && --_presses == 0)
        Engine::Input::InjectKey(key, false);
}

void TouchButton::OnDisable()
{
    // A disabled button may get no pointer release, which would leave the key held down.
    if (_presses > 0)
        Engine::Input::InjectKey(key, false);
    _presses = 0;
}

ENGINE_REGISTER_TYPE(BonusHud);
ENGINE_REGISTER_TYPE(TouchButton);

} // namespace Oskelle
