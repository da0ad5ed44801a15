#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

/// Small pieces every JNI call of the phone layer goes through. A JNIEnv belongs to one thread: it is fetched
/// for the calling thread each time (AttachedEnv) and never kept or handed to another thread.
namespace Oskelle::Jni
{

/// The calling thread's environment in the VM. A thread that is not attached yet is attached as a daemon
/// named `threadName` (a daemon never holds up the VM's shutdown) and detached again when the thread ends.
/// Null, logged, when the thread cannot be attached.
JNIEnv* AttachedEnv(JavaVM& vm, const char* threadName = "Oskelle native");

/// A local reference frame for one scope: every local reference made inside is deleted when it ends. A thread
/// that never returns to Java (the game's main thread runs the whole game inside one native call) would
/// otherwise pile up local references until the VM runs out of them.
class LocalFrame
{
public:
    /// Room for `capacity` local references. On failure (the VM is out of memory) the frame is not pushed,
    /// the pending exception is left for the caller, and IsPushed is false.
    LocalFrame(JNIEnv& env, jint capacity);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool IsPushed() const { return _pushed; }

private:
    JNIEnv& _env;
    bool _pushed = false;
};

/// A Java string holding a UTF-8 text, made through UTF-16 (JNI's own UTF-8 calls read "modified" UTF-8, which
/// differs for characters outside the basic plane and for NUL). Bytes that are not well-formed UTF-8 become
/// U+FFFD. A new local reference; null with an exception pending when the VM is out of memory.
jstring NewText(JNIEnv& env, std::string_view utf8);

/// The UTF-8 text of a Java string; "" for null. An unpaired surrogate becomes U+FFFD.
std::string ToUtf8(JNIEnv& env, jstring text);

/// Clears the pending Java exception, if any, and returns its description ("java.lang.IllegalStateException:
/// no share sheet"); none when nothing was pending.
std::optional<std::string> TakeException(JNIEnv& env);

} // namespace Oskelle::Jni
