/*
 * Shows the stored settings in the options screen's widgets and applies and saves what the player
 * changes. Start first attaches the drop-down and language listeners, then fills the widgets
 * silently, so that opening the screen changes no setting. The handlers tell the sliders and
 * toggles apart by comparing them with the fields, pass the value to the services or
 * Accessibility, and save the preferences. A language change from anywhere relabels the drop-downs
 * until OnDestroy removes the listeners.
 */
#include "game/OptionScene.h"

#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/render/Screen.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "services/Accessibility.h"
#include "services/GlobalObject.h"
#include "services/Helper.h"

#include <array>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(OptionScene);

namespace
{

constexpr std::array<std::string_view, 6> resolutions = {"800x600",   "1024x768",  "1280x720",
                                                         "1920x1080", "2560x1440", "3840x2160"};
// Relabel assigns these by position, so their order must match the indices OnLanguageChanged
// takes: 0 English, 1 Simplified, 2 Traditional Chinese.
constexpr std::array<std::string_view, 3> languageKeys = {"kLanguageEnglish", "kLanguageSimpleChinese",
                                                          "kLanguageTraditionalChinese"};
// Position 1 must stay the windowed entry, because OnDisplayChanged tests for index 1.
constexpr std::array<std::string_view, 2> displayKeys = {"kDisplayFullScreen", "kDisplayWindow"};

/// The stored scaler, first stored as 1 when missing.
float StoredScaler(std::string_view key)
{
    if (!Engine::PrefsStore::HasKey(key))
        Engine::PrefsStore::SetFloat(key, 1.0f);
    return Engine::PrefsStore::GetFloat(key, 1.0f);
}

template <typename Widget> void Show(const Engine::Ref<Widget>& widget, auto value)
{
    // A widget that is not assigned is skipped. Setting the value without notice matters because
    // Start has already attached the handlers: a notifying call would apply and save a setting the
    // player never touched.
    if (Widget* w = widget.Get())
        w->SetValueWithoutNotify(value);
}

} // namespace

void OptionScene::Bind(Engine::TypeBuilder<OptionScene>& t)
{
    t.Field("dLanguage", &OptionScene::dLanguage)
        .Field("dDisplay", &OptionScene::dDisplay)
        .Field("dQuality", &OptionScene::dQuality)
        .Field("sVolumeBGM", &OptionScene::sVolumeBGM)
        .Field("sVolumeSFX", &OptionScene::sVolumeSFX)
        .Field("sVolumeVoice", &OptionScene::sVolumeVoice)
        .Field("sTextScale", &OptionScene::sTextScale)
        .Field("sDialogueSpeed", &OptionScene::sDialogueSpeed)
        .Field("tgSubtitles", &OptionScene::tgSubtitles)
        .Field("tgReducedShake", &OptionScene::tgReducedShake)
        .Field("tgReducedFlashes", &OptionScene::tgReducedFlashes)
        .Method("GotoHome", &OptionScene::GotoHome)
        .Method<int>("OnLanguageChanged", &OptionScene::OnLanguageChanged)
        .Method<int>("OnDisplayChanged", &OptionScene::OnDisplayChanged)
        .Method<int>("OnQualityChanged", &OptionScene::OnQualityChanged)
        .Method<Engine::Slider*>("OnVulomeChanged", &OptionScene::OnVulomeChanged)
        .Method<Engine::Slider*>("OnAccessibilitySliderChanged", &OptionScene::OnAccessibilitySliderChanged)
        .Method<Engine::Toggle*>("OnAccessibilityToggled", &OptionScene::OnAccessibilityToggled);
}

std::string OptionScene::GetResolution(int i)
{
    if (i >= 0 && i < static_cast<int>(resolutions.size()))
        return std::string(resolutions[static_cast<size_t>(i)]);
    // Start uses this fallback on purpose: it asks for index 6, one past the table, to offer the
    // display's own size as the last entry.
    Engine::PixelSize display = Engine::Screen::displaySize();
    return std::to_string(display.width) + "x" + std::to_string(display.height);
}

void OptionScene::Start()
{
    // The listeners keep a reference that is looked up on every call, so a call that comes when
    // the screen is gone does nothing. The plain pointer passed to Add is the key OnDestroy
    // removes them by.
    const Engine::Ref<OptionScene> self(this);
    auto listen = [&](const Engine::Ref<Engine::Dropdown>& dropdown, void (OptionScene::*handler)(int))
    {
        if (Engine::Dropdown* d = dropdown.Get())
            d->delegateOnValueChanged.Add(this,
                                          [self, handler](int i)
                                          {
                                              if (OptionScene* screen = self.Get())
                                                  (screen->*handler)(i);
                                          });
    };
    listen(dLanguage, &OptionScene::OnLanguageChanged);
    listen(dDisplay, &OptionScene::OnDisplayChanged);
    listen(dQuality, &OptionScene::OnQualityChanged);
    LocalizationManager::LanguageChanged().Add(this,
                                               [self]
                                               {
                                                   if (OptionScene* screen = self.Get())
                                                       screen->Relabel();
                                               });
    Relabel();

    std::string language = Engine::PrefsStore::GetString("Language");
    // A missing or unknown language shows as 0, English; "TraditionalChinese" gives 2.
    Show(dLanguage, language == "SimpleChinese" ? 1 : language == "TraditionalChinese" ? 2 : 0);
    Show(dDisplay, Engine::PrefsStore::GetString("Display") == "Window" ? 1 : 0);

    if (Engine::Dropdown* d = dQuality.Get())
    {
        // The stored resolution becomes option 0 and is left out of the loop below. With
        // "1280x720" stored on a 3000x2000 display the list reads 1280x720, 800x600, 1024x768,
        // 1920x1080, 2560x1440, 3840x2160, 3000x2000.
        std::string stored = Engine::PrefsStore::GetString("Quality");
        d->ClearOptions();
        d->AddOption(stored);
        for (int i = 0; i <= 6; ++i)
            if (std::string resolution = GetResolution(i); resolution != stored)
                d->AddOption(resolution);
        d->RefreshShownValue();
    }

    Show(sVolumeBGM, StoredScaler("BGMScaler"));
    Show(sVolumeSFX, StoredScaler("SFXScaler"));
    Show(sVolumeVoice, StoredScaler("VoiceScaler"));
    Show(sTextScale, Accessibility::TextScale());
    Show(sDialogueSpeed, Accessibility::DialogueSpeed());
    if (Engine::Toggle* t = tgSubtitles.Get())
        t->SetIsOnWithoutNotify(Accessibility::Subtitles());
    if (Engine::Toggle* t = tgReducedShake.Get())
        t->SetIsOnWithoutNotify(Accessibility::ReducedShake());
    if (Engine::Toggle* t = tgReducedFlashes.Get())
        t->SetIsOnWithoutNotify(Accessibility::ReducedFlashes());
}

