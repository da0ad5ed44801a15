#pragma once

#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <cstdint>

namespace Oskelle
{

/// The level's pause menu with its menu and hint buttons. The two buttons are hidden while their counts are
/// below 0: whatever must not be interrupted (a cut-scene, a helper action) takes one step away from each and
/// gives it back when it ends, so steps nest.
///
/// Menu button rule: `menuButton` is shown exactly when the panel `ui` is closed and the menu count is not below
/// 0. Hint button rule: only while the panel is closed and a hint icon exists, `hintButton` is shown exactly
/// when the hint count is not below 0; otherwise the button keeps what it shows.
class GameMenu : public Engine::Component
{
public:
    /// The open pause menu panel.
    Engine::Ref<Engine::GameObject> ui;
    /// Opens the menu.
    Engine::Ref<Engine::GameObject> menuButton;
    /// Shows the hint.
    Engine::Ref<Engine::GameObject> hintButton;
    /// Activated when the menu starts.
    Engine::Ref<Engine::GameObject> skipButton;

    static void Bind(Engine::TypeBuilder<GameMenu>& t);

    /// Opens the panel, holding one freeze of the game-wide services while it is open.
    void ShowUI();
    /// Closes the panel and gives its freeze back.
    void HideUI();
    /// In play: the menu count up or down, then the menu button rule.
    void AddMenu();
    void RemoveMenu();
    /// In play: the hint count up or down, logging "AddHint: " or "RemoveHint: " and the new count, then the hint
    /// button rule.
    void AddHint();
    void RemoveHint();

    std::int32_t hintButtonCount() const { return _hintButtonCount; }
    std::int32_t menuButtonCount() const { return _menuButtonCount; }
    /// The current hint icon, kept inactive under the level's hint object; none while no hint is set.
    Engine::GameObject* hintIcon() const { return _hintIcon.Get(); }

    void OnEnable() override;
    void Start() override;

private:
    void StepMenu(int step);
    void StepHint(int step);
    void UpdateMenuButton();
    void UpdateHintButton();
    bool IsPanelOpen() const;

    std::int32_t _hintButtonCount = 0;
    std::int32_t _menuButtonCount = 0;
    Engine::Ref<Engine::GameObject> _hintIcon;
};

} // namespace Oskelle
