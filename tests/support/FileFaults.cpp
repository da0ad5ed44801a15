/*
 * Puts a table of replacement functions in place of the file layer's system calls. Each
 * replacement first passes through Enter, which records the call, waits if a delay is set and
 * decides whether it fails; if not, the real function from FileCalls::System() does the work. The
 * table holds plain functions that carry no object, so they find the faults through the static
 * _active pointer. Settings and call record share one mutex, because file work may run on another
 * thread than the test.
 */
#include "support/FileFaults.h"

#include "engine/core/FileCalls.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <thread>

namespace Testing
{

// Set by the constructor and cleared by the destructor; it owns nothing. The replacements use it
// without a null check, so the table may only be installed while it is set.
FileFaults* FileFaults::_active = nullptr;

struct FileFaultCalls
{
    static const Engine::FileCalls& System() { return Engine::FileCalls::System(); }
    static FileFaults& Faults() { return *FileFaults::_active; }

    static int Open(const char* path, int flags, mode_t mode)
    {
        if (Faults().Enter(FileFaults::Call::Open))
            return -1;
        // The access mode is a field of bits and has to be masked before it is compared. Openings
        // for writing and openings of directories pass, even when their path is listed.
        if ((flags & O_ACCMODE) == O_RDONLY && !(flags & O_DIRECTORY))
            if (auto it = Faults()._unreadable.find(path); it != Faults()._unreadable.end())
            {
                errno = it->second;
                return -1;
            }
        return System().open(path, flags, mode);
    }
    static ssize_t Read(int fd, void* buffer, size_t size)
    {
        return Faults().Enter(FileFaults::Call::Read) ? -1 : System().read(fd, buffer, size);
    }
    static ssize_t Write(int fd, const void* data, size_t size)
    {
        return Faults().Enter(FileFaults::Call::Write) ? -1 : System().write(fd, data, size);
    }
    static int Fsync(int fd) { return Faults().Enter(FileFaults::Call::Fsync) ? -1 : System().fsync(fd); }
    static int Close(int fd)
    {
        // The descriptor is closed even when the call reports a failure, as the system does.
        bool fail = Faults().Enter(FileFaults::Call::Close);
        // Enter has put the chosen error in errno, and the real close may overwrite it.
        int saved = errno;
        int result = System().close(fd);
        if (!fail)
            return result;
        errno = saved;
        return -1;
    }
    static int Fstat(int fd, struct stat* info)
    {
        return Faults().Enter(FileFaults::Call::Stat) ? -1 : System().fstat(fd, info);
    }
    static int Rename(const char* from, const char* to)
    {
        return Faults().Enter(FileFaults::Call::Rename) ? -1 : System().rename(from, to);
    }
    static int Link(const char* from, const char* to)
    {
        return Faults().Enter(FileFaults::Call::Link) ? -1 : System().link(from, to);
    }
    static int Unlink(const char* path)
    {
        return Faults().Enter(FileFaults::Call::Unlink) ? -1 : System().unlink(path);
    }

    static const Engine::FileCalls& Table()
    {
        // Static, so the address given to the engine stays valid. Designated initializers have to
        // follow the member order of Engine::FileCalls.
        static const Engine::FileCalls table{
            .open = Open,
            .read = Read,
            .write = Write,
            .fsync = Fsync,
            .close = Close,
            .fstat = Fstat,
            .rename = Rename,
            .link = Link,
            .unlink = Unlink,
        };
        return table;
    }
};

const char* FileFaults::Name(Call call)
{
    // In the order of the enum Call, which is the index; a new kind needs its name at the same
    // place.
    static const char* const names[] = {"open", "read", "write", "fsync", "close", "fstat", "rename", "link",
                                        "unlink"};
    return names[static_cast<int>(call)];
}

FileFaults::FileFaults()
{
    // A second object would take over _active, and its end would leave the first without a pointer
    // and without its table.
    if (_active)
    {
        std::fputs("FileFaults: only one may live at a time\n", stderr);
        std::abort();
    }
    // The pointer comes before the table, as a call from another thread could arrive as soon as
    // the table is in place. The destructor goes the other way round.
    _active = this;
    Engine::SetFileCallsForTests(&FileFaultCalls::Table());
}

FileFaults::~FileFaults()
{
    Engine::SetFileCallsForTests(nullptr);
    _active = nullptr;
}

void FileFaults::Reset()
{
    std::lock_guard lock(_mutex);
    // A call's number is the length of this list, so clearing it starts the numbering at 1 again.
    _calls.clear();
    _failures.clear();
    _delays.clear();
    _unreadable.clear();
    _failEvery.clear();
    _delayEvery.clear();
}

// The number counts calls of all kinds together: in open, write, fsync, close the fsync is 3. A
// number already passed since the last Reset has no effect.
void FileFaults::FailCall(std::size_t number, int error)
{
    std::lock_guard lock(_mutex);
    _failures[number] = error;
}

void FileFaults::FailEvery(Call call, int error)
{
    std::lock_guard lock(_mutex);
    _failEvery[call] = error;
}

void FileFaults::DelayCall(std::size_t number, std::chrono::milliseconds delay)
{
    std::lock_guard lock(_mutex);
    _delays[number] = delay;
}

void FileFaults::FailOpenForReading(const std::filesystem::path& file, int error)
{
    std::lock_guard lock(_mutex);
    // Kept as text and compared letter for letter with the path given to open, so "a/b" and
    // "a/./b" are different files here.
    _unreadable[file.string()] = error;
}

void FileFaults::DelayEvery(Call call, std::chrono::milliseconds delay)
{
    std::lock_guard lock(_mutex);
    _delayEvery[call] = delay;
}

// The number is taken under the lock before any wait, so a delayed call keeps its place while
// others overtake it.
bool FileFaults::Enter(Call call)
{
    std::unique_lock lock(_mutex);
    _calls.push_back(call);
    const std::size_t number = _calls.size();
    std::chrono::milliseconds delay{0};
    if (auto it = _delays.find(number); it != _delays.end())
        delay = it->second;
    // Both delays add up: 20 ms for this number and 30 ms for its kind make 50 ms.
    if (auto it = _delayEvery.find(call); it != _delayEvery.end())
        delay += it->second;
    if (delay.count() > 0)
    {
        lock.unlock(); // other threads' calls go on meanwhile
        std::this_thread::sleep_for(delay);
        lock.lock();
    }
    // Looked up after the wait, so a call can be slow and fail too. The error set for the number
    // wins over the one set for the kind.
    if (auto it = _failures.find(number); it != _failures.end())
    {
        errno = it->second;
        return true;
    }
    if (auto it = _failEvery.find(call); it != _failEvery.end())
    {
        errno = it->second;
        return true;
    }
    return false;
}

} // namespace Testing
