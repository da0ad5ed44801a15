#include "JavaTest.h"
#include "NativeTest.h"

#include "native/android/AndroidNativeLayer.h"
#include "native/android/Jni.h"

#include <functional>
#include <thread>

using Engine::Log;
using namespace Oskelle;
using namespace std::string_view_literals;

namespace
{

using Received = std::vector<std::pair<std::string, std::string>>;

// Adds the layer under test to the base fixture. Member initializers run after the base
// constructor, so the environment, the activity class and a running activity exist by then. The
// order of the two references matters too: Layer() can give the new layer only once Install has
// run.
class AndroidNativeLayerTest : public Testing::JavaTest
{
protected:
    AndroidNativeLayer& native = bridge.Install<AndroidNativeLayer>(env, activityClass);
    NativeLayer& layer = bridge.Layer();

    // Gives a local reference, so a test that uses it opens a LocalFrame with room for each string
    // it makes.
    jstring Text(std::string_view utf8) { return Jni::NewText(env, utf8); }
};

// Compares the whole record, so a swapped argument, a missing call or an additional one fails. The
// empty error log also shows that each method was found in the activity.
TEST_F(AndroidNativeLayerTest, EveryCallReachesTheActivityWithItsArguments)
{
    Testing::CallEveryNativeMethod(layer);
    EXPECT_EQ(JavaCalls(), Testing::EveryNativeCall());
    // The thread that started the VM plays SDL's thread, where the game makes its calls.
    EXPECT_EQ(JavaCallThreads(), std::vector<std::string>(Testing::EveryNativeCall().size(), "main"));
    EXPECT_TRUE(log.Texts(Log::Level::Error).empty());
}

TEST_F(AndroidNativeLayerTest, AskingCallsGiveTheActivitysAnswers)
{
    Jni::LocalFrame frame(env, 4);
    // Only "share" is switched on, so the "ads" question below shows that the name crosses and not
    // just that a call was made.
    CallStatic(activityClass, "setFeature", "(Ljava/lang/String;Z)V",
               std::array{jvalue{.l = Text("share")}, jvalue{.z = JNI_TRUE}}.data());
    CallStatic(activityClass, "setPlacementReady", {"kGameOver_Video"});
    CallStatic(activityClass, "setUninstallCount", "(I)V", std::array{jvalue{.i = 4}}.data());

    EXPECT_TRUE(layer.nativeIsFeatrueEnable("share"));
    EXPECT_FALSE(layer.nativeIsFeatrueEnable("ads"));
    EXPECT_TRUE(layer.nativeIsPlacementReady("kGameOver_Video"));
    EXPECT_FALSE(layer.nativeIsPlacementReady("kRewardHint"));
    EXPECT_EQ(layer.nativeGetUninstallCounts(), 4);
    // An absent key reads as 0, so the integer alone cannot tell "absent" from a stored 0;
    // nativeUDHasKey can. The -7 written next also shows that the sign survives the crossing.
    EXPECT_FALSE(layer.nativeUDHasKey("QLMX_REDDOT_MORE"));
    EXPECT_EQ(layer.nativeUDGetIntegerForKey("QLMX_REDDOT_MORE"), 0);
    layer.nativeUDSetIntegerForKey("QLMX_REDDOT_MORE", -7);
    EXPECT_TRUE(layer.nativeUDHasKey("QLMX_REDDOT_MORE"));
    EXPECT_EQ(layer.nativeUDGetIntegerForKey("QLMX_REDDOT_MORE"), -7);
}

// No LocalFrame is opened in this test, since it would release whatever the layer left behind and
// hide it from the VM's check.
TEST_F(AndroidNativeLayerTest, CallsFromAThreadThatNeverReturnsToJavaLeaveNoLocalReferencesBehind)
{
    // The game's main thread runs inside one native call for the whole game; the VM (checking JNI) reports
    // local references piling up in its frame, and the fixture fails on any report.
    for (int i = 0; i < 100; ++i)
        layer.nativeUDSetIntegerForKey("QLMX_REDDOT_MORE", i);
    // The loop writes 0 to 99, so the last value shows that the calls kept working to the end.
    EXPECT_EQ(layer.nativeUDGetIntegerForKey("QLMX_REDDOT_MORE"), 99);
}

TEST_F(AndroidNativeLayerTest, JavaAnswersReachTheGameOnTheNextFrameInTheOrderSent)
{
    ListenToAll();
    // The result set here comes back joined to the first field of each request:
    // "kRewardVideo;1;text;0" is answered with "kRewardVideo;no".
    CallStatic(activityClass, "setCoinResult", {"no"});
    layer.showPolicy("");
    layer.displayInterstitial(1);
    layer.nativeAskForGetCoin("kRewardVideo;1;text;0");
    layer.nativeAskForUseCoin("kRewardHint;1;text;0");
    // Without this wait the callback sent below could land between the UI thread's answers, and
    // the expected order would not hold.
    WaitForUiThread(); // every answer has been sent from the UI thread
    {
        Jni::LocalFrame frame(env, 2);
        SendFromOtherThread(Text("onNativeRewardDidOpen"), Text("from an SDK"));
    }
    EXPECT_TRUE(received.empty()); // queued, never delivered on a Java thread
    // One answer for the policy, two for the interstitial (open, close), three for each of the two
    // coin requests (open, close, result) and one from the other thread: 1 + 2 + 6 + 1 = 10.
    EXPECT_EQ(bridge.PendingCount(), 10u);

    world.Frame();
    EXPECT_EQ(received, (Received{
                            {"onNativePolicyDidAgree", ""},
                            {"onNativeInterstialDidOpen", ""},
                            {"onNativeInterstialDidClose", ""},
                            {"onNativeRewardDidOpen", ""},
                            {"onNativeRewardDidClose", ""},
                            {"onNativeGetCoinDidClose", "kRewardVideo;no"},
                            {"onNativeRewardDidOpen", ""},
                            {"onNativeRewardDidClose", ""},
                            {"onNativeUseCoinDidClose", "kRewardHint;no"},
                            {"onNativeRewardDidOpen", "from an SDK"},
                        }));
    EXPECT_EQ(bridge.PendingCount(), 0u);
}

// Checks each direction against a constant held on the other side. A round trip alone could pass
// when two wrong conversions cancel each other out.
TEST_F(AndroidNativeLayerTest, TextsCrossUnchangedBothWays)
{
    ListenToAll();
    // UTF-8 with a character outside the basic plane and a NUL, which JNI's own "modified UTF-8" would mangle.
    constexpr auto sample = "Share \xF0\x9F\x98\x80 \xE6\xBC\xA2\xE5\xAD\x97 \0 end"sv;
    // The sv literal carries its length, so the NUL is part of the text and " end" after it has to
    // arrive as well.
    layer.nativeShareContent(sample);
    Jni::LocalFrame frame(env, 4);
    // The comparison is made in Java, so the outcome does not depend on converting the text back.
    jmethodID isSample = env.GetStaticMethodID(activityClass, "lastTextIsSample", "()Z");
    EXPECT_TRUE(env.CallStaticBooleanMethod(activityClass, isSample)) << "Java saw another text";
    FailOnException("lastTextIsSample");

    jfieldID field = env.GetStaticFieldID(activityClass, "SAMPLE_TEXT", "Ljava/lang/String;");
    SendFromOtherThread(Text("onNativeGetCoinDidClose"),
                        static_cast<jstring>(env.GetStaticObjectField(activityClass, field)));
    // Half of a surrogate pair has no UTF-8 form. It must arrive as the replacement character
    // U+FFFD, bytes EF BF BD, with the 'x' after it intact.
    const jchar loneSurrogate[] = {0xD800, 'x'};
    SendFromOtherThread(Text("onNativeUseCoinDidClose"), env.NewString(loneSurrogate, 2));
    // A null name reaches the bridge as an empty one. No handler is registered for that, so it
    // ends in the warning checked below and adds nothing to received.
    SendFromOtherThread(nullptr, nullptr);
    layer.NativeShowMessage("bad \xFF byte");
    world.Frame();

    EXPECT_EQ(received, (Received{{"onNativeGetCoinDidClose", std::string(sample)},
                                  {"onNativeUseCoinDidClose", "\xEF\xBF\xBDx"}}));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Native callback '' has no receiver"));
    // The byte FF is never valid in UTF-8, so on the way to Java it is replaced by U+FFFD while
    // the text around it stays.
    EXPECT_EQ(JavaCalls().back(), "NativeShowMessage(bad \xEF\xBF\xBD byte)");
}

TEST_F(AndroidNativeLayerTest, AJavaExceptionIsClearedAndLoggedAndTheCallGivesItsNeutralResult)
{
    // Room for four strings: the one made just below and one in each of the three rounds of the
    // loop.
    Jni::LocalFrame frame(env, 4);
    // The feature is on and the integer is 3, so the true answers "1" and "3" differ from the
    // neutral "0" and a failed call cannot pass for a successful one.
    CallStatic(activityClass, "setFeature", "(Ljava/lang/String;Z)V",
               std::array{jvalue{.l = Text("ads")}, jvalue{.z = JNI_TRUE}}.data());
    layer.nativeUDSetIntegerForKey("QLMX_REDDOT_ABOUTME", 3);
    // One method made to throw: neutral is what the call must give while it throws, answer what it
    // gives once it works again. A void method has no result, so both are empty and the log alone
    // shows the failure.
    struct Case
    {
        const char* method;
        std::function<std::string()> call;
        std::string neutral;
        std::string answer;
    };
    const Case cases[] = {
        {"nativeIsFeatrueEnable", [&] { return std::to_string(layer.nativeIsFeatrueEnable("ads")); }, "0", "1"},
        {"nativeUDGetIntegerForKey",
         [&] { return std::to_string(layer.nativeUDGetIntegerForKey("QLMX_REDDOT_ABOUTME")); }, "0", "3"},
        {"nativeShareContent", [&] { return layer.nativeShareContent("a|b|c|d"), std::string(); }, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        CallStatic(activityClass, "failOn", {c.method, "the SDK is not ready"});
        EXPECT_EQ(c.call(), c.neutral);
        EXPECT_TRUE(log.Has(Log::Level::Error, std::string("Native method ") + c.method +
                                                   " threw java.lang.IllegalStateException: the SDK is not ready"));
        // With an exception still pending, most JNI functions may not be called, so the next call
        // of the layer would already be misuse.
        EXPECT_FALSE(env.ExceptionCheck());
        // Ends the failure set by failOn. The feature and the integer are set again afterwards, so
        // the second round does not depend on what reset keeps.
        CallStatic(activityClass, "reset");
        CallStatic(activityClass, "setFeature", "(Ljava/lang/String;Z)V",
                   std::array{jvalue{.l = Text("ads")}, jvalue{.z = JNI_TRUE}}.data());
        layer.nativeUDSetIntegerForKey("QLMX_REDDOT_ABOUTME", 3);
        EXPECT_EQ(c.call(), c.answer); // the layer goes on working
    }
}

// Follows one worker through its life: it attaches under the name "Oskelle native", keeps that
// attachment over several calls, one of which throws, and is gone from the VM once it has ended.
TEST_F(AndroidNativeLayerTest, ACallFromAWorkerThreadIsMadeOnThatThreadAttachedOnlyWhileItLives)
{
    layer.nativeUDSetIntegerForKey("QLMX_REDDOT_MORE", 5);
    CallStatic(activityClass, "failOn", {"more", "no store app"});
    int got = 0;
    std::thread worker(
        [&]
        {
            layer.nativeAnalyticsLogEvent("check_hint:hint_name,lamp");
            got = layer.nativeUDGetIntegerForKey("QLMX_REDDOT_MORE");
            layer.more();
        });
    // The join makes got readable here and guarantees that the thread has ended, which the count
    // of attached threads below relies on.
    worker.join();
    EXPECT_EQ(got, 5);
    // The first entry is the integer set on the test's thread; the other three are the worker's.
    // The call to more is recorded although it throws.
    EXPECT_EQ(JavaCallThreads(),
              (std::vector<std::string>{"main", "Oskelle native", "Oskelle native", "Oskelle native"}));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Native method more threw java.lang.IllegalStateException: no store app"));

    // FindClass gives a global reference, which no LocalFrame releases; it is deleted at the end
    // of the test.
    jclass threads = FindClass("org/oskelle/test/VmThreads");
    EXPECT_EQ(CallStaticInt(threads, "countNamed", "Oskelle native"), 0) << "the worker was not detached";
    // A second worker shows that attaching still works after an earlier thread has detached.
    std::thread again([&] { layer.nativeShowLeaderboard(); });
    again.join();
    EXPECT_EQ(JavaCalls().back(), "nativeShowLeaderboard()");
    EXPECT_EQ(CallStaticInt(threads, "countNamed", "Oskelle native"), 0);
    env.DeleteGlobalRef(threads);
}

TEST_F(AndroidNativeLayerTest, TheActivityIsFetchedForEachCall)
{
    // With no activity the call gives false and logs an error, and nothing reaches Java.
    DestroyActivity();
    EXPECT_FALSE(layer.nativeIsFeatrueEnable("share"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Native method nativeIsFeatrueEnable has no activity to run on"));

    Launch("org/oskelle/game/OskelleActivity"); // Android recreated the activity
    layer.nativeUDSetIntegerForKey("QLMX_REDDOT_MORE", 1);
    // The layer was not installed again, so this call got through only because the new activity
    // was looked up for it. The record holds one entry because the refused call never arrived.
    EXPECT_EQ(JavaCalls(), std::vector<std::string>{"nativeUDSetIntegerForKey(QLMX_REDDOT_MORE, 1)"});

    // This activity does have nativeUDHasKey, so it is its class that makes the layer refuse. A
    // method ID belongs to the class it was looked up in and may not be used on an object of an
    // unrelated class.
    Launch("org/oskelle/test/OutdatedActivity");
    EXPECT_FALSE(layer.nativeUDHasKey("QLMX_REDDOT_MORE"));
    EXPECT_TRUE(log.Has(Log::Level::Error,
                        "Native method nativeUDHasKey: the current activity is not of the game's activity class"));
}

// Binds a layer to a class that lacks most of the methods. The gaps must be logged when the layer
// is constructed, and later calls to them must give neutral results without another word.
TEST_F(AndroidNativeLayerTest, MethodsMissingFromTheActivityAreFoundWhenTheLayerIsMade)
{
    jclass outdated = FindClass("org/oskelle/test/OutdatedActivity");
    Launch("org/oskelle/test/OutdatedActivity");
    // Drops what was logged so far, so the count below covers the new layer's construction alone.
    log.Clear();
    NativeLayer& old = bridge.Install<AndroidNativeLayer>(env, outdated);
    std::vector<std::string> errors = log.Texts(Log::Level::Error);
    // EveryNativeCall lists 17 methods, and of these the outdated class has only nativeUDHasKey in
    // the right form: 16 missing methods and the entry point make 17 errors.
    EXPECT_EQ(errors.size(), 17u); // 16 methods and the callback entry point
    EXPECT_TRUE(log.Has(Log::Level::Error,
                        "Native method nativeIsFeatrueEnable(Ljava/lang/String;)Z is missing from the activity"));
    EXPECT_TRUE(log.Has(Log::Level::Error,
                        "Native method nativeUDSetIntegerForKey(Ljava/lang/String;I)V is missing from the activity"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Native method more()V is missing from the activity"));
    EXPECT_TRUE(log.Has(Log::Level::Error,
                        "Native callback entry point sendToGame(Ljava/lang/String;Ljava/lang/String;)V "
                        "is missing from the activity"));
    EXPECT_FALSE(log.HasSubstring(Log::Level::Error, "nativeUDHasKey"));

    log.Clear();
    EXPECT_FALSE(old.nativeIsFeatrueEnable("share")); // the wrongly typed one is never called
    EXPECT_EQ(old.nativeGetUninstallCounts(), 0);
    old.more();
    EXPECT_TRUE(old.nativeUDHasKey("QLMX_REDDOT_MORE")); // the one the activity still has works
    EXPECT_TRUE(log.Entries().empty());                  // missing methods are reported once, not on every call
    EXPECT_FALSE(env.ExceptionCheck());
    env.DeleteGlobalRef(outdated);

    // Without a class there is nothing to look methods up in, so one message covers them all and
    // the layer can still be called.
    AndroidNativeLayer unbound(env, nullptr);
    EXPECT_TRUE(log.Has(Log::Level::Error,
                        "The game's activity class cannot be reached: every native call gives its neutral result"));
    EXPECT_EQ(unbound.nativeUDGetIntegerForKey("QLMX_REDDOT_MORE"), 0);
}

TEST_F(AndroidNativeLayerTest, CallbacksGoToTheNewestLayerAndAreDroppedWithNone)
{
    ListenToAll();
    // Room for the six strings that the three sends need.
    Jni::LocalFrame frame(env, 8);
    SendFromOtherThread(Text("onNativeRewardDidOpen"), Text("old"));
    bridge.Install<AndroidNativeLayer>(env, activityClass); // drops what the old layer queued
    SendFromOtherThread(Text("onNativeRewardDidOpen"), Text("new"));
    world.Frame();
    EXPECT_EQ(received, (Received{{"onNativeRewardDidOpen", "new"}}));

    // Java can go on sending after the native side has let go of its layer; such a callback is
    // dropped with a warning.
    bridge.Reset();
    SendFromOtherThread(Text("onNativeRewardDidClose"), Text(""));
    EXPECT_TRUE(
        log.Has(Log::Level::Warning, "Native callback 'onNativeRewardDidClose' dropped: no receiver is attached"));
}

} // namespace
