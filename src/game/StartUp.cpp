/*
 * Moves the player from the splash to the home scene. Start shows the content for the current
 * language and either asks the native side for the privacy policy or goes on at once; both ways
 * meet in onNativePolicyDidAgree, which initializes the SDK and schedules the delayed call that
 * ends in GotoHome. The screen is registered with the global object in Start and unregistered in
 * OnDestroy.
 */
#include "game/StartUp.h"

#include "engine/core/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"
#include "native/NativeLayer.h"
#include "services/GlobalObject.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(StartUp);

void StartUp::Bind(Engine::TypeBuilder<StartUp>& t)
{
    t.Base<PausableBehaviour>()
        .Field("simpleChinese", &StartUp::simpleChinese)
        .Field("traditionChinese", &StartUp::traditionChinese)
        .Field("english", &StartUp::english)
        .Field("warning", &StartUp::warning)
        .Method("onNativePolicyDidAgree", &StartUp::onNativePolicyDidAgree)
        .Method("GotoHome", &StartUp::GotoHome);
}

void StartUp::Start()
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    services->RegisterScreen(NativeScreen::StartUp, this);

    LocalizationManager::eSupportLanguage language =
        services->localizationManager ? services->localizationManager->currentLanguage() : LocalizationManager::English;
    auto show = [](const Engine::Ref<Engine::GameObject>& object, bool active)
    {
        if (Engine::GameObject* o = object.Get())
            o->SetActive(active);
    };
    show(traditionChinese, language == LocalizationManager::TraditionalChinese);
    show(simpleChinese, language == LocalizationManager::SimpleChinese);
    // English is the fallback for every language that has no splash of its own here.
    show(english,
         language != LocalizationManager::TraditionalChinese && language != LocalizationManager::SimpleChinese);
    show(warning, language == LocalizationManager::SimpleChinese);

    if (Engine::PrefsStore::GetString("FirstLaunch") == "yes")
        services->nShowPolicy();
    else
        onNativePolicyDidAgree();
}

void StartUp::onNativePolicyDidAgree()
{
    if (_agreed)
        return;
    // Set before the SDK is started, so a repeated answer can neither initialize it twice nor
    // schedule a second scene load.
    _agreed = true;
    if (GlobalObject* services = GlobalObject::Instance())
        services->nInitializeSDK();
    // The call holds a Ref and looks it up again, because the screen may be gone when the delay
    // ends.
    DelayActionCall(2.0f,
                    [self = Engine::Ref<StartUp>(this)]
                    {
                        StartUp* screen = self.Get();
                        GlobalObject* services = GlobalObject::Instance();
                        if (!screen || !services)
                            return;
                        // "FirstLaunch" is read again here, so its value after the delay decides
                        // about the advert, not the one Start saw.
                        if (services->nIsFeatrueEnable(NativeFeature::Ads) &&
                            Engine::PrefsStore::GetString("FirstLaunch") != "yes")
                            services->nShowInterstitial(1);
                        screen->GotoHome();
                    });
}

void StartUp::GotoHome()
{
    world().scenes().LoadSceneAsync("HomeScene");
}

void StartUp::OnDestroy()
{
    if (GlobalObject::HasInstance())
        GlobalObject::Instance()->UnregisterScreen(NativeScreen::StartUp, this);
}

} // namespace Oskelle
