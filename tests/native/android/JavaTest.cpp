/*
 * Starts the one Java VM that the tests share and gives each test a world, the main bridge and a
 * running activity. The VM's messages are gathered in a buffer: the constructor empties it when
 * the setup is done, and the destructor expects it to be empty still, so JNI misuse fails the test
 * it happened in. The helpers look up Java methods by name and signature, release their local
 * references through frames, and turn a Java exception into a test failure.
 */
#include "JavaTest.h"

#include "native/NativeSubsystem.h"
#include "native/android/Jni.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

// The VM handles SIGSEGV itself (it turns faults at null into NullPointerExceptions), and what it allocates for
// the life of the process looks like leaks to LeakSanitizer; this executable alone leaves both to the VM.
extern "C" const char* __asan_default_options()
{
    // The sanitizer's runtime calls this function by name while it starts, before main, so it
    // needs C linkage and must not rely on anything set up later.
    return "handle_segv=0:detect_leaks=0";
}

namespace Testing
{
namespace
{

// The VM may report from any of its threads, so the text is read and written under this lock.
std::mutex reportMutex;
std::string report;

// Replaces the VM's vfprintf. A message longer than 4095 characters is cut in the buffer, while
// the result is the full length, as vfprintf would give.
extern "C" jint JNICALL CollectReport(FILE*, const char* format, va_list arguments)
{
    char buffer[4096];
    int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    std::lock_guard lock(reportMutex);
    report += buffer;
    return length;
}

JavaVM* StartVM()
{
    // The option below points into this string, so it has to live until the VM has been created.
    std::string classPath = std::string("-Djava.class.path=") + OSKELLE_JAVA_CLASS_PATH;
    JavaVMOption options[] = {
        {.optionString = classPath.data(), .extraInfo = nullptr},
        {.optionString = const_cast<char*>("-Xcheck:jni"), .extraInfo = nullptr},
        {.optionString = const_cast<char*>("-Xrs"), .extraInfo = nullptr}, // leaves SIGINT and SIGQUIT to us
        {.optionString = const_cast<char*>("-Xmx64m"), .extraInfo = nullptr},
        {.optionString = const_cast<char*>("-XX:+UseSerialGC"), .extraInfo = nullptr},
        {.optionString = const_cast<char*>("-XX:TieredStopAtLevel=1"), .extraInfo = nullptr},
        {.optionString = const_cast<char*>("-XX:-UsePerfData"), .extraInfo = nullptr},
        {.optionString = const_cast<char*>("vfprintf"), .extraInfo = reinterpret_cast<void*>(&CollectReport)},
    };
    // With ignoreUnrecognized false, an option the VM does not know makes the start fail, so a
    // check such as -Xcheck:jni cannot be dropped silently.
    JavaVMInitArgs args{.version = JNI_VERSION_1_8,
                        .nOptions = static_cast<jint>(std::size(options)),
                        .options = options,
                        .ignoreUnrecognized = JNI_FALSE};
    JavaVM* vm = nullptr;
    void* env = nullptr;
    // The calling thread becomes the VM's main thread.
    jint rc = JNI_CreateJavaVM(&vm, &env, &args);
    if (rc != JNI_OK)
    {
        ADD_FAILURE() << "JNI_CreateJavaVM failed with " << rc << ": " << TakeVmReport();
        // TestVM dereferences the result, and no test can run without a VM.
        std::abort();
    }
    return vm;
}

} // namespace

JavaVM& TestVM()
{
    // Initialized once, even when several threads come here first. The VM is left running until
    // the process ends.
    static JavaVM* vm = StartVM();
    return *vm;
}

std::string TakeVmReport()
{
    std::lock_guard lock(reportMutex);
    return std::exchange(report, {});
}

// The order matters: reset clears the Java record before the activity starts, and the last line
// throws away what the VM reported during the setup, so the destructor judges the test alone.
JavaTest::JavaTest() : env(*Oskelle::Jni::AttachedEnv(TestVM())), bridge(Oskelle::NativeBridge::Main())
{
    world.AddSubsystem<Oskelle::NativeSubsystem>();
    activityClass = FindClass("org/oskelle/game/OskelleActivity");
    CallStatic(activityClass, "reset");
    Launch("org/oskelle/game/OskelleActivity");
    TakeVmReport();
}

JavaTest::~JavaTest()
{
    // Answers still queued on the UI thread would otherwise be sent while the bridge and the
    // activity are being taken down.
    WaitForUiThread();
    bridge.Reset(); // destroys the layer while the activity class is still held
    DestroyActivity();
    env.DeleteGlobalRef(activityClass);
    EXPECT_FALSE(env.ExceptionCheck());
    // The environment is shared by the tests, so an exception left here would break the next one.
    env.ExceptionClear();
    EXPECT_EQ(TakeVmReport(), "") << "the VM saw JNI misused";
}

// The frame releases the local reference, so the caller gets a global one and has to delete it.
jclass JavaTest::FindClass(const char* name)
{
    Oskelle::Jni::LocalFrame frame(env, 2);
    jclass type = env.FindClass(name);
    if (!type)
    {
        ADD_FAILURE() << "no class " << name << ": " << Oskelle::Jni::TakeException(env).value_or("");
        return nullptr;
    }
    return static_cast<jclass>(env.NewGlobalRef(type));
}

// The old activity is destroyed first, so one runs at a time. The ASSERT checks leave the method
// early, and activity then stays null.
void JavaTest::Launch(const char* className)
{
    DestroyActivity();
    Oskelle::Jni::LocalFrame frame(env, 4);
    jclass type = env.FindClass(className);
    ASSERT_NE(type, nullptr) << className;
    jobject created = env.NewObject(type, env.GetMethodID(type, "<init>", "()V"));
    ASSERT_NE(created, nullptr);
    // A null Bundle means a first start without saved state.
    env.CallVoidMethod(created, env.GetMethodID(type, "onCreate", "(Landroid/os/Bundle;)V"), nullptr);
    ASSERT_FALSE(env.ExceptionCheck());
    activity = env.NewGlobalRef(created);
}

// Does nothing without an activity, so Launch and the destructor can call it at any time.
void JavaTest::DestroyActivity()
{
    if (!activity)
        return;
    Oskelle::Jni::LocalFrame frame(env, 2);
    env.CallVoidMethod(activity, env.GetMethodID(env.GetObjectClass(activity), "onDestroy", "()V"));
    EXPECT_FALSE(env.ExceptionCheck());
    env.DeleteGlobalRef(activity);
    activity = nullptr;
}

void JavaTest::ListenToAll()
{
    for (auto callback : Oskelle::NativeCallback::All)
        bridge.On(callback,
                  [this, name = std::string(callback)](std::string_view text) { received.emplace_back(name, text); });
}

// Builds the signature from the number of texts: two give
// "(Ljava/lang/String;Ljava/lang/String;)V". The frame has room for each string and one more
// reference.
void JavaTest::CallStatic(jclass type, const char* name, std::initializer_list<std::string_view> texts)
{
    Oskelle::Jni::LocalFrame frame(env, static_cast<jint>(texts.size()) + 1);
    std::string signature = "(";
    std::vector<jvalue> arguments;
    for (std::string_view text : texts)
    {
        signature += "Ljava/lang/String;";
        arguments.push_back(jvalue{.l = Oskelle::Jni::NewText(env, text)});
    }
    signature += ")V";
    CallStatic(type, name, signature.c_str(), arguments.data());
}

// Opens no frame of its own, so references among the arguments stay the caller's. A failed lookup
// leaves a Java exception pending; taking it clears it and puts its text in the failure.
void JavaTest::CallStatic(jclass type, const char* name, const char* signature, const jvalue* arguments)
{
    jmethodID method = env.GetStaticMethodID(type, name, signature);
    ASSERT_NE(method, nullptr) << name << signature << ": " << Oskelle::Jni::TakeException(env).value_or("");
    env.CallStaticVoidMethodA(type, method, arguments);
    FailOnException(name);
}

void JavaTest::FailOnException(const char* what)
{
    if (auto thrown = Oskelle::Jni::TakeException(env))
        ADD_FAILURE() << what << " threw " << *thrown;
}

int JavaTest::CallStaticInt(jclass type, const char* name, std::string_view text)
{
    Oskelle::Jni::LocalFrame frame(env, 2);
    jmethodID method = env.GetStaticMethodID(type, name, "(Ljava/lang/String;)I");
    EXPECT_NE(method, nullptr) << name;
    // The failed lookup left an exception pending, which is cleared before returning 0.
    if (!method)
        return Oskelle::Jni::TakeException(env), 0;
    jint result = env.CallStaticIntMethod(type, method, Oskelle::Jni::NewText(env, text));
    FailOnException(name);
    return result;
}

std::vector<std::string> JavaTest::CallStaticTexts(jclass type, const char* name)
{
    Oskelle::Jni::LocalFrame frame(env, 4);
    jmethodID method = env.GetStaticMethodID(type, name, "()[Ljava/lang/String;");
    EXPECT_NE(method, nullptr) << name;
    if (!method)
        return Oskelle::Jni::TakeException(env), std::vector<std::string>{};
    auto array = static_cast<jobjectArray>(env.CallStaticObjectMethod(type, method));
    FailOnException(name);
    std::vector<std::string> texts;
    // The array is null when the method threw, which gives an empty list.
    for (jsize i = 0; array && i < env.GetArrayLength(array); ++i)
    {
        auto text = static_cast<jstring>(env.GetObjectArrayElement(array, i));
        texts.push_back(Oskelle::Jni::ToUtf8(env, text));
        // Released in each round, so the small frame is enough for an array of any length.
        env.DeleteLocalRef(text);
    }
    return texts;
}

void JavaTest::WaitForUiThread()
{
    Oskelle::Jni::LocalFrame frame(env, 2);
    jclass type = env.FindClass("android/app/Activity");
    CallStatic(type, "waitForUiThread", "()V", nullptr);
}

// Null references are passed on as they are. Tests look at the bridge right after this returns, so
// the Java method must have sent the callback by then.
void JavaTest::SendFromOtherThread(jstring callback, jstring text)
{
    jvalue arguments[] = {{.l = callback}, {.l = text}};
    CallStatic(activityClass, "sendFromOtherThread", "(Ljava/lang/String;Ljava/lang/String;)V", arguments);
}

} // namespace Testing
