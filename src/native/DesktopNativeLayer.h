#pragma once

#include "native/NativeLayer.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Oskelle
{

/// The native layer wherever no phone layer exists (desktop builds, headless runs, the tools). It stands in
/// for the phone's services in ways a designer can see and steer:
/// - feature switches, ready placements and the rewarded-coin answer come from "native_settings.json" in
///   the data folder (written with the defaults when missing);
/// - analytics events are appended to "analytics.jsonl", one JSON object a line;
/// - shared content is written to "shared_content.json" and logged;
/// - the privacy policy is an in-game screen in the player's language (the object template "UI/PrivacyPolicy",
///   whose PrivacyPolicy component answers through AnswerPolicy), shown over the running scene in a window and
///   headless alike; the command-line switch "--agree-privacy-policy" agrees without showing it;
/// - the banner, interstitials, leaderboard, "more" and messages are logged;
/// - the integer store lives in the engine's PrefsStore under keys prefixed "Native.";
/// - the uninstall count is 0.
class DesktopNativeLayer : public NativeLayer
{
public:
    struct Options
    {
        /// Agree to the privacy policy without asking.
        bool agreePrivacyPolicy = false;
        /// Shows the policy for the player, whose answer comes later through AnswerPolicy; false when it could
        /// not be shown. Empty: the in-game screen made from the object template PolicyTemplate.
        std::function<bool(DesktopNativeLayer&)> policyScreen;
        /// Called when the player declines. Empty: the application is asked to quit (an SDL quit event).
        std::function<void()> onPolicyDeclined;

        /// Options of a run with these command-line arguments ("--agree-privacy-policy").
        static Options FromArguments(int argc, const char* const* argv);
    };

    /// What "native_settings.json" holds; members not in the file keep these defaults.
    struct Settings
    {
        std::map<std::string, bool, std::less<>> features{
            {"ads", false}, {"share", true}, {"leaderboard", false}, {"test", false}};
        std::map<std::string, bool, std::less<>> placementsReady{{"kGameOver_Video", false}};
        /// The result of every coin answer; "yes" rewards.
        std::string coinResult = "yes";
        /// Seconds of unscaled time between a coin request and its answer.
        double coinDelaySeconds = 1.0;
    };

    static constexpr std::string_view SettingsFileName = "native_settings.json";
    static constexpr std::string_view AnalyticsFileName = "analytics.jsonl";
    static constexpr std::string_view SharedContentFileName = "shared_content.json";
    static constexpr std::string_view KeyPrefix = "Native.";
    static constexpr std::string_view AgreeSwitch = "--agree-privacy-policy";
    static constexpr std::string_view PolicyTemplate = "UI/PrivacyPolicy";

    /// Reads the settings from the current data folder.
    explicit DesktopNativeLayer(Options options);
    DesktopNativeLayer();

    /// Reads "native_settings.json" again. A missing file is written with the defaults; a broken file or a
    /// wrong value is logged and left as it is, and the defaults stand in for what could not be read.
    void LoadSettings();
    const Settings& GetSettings() const { return _settings; }

    bool nativeIsFeatrueEnable(std::string_view name) override;
    bool nativeIsPlacementReady(std::string_view placement) override;
    void showPolicy(std::string_view text) override;
    void initializeSDK() override;
    void nativeShowMyBanner() override;
    void displayInterstitial(int type) override;
    void nativeAnalyticsLogEvent(std::string_view code) override;
    void more() override;
    void nativeShowLeaderboard() override;
    void nativeShareContent(std::string_view code) override;
    int nativeGetUninstallCounts() override { return 0; }
    void nativeUDSetIntegerForKey(std::string_view key, int value) override;
    int nativeUDGetIntegerForKey(std::string_view key) override;
    bool nativeUDHasKey(std::string_view key) override;
    void nativeAskForGetCoin(std::string_view code) override;
    void nativeAskForUseCoin(std::string_view code) override;
    void NativeShowMessage(std::string_view message) override;

    /// The player's answer to the policy shown: agreeing sends onNativePolicyDidAgree, declining calls
    /// onPolicyDeclined. An answer with no policy shown is logged and ignored.
    void AnswerPolicy(bool agreed);
    /// Whether a policy shown waits for its answer.
    bool PolicyShown() const { return _policyShown; }

    /// Answers the coin requests whose delay has run out: onNativeRewardDidClose, then the coin answer.
    void Update(float unscaledDeltaSeconds) override;

    /// Coin requests not answered yet.
    size_t PendingCoinAnswers() const { return _pendingCoins.size(); }

private:
    struct PendingCoin
    {
        std::string callback;
        std::string answer;
        bool video = false; // a real request plays a rewarded video: open and close are reported around it
        double remainingSeconds = 0;
    };

    void AskForCoin(std::string_view method, std::string_view callback, std::string_view code);

    Options _options;
    Settings _settings;
    bool _policyShown = false;
    std::vector<PendingCoin> _pendingCoins;
};

} // namespace Oskelle
