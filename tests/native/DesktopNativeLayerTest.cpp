/*
 * Checks the desktop side of the native services: switches from a settings file, analytics and
 * shared content written to files, coin requests answered after a delay, the privacy policy and a
 * small integer store. A test writes its settings first, starts the layer, which reads them, and
 * then calls the native methods. Answers to the game are collected in `received` only when
 * bridge.Update runs, so a test pumps the bridge with a chosen number of seconds instead of
 * waiting. Much of the rest is checked through the log and the files in the data folder.
 */
#include "native/DesktopNativeLayer.h"
#include "NativeTest.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/PrefsStore.h"

#include <cmath>
#include <fstream>

using Engine::Log;
using namespace Oskelle;

namespace
{

class DesktopNativeLayerTest : public Testing::NativeTest
{
protected:
    // The handlers belong to the bridge and are there before a layer is installed, so no callback
    // of a test goes unrecorded.
    DesktopNativeLayerTest() { ListenToAll(); }

    DesktopNativeLayer& Start(DesktopNativeLayer::Options options = {})
    {
        // Installing reads native_settings.json, so WriteSettings has to come first; a later
        // change of the file needs LoadSettings.
        return bridge.Install<DesktopNativeLayer>(std::move(options));
    }

    void WriteSettings(std::string_view text)
    {
        ASSERT_TRUE(Engine::Files::WriteText(data.File("native_settings.json"), text));
    }

    std::vector<nlohmann::json> AnalyticsLines()
    {
        // A file that does not exist simply gives no lines; a line that is no JSON is kept as a
        // discarded value instead of throwing, so the count still matches the file.
        std::ifstream in(data.File("analytics.jsonl"));
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line, nullptr, false)); // a torn line reads as discarded
        return lines;
    }
};

TEST_F(DesktopNativeLayerTest, MissingSettingsGiveShareOnlyAndAreWrittenForDesigners)
{
    auto& native = Start();
    EXPECT_TRUE(native.nativeIsFeatrueEnable("share"));
    for (auto name : {"ads", "leaderboard", "test", "unknown"})
        EXPECT_FALSE(native.nativeIsFeatrueEnable(name)) << name;
    EXPECT_FALSE(native.nativeIsPlacementReady("kGameOver_Video"));

    // With no file present the defaults are written out, so a designer finds each switch by name
    // and has only to flip it.
    auto written = Engine::Json::Load(data.File("native_settings.json"));
    ASSERT_TRUE(written);
    EXPECT_EQ((*written)["features"],
              nlohmann::json({{"ads", false}, {"leaderboard", false}, {"share", true}, {"test", false}}));
    EXPECT_EQ((*written)["placementsReady"], nlohmann::json({{"kGameOver_Video", false}}));
    EXPECT_EQ((*written)["coinResult"], "yes");
    EXPECT_TRUE(log.HasSubstring(Log::Level::Info, "Wrote the default native settings to "));
}

TEST_F(DesktopNativeLayerTest, SettingsFileSwitchesFeaturesAndPlacements)
{
    // Each bad value falls back to its own default with a warning, while the good ones beside it
    // apply. The text "yes" for leaderboard is not a boolean and gives false, the number 5 gives
    // "yes", and a delay of -1 gives 1 second.
    WriteSettings(R"({
        // designers flip these to try the phone paths
        "features": {"ads": true, "share": false, "test": true, "leaderboard": "yes"},
        "placementsReady": {"kGameOver_Video": true},
        "coinResult": 5,
        "coinDelaySeconds": -1
    })");
    auto& native = Start();
    EXPECT_TRUE(native.nativeIsFeatrueEnable("ads"));
    EXPECT_FALSE(native.nativeIsFeatrueEnable("share"));
    EXPECT_TRUE(native.nativeIsFeatrueEnable("test"));
    EXPECT_FALSE(native.nativeIsFeatrueEnable("leaderboard"));
    EXPECT_TRUE(native.nativeIsPlacementReady("kGameOver_Video"));
    EXPECT_EQ(native.GetSettings().coinResult, "yes");
    EXPECT_EQ(native.GetSettings().coinDelaySeconds, 1.0);
    std::string file = data.File("native_settings.json").string();
    EXPECT_TRUE(log.Has(Log::Level::Warning,
                        "Native setting 'features.leaderboard' in " + file + " is not true or false; ignored"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Native setting 'coinResult' in " + file + " is not a text; ignored"));
    EXPECT_TRUE(log.Has(Log::Level::Warning,
                        "Native setting 'coinDelaySeconds' in " + file + " is not a number of seconds; ignored"));
}

TEST_F(DesktopNativeLayerTest, BrokenSettingsFileUsesDefaultsAndIsLeftForTheDesignerToMend)
{
    // The braces are never closed, so the text is no JSON and even its readable part, ads on, is
    // not used.
    WriteSettings(R"({"features": {"ads": true)");
    auto& native = Start();
    EXPECT_FALSE(native.nativeIsFeatrueEnable("ads"));
    EXPECT_TRUE(native.nativeIsFeatrueEnable("share"));
    // Unlike a missing file, a broken one is not replaced by the defaults, or the designer's work
    // would be lost.
    EXPECT_EQ(Testing::ReadFile(data.File("native_settings.json")), R"({"features": {"ads": true)");
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Native settings " + data.File("native_settings.json").string() +
                                                 " cannot be used; the defaults apply"));

    WriteSettings(R"({"features": {"ads": true}})"); // mended: read again on request
    native.LoadSettings();
    EXPECT_TRUE(native.nativeIsFeatrueEnable("ads"));
}

