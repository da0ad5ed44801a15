#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace Oskelle
{

/// The native method names of the application's activity, one for each call of NativeLayer.
/// A phone layer invokes the activity method of exactly this name; the recording layer records it.
namespace NativeMethod
{
inline constexpr std::string_view IsFeatrueEnable = "nativeIsFeatrueEnable";
inline constexpr std::string_view IsPlacementReady = "nativeIsPlacementReady";
inline constexpr std::string_view ShowPolicy = "showPolicy";
inline constexpr std::string_view InitializeSDK = "initializeSDK";
inline constexpr std::string_view ShowMyBanner = "nativeShowMyBanner";
inline constexpr std::string_view DisplayInterstitial = "displayInterstitial";
inline constexpr std::string_view AnalyticsLogEvent = "nativeAnalyticsLogEvent";
inline constexpr std::string_view More = "more";
inline constexpr std::string_view ShowLeaderboard = "nativeShowLeaderboard";
inline constexpr std::string_view ShareContent = "nativeShareContent";
inline constexpr std::string_view GetUninstallCounts = "nativeGetUninstallCounts";
inline constexpr std::string_view UDSetIntegerForKey = "nativeUDSetIntegerForKey";
inline constexpr std::string_view UDGetIntegerForKey = "nativeUDGetIntegerForKey";
inline constexpr std::string_view UDHasKey = "nativeUDHasKey";
inline constexpr std::string_view AskForGetCoin = "nativeAskForGetCoin";
inline constexpr std::string_view AskForUseCoin = "nativeAskForUseCoin";
inline constexpr std::string_view ShowMessage = "NativeShowMessage";
} // namespace NativeMethod

/// The names of the callbacks the native layer sends back; each carries one text (often empty).
namespace NativeCallback
{
inline constexpr std::string_view RewardDidOpen = "onNativeRewardDidOpen";
inline constexpr std::string_view RewardDidClose = "onNativeRewardDidClose";
inline constexpr std::string_view InterstialDidOpen = "onNativeInterstialDidOpen";
inline constexpr std::string_view InterstialDidClose = "onNativeInterstialDidClose";
/// Text: the placement, ";", and the result ("yes" when rewarded); see CoinAnswer.
inline constexpr std::string_view GetCoinDidClose = "onNativeGetCoinDidClose";
inline constexpr std::string_view UseCoinDidClose = "onNativeUseCoinDidClose";
inline constexpr std::string_view PolicyDidAgree = "onNativePolicyDidAgree";
inline constexpr std::string_view All[] = {RewardDidOpen,   RewardDidClose,  InterstialDidOpen, InterstialDidClose,
                                           GetCoinDidClose, UseCoinDidClose, PolicyDidAgree};
} // namespace NativeCallback

/// The native feature switches the game asks about.
namespace NativeFeature
{
inline constexpr std::string_view Ads = "ads";
inline constexpr std::string_view Share = "share";
inline constexpr std::string_view Leaderboard = "leaderboard";
inline constexpr std::string_view Test = "test";
} // namespace NativeFeature

/// Advert placements: the one whose readiness is asked, and those of rewarded-coin requests.
namespace NativePlacement
{
inline constexpr std::string_view GameOverVideo = "kGameOver_Video";
inline constexpr std::string_view RewardHint = "kRewardHint";
inline constexpr std::string_view RewardNewLevel = "kRewardNewLevel";
inline constexpr std::string_view RewardSkip = "kRewardSkip";
inline constexpr std::string_view RewardVideo = "kRewardVideo";
} // namespace NativePlacement

/// The application's native layer: adverts, analytics, sharing, the leaderboard, rewarded coins, the
/// privacy-policy dialog and a small integer key-value store. Each call is named after the activity method
/// it stands for, so a phone layer forwards it one to one. Calls are made on the main thread and return at
/// once; anything the user answers later comes back as a callback through Send, never from inside a call.
/// A layer never throws: a call it cannot serve is logged and gives false, 0 or nothing.
class NativeLayer
{
public:
    /// Receives callbacks by name; may be called from any thread.
    using Sink = std::function<void(std::string_view callback, std::string_view text)>;

    virtual ~NativeLayer() = default;

    virtual bool nativeIsFeatrueEnable(std::string_view name) = 0;
    virtual bool nativeIsPlacementReady(std::string_view placement) = 0;
    /// Shows the privacy policy; agreement comes back as onNativePolicyDidAgree. The text is empty.
    virtual void showPolicy(std::string_view text) = 0;
    virtual void initializeSDK() = 0;
    virtual void nativeShowMyBanner() = 0;
    /// 1 at start-up, 2 when going home from a result screen.
    virtual void displayInterstitial(int type) = 0;
    /// An event name followed by ":" key "," value pairs; see AnalyticsEvent.
    virtual void nativeAnalyticsLogEvent(std::string_view code) = 0;
    virtual void more() = 0;
    virtual void nativeShowLeaderboard() = 0;
    /// Four fields joined by "|"; see SharedContent.
    virtual void nativeShareContent(std::string_view code) = 0;
    virtual int nativeGetUninstallCounts() = 0;
    virtual void nativeUDSetIntegerForKey(std::string_view key, int value) = 0;
    /// 0 for a missing key.
    virtual int nativeUDGetIntegerForKey(std::string_view key) = 0;
    virtual bool nativeUDHasKey(std::string_view key) = 0;
    /// Placement, count, text and type joined by ";" (CoinRequest); answered by onNativeGetCoinDidClose.
    virtual void nativeAskForGetCoin(std::string_view code) = 0;
    /// As nativeAskForGetCoin; answered by onNativeUseCoinDidClose.
    virtual void nativeAskForUseCoin(std::string_view code) = 0;
    /// A short message for the player (the mail feed's network failure).
    virtual void NativeShowMessage(std::string_view message) = 0;

    /// Called once a frame on the main thread with the frame's unscaled time in seconds, so answers the
    /// layer schedules itself go on while the game is frozen.
    virtual void Update(float unscaledDeltaSeconds) { (void)unscaledDeltaSeconds; }

    /// Where Send delivers; set by the bridge that owns the layer. A phone layer may already be sending from a
    /// Java thread while the bridge sets it, so the sink is guarded.
    void SetSink(Sink sink);

protected:
    /// Sends a callback to the game; any thread. Without a sink it is logged and dropped.
    void Send(std::string_view callback, std::string_view text = {});

private:
    std::mutex _sinkMutex;
    Sink _sink;
};

} // namespace Oskelle
