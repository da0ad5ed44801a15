#pragma once

#include "engine/input/KeyCode.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace Engine
{
class Text;
}

namespace Oskelle
{

/// The bonus game's interface: shows the stage, lives and coins every frame, the on-screen buttons where there
/// is a touch screen (the keys to play with elsewhere), and leads back to the main game.
class BonusHud : public Engine::Component
{
public:
    Engine::Ref<Engine::Text> worldText;
    Engine::Ref<Engine::Text> livesText;
    Engine::Ref<Engine::Text> coinsText;
    /// Shown while Input reports a touch screen.
    Engine::Ref<Engine::GameObject> touchControls;
    /// Shown while there is no touch screen: the keys to play with.
    Engine::Ref<Engine::GameObject> keyboardHint;

    static void Bind(Engine::TypeBuilder<BonusHud>& t);

    /// Leaves the bonus game (GameManager::ReturnToGame).
    void Back();

    void Update() override;

private:
    int _shownWorld = -1, _shownStage = -1, _shownLives = -1, _shownCoins = -1;
};

/// An on-screen button that holds `key` down while it is pressed, so the touch screen drives the same axis and
/// buttons as the keyboard.
class TouchButton : public Engine::Component, public Engine::PointerDownHandler, public Engine::PointerUpHandler
{
public:
    Engine::KeyCode key = Engine::KeyCode::None;

    static void Bind(Engine::TypeBuilder<TouchButton>& t);

    bool pressed() const { return _presses > 0; }

    void OnPointerDown(Engine::PointerEvent& event) override;
    void OnPointerUp(Engine::PointerEvent& event) override;
    void OnDisable() override;

private:
    int _presses = 0;
};

} // namespace Oskelle
