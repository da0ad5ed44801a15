/*
 * Walks through the start-up, home and option screens and checks the scene reached, the widgets,
 * the stored preferences and the calls to the native layer. A test usually sets features and
 * preferences first, because the screens read them on opening, then opens a scene and clicks or
 * calls a handler. Where a delay matters, Seconds turns it into fixed frames. Several tests reload
 * PrefsStore before reading it, to show that a setting was saved and not just held in memory.
 */
#include "ScreensTestSupport.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/PrefsStore.h"
#include "engine/render/Screen.h"
#include "engine/text/Font.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/HomeScene.h"
#include "game/OptionScene.h"
#include "services/Accessibility.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;
using Engine::PrefsStore;

namespace
{

// The accessors look their object up on each call, because Open replaces the scene; a reference
// kept from before an Open must not be used after it. They dereference the result without a check,
// so the path has to exist in the scene that is open.
class HomeScreensTest : public Testing::GameTest
{
protected:
    std::string Active() { return world.scenes().activeScene()->name(); }
    std::string TextOf(const std::string& path) { return At(path)->GetComponent<Engine::Text>()->text; }
    template <typename T> T& Widget(const std::string& path) { return *At(path)->GetComponent<T>(); }
    HomeScene& Home() { return *At("Screen")->GetComponent<HomeScene>(); }
    OptionScene& Options() { return *At("Screen")->GetComponent<OptionScene>(); }
    /// Frames of 0.02 s for that many seconds.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / 0.02 + 0.5)); }
};

// On a first launch the start-up screen asks for the policy and stays until it is agreed; agreeing starts the
// native services and goes home 2 seconds later, without the interstitial even when adverts are on.
TEST_F(HomeScreensTest, AFirstLaunchWaitsForThePolicyThenGoesHomeWithoutAnInterstitial)
{
    // Adverts are on, so the missing interstitial at the end can only come from this being a first
    // launch.
    native->features["ads"] = true;
    ASSERT_EQ(PrefsStore::GetString("FirstLaunch"), "yes");
    Open("StartUp");
    EXPECT_EQ(native->Count("showPolicy"), 1u);
    // 10 s is five times the usual delay, so the screen is held by the unanswered policy and not
    // by the timer.
    Seconds(10);
    EXPECT_EQ(Active(), "StartUp");
    EXPECT_EQ(native->Count("initializeSDK"), 0u);

    native->Send("onNativePolicyDidAgree");
    native->Send("onNativePolicyDidAgree"); // a second answer changes nothing
    Frames(1);
    EXPECT_EQ(native->Count("initializeSDK"), 1u);
    // With the frame before it this makes 1 + 95 = 96 frames, or 1.92 s, just short of the 2 s.
    // The next 10 frames reach 2.12 s, just past it.
    Seconds(1.9);
    EXPECT_EQ(Active(), "StartUp");
    Seconds(0.2);
    EXPECT_EQ(Active(), "HomeScene");
    EXPECT_EQ(native->Count("displayInterstitial"), 0u);
    EXPECT_EQ(PrefsStore::GetString("FirstLaunch"), "no");
}

TEST_F(HomeScreensTest, ALaterLaunchGoesHomeAfterTwoSecondsWithTheInterstitialWhenAdvertsAreOn)
{
    for (bool ads : {false, true})
    {
        SCOPED_TRACE(ads ? "ads on" : "ads off");
        // The recorded calls are emptied for each pass, so the counts below belong to one launch.
        native->Clear();
        native->features["ads"] = ads;
        PrefsStore::SetString("FirstLaunch", "no");
        Open("StartUp");
        EXPECT_EQ(native->Count("showPolicy"), 0u);
        // The services start as the screen opens, since no policy has to be agreed to first.
        EXPECT_EQ(native->Count("initializeSDK"), 1u);
        Seconds(1.9);
        EXPECT_EQ(Active(), "StartUp");
        Seconds(0.2);
        EXPECT_EQ(Active(), "HomeScene");
        using Calls = std::vector<RecordingNativeLayer::Call>;
        const Calls expected = ads ? Calls{{"displayInterstitial", {"1"}}} : Calls{};
        EXPECT_EQ(native->CallsTo("displayInterstitial"), expected);
    }
}

TEST_F(HomeScreensTest, TheSplashOfTheCurrentLanguageAndTheNoticeOnlyInSimplifiedChinese)
{
    struct Case
    {
        LocalizationManager::eSupportLanguage language;
        const char* shown;
    };
    PrefsStore::SetString("FirstLaunch", "no");
    // Japanese has no splash of its own here and falls back to the English one. Each case checks
    // all three splashes, so exactly one may be visible.
    for (Case c : {Case{LocalizationManager::English, "English"}, Case{LocalizationManager::Japanese, "English"},
                   Case{LocalizationManager::SimpleChinese, "SimpleChinese"},
                   Case{LocalizationManager::TraditionalChinese, "TraditionChinese"}})
    {
        SCOPED_TRACE(c.shown);
        // With an argument currentLanguage sets the language; without one, as in later tests, it
        // reads it.
        services->localizationManager->currentLanguage(c.language);
        Open("StartUp");
        for (const char* splash : {"English", "SimpleChinese", "TraditionChinese"})
            EXPECT_EQ(Shown(std::string("Screen/") + splash), splash == std::string(c.shown)) << splash;
        EXPECT_EQ(Shown("Screen/Warning"), c.language == LocalizationManager::SimpleChinese);
    }
}

// A new game resets every level, opens level 0 and its chapter; the next home screen shows "continue". Every start
// of the home screen unlocks level 2, finished or not.
TEST_F(HomeScreensTest, ANewGameOpensTheFirstChapterAndTheNextHomeScreenOffersToContinue)
{
    // The levels start finished, with the last one current, so each reset below is a visible
    // change: level 2 to 0 on opening the home screen, level 1 to -1 and the current id to 0 by
    // the new game.
    Level(1).status = 2;
    Level(2).status = 2;
    services->SetCurrentLevelId(2);
    Open("HomeScene");
    EXPECT_EQ(Level(2).status, 0);
    EXPECT_FALSE(Shown("Screen/Menu/Continue"));

    Home().OnNewGame();
    Frames(1);
    EXPECT_EQ(Active(), "GameChapter");
    EXPECT_EQ(services->GetCurrentLevelId(), 0);
    EXPECT_EQ(Level(0).status, 0);
    // -1 is the locked state, so only the first level can be played after the reset, until the
    // home screen unlocks level 2.
    EXPECT_EQ(Level(1).status, -1);

    Open("HomeScene");
    EXPECT_TRUE(Shown("Screen/Menu/Continue"));
    EXPECT_EQ(Level(2).status, 0);
    Home().OnContinue();
    Frames(1);
    EXPECT_EQ(Active(), "GameChapter");
}

TEST_F(HomeScreensTest, TheTestMenuFollowsTheTestFeatureAndItsTogglesThePreferences)
{
    Open("HomeScene");
    EXPECT_FALSE(Shown("Screen/TestMenu"));
    native->features["test"] = true;
    // Two keys are missing and one is stored as off. Opening the menu must store "yes" for the
    // missing ones and leave the stored choice alone.
    PrefsStore::DeleteKey("DisplayUI");
    PrefsStore::DeleteKey("EnableUmeng");
    PrefsStore::SetString("Conversation", "false");
    Open("HomeScene");
    ASSERT_TRUE(Shown("Screen/TestMenu"));
    Click("Screen/TestMenu/OpenTest");
    EXPECT_TRUE(Shown("Screen/TestMenu/TestPanel"));
    EXPECT_EQ(PrefsStore::GetString("DisplayUI"), "yes");
    EXPECT_EQ(PrefsStore::GetString("EnableUmeng"), "yes");
    EXPECT_FALSE(Widget<Engine::Toggle>("Screen/TestMenu/TestPanel/Conversation").isOn);
    EXPECT_TRUE(Widget<Engine::Toggle>("Screen/TestMenu/TestPanel/DisplayUI").isOn);

    Click("Screen/TestMenu/TestPanel/DisplayUI");
    Click("Screen/TestMenu/TestPanel/Conversation");
    // Switching off stores "false", not "no"; switching on stores "yes".
    EXPECT_EQ(PrefsStore::GetString("DisplayUI"), "false");
    EXPECT_EQ(PrefsStore::GetString("Conversation"), "yes");

    // Starts from "no", which also counts as off: the calls give "yes", then "false", then "yes"
    // again.
    PrefsStore::SetString("EnableTestUI", "no");
    for (const char* expected : {"yes", "false", "yes"})
    {
        Home().OnAutoTest();
        EXPECT_EQ(PrefsStore::GetString("EnableTestUI"), expected);
    }
}

// The language buttons make a full change that every live text shows at once; the drop-down only sets the
// manager's language (0 Simplified, 1 Traditional, else English) and stores it, leaving the texts.
TEST_F(HomeScreensTest, LanguageButtonsChangeEveryLiveTextWhileTheDropDownOnlyStoresTheChoice)
{
    Open("HomeScene");
    EXPECT_EQ(TextOf("Screen/Title"), "Oskelle");
    Click("Screen/Language2");
    EXPECT_EQ(TextOf("Screen/Title"), "月光小徑");
    EXPECT_EQ(TextOf("Screen/Menu/NewGame/Text"), "新遊戲");
    EXPECT_EQ(PrefsStore::GetString("Language"), "TraditionalChinese");
    // Both indexes lie outside the language buttons, one above and one below, and must leave the
    // language as it was.
    Home().SetLanguage(3);
    Home().SetLanguage(-1);
    EXPECT_EQ(services->localizationManager->currentLanguage(), LocalizationManager::TraditionalChinese);

    // The drop-down is made by the test and handed to the handler, which reads only the chosen
    // value from it.
    Engine::GameObject& holder = world.scenes().activeScene()->CreateObject("Chooser");
    auto& dropdown = holder.AddComponent<Engine::Dropdown>();
    struct Case
    {
        int value;
        LocalizationManager::eSupportLanguage language;
        const char* stored;
    };
    for (Case c : {Case{0, LocalizationManager::SimpleChinese, "SimpleChinese"},
                   Case{1, LocalizationManager::TraditionalChinese, "TraditionalChinese"},
                   Case{2, LocalizationManager::English, "English"}, Case{7, LocalizationManager::English, "English"}})
    {
        // Assigned directly and followed by an explicit call, so the handler runs once for each
        // case. The value 7 shows that whatever is neither 0 nor 1 means English.
        dropdown.value = c.value;
        Home().OnChooseLanguage(&dropdown);
        EXPECT_EQ(services->localizationManager->currentLanguage(), c.language);
        EXPECT_EQ(PrefsStore::GetString("Language"), c.stored);
    }
    Frames(1);
    // The last choice was English, yet after a frame the title still shows the text set by the
    // language button.
    EXPECT_EQ(TextOf("Screen/Title"), "月光小徑");
}

TEST_F(HomeScreensTest, TheOtherButtonsReachTheirScenesAndTheNativeLayer)
{
    // Set before the scene opens, so that the click on AboutMe further down has a mark to clear to
    // 0.
    native->integers["QLMX_REDDOT_ABOUTME"] = 1;
    native->uninstallCount = 3;
    Open("HomeScene");
    // The home screen passes the uninstalled count of 3 on as it opens, before anything is
    // clicked.
    EXPECT_THAT(native->CallTexts(), ::testing::Contains("nativeUDSetIntegerForKey(QLMX_REDDOT_MORE, 3)"));
    Click("Screen/More");
    EXPECT_EQ(native->Count("more"), 1u);

    // A scene name that cannot be loaded must end in a warning, with the home screen still active
    // and usable for the clicks that follow.
    Home().mailScene = "NoSuchScene";
    Home().OnMail();
    Frames(1);
    EXPECT_EQ(Active(), "HomeScene");
    EXPECT_TRUE(log.Has(Log::Level::Warning,
                        "The home screen's scene \"NoSuchScene\" is not in this build; the home screen stays"));

    Click("Screen/Menu/Option");
    EXPECT_EQ(Active(), "OptionScene");
    Click("Screen/Home");
    EXPECT_EQ(Active(), "HomeScene");

    Click("Screen/AboutMe");
    EXPECT_EQ(Active(), "GameChapter");
    // AboutMe goes to the chapter screen by making level 2 current, so it changes the player's
    // current level.
    EXPECT_EQ(services->GetCurrentLevelId(), 2);
    EXPECT_THAT(native->CallTexts(), ::testing::Contains("nativeUDSetIntegerForKey(QLMX_REDDOT_ABOUTME, 0)"));
}

TEST_F(HomeScreensTest, DeletingStoredPreferencesEmptiesTheStoreAndQuits)
{
    Open("HomeScene");
    Home().DeleteStoredPreferences();
    // Quitting is only requested, so the test can go on to inspect the store.
    EXPECT_TRUE(world.quitRequested());
    // Reads the store back from where it is saved, so the check covers the saved data and not just
    // the copy in memory.
    PrefsStore::Reload();
    EXPECT_FALSE(PrefsStore::HasKey("Version"));
}

// The resolution list starts with the stored one and leaves it out below; the device's size comes last.
TEST_F(HomeScreensTest, TheQualityListStartsWithTheStoredResolution)
{
    PrefsStore::SetString("Quality", "1280x720");
    Open("OptionScene");
    std::vector<std::string> texts;
    for (const auto& option : Widget<Engine::Dropdown>("Screen/Quality").options)
        texts.push_back(option.text);
    const Engine::PixelSize display = Engine::Screen::displaySize();
    // 1280x720 moves to the front and is missing from its usual place between 1024x768 and
    // 1920x1080. That leaves seven entries, with the device's size at index 6.
    EXPECT_EQ(texts, (std::vector<std::string>{"1280x720", "800x600", "1024x768", "1920x1080", "2560x1440", "3840x2160",
                                               std::to_string(display.width) + "x" + std::to_string(display.height)}));
    EXPECT_EQ(Widget<Engine::Dropdown>("Screen/Quality").value, 0);
    // Index 6 is the last entry, the device's size, and an index outside the list gives that same
    // size.
    EXPECT_EQ(OptionScene::GetResolution(6), OptionScene::GetResolution(-1));
}

// A window keeps the resolution; a resolution chosen afterwards is exclusive full screen again.
TEST_F(HomeScreensTest, DisplayModeKeepsTheResolutionAndANewResolutionIsFullScreen)
{
    PrefsStore::SetString("Quality", "1280x720");
    // Puts the real screen in line with the stored text, in full screen, so the change to a window
    // can be seen.
    services->SetQuality("1280x720", true);
    Open("OptionScene");
    EXPECT_EQ(Widget<Engine::Dropdown>("Screen/Display").value, 0);
    // SetValue also runs the screen's change handler, which this test depends on. Index 0 is full
    // screen and 1 is a window.
    Widget<Engine::Dropdown>("Screen/Display").SetValue(1);
    EXPECT_FALSE(Engine::Screen::fullScreen());
    EXPECT_EQ(Engine::Screen::width(), 1280);
    EXPECT_EQ(PrefsStore::GetString("Display"), "Window");

    // Index 1 is 800x600 here, because the stored 1280x720 holds index 0.
    Widget<Engine::Dropdown>("Screen/Quality").SetValue(1);
    EXPECT_TRUE(Engine::Screen::fullScreen());
    EXPECT_EQ(Engine::Screen::width(), 800);
    EXPECT_EQ(Engine::Screen::height(), 600);
    EXPECT_EQ(PrefsStore::GetString("Quality"), "800x600");
    EXPECT_EQ(PrefsStore::GetString("Display"), "FullScreen");
    // The display drop-down has to follow the return to full screen, or it would still show the
    // window choice.
    EXPECT_EQ(Widget<Engine::Dropdown>("Screen/Display").value, 0);

    Open("OptionScene");
    // The list is built on opening, so the new choice comes first only after the scene is opened
    // again.
    EXPECT_EQ(Widget<Engine::Dropdown>("Screen/Quality").options[0].text, "800x600");
}

TEST_F(HomeScreensTest, TheLanguageDropDownMakesAFullChangeShownAtOnceAndRemembered)
{
    PrefsStore::SetString("Language", "TraditionalChinese");
    Open("OptionScene");
    // The order differs from the home screen's drop-down: Traditional is 2 and Simplified is 1
    // here, while there they are 1 and 0.
    EXPECT_EQ(Widget<Engine::Dropdown>("Screen/Language").value, 2);
    Widget<Engine::Dropdown>("Screen/Language").SetValue(1);
    // Read without running a frame, so the change must reach the texts inside SetValue.
    EXPECT_EQ(TextOf("Screen/Title"), "设置");
    EXPECT_EQ(TextOf("Screen/Display/DisplayCaption"), "全屏");
    EXPECT_EQ(PrefsStore::GetString("Language"), "SimpleChinese");
    PrefsStore::Reload(); // stored on the spot
    EXPECT_EQ(PrefsStore::GetString("Language"), "SimpleChinese");
}

// The sliders show the stored scalers (a missing one stored as 1) and change what plays at once, in proportion.
TEST_F(HomeScreensTest, VolumeSlidersStoreTheScalersAndArePlainlyHeardAtOnce)
{
    // Removed so that opening the screen has to supply the scaler and store it as 1.
    PrefsStore::DeleteKey("VoiceScaler");
    services->SetBGMScaler(0.8f);
    services->SetBGMVolume(0.5f); // a designer's level below the scaler: 0.4
    Open("OptionScene");
    EXPECT_FLOAT_EQ(Widget<Engine::Slider>("Screen/Music").value, 0.8f);
    EXPECT_FLOAT_EQ(Widget<Engine::Slider>("Screen/Effects").value, 0.75f);
    EXPECT_FLOAT_EQ(Widget<Engine::Slider>("Screen/Voice").value, 1.0f);
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("VoiceScaler"), 1.0f);

