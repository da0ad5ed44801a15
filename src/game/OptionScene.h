#pragma once

#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/world/Behaviour.h"

#include <string>

namespace Engine
{
class Dropdown;
class Slider;
class Toggle;
} // namespace Engine

namespace Oskelle
{

/// The options screen (the scene "OptionScene"): language, display mode, resolution, the music, effect and voice
/// volumes, and the reader's settings (text size, typing speed of dialogues, subtitles, reduced shake and
/// flashes). Every change is stored with the preferences and applied at once.
class OptionScene : public Engine::Behaviour
{
public:
    /// 0 English, 1 Simplified Chinese, 2 Traditional Chinese.
    Engine::Ref<Engine::Dropdown> dLanguage;
    /// 0 full screen, 1 window.
    Engine::Ref<Engine::Dropdown> dDisplay;
    /// Screen resolutions "<width>x<height>", filled when the screen starts.
    Engine::Ref<Engine::Dropdown> dQuality;
    /// Volume factors, 0 to 1.
    Engine::Ref<Engine::Slider> sVolumeBGM, sVolumeSFX, sVolumeVoice;
    /// Text size and typing speed factors (Accessibility's ranges).
    Engine::Ref<Engine::Slider> sTextScale, sDialogueSpeed;
    Engine::Ref<Engine::Toggle> tgSubtitles, tgReducedShake, tgReducedFlashes;

    /// Resolution i of the list: "800x600", "1024x768", "1280x720", "1920x1080", "2560x1440", "3840x2160", any
    /// other index the device display's size.
    static std::string GetResolution(int i);

    void GotoHome();
    /// 0, 1, 2: the language manager's full change to English, Simplified, Traditional Chinese; others ignored.
    void OnLanguageChanged(int i);
    /// 1: windowed, "Display" = "Window"; others: exclusive full screen, "Display" = "FullScreen". The
    /// resolution stays.
    void OnDisplayChanged(int i);
    /// Option i of dQuality as the resolution, stored under "Quality", in exclusive full screen.
    void OnQualityChanged(int i);
    /// The slider's value as the music, effect or voice scaler, by which slider it is; heard at once.
    void OnVulomeChanged(Engine::Slider* slider);
    /// The slider's value as the text size or typing speed, by which slider it is.
    void OnAccessibilitySliderChanged(Engine::Slider* slider);
    /// The toggle's state as subtitles, reduced shake or reduced flashes, by which toggle it is.
    void OnAccessibilityToggled(Engine::Toggle* toggle);

    void Start() override;
    void OnDestroy() override;

    static void Bind(Engine::TypeBuilder<OptionScene>& t);

private:
    /// The language and display drop-downs' options in the current language.
    void Relabel();
};

} // namespace Oskelle
