#pragma once

#include "native/NativeLayer.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Oskelle
{

/// A native layer for tests: records every call with its native method name and arguments, answers from
/// fields the test sets, and sends any callback the test asks for (delivered by the bridge's next Update).
class RecordingNativeLayer : public NativeLayer
{
public:
    struct Call
    {
        std::string method;
        std::vector<std::string> arguments; // integers in decimal
        bool operator==(const Call&) const = default;
        /// "method(argument, argument)".
        std::string Text() const;
    };

    /// Answers of the asking calls; anything absent is false or 0.
    std::map<std::string, bool, std::less<>> features;
    std::map<std::string, bool, std::less<>> readyPlacements;
    std::map<std::string, int, std::less<>> integers;
    int uninstallCount = 0;
    /// The unscaled seconds passed to Update so far.
    double updatedSeconds = 0;

    const std::vector<Call>& Calls() const { return _calls; }
    /// Every call as Call::Text, in order.
    std::vector<std::string> CallTexts() const;
    /// How many calls of this native method were made.
    size_t Count(std::string_view method) const;
    /// The calls of this native method, in order.
    std::vector<Call> CallsTo(std::string_view method) const;
    void Clear() { _calls.clear(); }

    /// Sends a callback as the native layer would.
    using NativeLayer::Send;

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
    int nativeGetUninstallCounts() override;
    void nativeUDSetIntegerForKey(std::string_view key, int value) override;
    int nativeUDGetIntegerForKey(std::string_view key) override;
    bool nativeUDHasKey(std::string_view key) override;
    void nativeAskForGetCoin(std::string_view code) override;
    void nativeAskForUseCoin(std::string_view code) override;
    void NativeShowMessage(std::string_view message) override;
    void Update(float unscaledDeltaSeconds) override { updatedSeconds += unscaledDeltaSeconds; }

private:
    void Record(std::string_view method, std::vector<std::string> arguments = {});
    std::vector<Call> _calls;
};

} // namespace Oskelle
