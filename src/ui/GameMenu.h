#pragma once

#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/world/SceneFile.h"

#include <cstdint>
#include <string>

namespace Engine
{
class Button;
}

namespace Oskelle
{

/// The level's pause menu with its menu and hint buttons. The two buttons are hidden while their counts are
/// below 0: whatever must not be interrupted (a cut-scene, a helper action) takes one step away from each and
/// gives it back when it ends, so steps nest.
///
/// Menu button rule: `menuButton` is shown exactly when the panel `ui` is closed and the menu count is not below
/// 0. Hint button rule: only while the panel is closed and a hint icon exists, `hintButton` is shown exactly
/// when the hint count is not below 0; otherwise the button keeps what it shows.
///
/// While the menu lives it is the pause menu the native layer's coin answers reach (a rewarded hint).
class GameMenu : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<GameMenu>
    {
    };

    /// The open pause menu panel.
    Engine::Ref<Engine::GameObject> ui;
    /// Opens the menu.
    Engine::Ref<Engine::GameObject> menuButton;
    /// Shows the hint.
    Engine::Ref<Engine::GameObject> hintButton;
    /// Activated when the menu starts.
    Engine::Ref<Engine::GameObject> skipButton;
    /// Template of the hint icon: an object with a sprite renderer.
    Engine::AssetRef<Engine::ObjectTemplate> iconTemplate;
    /// Fired when a hint icon is set up or cleared.
    TriggerEvent OnHintEnabled, OnHintDisabled;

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

    /// Sets up a hint icon from the template with the sprite `icon`, kept inactive under the level's hint object;
    /// no sprite clears it (SetupHintNULL).
    void SetupHint(const Engine::AssetRef<Engine::Sprite>& icon);
    void SetupHint(std::shared_ptr<const Engine::Sprite> icon);
    /// The same with a copy of the object `sr` in place of the template.
    void SetupHint(Engine::GameObject* sr);
    /// Destroys the hint icon, fires OnHintDisabled and applies the hint button rule.
    void SetupHintNULL();
    /// The level's hint object shows the icon.
    void ShowHint();
    /// Disables the button and tints its image and its child "Text" dark grey (0.25, 0.25, 0.25, 1).
    static void DisableButton(Engine::Button* button);
    /// Enables it and tints them white.
    static void EnableButton(Engine::Button* button);
    /// A use-coin answer (placement ";" result): a rewarded "kRewardHint" shows the hint.
    void onNativeUseCoinDidClose(const std::string& code);
    void onNativeUseCoinDidClose(const std::string& placementId, bool reward);
    /// A get-coin answer changes nothing here.
    void onNativeGetCoinDidClose(const std::string& code);

    std::int32_t hintButtonCount() const { return _hintButtonCount; }
    std::int32_t menuButtonCount() const { return _menuButtonCount; }
    /// The current hint icon, kept inactive under the level's hint object; none while no hint is set.
    Engine::GameObject* hintIcon() const { return _hintIcon.Get(); }

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

private:
    /// Holds `icon` (a fresh copy) as the hint icon under the level's hint object.
    void HoldHintIcon(Engine::GameObject* icon);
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
