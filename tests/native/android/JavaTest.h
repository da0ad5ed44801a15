#pragma once

#include "native/NativeBridge.h"
#include "support/TestSupport.h"

#include <jni.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Testing
{

/// The process's Java VM, started on first use with the activity stand-in and the tests' Java classes on its
/// class path. It checks every JNI call (-Xcheck:jni); what it reports goes to TakeVmReport, not the console.
/// A VM can be started once a process, so every test of the executable shares it.
JavaVM& TestVM();
/// Everything the VM reported since the last call.
std::string TakeVmReport();

/// A headless world pumping the main native bridge, and a running stand-in activity
/// (org.oskelle.game.OskelleActivity) with its record cleared. On the way out it checks that the VM saw no
/// misuse of JNI and that nothing was left pending.
class JavaTest : public WorldTest
{
protected:
    JavaTest();
    ~JavaTest() override;

    /// The test thread's environment; the thread that started the VM plays the game's main thread.
    JNIEnv& env;
    /// A global reference to org.oskelle.game.OskelleActivity.
    jclass activityClass = nullptr;
    /// The activity running now (a global reference), null when destroyed.
    jobject activity = nullptr;
    Oskelle::NativeBridge& bridge;
    std::vector<std::pair<std::string, std::string>> received;

    /// Creates an activity of this class ("org/oskelle/test/OutdatedActivity") and runs its onCreate, so it
    /// becomes the current one; destroys the one running before.
    void Launch(const char* className);
    /// Runs the current activity's onDestroy and drops it.
    void DestroyActivity();
    /// Registers a handler for each callback name that records what reaches the game.
    void ListenToAll();

    /// A global reference to a class of the class path; fails the test when it is missing.
    jclass FindClass(const char* name);
    /// Calls a static void method of a class, with texts as arguments; fails the test on a Java exception.
    void CallStatic(jclass type, const char* name, std::initializer_list<std::string_view> texts = {});
    void CallStatic(jclass type, const char* name, const char* signature, const jvalue* arguments);
    /// Fails the test when a Java exception is pending, and clears it.
    void FailOnException(const char* what);
    /// A static int method with one text argument.
    int CallStaticInt(jclass type, const char* name, std::string_view text);
    /// A static String[] method without arguments, as UTF-8 texts.
    std::vector<std::string> CallStaticTexts(jclass type, const char* name);

    /// What the stand-in recorded: each call as "method(argument, argument)", and the thread it came on.
    std::vector<std::string> JavaCalls() { return CallStaticTexts(activityClass, "calls"); }
    std::vector<std::string> JavaCallThreads() { return CallStaticTexts(activityClass, "callThreads"); }
    /// Waits until the stand-in's UI thread has sent every answer handed to it.
    void WaitForUiThread();
    /// Sends a callback from a Java thread other than the UI thread (an SDK's), given as Java strings.
    void SendFromOtherThread(jstring callback, jstring text);
};

} // namespace Testing