    Widget<Engine::Slider>("Screen/Music").SetValue(0.4f);
    EXPECT_FLOAT_EQ(services->BGMScaler, 0.4f);
    // The scaler multiplies the designer's level: 0.4 * 0.5 = 0.2, half of the 0.4 heard before.
    // Writing the slider's value straight to the volume would lose the 0.5.
    EXPECT_FLOAT_EQ(services->audioBGM()->volume(), 0.2f);
    Widget<Engine::Slider>("Screen/Effects").SetValue(0.0f);
    // Coming back from 0 is the hard case: a volume scaled by the ratio of the new to the old
    // scaler would divide by zero or stay silent.
    Widget<Engine::Slider>("Screen/Effects").SetValue(0.5f);
    EXPECT_FLOAT_EQ(services->audioEffect()->volume(), 0.5f);
    Widget<Engine::Slider>("Screen/Voice").SetValue(0.25f);
    EXPECT_FLOAT_EQ(services->VoiceScaler, 0.25f);
    PrefsStore::Reload();
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("BGMScaler"), 0.4f);
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("SFXScaler"), 0.5f);
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("VoiceScaler"), 0.25f);
}

TEST_F(HomeScreensTest, TheReadersSettingsAreStoredAndAppliedAtOnce)
{
    Open("OptionScene");
    EXPECT_FLOAT_EQ(Widget<Engine::Slider>("Screen/TextScale").value, 1.0f);
    EXPECT_TRUE(Widget<Engine::Toggle>("Screen/Subtitles").isOn);
    EXPECT_FALSE(Widget<Engine::Toggle>("Screen/ReducedShake").isOn);

    // Measured at the same wide layout width before and after, so the heights can be compared.
    const float before = At("Screen/Title")->GetComponent<Engine::Text>()->Layout(2000)->Height();
    Widget<Engine::Slider>("Screen/TextScale").SetValue(1.5f);
    EXPECT_FLOAT_EQ(Engine::Fonts::SizeScale(), 1.5f);
    // The scale grows by 1.5, but only 1.3 is asked for, since line heights need not grow exactly
    // in proportion.
    EXPECT_GT(At("Screen/Title")->GetComponent<Engine::Text>()->Layout(2000)->Height(), before * 1.3f);
    Widget<Engine::Slider>("Screen/DialogueSpeed").SetValue(2.0f);
    // Each click flips a toggle: subtitles start on and end as "false", while the reduced shake
    // starts off and ends as "yes".
    Click("Screen/Subtitles");
    Click("Screen/ReducedShake");
    Click("Screen/ReducedFlashes");
    PrefsStore::Reload();
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("TextScale"), 1.5f);
    EXPECT_FLOAT_EQ(PrefsStore::GetFloat("DialogueSpeed"), 2.0f);
    EXPECT_EQ(PrefsStore::GetString("Subtitles"), "false");
    EXPECT_EQ(PrefsStore::GetString("ReducedShake"), "yes");
    EXPECT_EQ(PrefsStore::GetString("ReducedFlashes"), "yes");
    EXPECT_FLOAT_EQ(Accessibility::ShakeFactor(), Accessibility::ReducedShakeFactor);
    EXPECT_FLOAT_EQ(Accessibility::FlashFactor(), Accessibility::ReducedFlashFactor);
    // The text scale applies to all fonts and not just to this scene, so it is set back for the
    // tests that follow.
    Accessibility::SetTextScale(1);
}

