/*
 * Turns the home screen's buttons and test controls into calls on the game-wide services and
 * writes to the stored preferences. Start registers the screen for native answers, unlocks the
 * about chapter and fires the designers' call list when the first level is open; OnDestroy
 * unregisters it. Level buttons go through chapters, while options, chapter book and mail box
 * share one checked scene load. The test menu maps each toggle to one preference key, both when
 * showing and when storing.
 */
#include "game/HomeScene.h"

#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"
#include "native/NativeLayer.h"
#include "services/GlobalObject.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(HomeScene);

namespace
{
constexpr std::string_view RedDotMore = "QLMX_REDDOT_MORE";
constexpr std::string_view RedDotAboutMe = "QLMX_REDDOT_ABOUTME";
} // namespace

void HomeScene::Bind(Engine::TypeBuilder<HomeScene>& t)
{
    t.Field("tgConversation", &HomeScene::tgConversation)
        .Field("tgDisplayUI", &HomeScene::tgDisplayUI)
        .Field("tgEnableUmeng", &HomeScene::tgEnableUmeng)
        .Field("publicTestCanvas", &HomeScene::publicTestCanvas)
        .Field("FirstLevelUnlockedTrigger", &HomeScene::FirstLevelUnlockedTrigger)
        .Field("catalogScene", &HomeScene::catalogScene)
        .Field("mailScene", &HomeScene::mailScene)
        .Method("OnNewGame", &HomeScene::OnNewGame)
        .Method("OnContinue", &HomeScene::OnContinue)
        .Method("OnOption", &HomeScene::OnOption)
        .Method("OnAboutMe", &HomeScene::OnAboutMe)
        .Method("OnCatalog", &HomeScene::OnCatalog)
        .Method("OnMail", &HomeScene::OnMail)
        .Method("OnMore", &HomeScene::OnMore)
        .Method("OnQuit", &HomeScene::OnQuit)
        .Method("DeleteStoredPreferences", &HomeScene::DeleteStoredPreferences)
        .Method("OnAutoTest", &HomeScene::OnAutoTest)
        .Method("OnOpenPublicTestMenu", &HomeScene::OnOpenPublicTestMenu)
        .Method<Engine::Toggle*>("OnValueChanged", &HomeScene::OnValueChanged)
        .Method<int>("SetLanguage", &HomeScene::SetLanguage)
        .Method<Engine::Dropdown*>("OnChooseLanguage", &HomeScene::OnChooseLanguage)
        .Method<std::string>("onNativeGetCoinDidClose", &HomeScene::onNativeGetCoinDidClose)
        .Method<std::string>("onNativeUseCoinDidClose", &HomeScene::onNativeUseCoinDidClose);
}

void HomeScene::Awake()
{
    // Whatever was stored under this key is replaced by the native layer's current count whenever
    // the screen awakes.
    if (GlobalObject* services = GlobalObject::Instance())
        services->nUDSetIntegerForKey(RedDotMore, services->nGetUninstallCounts());
}

void HomeScene::Start()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    services->RegisterScreen(NativeScreen::HomeScene, this);
    Engine::PrefsStore::SetString("FirstLaunch", "no");
    Engine::PrefsStore::Save();
    // Level 2 is the chapter OnAboutMe goes to, so it is unlocked on every start, also after a new
    // game has reset the levels.
    services->UnlockLevel(2);
    // A negative status means locked; missing level data is treated the same way, and the call
    // list stays unfired.
    if (LevelData* first = services->GetLevelDataByIndex(0); first && first->status >= 0)
        FirstLevelUnlockedTrigger.Invoke(this);
    if (Engine::GameObject* menu = publicTestCanvas.Get())
        menu->SetActive(services->nIsFeatrueEnable(NativeFeature::Test));
}

void HomeScene::OnDestroy()
{
    if (GlobalObject::HasInstance())
        GlobalObject::Instance()->UnregisterScreen(NativeScreen::HomeScene, this);
}

void HomeScene::OnNewGame()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    // The reset has to come first: it covers every level, so unlocking level 0 before it would be
    // undone.
    services->ResetAllGameData();
    services->UnlockLevel(0);
    services->GoToChapter(0);
}

void HomeScene::OnContinue()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->LoadChapter(GlobalObject::ChapterType::Begin);
}