TEST_F(DesktopNativeLayerTest, AnalyticsEventsAreAppendedOneJsonObjectALine)
{
    auto& native = Start();
    native.nativeAnalyticsLogEvent("level_start:level_id,2:level_duration,0");
    native.nativeAnalyticsLogEvent("level_failed:level_id,2:level_duration,3.5:reason,fall");
    auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "level_start");
    // Values stay texts, "2" and not 2; the whole code is kept beside the split fields.
    EXPECT_EQ(lines[0]["fields"], nlohmann::json({{"level_id", "2"}, {"level_duration", "0"}}));
    EXPECT_EQ(lines[0]["code"], "level_start:level_id,2:level_duration,0");
    EXPECT_TRUE(lines[0]["time"].is_string());
    EXPECT_EQ(lines[1]["fields"]["reason"], "fall");
    EXPECT_TRUE(log.Has(Log::Level::Info, "Native nativeAnalyticsLogEvent(level_start:level_id,2:level_duration,0)"));
}

TEST_F(DesktopNativeLayerTest, AppendAfterATornLineKeepsEveryEarlierLine)
{
    auto& native = Start();
    native.nativeAnalyticsLogEvent("level_start:level_id,0:level_duration,0");
    {
        // The block closes the stream and so flushes it before the layer appends again.
        std::ofstream torn(data.File("analytics.jsonl"), std::ios::app); // an append cut short by a crash
        torn << R"({"time":"2024-01-01T00:00:00Z","ev)";
    }
    native.nativeAnalyticsLogEvent("level_finish:level_id,0:level_duration,9");
    auto lines = AnalyticsLines();
    // The torn text has no line end, so the layer has to start a new line before its own;
    // otherwise the torn text would swallow the level_finish event and only two lines would be
    // left.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "level_start");
    EXPECT_TRUE(lines[1].is_discarded());
    EXPECT_EQ(lines[2]["event"], "level_finish");
}

