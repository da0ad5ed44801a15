/*
 * Runs the in-level menu panel, its menu and hint buttons, and the hint icon. Opening the panel
 * takes one game freeze and closing it gives one back. Two running counts, stepped by the Add and
 * Remove methods, decide whether each button may show, and the Update methods apply them. A hint
 * icon is prepared in advance by SetupHint, kept inactive under the level's hint object, and
 * revealed by ShowHint, which also runs when the native side reports a rewarded hint.
 */
#include "ui/GameMenu.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "level/LevelTask.h"
#include "leveldata/LevelData.h"
#include "native/NativeCodes.h"
#include "native/NativeLayer.h"
#include "services/GlobalObject.h"
#include "ui/Hint.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameMenu);

void GameMenu::Bind(Engine::TypeBuilder<GameMenu>& t)
{
    // Both SetupHint overloads share one bound name and are told apart by argument type. The
    // button functions are static, so small lambdas take the instance and ignore it.
    t.Field("ui", &GameMenu::ui)
        .Field("menuButton", &GameMenu::menuButton)
        .Field("hintButton", &GameMenu::hintButton)
        .Field("skipButton", &GameMenu::skipButton)
        .Field("iconTemplate", &GameMenu::iconTemplate)
        .Field("OnHintEnabled", &GameMenu::OnHintEnabled)
        .Field("OnHintDisabled", &GameMenu::OnHintDisabled)
        .Method<Engine::AssetRef<Engine::Sprite>>("SetupHint", &GameMenu::SetupHint)
        .Method<Engine::GameObject*>("SetupHint", &GameMenu::SetupHint)
        .Method("SetupHintNULL", &GameMenu::SetupHintNULL)
        .Method("ShowHint", &GameMenu::ShowHint)
        .Function<Engine::Button*>("DisableButton", [](GameMenu&, Engine::Button* b) { DisableButton(b); })
        .Function<Engine::Button*>("EnableButton", [](GameMenu&, Engine::Button* b) { EnableButton(b); })
        .Method<std::string>("onNativeUseCoinDidClose", &GameMenu::onNativeUseCoinDidClose)
        .Method<std::string>("onNativeGetCoinDidClose", &GameMenu::onNativeGetCoinDidClose)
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
    // Looks at the panel's own flag, so a panel left open still counts as open when a parent is
    // inactive. No panel counts as closed.
    return panel && panel->activeSelf();
}

void GameMenu::ShowUI()
{
    if (Engine::GameObject* panel = ui.Get())
        panel->SetActive(true);
    // Added on each call, even if the panel is already open, so every ShowUI needs its own HideUI.
    if (GlobalObject* services = GlobalObject::Instance())
        services->AddFreeze();
    // Comes after SetActive because it reads the panel's state to hide the menu button.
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
    // Steps outside play are not counted, so an Add and its matching Remove must both fall within
    // play to cancel out.
    if (!LevelData::platform.inPlay)
        return;
    // The button shows at 0 or above, so removals nest: from 0, two RemoveMenu calls give -2, and
    // it takes two AddMenu calls to bring the button back.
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
    // While the panel is open or no icon is held, the button is left as it is, neither shown nor
    // hidden.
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
    // Paired with UnregisterScreen in OnDestroy, so the services do not keep a destroyed menu.
    if (GlobalObject* services = GlobalObject::Instance())
        services->RegisterScreen(NativeScreen::GameMenu, this);
    if (Engine::GameObject* skip = skipButton.Get())
        skip->SetActive(true);
    UpdateHintButton();
}

void GameMenu::OnDestroy()
{
    if (GlobalObject::HasInstance())
    {
        GlobalObject* services = GlobalObject::Instance();
        services->UnregisterScreen(NativeScreen::GameMenu, this);
        // A menu left open (its level left through the chapter screen, which keeps freezes) gives its freeze back,
        // so the next scene does not stand still.
        if (IsPanelOpen() && services->freezeCount() > 0)
            services->RemoveFreeze();
    }
    // The icon hangs under the level's hint object or at the root, not under this menu, so it has
    // to be destroyed explicitly.
    if (Engine::GameObject* icon = _hintIcon.Get())
        Engine::Destroy(icon);
}

// Takes over a freshly made icon. On null it only warns: _hintIcon stays empty and OnHintEnabled
// does not fire.
void GameMenu::HoldHintIcon(Engine::GameObject* icon)
{
    if (!icon)
    {
        Engine::Log::Warning("GameMenu on \"{}\": the hint icon could not be made", gameObject().Path());
        return;
    }
    LevelTask* level = LevelTask::GetInstance();
    Engine::GameObject* holder = level ? level->hint.Get() : nullptr;
    if (!holder)
        Engine::Log::Warning("GameMenu on \"{}\": the level has no hint object to hold the hint icon",
                             gameObject().Path());
    // Without a holder the icon gets no parent. The local values are reset afterwards, so it sits
    // exactly on its holder whatever the template's own offset was.
    icon->transform().SetParent(holder ? &holder->transform() : nullptr, false);
    icon->transform().SetLocalPosition({0, 0, 0});
    icon->transform().SetLocalRotation(Engine::Quaternion::Identity());
    icon->transform().SetLocalScale({1, 1, 1});
    // Stored before the event and the button update: listeners may already ask for the hint, and
    // UpdateHintButton does nothing without an icon.
    _hintIcon = Engine::Ref<Engine::GameObject>(icon);
    icon->SetActive(false);
    OnHintEnabled.Invoke(this);
    UpdateHintButton();
}

