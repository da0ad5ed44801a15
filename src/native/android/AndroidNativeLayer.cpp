/*
 * Forwards native calls to the Java activity through JNI and carries Java's callbacks back. When a
 * layer is made, Resolve lists it as live, looks up the activity's methods and registers the entry
 * point. An outgoing call goes through Invoke, which gets the current thread's environment and
 * handles Java exceptions, to CallActivity, which converts the arguments and makes the call. A
 * callback travels from sendToGame through Receive to Send on the newest live layer. The list of
 * live layers is shared between threads under one mutex.
 */
#include "native/android/AndroidNativeLayer.h"

#include "engine/core/Log.h"
#include "native/android/Jni.h"

#if defined(__ANDROID__)
#include <SDL_system.h>
#endif

#include <algorithm>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

using Engine::Log;

namespace Oskelle
{
namespace
{

/// The layers alive, oldest first; sendToGame delivers to the newest. Never destroyed, since a Java thread may
/// still send while the process exits.
struct Receivers
{
    // Guards layers and is also held while a callback is being sent.
    std::mutex mutex;
    std::vector<AndroidNativeLayer*> layers;
};

Receivers& LiveLayers()
{
    static auto* receivers = new Receivers;
    return *receivers;
}

// A JNI signature ends with its return type, so "(Ljava/lang/String;)Z" gives 'Z'. This works for
// one-letter types only: a method returning an object would give ';'.
char ReturnKind(const char* signature)
{
    return std::string_view(signature).back();
}

} // namespace
} // namespace Oskelle

/// The activity's `static native void sendToGame(String, String)`, on whatever thread Java calls it from. It is
/// registered with RegisterNatives when a layer is made, and exported under its JNI name so that a phone build
/// finds it even before then. No C++ exception may cross into Java.
extern "C" JNIEXPORT void JNICALL Java_org_oskelle_game_OskelleActivity_sendToGame(JNIEnv* env, jclass,
                                                                                   jstring callback, jstring text)
{
    try
    {
        // Both strings are converted before Receive takes its lock.
        Oskelle::AndroidNativeLayer::Receive(Oskelle::Jni::ToUtf8(*env, callback), Oskelle::Jni::ToUtf8(*env, text));
    }
    catch (const std::exception& e)
    {
        Log::Error("Native callback lost: {}", e.what());
    }
    catch (...)
    {
        Log::Error("Native callback lost");
    }
}

namespace Oskelle
{

// The order must follow the Method enumerators, since both this table and _methods are indexed by
// them. The parameter types must also match what each call passes to Invoke, because the arguments
// go to Java unchecked.
const std::array<AndroidNativeLayer::MethodSignature, AndroidNativeLayer::MethodCount> AndroidNativeLayer::Methods{{
    {NativeMethod::IsFeatrueEnable, "(Ljava/lang/String;)Z"},
    {NativeMethod::IsPlacementReady, "(Ljava/lang/String;)Z"},
    {NativeMethod::ShowPolicy, "(Ljava/lang/String;)V"},
    {NativeMethod::InitializeSDK, "()V"},
    {NativeMethod::ShowMyBanner, "()V"},
    {NativeMethod::DisplayInterstitial, "(I)V"},
    {NativeMethod::AnalyticsLogEvent, "(Ljava/lang/String;)V"},
    {NativeMethod::More, "()V"},
    {NativeMethod::ShowLeaderboard, "()V"},
    {NativeMethod::ShareContent, "(Ljava/lang/String;)V"},
    {NativeMethod::GetUninstallCounts, "()I"},
    {NativeMethod::UDSetIntegerForKey, "(Ljava/lang/String;I)V"},
    {NativeMethod::UDGetIntegerForKey, "(Ljava/lang/String;)I"},
    {NativeMethod::UDHasKey, "(Ljava/lang/String;)Z"},
    {NativeMethod::AskForGetCoin, "(Ljava/lang/String;)V"},
    {NativeMethod::AskForUseCoin, "(Ljava/lang/String;)V"},
    {NativeMethod::ShowMessage, "(Ljava/lang/String;)V"},
}};

AndroidNativeLayer::AndroidNativeLayer(JNIEnv& env, jclass activityClass)
{
    Resolve(env, activityClass);
}

#if defined(__ANDROID__)
AndroidNativeLayer::AndroidNativeLayer()
{
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env)
    {
        Log::Error("SDL gives no Java environment: every native call gives its neutral result");
        return;
    }
    // Releases the local references to the activity and its class on return; Resolve keeps a
    // global reference of its own.
    Jni::LocalFrame frame(*env, 4);
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    Resolve(*env, activity ? env->GetObjectClass(activity) : nullptr);
}
#endif