void OptionScene::OnDestroy()
{
    // The language event belongs to the class, not to this screen, and outlives it, so the
    // listener has to be taken off here.
    LocalizationManager::LanguageChanged().Remove(this);
    for (const Engine::Ref<Engine::Dropdown>* d : {&dLanguage, &dDisplay, &dQuality})
        if (Engine::Dropdown* dropdown = d->Get())
            dropdown->delegateOnValueChanged.Remove(this);
}

void OptionScene::Relabel()
{
    auto relabel = [](Engine::Dropdown* d, auto keys)
    {
        if (!d)
            return;
        // Bounded by both lists: with three keys and two options only the first two texts are
        // replaced, and surplus options keep theirs.
        for (size_t i = 0; i < keys.size() && i < d->options.size(); ++i)
            d->options[i].text = Helper::L(keys[i]);
        // Only the option texts were replaced; the refresh brings the drop-down's visible text in
        // line with them.
        d->RefreshShownValue();
    };
    relabel(dLanguage.Get(), languageKeys);
    relabel(dDisplay.Get(), displayKeys);
}

void OptionScene::GotoHome()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->LoadScene("HomeScene");
}

void OptionScene::OnLanguageChanged(int i)
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services || !services->localizationManager || i < 0 || i > 2)
        return;
    services->localizationManager->SetCurrentLanguage(static_cast<LocalizationManager::eSupportLanguage>(i));
    Engine::PrefsStore::Save();
}

void OptionScene::OnDisplayChanged(int i)
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->SetDisplayMode(i == 1);
    Engine::PrefsStore::Save();
}

void OptionScene::OnQualityChanged(int i)
{
    Engine::Dropdown* d = dQuality.Get();
    GlobalObject* services = GlobalObject::Instance();
    // The index is checked against the current options, since Start builds that list anew.
    if (!d || !services || i < 0 || i >= static_cast<int>(d->options.size()))
        return;
    // The option's text is the setting itself. GetResolution(i) would not do, because Start puts
    // the stored resolution first: with "1280x720" stored, option 0 is "1280x720" but
    // GetResolution(0) is "800x600".
    const std::string quality = d->options[static_cast<size_t>(i)].text;
    // Applied before anything is stored, so a text that cannot be read as a resolution leaves the
    // preferences as they were.
    if (!services->SetQuality(quality, true))
    {
        Engine::Log::Warning("The resolution \"{}\" is not <width>x<height>; nothing changed", quality);
        return;
    }
    Engine::PrefsStore::SetString("Quality", quality);
    // A new resolution is always full screen; the stored mode and the display drop-down say so.
    Engine::PrefsStore::SetString("Display", "FullScreen");
    // Set silently, so OnDisplayChanged does not run and switch the mode a second time.
    Show(dDisplay, 0);
    Engine::PrefsStore::Save();
}

void OptionScene::OnVulomeChanged(Engine::Slider* slider)
{
    GlobalObject* services = GlobalObject::Instance();
    if (!slider || !services)
        return;
    // The null check above is needed for these comparisons too: a field that is not assigned also
    // gives null and would match a null slider. A slider that is none of the three returns before
    // the save.
    if (slider == sVolumeBGM.Get())
        services->ApplyBGMScaler(slider->value);
    else if (slider == sVolumeSFX.Get())
        services->ApplySFXScaler(slider->value);
    else if (slider == sVolumeVoice.Get())
        services->ApplyVoiceScaler(slider->value);
    else
        return;
    Engine::PrefsStore::Save();
}

void OptionScene::OnAccessibilitySliderChanged(Engine::Slider* slider)
{
    if (!slider)
        return;
    // Text size and typing speed go to Accessibility, so this handler works without the game-wide
    // services, unlike the volume one.
    if (slider == sTextScale.Get())
        Accessibility::SetTextScale(slider->value);
    else if (slider == sDialogueSpeed.Get())
        Accessibility::SetDialogueSpeed(slider->value);
    else
        return;
    Engine::PrefsStore::Save();
}

void OptionScene::OnAccessibilityToggled(Engine::Toggle* toggle)
{
    if (!toggle)
        return;
    // The toggle's new state is read from the widget itself; a toggle that matches no field
    // changes and saves nothing.
    if (toggle == tgSubtitles.Get())
        Accessibility::SetSubtitles(toggle->isOn);
    else if (toggle == tgReducedShake.Get())
        Accessibility::SetReducedShake(toggle->isOn);
    else if (toggle == tgReducedFlashes.Get())
        Accessibility::SetReducedFlashes(toggle->isOn);
    else
        return;
    Engine::PrefsStore::Save();
}

} // namespace Oskelle
