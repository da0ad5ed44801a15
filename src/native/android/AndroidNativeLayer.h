#pragma once

#include "native/NativeLayer.h"

#include <jni.h>

#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <variant>

namespace Oskelle
{

/// The phone's native layer. Every call invokes the activity's Java method of the same name (NativeMethod)
/// through JNI; the activity answers later through its static native method `sendToGame(String callback,
/// String text)`, which this layer registers and forwards to the queue of the bridge that owns it.
/// Calls return at once and may be made from any thread: a thread not yet known to the VM is attached. A Java
/// exception thrown by a call is cleared and logged, and the call gives its neutral result (false, 0, nothing);
/// so does a call whose method the activity lacks (logged once, when the layer is made).
class AndroidNativeLayer : public NativeLayer
{
public:
    /// The callback entry point the game's activity class declares: `public static native void sendToGame(String
    /// callback, String text)`.
    static constexpr const char* SendToGameName = "sendToGame";
    static constexpr const char* SendToGameSignature = "(Ljava/lang/String;Ljava/lang/String;)V";
    /// The static method that gives the current activity; SDL's activity class declares it, the game's inherits it.
    static constexpr const char* ActivityGetterName = "getContext";
    static constexpr const char* ActivityGetterSignature = "()Landroid/content/Context;";

    /// Binds to the game's activity class (a local or global reference, needed only during this call) in the VM
    /// of `env`, the calling thread's environment: looks up every native method with its signature once, logs
    /// those missing and registers sendToGame on the class. The activity object itself is fetched for each call,
    /// since Android replaces it on some configuration changes while the class and its method ids stay valid.
    AndroidNativeLayer(JNIEnv& env, jclass activityClass);
#if defined(__ANDROID__)
    /// Binds to the class of the activity SDL's Java side started, in SDL's VM. SDL's thread.
    AndroidNativeLayer();
#endif
    ~AndroidNativeLayer() override;
    AndroidNativeLayer(const AndroidNativeLayer&) = delete;
    AndroidNativeLayer& operator=(const AndroidNativeLayer&) = delete;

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

    /// What sendToGame does with a callback from Java: hands it to the most recently made layer still alive,
    /// which queues it on its bridge; with no layer alive it is logged and dropped. Any thread.
    static void Receive(std::string_view callback, std::string_view text);

private:
    /// The activity's native methods in the order of their ids, with their JNI signatures.
    enum Method : int
    {
        IsFeatrueEnable,
        IsPlacementReady,
        ShowPolicy,
        InitializeSDK,
        ShowMyBanner,
        DisplayInterstitial,
        AnalyticsLogEvent,
        More,
        ShowLeaderboard,
        ShareContent,
        GetUninstallCounts,
        UDSetIntegerForKey,
        UDGetIntegerForKey,
        UDHasKey,
        AskForGetCoin,
        AskForUseCoin,
        ShowMessage,
        MethodCount
    };
    struct MethodSignature
    {
        std::string_view name;
        const char* signature;
    };
    static const std::array<MethodSignature, MethodCount> Methods;

    using Argument = std::variant<std::string_view, int>;

    void Resolve(JNIEnv& env, jclass activityClass);
    /// Calls the method on the current activity; none when it could not be called or threw.
    std::optional<jvalue> Invoke(Method method, std::initializer_list<Argument> arguments);
    std::optional<jvalue> CallActivity(JNIEnv& env, Method method, std::initializer_list<Argument> arguments);

    JavaVM* _vm = nullptr;
    jclass _activityClass = nullptr; // a global reference
    jmethodID _activityGetter = nullptr;
    std::array<jmethodID, MethodCount> _methods{}; // null: missing from the activity
};

} // namespace Oskelle