void AndroidNativeLayer::Resolve(JNIEnv& env, jclass activityClass)
{
    {
        // Listed before any look-up can fail, so callbacks still arrive at a layer whose outgoing
        // calls do nothing.
        Receivers& receivers = LiveLayers();
        std::lock_guard lock(receivers.mutex);
        receivers.layers.push_back(this);
    }
    if (env.GetJavaVM(&_vm) != JNI_OK || !activityClass)
    {
        // Invoke and the destructor take a null _vm as the sign that nothing was resolved.
        _vm = nullptr;
        Log::Error("The game's activity class cannot be reached: every native call gives its neutral result");
        return;
    }
    // A local reference would end with the caller's frame. The global one also keeps the class
    // loaded, on which the method IDs depend.
    _activityClass = static_cast<jclass>(env.NewGlobalRef(activityClass));
    // The pending exception must be cleared before the next look-up. Resolving then goes on, so
    // one missing method disables only itself.
    auto missing = [&](std::string_view name, const char* signature)
    {
        Jni::TakeException(env); // the NoSuchMethodError of the look-up
        Log::Error("Native method {}{} is missing from the activity", name, signature);
    };
    _activityGetter = env.GetStaticMethodID(_activityClass, ActivityGetterName, ActivityGetterSignature);
    if (!_activityGetter)
        missing(ActivityGetterName, ActivityGetterSignature);
    for (int i = 0; i < MethodCount; ++i)
    {
        const MethodSignature& method = Methods[i];
        // The name is copied into a string because JNI needs a terminated one.
        _methods[i] = env.GetMethodID(_activityClass, std::string(method.name).c_str(), method.signature);
        if (!_methods[i])
            missing(method.name, method.signature);
    }
    JNINativeMethod entry{.name = const_cast<char*>(SendToGameName),
                          .signature = const_cast<char*>(SendToGameSignature),
                          .fnPtr = reinterpret_cast<void*>(&Java_org_oskelle_game_OskelleActivity_sendToGame)};
    // A failure here is only logged; outgoing calls are unaffected.
    if (env.RegisterNatives(_activityClass, &entry, 1) != JNI_OK)
    {
        Jni::TakeException(env);
        Log::Error("Native callback entry point {}{} is missing from the activity", SendToGameName,
                   SendToGameSignature);
    }
}

AndroidNativeLayer::~AndroidNativeLayer()
{
    {
        Receivers& receivers = LiveLayers();
        std::lock_guard lock(receivers.mutex);
        // Waits for a callback in progress. If this was the newest layer, the one made before it
        // receives callbacks again.
        std::erase(receivers.layers, this);
    }
    // A JNIEnv belongs to one thread, so the VM is stored and asked for this thread's environment.
    if (_vm && _activityClass)
        if (JNIEnv* env = Jni::AttachedEnv(*_vm))
            env->DeleteGlobalRef(_activityClass);
}

// The lock is held during Send, so a sink must not create or destroy an Android layer: that would
// lock the same mutex twice on one thread.
void AndroidNativeLayer::Receive(std::string_view callback, std::string_view text)
{
    Receivers& receivers = LiveLayers();
    std::lock_guard lock(receivers.mutex); // the layer cannot be destroyed while it sends
    if (receivers.layers.empty())
    {
        Log::Warning("Native callback '{}' dropped: no receiver is attached", callback);
        return;
    }
    receivers.layers.back()->Send(callback, text);
}

// An empty result means the call did not complete; a void method that ran gives a zeroed value
// instead.
std::optional<jvalue> AndroidNativeLayer::Invoke(Method method, std::initializer_list<Argument> arguments)
{
    if (!_vm || !_activityGetter || !_methods[method])
        return std::nullopt; // logged when the layer was made
    JNIEnv* env = Jni::AttachedEnv(*_vm);
    if (!env)
        return std::nullopt;
    std::optional<jvalue> result;
    {
        // Room for the activity, a string for each argument and one spare: two arguments give 4.
        Jni::LocalFrame frame(*env, static_cast<jint>(arguments.size()) + 2);
        if (frame.IsPushed())
            result = CallActivity(*env, method, arguments);
    }
    // CallActivity leaves its Java exceptions pending, so they are cleared and logged here for all
    // calls.
    if (auto thrown = Jni::TakeException(*env))
    {
        Log::Error("Native method {} threw {}", Methods[method].name, *thrown);
        return std::nullopt;
    }
    return result;
}

