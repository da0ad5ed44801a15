/*
 * Checks the bridge between the game and a native layer, with a recording layer in place of a real
 * one. Calls go from the game to the layer at once; callbacks go the other way by name through a
 * queue that bridge.Update empties. Handlers are kept by the bridge, so they outlast a change of
 * layer, while callbacks still queued from the old layer do not. The queue also carries callbacks
 * from other threads to the one that calls Update.
 */
#include "NativeTest.h"
#include "native/RecordingNativeLayer.h"

#include <thread>

using Engine::Log;
using namespace Oskelle;

namespace
{

class NativeBridgeTest : public Testing::NativeTest
{
protected:
    RecordingNativeLayer& native = bridge.Install<RecordingNativeLayer>();
};

TEST_F(NativeBridgeTest, EveryCallIsRecordedUnderItsNativeMethodName)
{
    // The calls go through the NativeLayer interface and are read back from the recording layer
    // behind it.
    Testing::CallEveryNativeMethod(bridge.Layer());
    EXPECT_EQ(native.CallTexts(), Testing::EveryNativeCall());
    EXPECT_EQ(native.Count(NativeMethod::UDSetIntegerForKey), 1u);
    EXPECT_EQ(native.CallsTo(NativeMethod::DisplayInterstitial).at(0).arguments, std::vector<std::string>{"2"});
}

TEST_F(NativeBridgeTest, RecordingLayerAnswersFromItsFields)
{
    native.features["share"] = true;
    native.readyPlacements["kGameOver_Video"] = true;
    native.uninstallCount = 4;
    NativeLayer& layer = bridge.Layer();
    EXPECT_TRUE(layer.nativeIsFeatrueEnable("share"));
    EXPECT_FALSE(layer.nativeIsFeatrueEnable("ads"));
    EXPECT_TRUE(layer.nativeIsPlacementReady("kGameOver_Video"));
    EXPECT_FALSE(layer.nativeIsPlacementReady("other"));
    EXPECT_EQ(layer.nativeGetUninstallCounts(), 4);
    EXPECT_FALSE(layer.nativeUDHasKey("QLMX_REDDOT_MORE"));
    EXPECT_EQ(layer.nativeUDGetIntegerForKey("QLMX_REDDOT_MORE"), 0);
    // Storing 0 leaves the value as it was for a missing key, but the key now exists.
    layer.nativeUDSetIntegerForKey("QLMX_REDDOT_MORE", 0);
    EXPECT_TRUE(layer.nativeUDHasKey("QLMX_REDDOT_MORE"));
    layer.nativeUDSetIntegerForKey("QLMX_REDDOT_MORE", 7);
    EXPECT_EQ(layer.nativeUDGetIntegerForKey("QLMX_REDDOT_MORE"), 7);
}

TEST_F(NativeBridgeTest, CallbacksArriveByNameInOrderAtTheNextUpdate)
{
    Listen(NativeCallback::RewardDidOpen);
    Listen(NativeCallback::GetCoinDidClose);
    native.Send(NativeCallback::RewardDidOpen);
    native.Send(NativeCallback::GetCoinDidClose, "kRewardHint;yes");
    EXPECT_TRUE(received.empty()); // never inside the sending call
    EXPECT_EQ(bridge.PendingCount(), 2u);

    bridge.Update(0.016f);
    EXPECT_EQ(received, (Received{{"onNativeRewardDidOpen", ""}, {"onNativeGetCoinDidClose", "kRewardHint;yes"}}));
    EXPECT_EQ(bridge.PendingCount(), 0u);
    // The frame time given to Update is handed on to the layer as well.
    EXPECT_FLOAT_EQ(static_cast<float>(native.updatedSeconds), 0.016f);
}

TEST_F(NativeBridgeTest, CallbackWithoutReceiverIsLoggedAndDropped)
{
    Listen(NativeCallback::PolicyDidAgree);
    bridge.Off(NativeCallback::PolicyDidAgree);
    // Two ways to have no receiver: a handler taken off again and a name nobody ever registered.
    // Both are dropped with a warning.
    native.Send(NativeCallback::PolicyDidAgree);
    native.Send("onNativeSomethingNew", "x");
    bridge.Update(0);
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Native callback 'onNativePolicyDidAgree' has no receiver"));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Native callback 'onNativeSomethingNew' has no receiver"));
}

TEST_F(NativeBridgeTest, CallbacksSentWhileDeliveringWaitForTheNextFrame)
{
    // A handler that answers every callback with another one would loop forever if delivered at once.
    int delivered = 0;
    bridge.On(NativeCallback::RewardDidClose,
              [&](std::string_view)
              {
                  ++delivered;
                  native.Send(NativeCallback::RewardDidClose);
                  bridge.Off(NativeCallback::InterstialDidClose); // handlers may change the table meanwhile
              });
    native.Send(NativeCallback::RewardDidClose);
    bridge.Update(0);
    EXPECT_EQ(delivered, 1);
    // The callback sent from inside the handler is still queued: one update delivers one, not an
    // endless chain.
    EXPECT_EQ(bridge.PendingCount(), 1u);
    bridge.Update(0);
    EXPECT_EQ(delivered, 2);
}

TEST_F(NativeBridgeTest, CallbacksFromAnotherThreadAreDeliveredOnTheMainThread)
{
    std::thread::id deliveredOn;
    int count = 0;
    bridge.On(NativeCallback::InterstialDidOpen,
              [&](std::string_view)
              {
                  deliveredOn = std::this_thread::get_id();
                  ++count;
              });
    std::thread uiThread(
        [&]
        {
            for (int i = 0; i < 100; ++i)
                native.Send(NativeCallback::InterstialDidOpen);
        });
    // Joining first makes sure that all 100 callbacks are queued before the single update; the
    // handler runs inside Update on this thread, so the counter needs no lock.
    uiThread.join();
    bridge.Update(0);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST_F(NativeBridgeTest, ReplacingTheLayerDropsItsQueuedCallbacksAndKeepsHandlers)
{
    Listen(NativeCallback::PolicyDidAgree);
    native.Send(NativeCallback::PolicyDidAgree, "old");
    // From here on `native` refers to the replaced layer, so only `second` is used.
    auto& second = bridge.Install<RecordingNativeLayer>();
    second.Send(NativeCallback::PolicyDidAgree, "new");
    bridge.Update(0);
    EXPECT_EQ(received, (Received{{"onNativePolicyDidAgree", "new"}}));
}

TEST_F(NativeBridgeTest, LayerWithoutBridgeLogsWhatItSends)
{
    RecordingNativeLayer detached;
    detached.Send(NativeCallback::RewardDidOpen);
    EXPECT_TRUE(
        log.Has(Log::Level::Warning, "Native callback 'onNativeRewardDidOpen' dropped: no receiver is attached"));
}

TEST_F(NativeBridgeTest, MainBridgeFallsBackToTheDesktopLayer)
{
    NativeBridge& main = NativeBridge::Main();
    // The main bridge is shared by the whole program, so it is reset before the test and again at
    // its end to leave no layer behind for others.
    main.Reset();
    EXPECT_FALSE(main.HasLayer());
    EXPECT_TRUE(main.Layer().nativeIsFeatrueEnable("share")); // the desktop default
    EXPECT_EQ(dynamic_cast<RecordingNativeLayer*>(&main.Layer()), nullptr);
    auto& recording = main.Install<RecordingNativeLayer>();
    EXPECT_EQ(&main.Layer(), &recording);
    main.Reset();
}

} // namespace