TEST_F(DesktopNativeLayerTest, BrokenUtf8InAnEventIsStillWritten)
{
    auto& native = Start();
    native.nativeAnalyticsLogEvent("check_hint:hint_name,\xff\xfe");
    auto lines = AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    // The bytes FF and FE cannot occur in UTF-8; each is replaced by U+FFFD, which is EF BF BD.
    // The JSON library by default throws when it writes such text, which would lose the event.
    EXPECT_EQ(lines[0]["fields"]["hint_name"], "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(DesktopNativeLayerTest, SharedContentIsWrittenToAFileAndLogged)
{
    auto& native = Start();
    native.nativeShareContent("Oskelle|第一章|/data/Snapshot.jpg|https://example.org");
    auto file = data.File("shared_content.json");
    auto json = Engine::Json::Load(file);
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["title"], "Oskelle");
    EXPECT_EQ((*json)["text"], "第一章");
    EXPECT_EQ((*json)["picture"], "/data/Snapshot.jpg");
    EXPECT_EQ((*json)["address"], "https://example.org");
    EXPECT_TRUE(log.Has(Log::Level::Info,
                        "Native nativeShareContent(Oskelle|第一章|/data/Snapshot.jpg|https://example.org)"));
    EXPECT_TRUE(log.Has(Log::Level::Info, "Shared content written to " + file.string()));

    native.nativeShareContent("Oskelle|第二章|/data/Snapshot.jpg|https://example.org");
    EXPECT_EQ((*Engine::Json::Load(file))["text"], "第二章"); // the last share replaces the one before
}

TEST_F(DesktopNativeLayerTest, CoinRequestIsAnsweredAfterItsDelayWhenPumped)
{
    WriteSettings(R"({"coinDelaySeconds": 0.5})");
    auto& native = Start();
    native.nativeAskForGetCoin("kRewardHint;1;Watch a video;0");
    EXPECT_TRUE(received.empty());
    // The opening is reported at the first update; the answer waits until 0.2 + 0.2 + 0.1 seconds
    // have passed, so after 0.4 it is still pending. The closing then comes before the result.
    bridge.Update(0.2f);
    EXPECT_EQ(received, (Received{{"onNativeRewardDidOpen", ""}}));
    bridge.Update(0.2f);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(native.PendingCoinAnswers(), 1u);
    bridge.Update(0.1f);
    EXPECT_EQ(received, (Received{{"onNativeRewardDidOpen", ""},
                                  {"onNativeRewardDidClose", ""},
                                  {"onNativeGetCoinDidClose", "kRewardHint;yes"}}));
    EXPECT_EQ(native.PendingCoinAnswers(), 0u);
    EXPECT_TRUE(log.Has(Log::Level::Info, "Native nativeAskForGetCoin(kRewardHint;1;Watch a video;0)"));
    EXPECT_TRUE(log.Has(Log::Level::Info, "Native onNativeGetCoinDidClose(kRewardHint;yes)"));
}

TEST_F(DesktopNativeLayerTest, UseCoinAnswerTakesTheResultFromTheSettings)
{
    WriteSettings(R"({"coinResult": "no", "coinDelaySeconds": 0})");
    auto& native = Start();
    native.nativeAskForUseCoin("kRewardNewLevel;1;text;1");
    native.nativeAskForUseCoin("kRewardSkip;1;text;1");
    bridge.Update(0); // a zero delay still answers at the next frame, never inside the call
    // Both openings come first, as the two requests were made before the update; then each request
    // gets its closing and its result, in the order of asking.
    EXPECT_EQ(received, (Received{{"onNativeRewardDidOpen", ""},
                                  {"onNativeRewardDidOpen", ""},
                                  {"onNativeRewardDidClose", ""},
                                  {"onNativeUseCoinDidClose", "kRewardNewLevel;no"},
                                  {"onNativeRewardDidClose", ""},
                                  {"onNativeUseCoinDidClose", "kRewardSkip;no"}}));
}

TEST_F(DesktopNativeLayerTest, MalformedCoinRequestIsStillAnsweredUnrewarded)
{
    WriteSettings(R"({"coinDelaySeconds": 0.1})");
    auto& native = Start();
    native.nativeAskForUseCoin("kRewardHint");
    bridge.Update(0.1f);
    // Without its other fields the request opens nothing, but the placement is still answered with
    // "no", so whoever asked is not left waiting.
    EXPECT_EQ(received, (Received{{"onNativeUseCoinDidClose", "kRewardHint;no"}}));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Malformed coin request 'kRewardHint'"));
}

TEST_F(DesktopNativeLayerTest, NegativeOrMissingFrameTimeDoesNotRunTheCoinDelay)
{
    WriteSettings(R"({"coinDelaySeconds": 0.1})");
    auto& native = Start();
    native.nativeAskForGetCoin("kRewardVideo;1;text;0");
    // A step of -5 would stretch the 0.1 seconds to 5.1, and a NaN would spoil the remaining time
    // so that it never ran out. The full 0.1 afterwards is enough, so neither was counted.
    bridge.Update(-5.0f);
    bridge.Update(std::nanf(""));
    EXPECT_EQ(native.PendingCoinAnswers(), 1u);
    bridge.Update(0.1f);
    EXPECT_EQ(native.PendingCoinAnswers(), 0u);
}

TEST_F(DesktopNativeLayerTest, PrivacyPolicyIsAgreedByTheCommandLineSwitch)
{
    const char* argv[] = {"oskelle", "--headless", "--agree-privacy-policy"};
    auto options = DesktopNativeLayer::Options::FromArguments(3, argv);
    EXPECT_TRUE(options.agreePrivacyPolicy);
    Start(options).showPolicy("");
    bridge.Update(0);
    EXPECT_EQ(received, (Received{{"onNativePolicyDidAgree", ""}}));
    EXPECT_TRUE(log.Has(Log::Level::Info, "Privacy policy agreed by --agree-privacy-policy"));
}

TEST_F(DesktopNativeLayerTest, WithoutARunningSceneThePolicyCannotBeShownAndNothingIsAgreed)
{
    const char* argv[] = {"oskelle"};
    auto& native = Start(DesktopNativeLayer::Options::FromArguments(1, argv));
    // Failing to show the policy must not pass for agreement: the game gets no callback, only the
    // log tells.
    native.showPolicy("");
    bridge.Update(0);
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(native.PolicyShown());
    EXPECT_TRUE(log.Has(Log::Level::Error,
                        "The privacy policy cannot be shown: no scene is running; start with --agree-privacy-policy "
                        "to agree"));
}

// The policy screen is shown once however often it is asked for, and only its first answer counts.
TEST_F(DesktopNativeLayerTest, PolicyScreenAnswers)
{
    for (bool agree : {true, false})
    {
        received.clear();
        int shown = 0;
        bool declined = false;
        // The comma counts the showing and then returns true, which tells the layer that a screen
        // is up. Both callbacks refer to locals of this pass, and the next pass installs a new
        // layer with its own.
        auto& native = Start({.policyScreen = [&](DesktopNativeLayer&) { return ++shown, true; },
                              .onPolicyDeclined = [&] { declined = true; }});
        native.showPolicy("");
        native.showPolicy("");
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(native.PolicyShown());
        native.AnswerPolicy(agree);
        native.AnswerPolicy(!agree);
        bridge.Update(0);
        // Only agreement is sent to the game; declining goes to onPolicyDeclined and sends
        // nothing.
        const Received expected = agree ? Received{{"onNativePolicyDidAgree", ""}} : Received{};
        EXPECT_EQ(received, expected);
        EXPECT_EQ(declined, !agree);
        EXPECT_TRUE(log.Has(Log::Level::Info, agree ? "Privacy policy agreed" : "Privacy policy declined"));
        EXPECT_TRUE(log.Has(Log::Level::Warning, "A privacy policy answer came with no policy shown; ignored"));
    }
}

TEST_F(DesktopNativeLayerTest, IntegerStoreLivesInThePrefsStoreApartFromGameKeys)
{
    auto& native = Start();
    Engine::PrefsStore::SetInt("QLMX_REDDOT_MORE", 42); // a game preference of the same name
    EXPECT_FALSE(native.nativeUDHasKey("QLMX_REDDOT_MORE"));
    EXPECT_EQ(native.nativeUDGetIntegerForKey("QLMX_REDDOT_MORE"), 0);
    // The stored count is 0, the same as the answer for a missing key, so only nativeUDHasKey and
    // the default of -1 below can tell that it was stored.
    native.nativeUDSetIntegerForKey("QLMX_REDDOT_MORE", native.nativeGetUninstallCounts());
    Engine::PrefsStore::Reload(); // the store was saved by the set
    EXPECT_TRUE(native.nativeUDHasKey("QLMX_REDDOT_MORE"));
    EXPECT_EQ(native.nativeUDGetIntegerForKey("QLMX_REDDOT_MORE"), 0);
    EXPECT_EQ(Engine::PrefsStore::GetInt("Native.QLMX_REDDOT_MORE", -1), 0);
    EXPECT_EQ(Engine::PrefsStore::GetInt("QLMX_REDDOT_MORE"), 42);
}

TEST_F(DesktopNativeLayerTest, ServicesWithoutADesktopCounterpartAreLogged)
{
    auto& native = Start();
    native.initializeSDK();
    native.nativeShowMyBanner();
    native.displayInterstitial(1);
    native.nativeShowLeaderboard();
    native.more();
    native.NativeShowMessage("获取邮件失败");
    for (auto text : {"Native initializeSDK()", "Native nativeShowMyBanner()", "Native displayInterstitial(1)",
                      "Native nativeShowLeaderboard()", "Native more()", "Native NativeShowMessage(获取邮件失败)"})
        EXPECT_TRUE(log.Has(Log::Level::Info, text)) << text;
    EXPECT_EQ(native.nativeGetUninstallCounts(), 0);
    // Even a second later none of these calls has sent a callback.
    bridge.Update(1);
    EXPECT_TRUE(received.empty());
}

} // namespace
