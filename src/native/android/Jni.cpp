#include "native/android/Jni.h"

#include "engine/core/Log.h"
#include "engine/text/Utf8.h"

#include <vector>

namespace Oskelle::Jni
{
namespace
{

constexpr char32_t Replacement = 0xFFFD;

/// Detaches the thread from the VM when the thread ends, if this code attached it.
struct Detacher
{
    JavaVM* vm = nullptr;
    ~Detacher()
    {
        if (vm)
            vm->DetachCurrentThread();
    }
};

thread_local Detacher detacher;

bool IsHighSurrogate(jchar c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(jchar c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

JNIEnv* AttachedEnv(JavaVM& vm, const char* threadName)
{
    void* env = nullptr;
    jint got = vm.GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK)
        return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED)
    {
        Engine::Log::Error("The Java VM gives this thread no environment (error {})", got);
        return nullptr;
    }
    JavaVMAttachArgs args{.version = JNI_VERSION_1_6, .name = const_cast<char*>(threadName), .group = nullptr};
    JNIEnv* attached = nullptr;
#if defined(__ANDROID__)
    jint rc = vm.AttachCurrentThreadAsDaemon(&attached, &args); // the NDK's jni.h takes JNIEnv**
#else
    jint rc = vm.AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&attached), &args);
#endif
    if (rc != JNI_OK || !attached)
    {
        Engine::Log::Error("This thread cannot be attached to the Java VM (error {})", rc);
        return nullptr;
    }
    detacher.vm = &vm;
    return attached;
}

LocalFrame::LocalFrame(JNIEnv& env, jint capacity) : _env(env), _pushed(env.PushLocalFrame(capacity) == JNI_OK) {}

LocalFrame::~LocalFrame()
{
    if (_pushed)
        _env.PopLocalFrame(nullptr);
}

jstring NewText(JNIEnv& env, std::string_view utf8)
{
    std::vector<jchar> units;
    units.reserve(utf8.size());
    for (char32_t c : Engine::Utf8::Decode(utf8))
    {
        if (c < 0x10000)
        {
            units.push_back(static_cast<jchar>(c));
            continue;
        }
        c -= 0x10000;
        units.push_back(static_cast<jchar>(0xD800 + (c >> 10)));
        units.push_back(static_cast<jchar>(0xDC00 + (c & 0x3FF)));
    }
    return env.NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string ToUtf8(JNIEnv& env, jstring text)
{
    if (!text)
        return {};
    jsize length = env.GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length));
    env.GetStringRegion(text, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i)
    {
        jchar unit = units[i];
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
        {
            Engine::Utf8::Append(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        }
        else if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
            Engine::Utf8::Append(out, Replacement);
        else
            Engine::Utf8::Append(out, unit);
    }
    return out;
}

std::optional<std::string> TakeException(JNIEnv& env)
{
    if (!env.ExceptionCheck())
        return std::nullopt;
    jthrowable thrown = env.ExceptionOccurred();
    env.ExceptionClear();
    std::string description = "a Java exception that cannot be described";
    LocalFrame frame(env, 4);
    if (frame.IsPushed() && thrown)
    {
        jclass type = env.GetObjectClass(thrown);
        jmethodID toString = env.GetMethodID(type, "toString", "()Ljava/lang/String;");
        auto text = toString ? static_cast<jstring>(env.CallObjectMethod(thrown, toString)) : nullptr;
        if (env.ExceptionCheck())
            env.ExceptionClear(); // toString itself failed; the fallback text stands
        else if (text)
            description = ToUtf8(env, text);
    }
    else
        env.ExceptionClear(); // the frame could not be pushed
    if (thrown)
        env.DeleteLocalRef(thrown);
    return description;
}

} // namespace Oskelle::Jni
