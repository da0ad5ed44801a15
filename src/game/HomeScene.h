#pragma once

#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/world/Behaviour.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace Engine
{
class Dropdown;
class Toggle;
} // namespace Engine

namespace Oskelle
{

/// The home screen (the scene "HomeScene"): new game, continue, options, the about chapter, the chapter book,
/// the mail box, the publisher's other games, quitting, the language buttons and the test menu. It keeps no
/// state of its own: everything goes through the game-wide services, the language manager, the stored
/// preferences and the native bridge.
class HomeScene : public Engine::Behaviour
{
public:
    struct TriggerEvent : Engine::CallList<HomeScene>
    {
    };

    /// The test menu's switches of "Conversation", "DisplayUI" and "EnableUmeng".
    Engine::Ref<Engine::Toggle> tgConversation, tgDisplayUI, tgEnableUmeng;
    /// The test menu; active only while the native feature "test" is on.
    Engine::Ref<Engine::GameObject> publicTestCanvas;
    /// Fired when the home screen starts and the first level is not locked (shows the continue button).
    TriggerEvent FirstLevelUnlockedTrigger;
    /// The scenes of the chapter book and the mail box.
    std::string catalogScene = "Catalog";
    std::string mailScene = "MailBox";

    /// Resets every level, unlocks level 0 and opens its chapter screen.
    void OnNewGame();
    /// The chapter screen of the current level.
    void OnContinue();
    void OnOption();
    /// The about chapter (level 2); its badge is cleared.
    void OnAboutMe();
    void OnCatalog();
    void OnMail();
    /// The native "more" call.
    void OnMore();
    void OnQuit();
    /// Deletes every stored preference, then quits.
    void DeleteStoredPreferences();
    /// Toggles "EnableTestUI" between "yes" and "false".
    void OnAutoTest();
    /// Sets the test menu's toggles from the preferences ("DisplayUI" and "EnableUmeng" first stored as "yes"
    /// when missing).
    void OnOpenPublicTestMenu();
    /// Stores "yes" or "false" under the key of whichever test toggle it is.
    void OnValueChanged(Engine::Toggle* toggle);
    /// 0 English, 1 Simplified, 2 Traditional Chinese: the language manager's full change; others ignored.
    void SetLanguage(int i);
    /// 0 Simplified, 1 Traditional Chinese, others English: only the manager's current language (and the stored
    /// "Language"); the texts stay until the next full change.
    void OnChooseLanguage(Engine::Dropdown* dropdown);
    /// Native answers addressed to the home screen; no effect.
    void onNativeGetCoinDidClose(const std::string& code);
    void onNativeUseCoinDidClose(const std::string& code);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Bind(Engine::TypeBuilder<HomeScene>& t);

private:
    void LoadOwnScene(const std::string& scene);
    /// The test menu's toggles with their preference keys.
    std::array<std::pair<Engine::Ref<Engine::Toggle>*, std::string_view>, 3> TestToggles();
};

} // namespace Oskelle