TEST_F(HomeScreensTest, StoredReadersSettingsOutsideTheirRangeReadAsTheNearestBound)
{
    struct Case
    {
        float stored, textScale, dialogueSpeed;
    };
    // The same number is stored under both keys, but the ranges differ: 0.75 to 1.5 for the text
    // and 0.5 to 2 for the dialogue. So 0.1 reads as 0.75 and 0.5, 9 as 1.5 and 2, and 1.25 stays
    // as it is. The order matters, because the third case relies on the 9 stored by the second.
    for (Case c : {Case{0.1f, 0.75f, 0.5f}, Case{9, 1.5f, 2},
                   Case{std::nanf(""), 1.5f, 2} /* not stored: 9 stays */, Case{1.25f, 1.25f, 1.25f}})
    {
        PrefsStore::SetFloat("TextScale", c.stored);
        PrefsStore::SetFloat("DialogueSpeed", c.stored);
        EXPECT_FLOAT_EQ(Accessibility::TextScale(), c.textScale) << c.stored;
        EXPECT_FLOAT_EQ(Accessibility::DialogueSpeed(), c.dialogueSpeed) << c.stored;
    }
    // Text under a number's key gives the default of 1, not one of the bounds.
    PrefsStore::SetString("TextScale", "large"); // not a number
    EXPECT_FLOAT_EQ(Accessibility::TextScale(), 1.0f);
}

} // namespace
