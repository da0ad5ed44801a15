#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Testing
{

/// While it lives, the file layer's system calls (Engine::FileCalls) go through it: it counts them and makes
/// chosen ones fail or stall; all others reach the system. One at a time; its calls may come from any thread.
class FileFaults
{
public:
    enum class Call
    {
        Open,
        Read,
        Write,
        Fsync,
        Close,
        Stat,
        Rename,
        Link,
        Unlink,
    };
    static const char* Name(Call call);

    FileFaults();
    ~FileFaults();
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    /// The calls made since it was made or last Reset, in order.
    const std::vector<Call>& Calls() const { return _calls; }
    /// Forgets the calls seen and every fault.
    void Reset();
    /// The number-th call from the last Reset on (the first is 1) fails with `error` without reaching the
    /// system (a write then writes nothing).
    void FailCall(std::size_t number, int error);
    /// Every call of this kind fails with `error`.
    void FailEvery(Call call, int error);
    /// The number-th call waits `delay`, then reaches the system.
    void DelayCall(std::size_t number, std::chrono::milliseconds delay);
    /// Every call of this kind waits `delay`, then reaches the system (an fsync of 30 ms: a phone's durable write).
    void DelayEvery(Call call, std::chrono::milliseconds delay);
    /// Every opening of exactly `file` for reading fails with `error` (EACCES: what a file without read
    /// access gives, also to a test run as root).
    void FailOpenForReading(const std::filesystem::path& file, int error);

private:
    /// Counts the call; true when it is to fail (errno then set).
    bool Enter(Call call);
    static FileFaults* _active;
    std::vector<Call> _calls;
    std::map<std::size_t, int> _failures;
    std::map<std::size_t, std::chrono::milliseconds> _delays;
    std::map<std::string, int> _unreadable;
    std::map<Call, int> _failEvery;
    std::map<Call, std::chrono::milliseconds> _delayEvery;
    /// Calls come from the file writer's thread too.
    std::mutex _mutex;

    friend struct FileFaultCalls;
};

} // namespace Testing
