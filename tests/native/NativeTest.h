/*
 * Gives tests of a native layer one fixed round of calls, the record it must leave, and a fixture
 * that collects delivered callbacks. A test makes the calls with CallEveryNativeMethod and
 * compares what arrived with EveryNativeCall, entry by entry, so the two lists must change
 * together and keep the same order.
 */
#pragma once

#include "native/NativeBridge.h"
#include "support/TestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace Testing
{

/// Makes every call of a native layer once, in the order of NativeMethod, with the arguments of EveryNativeCall.
inline void CallEveryNativeMethod(Oskelle::NativeLayer& layer)
{
    layer.nativeIsFeatrueEnable("ads");
    layer.nativeIsPlacementReady("kGameOver_Video");
    layer.showPolicy("");
    layer.initializeSDK();
    layer.nativeShowMyBanner();
    layer.displayInterstitial(2);
    layer.nativeAnalyticsLogEvent("level_start:level_id,2:level_duration,0");
    layer.more();
    layer.nativeShowLeaderboard();
    layer.nativeShareContent("Oskelle|Chapter|/p.jpg|https://example.org");
    layer.nativeGetUninstallCounts();
    layer.nativeUDSetIntegerForKey("QLMX_REDDOT_MORE", 3);
    layer.nativeUDGetIntegerForKey("QLMX_REDDOT_MORE");
    layer.nativeUDHasKey("QLMX_REDDOT_ABOUTME");
    layer.nativeAskForGetCoin("kRewardVideo;1;text;0");
    layer.nativeAskForUseCoin("kRewardHint;1;text;0");
    layer.NativeShowMessage("no network");
}

/// The calls CallEveryNativeMethod makes, each as "method(argument, argument)".
inline const std::vector<std::string>& EveryNativeCall()
{
    // Built once on the first call, so the returned reference stays valid. The commas inside the
    // analytics event belong to its single argument; separate arguments are joined with a comma
    // and a space.
    static const std::vector<std::string> calls{
        "nativeIsFeatrueEnable(ads)",
        "nativeIsPlacementReady(kGameOver_Video)",
        "showPolicy()",
        "initializeSDK()",
        "nativeShowMyBanner()",
        "displayInterstitial(2)",
        "nativeAnalyticsLogEvent(level_start:level_id,2:level_duration,0)",
        "more()",
        "nativeShowLeaderboard()",
        "nativeShareContent(Oskelle|Chapter|/p.jpg|https://example.org)",
        "nativeGetUninstallCounts()",
        "nativeUDSetIntegerForKey(QLMX_REDDOT_MORE, 3)",
        "nativeUDGetIntegerForKey(QLMX_REDDOT_MORE)",
        "nativeUDHasKey(QLMX_REDDOT_ABOUTME)",
        "nativeAskForGetCoin(kRewardVideo;1;text;0)",
        "nativeAskForUseCoin(kRewardHint;1;text;0)",
        "NativeShowMessage(no network)",
    };
    return calls;
}

/// A bridge of its own and the callbacks it delivered, as (name, text) in order.
class NativeTest : public EngineTest
{
protected:
    using Received = std::vector<std::pair<std::string, std::string>>;

    // Owned by the test and not NativeBridge::Main(), so handlers and queued callbacks are not
    // shared between tests.
    Oskelle::NativeBridge bridge;
    Received received;

    void Listen(std::string_view callback)
    {
        // The handler keeps its own copy of the name, because the view passed in need not outlive
        // this call.
        bridge.On(callback,
                  [this, name = std::string(callback)](std::string_view text) { received.emplace_back(name, text); });
    }
    void ListenToAll()
    {
        for (auto callback : Oskelle::NativeCallback::All)
            Listen(callback);
    }
};

} // namespace Testing