std::optional<jvalue> AndroidNativeLayer::CallActivity(JNIEnv& env, Method method,
                                                       std::initializer_list<Argument> arguments)
{
    const MethodSignature& signature = Methods[method];
    // Asked for on each call, so no reference to an old activity is kept.
    jobject activity = env.CallStaticObjectMethod(_activityClass, _activityGetter);
    if (env.ExceptionCheck())
        return std::nullopt;
    if (!activity)
    {
        Log::Error("Native method {} has no activity to run on", signature.name);
        return std::nullopt;
    }
    // The method IDs come from _activityClass and may be used only on its instances.
    if (!env.IsInstanceOf(activity, _activityClass))
    {
        Log::Error("Native method {}: the current activity is not of the game's activity class", signature.name);
        return std::nullopt;
    }
    // Two is the longest argument list passed here; at() throws on a third instead of writing past
    // the array.
    std::array<jvalue, 2> values{};
    size_t count = 0;
    for (const Argument& argument : arguments)
    {
        jvalue& value = values.at(count++);
        if (const auto* text = std::get_if<std::string_view>(&argument))
        {
            value.l = Jni::NewText(env, *text);
            if (!value.l)
                return std::nullopt; // out of memory, pending
        }
        else
            value.i = std::get<int>(argument);
    }
    jvalue result{};
    jmethodID id = _methods[method];
    // JNI has a separate call for each return type, and the result goes into the matching union
    // member.
    switch (ReturnKind(signature.signature))
    {
    case 'Z':
        result.z = env.CallBooleanMethodA(activity, id, values.data());
        break;
    case 'I':
        result.i = env.CallIntMethodA(activity, id, values.data());
        break;
    default:
        env.CallVoidMethodA(activity, id, values.data());
        break;
    }
    // After an exception the returned value is undefined, so it is discarded.
    if (env.ExceptionCheck())
        return std::nullopt;
    return result;
}

namespace
{

// Reads z, so it fits only methods whose signature ends in 'Z'; an incomplete call counts as
// false.
bool AsBool(const std::optional<jvalue>& value)
{
    return value && value->z == JNI_TRUE;
}

// Reads i, for signatures ending in 'I'; an incomplete call counts as 0.
int AsInt(const std::optional<jvalue>& value)
{
    return value ? static_cast<int>(value->i) : 0;
}

} // namespace

bool AndroidNativeLayer::nativeIsFeatrueEnable(std::string_view name)
{
    return AsBool(Invoke(IsFeatrueEnable, {name}));
}

bool AndroidNativeLayer::nativeIsPlacementReady(std::string_view placement)
{
    return AsBool(Invoke(IsPlacementReady, {placement}));
}

void AndroidNativeLayer::showPolicy(std::string_view text)
{
    Invoke(ShowPolicy, {text});
}

void AndroidNativeLayer::initializeSDK()
{
    Invoke(InitializeSDK, {});
}

void AndroidNativeLayer::nativeShowMyBanner()
{
    Invoke(ShowMyBanner, {});
}

void AndroidNativeLayer::displayInterstitial(int type)
{
    Invoke(DisplayInterstitial, {type});
}

void AndroidNativeLayer::nativeAnalyticsLogEvent(std::string_view code)
{
    Invoke(AnalyticsLogEvent, {code});
}

void AndroidNativeLayer::more()
{
    Invoke(More, {});
}

void AndroidNativeLayer::nativeShowLeaderboard()
{
    Invoke(ShowLeaderboard, {});
}

void AndroidNativeLayer::nativeShareContent(std::string_view code)
{
    Invoke(ShareContent, {code});
}

int AndroidNativeLayer::nativeGetUninstallCounts()
{
    return AsInt(Invoke(GetUninstallCounts, {}));
}

void AndroidNativeLayer::nativeUDSetIntegerForKey(std::string_view key, int value)
{
    // The key becomes values[0].l and the number values[1].i, in the order of
    // "(Ljava/lang/String;I)V".
    Invoke(UDSetIntegerForKey, {key, value});
}

int AndroidNativeLayer::nativeUDGetIntegerForKey(std::string_view key)
{
    // A failed call also gives 0, so the result alone does not tell it from a stored 0.
    return AsInt(Invoke(UDGetIntegerForKey, {key}));
}

bool AndroidNativeLayer::nativeUDHasKey(std::string_view key)
{
    return AsBool(Invoke(UDHasKey, {key}));
}

void AndroidNativeLayer::nativeAskForGetCoin(std::string_view code)
{
    // Only starts the request. The answer comes later through sendToGame, and a failed call
    // produces no callback here.
    Invoke(AskForGetCoin, {code});
}

void AndroidNativeLayer::nativeAskForUseCoin(std::string_view code)
{
    Invoke(AskForUseCoin, {code});
}

void AndroidNativeLayer::NativeShowMessage(std::string_view message)
{
    Invoke(ShowMessage, {message});
}

} // namespace Oskelle