void GameMenu::SetupHint(const Engine::AssetRef<Engine::Sprite>& icon)
{
    SetupHint(icon.asset);
}

void GameMenu::SetupHint(std::shared_ptr<const Engine::Sprite> icon)
{
    if (!icon)
    {
        SetupHintNULL();
        return;
    }
    // The old icon goes before the template is checked, so a missing template leaves no hint
    // instead of an outdated one.
    if (Engine::GameObject* old = _hintIcon.Get())
        Engine::Destroy(old);
    _hintIcon.Reset();
    if (!iconTemplate)
    {
        Engine::Log::Warning("GameMenu on \"{}\": no hint icon template", gameObject().Path());
        return;
    }
    Engine::GameObject* made = world().Instantiate(*iconTemplate.asset, Engine::Vector3{0, 0, 0},
                                                   Engine::Quaternion::Identity());
    if (made)
    {
        if (auto* sr = made->GetComponent<Engine::SpriteRenderer>())
            sr->SetSprite(std::move(icon));
        else
            Engine::Log::Warning("GameMenu on \"{}\": the hint icon template has no sprite renderer",
                                 gameObject().Path());
    }
    // A failed instantiation is passed on as null, and the warning is given there.
    HoldHintIcon(made);
}

void GameMenu::SetupHint(Engine::GameObject* sr)
{
    if (!sr)
    {
        SetupHintNULL();
        return;
    }
    if (Engine::GameObject* old = _hintIcon.Get())
        Engine::Destroy(old);
    _hintIcon.Reset();
    // Holds a copy; the object passed in is neither moved nor hidden.
    HoldHintIcon(world().Instantiate(*sr));
}

void GameMenu::SetupHintNULL()
{
    if (Engine::GameObject* old = _hintIcon.Get())
        Engine::Destroy(old);
    _hintIcon.Reset();
    // Fires even when there was no icon to remove.
    OnHintDisabled.Invoke(this);
    UpdateHintButton();
}

void GameMenu::ShowHint()
{
    Engine::GameObject* icon = _hintIcon.Get();
    if (!icon)
    {
        Engine::Log::Warning("GameMenu on \"{}\": no hint to show", gameObject().Path());
        return;
    }
    // The icon is kept inactive, so the search is told to include inactive objects.
    if (Hint* hint = icon->GetComponentInParent<Hint>(true))
    {
        hint->Show(icon);
        return;
    }
    // A level without a hint display shows the icon where it is kept.
    if (Engine::Transform* holder = icon->transform().parent())
        holder->gameObject().SetActive(true);
    icon->SetActive(true);
}

namespace
{
void TintButton(Engine::Button* button, bool enabled)
{
    if (!button)
        return;
    button->SetEnabled(enabled);
    // Disabled buttons go dark at full alpha, so they stay opaque.
    const Engine::Color tint = enabled ? Engine::Color{1, 1, 1, 1} : Engine::Color{0.25f, 0.25f, 0.25f, 1};
    auto* image = button->gameObject().GetComponent<Engine::Image>();
    if (image)
        image->color = tint;
    // The label is a child that must be named "Text"; a button without one only has its image
    // tinted.
    if (Engine::Transform* label = button->gameObject().transform().Find("Text"))
        if (auto* text = label->gameObject().GetComponent<Engine::Text>())
            text->color = image ? image->color : tint;
}
} // namespace

void GameMenu::DisableButton(Engine::Button* button)
{
    TintButton(button, false);
}

void GameMenu::EnableButton(Engine::Button* button)
{
    TintButton(button, true);
}

void GameMenu::onNativeUseCoinDidClose(const std::string& code)
{
    // The string form unpacks the native answer and leaves the decision to the two-argument
    // overload.
    const CoinAnswer answer = CoinAnswer::Parse(code);
    onNativeUseCoinDidClose(answer.placementId, answer.IsRewarded());
}

void GameMenu::onNativeUseCoinDidClose(const std::string& placementId, bool reward)
{
    // Answers for other placements, or without a reward, change nothing here.
    if (placementId == NativePlacement::RewardHint && reward)
        ShowHint();
}

void GameMenu::onNativeGetCoinDidClose(const std::string&)
{
}

} // namespace Oskelle