void HomeScene::OnOption()
{
    LoadOwnScene("OptionScene");
}

void HomeScene::OnAboutMe()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    services->GoToChapter(2);
    services->nUDSetIntegerForKey(RedDotAboutMe, 0);
}

void HomeScene::OnCatalog()
{
    LoadOwnScene(catalogScene);
}

void HomeScene::OnMail()
{
    LoadOwnScene(mailScene);
}

void HomeScene::LoadOwnScene(const std::string& scene)
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    // The chapter book and mail box names are editable fields, so a name may match no scene in the
    // build. Checking before the load keeps the player on a working home screen.
    if (!Engine::SceneManager::HasScene(scene))
    {
        Engine::Log::Warning("The home screen's scene \"{}\" is not in this build; the home screen stays", scene);
        return;
    }
    services->LoadScene(scene);
}

void HomeScene::OnMore()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->nMoreClicked();
}

void HomeScene::OnQuit()
{
    world().Quit();
}

void HomeScene::DeleteStoredPreferences()
{
    Engine::PrefsStore::DeleteAll();
    // Saved before quitting so that the deletion itself reaches the store.
    Engine::PrefsStore::Save();
    world().Quit();
}

void HomeScene::OnAutoTest()
{
    // Only the exact text "yes" counts as on: a stored "false" becomes "yes", and the next call
    // turns it back to "false".
    bool on = Engine::PrefsStore::GetString("EnableTestUI") == "yes";
    Engine::PrefsStore::SetString("EnableTestUI", on ? "false" : "yes");
}

std::array<std::pair<Engine::Ref<Engine::Toggle>*, std::string_view>, 3> HomeScene::TestToggles()
{
    // The pairs point at the fields themselves, so they are valid only while this screen lives.
    // Showing and storing both use this table, which keeps a toggle from being read under one key
    // and written under another.
    return {{{&tgConversation, "Conversation"}, {&tgDisplayUI, "DisplayUI"}, {&tgEnableUmeng, "EnableUmeng"}}};
}

void HomeScene::OnOpenPublicTestMenu()
{
    // The defaults must be stored before the toggles are set below, or a missing key would show as
    // off. "Conversation" gets no default here.
    for (std::string_view key : {"DisplayUI", "EnableUmeng"})
        if (!Engine::PrefsStore::HasKey(key))
            Engine::PrefsStore::SetString(key, "yes");
    for (auto [toggle, key] : TestToggles())
        if (Engine::Toggle* t = toggle->Get())
            t->SetIsOnWithoutNotify(Engine::PrefsStore::GetString(key) == "yes");
}

void HomeScene::OnValueChanged(Engine::Toggle* toggle)
{
    if (!toggle)
        return;
    for (auto [known, key] : TestToggles())
        if (known->Get() == toggle)
        {
            // Off is stored as "false", not "no"; the test menu compares with "yes" alone, so the
            // two spellings must stay as they are.
            Engine::PrefsStore::SetString(key, toggle->isOn ? "yes" : "false");
            return;
        }
}

void HomeScene::SetLanguage(int i)
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services || !services->localizationManager || i < 0 || i > 2)
        return;
    // The index is cast straight to the enumeration, so the buttons must follow its order; the
    // range check above keeps other numbers from becoming a language.
    services->localizationManager->SetCurrentLanguage(static_cast<LocalizationManager::eSupportLanguage>(i));
}

void HomeScene::OnChooseLanguage(Engine::Dropdown* dropdown)
{
    GlobalObject* services = GlobalObject::Instance();
    if (!dropdown || !services || !services->localizationManager)
        return;
    // This drop-down's order differs from SetLanguage's: option 0 is Simplified Chinese here,
    // while index 0 is English there. The languages are therefore picked by name, and a cast of
    // the value would choose the wrong one.
    LocalizationManager::eSupportLanguage language = dropdown->value == 0   ? LocalizationManager::SimpleChinese
                                                     : dropdown->value == 1 ? LocalizationManager::TraditionalChinese
                                                                            : LocalizationManager::English;
    services->localizationManager->currentLanguage(language);
}

void HomeScene::onNativeGetCoinDidClose(const std::string&) {}

void HomeScene::onNativeUseCoinDidClose(const std::string&) {}

} // namespace Oskelle
