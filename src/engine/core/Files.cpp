#include "engine/core/Files.h"

#include "engine/core/FileCalls.h"
#include "engine/core/Log.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

namespace fs = std::filesystem;

namespace Engine
{
namespace
{

const FileCalls systemCalls{
    .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    .read = ::read,
    .write = ::write,
    .fsync = ::fsync,
    .close = ::close,
    .fstat = ::fstat,
    .rename = ::rename,
    .link = ::link,
    .unlink = ::unlink,
};

const FileCalls* currentCalls = &systemCalls;

const FileCalls& Sys() { return *currentCalls; }

std::optional<fs::path>& ChosenFolder()
{
    static std::optional<fs::path> folder;
    return folder;
}

std::function<void()>& MidWriteHook()
{
    static std::function<void()> hook;
    return hook;
}

/// Files that could be neither read nor moved aside: never written over in this run.
std::set<fs::path>& HeldFiles()
{
    static std::set<fs::path> held;
    return held;
}

fs::path DefaultFolder()
{
    if (const char* env = std::getenv("OSKELLE_DATA_DIR"); env && *env)
        return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "oskelle";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "oskelle";
    return fs::current_path() / "oskelle-data";
}

bool WriteAll(int fd, const std::uint8_t* data, size_t size)
{
    while (size > 0)
    {
        ssize_t n = Sys().write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
        {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const fs::path& folder)
{
    int fd = Sys().open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0)
    {
        Sys().fsync(fd);
        Sys().close(fd);
    }
}

/// Writes `data` to a new file at `temp` and flushes it to disk; on failure the errno is kept in `error`.
bool WriteDurably(const fs::path& temp, const std::uint8_t* data, size_t size, bool hook, int& error)
{
    int fd = Sys().open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = errno;
        return false;
    }
    size_t half = size / 2;
    bool ok = WriteAll(fd, data, half);
    if (ok && hook && MidWriteHook())
        MidWriteHook()();
    ok = ok && WriteAll(fd, data + half, size - half) && Sys().fsync(fd) == 0;
    error = ok ? 0 : errno;
    if (Sys().close(fd) != 0 && ok)
    {
        error = errno;
        ok = false;
    }
    if (!ok)
        Sys().unlink(temp.c_str());
    return ok;
}

template <typename Buffer>
bool ReadWhole(const fs::path& file, Buffer& out, Files::ReadProblem* problem, size_t maxBytes);

/// Keeps the version about to be replaced as the previous version: a hard link to it (or, where the file
/// system has none, a copy) renamed over the previous version, so the file itself is present at every moment.
void KeepPreviousVersion(const fs::path& file)
{
    fs::path prev = Files::PreviousVersion(file);
    fs::path prevTemp = prev;
    prevTemp += ".tmp";
    Sys().unlink(prevTemp.c_str());
    if (Sys().link(file.c_str(), prevTemp.c_str()) != 0)
    {
        if (errno == ENOENT)
            return; // nothing to keep
        // Read directly, not through Files::ReadBytes, which waits for the file writer: this runs on it.
        std::vector<std::uint8_t> old;
        int error = 0;
        if (!ReadWhole(file, old, nullptr, Files::DefaultMaxBytes) ||
            !WriteDurably(prevTemp, old.data(), old.size(), false, error))
            return;
    }
    if (Sys().rename(prevTemp.c_str(), prev.c_str()) != 0)
        Sys().unlink(prevTemp.c_str());
}

/// Replaces the file; false with the reason in `error` when it could not be written.
bool WriteAtomic(const fs::path& file, const std::uint8_t* data, size_t size, std::string& error)
{
    if (HeldFiles().count(file))
    {
        error = fmt::format("cannot write {}: the file there could not be read or moved aside, so it is kept as it is",
                            file.string());
        return false;
    }
    std::error_code ec;
    fs::path folder = file.parent_path();
    if (!folder.empty())
        fs::create_directories(folder, ec);
    fs::path temp = file;
    temp += ".tmp";
    int errorNumber = 0;
    if (!WriteDurably(temp, data, size, true, errorNumber))
    {
        error = fmt::format("cannot write {}: {}", file.string(), std::strerror(errorNumber));
        return false;
    }
    KeepPreviousVersion(file);
    if (Sys().rename(temp.c_str(), file.c_str()) != 0)
    {
        error = fmt::format("cannot replace {}: {}", file.string(), std::strerror(errno));
        Sys().unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

/// WriteAtomic, the failure logged unless the caller takes it.
bool Write(const fs::path& file, const std::uint8_t* data, size_t size, std::string* error)
{
    std::string why;
    if (WriteAtomic(file, data, size, why))
        return true;
    if (error)
        *error = std::move(why);
    else
        Log::Error(why);
    return false;
}

/// Reads the whole file into `out` (a std::string or a byte vector).
template <typename Buffer>
bool ReadWhole(const fs::path& file, Buffer& out, Files::ReadProblem* problem, size_t maxBytes)
{
    auto fail = [&](std::string reason, bool missing = false)
    {
        if (!missing)
            Log::Error("cannot read {}: {}", file.string(), reason);
        if (problem)
            *problem = {.missing = missing, .reason = std::move(reason)};
        return false;
    };
    // Not blocking: opening a pipe for reading would otherwise wait for a writer. Nothing but a regular file
    // is read from, so the flag changes nothing for what is read.
    int fd = Sys().open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0)
    {
        int error = errno;
        if (error == ENOENT)
            return fail({}, true);
        return fail(std::strerror(error));
    }
    struct Closer
    {
        int fd;
        ~Closer() { Sys().close(fd); }
    } closer{fd};
    struct stat info{};
    if (Sys().fstat(fd, &info) != 0)
        return fail(std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return fail("it is a folder, not a file");
    if (!S_ISREG(info.st_mode))
        return fail("it is not a regular file");
    auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > maxBytes)
        return fail(fmt::format("it is {} bytes, more than the limit of {}", size, maxBytes));
    out.resize(static_cast<size_t>(size));
    size_t got = 0;
    for (;;)
    {
        if (got == out.size())
        {
            // The file may have grown since it was measured.
            if (out.size() >= maxBytes + 1)
                break;
            out.resize(std::min(maxBytes + 1, std::max<size_t>(out.size() * 2, 4096)));
        }
        ssize_t n = Sys().read(fd, out.data() + got, out.size() - got);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return fail(std::strerror(errno));
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    if (got > maxBytes)
        return fail(fmt::format("it is more than the limit of {} bytes", maxBytes));
    out.resize(got);
    return true;
}

/// The file writer's thread and its queue: per file, the newest bytes not yet written. Started on first use,
/// stopped (after writing what waits) when the process ends.
class BackgroundWriter
{
public:
    static BackgroundWriter& Instance()
    {
        static BackgroundWriter writer;
        return writer;
    }
    /// The writer if anything was ever handed to it: waiting for it is then worth a look.
    static BackgroundWriter* IfStarted() { return started.load(std::memory_order_acquire) ? &Instance() : nullptr; }

    BackgroundWriter()
    {
        // A forked child has no writer thread: the lock is taken across the fork so the child's copy of the
        // queue is whole, and the child starts a thread of its own on its first write.
        ::pthread_atfork([] { Instance()._mutex.lock(); }, [] { Instance()._mutex.unlock(); },
                         []
                         {
                             BackgroundWriter& w = Instance();
                             w._thread = nullptr; // the parent's, which the child does not have
                             for (auto& [path, e] : w._files)
                                 e.tried = e.handed; // a write in flight stays the parent's
                             w._mutex.unlock();
                         });
    }

    ~BackgroundWriter()
    {
        {
            std::unique_lock lock(_mutex);
            _stopping = true;
        }
        _wake.notify_all();
        if (_thread)
        {
            _thread->join();
            delete _thread;
        }
        Log::WriteHeld();
    }

    void Write(const fs::path& file, TextPieces text)
    {
        {
            std::lock_guard lock(_mutex);
            Entry& e = _files[file];
            e.bytes = std::move(text);
            e.waiting = true;
            e.handed = ++_handed;
            e.retryAt = {};
            if (!_thread)
            {
                _thread = new std::thread([this] { Run(); });
                started.store(true, std::memory_order_release);
            }
        }
        _wake.notify_all();
        Log::WriteHeld();
    }

    /// Waits until the writes of `file` (every file when null) handed over so far were tried; a failed write
    /// waiting for its pause is tried once more now.
    void Flush(const fs::path* file)
    {
        {
            std::unique_lock lock(_mutex);
            bool any = false;
            for (auto& [path, e] : _files)
                if (!file || path == *file)
                {
                    if (e.waiting && e.tried == e.handed)
                    {
                        e.handed = ++_handed;
                        e.retryAt = {};
                    }
                    any = any || e.tried < e.handed;
                }
            if (any)
            {
                _wake.notify_all();
                _flushed.wait(lock,
                              [&]
                              {
                                  for (const auto& [path, e] : _files)
                                      if ((!file || path == *file) && e.tried < e.handed)
                                          return false;
                                  return true;
                              });
            }
        }
        Log::WriteHeld();
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Entry
    {
        TextPieces bytes;
        bool waiting = false;
        /// Numbers of the last write handed over and of the last one tried (written or failed).
        std::uint64_t handed = 0, tried = 0;
        /// After a failure, when to try again.
        Clock::time_point retryAt{};
    };

    void Run()
    {
        Log::HoldOnThisThread();
        std::unique_lock lock(_mutex);
        for (;;)
        {
            const auto now = Clock::now();
            auto next = _files.end();
            Clock::time_point soonest = Clock::time_point::max();
            for (auto it = _files.begin(); it != _files.end(); ++it)
            {
                if (!it->second.waiting)
                    continue;
                if (it->second.retryAt <= now && (next == _files.end() || it->second.handed < next->second.handed))
                    next = it;
                soonest = std::min(soonest, it->second.retryAt);
            }
            if (next == _files.end())
            {
                if (_stopping && soonest == Clock::time_point::max())
                    return;
                if (_stopping)
                {
                    // Leaving: one last try of each failed write, without its pause.
                    for (auto& [path, e] : _files)
                        if (e.waiting && e.tried == e.handed)
                            e.waiting = false;
                        else if (e.waiting)
                            e.retryAt = {};
                    continue;
                }
                if (soonest == Clock::time_point::max())
                    _wake.wait(lock);
                else
                    _wake.wait_until(lock, soonest);
                continue;
            }
            const fs::path path = next->first;
            TextPieces bytes = std::move(next->second.bytes);
            const std::uint64_t number = next->second.handed;
            next->second.waiting = false;
            lock.unlock();
            bytes.JoinInto(_joined);
            const bool ok =
                Engine::Write(path, reinterpret_cast<const std::uint8_t*>(_joined.data()), _joined.size(), nullptr);
            lock.lock();
            Entry& e = _files[path];
            e.tried = std::max(e.tried, number);
            if (!ok && e.handed == number)
            {
                // Nothing newer came meanwhile: the same bytes are tried again after a pause.
                Log::Warning("{} will be written again in a moment", path.string());
                e.bytes = std::move(bytes);
                e.waiting = true;
                e.retryAt = Clock::now() + RetryPause;
            }
            _flushed.notify_all();
        }
    }

    static constexpr std::chrono::milliseconds RetryPause{200};
    static inline std::atomic<bool> started{false};

    std::mutex _mutex;
    std::condition_variable _wake, _flushed;
    std::map<fs::path, Entry> _files;
    std::uint64_t _handed = 0;
    /// The writer thread's buffer for the text of the file being written; it keeps its capacity.
    std::string _joined;
    bool _stopping = false;
    std::thread* _thread = nullptr;
};

} // namespace

const FileCalls& FileCalls::System() { return systemCalls; }

const FileCalls& FileCalls::Current() { return *currentCalls; }

void SetFileCallsForTests(const FileCalls* calls) { currentCalls = calls ? calls : &systemCalls; }

namespace
{
/// Everything handed to the file writer is written before a file is read, replaced, moved aside or removed here:
/// a write still waiting could land after it, and a write of a file also makes its previous version.
void WaitForBackgroundWrites()
{
    if (BackgroundWriter* writer = BackgroundWriter::IfStarted())
        writer->Flush(nullptr);
}
} // namespace

const fs::path& DataFolder::Path()
{
    auto& chosen = ChosenFolder();
    if (!chosen)
    {
        chosen = DefaultFolder();
        std::error_code ec;
        fs::create_directories(*chosen, ec);
        if (ec)
            Log::Error("cannot create the data folder {}: {}", chosen->string(), ec.message());
    }
    return *chosen;
}

void DataFolder::Set(const fs::path& folder)
{
    ChosenFolder() = folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        Log::Error("cannot create the data folder {}: {}", folder.string(), ec.message());
}

void DataFolder::Reset() { ChosenFolder().reset(); }

std::optional<std::string> Files::ReadText(const fs::path& file, ReadProblem* problem, size_t maxBytes)
{
    WaitForBackgroundWrites();
    std::string text;
    if (!ReadWhole(file, text, problem, maxBytes))
        return std::nullopt;
    return text;
}

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const fs::path& file, ReadProblem* problem,
                                                          size_t maxBytes)
{
    WaitForBackgroundWrites();
    std::vector<std::uint8_t> bytes;
    if (!ReadWhole(file, bytes, problem, maxBytes))
        return std::nullopt;
    return bytes;
}

Files::Record Files::ReadRecord(const fs::path& file,
                                const std::function<bool(std::string_view, std::string&)>& check)
{
    Record record;
    ReadProblem problem;
    auto text = ReadText(file, &problem);
    if (!text && problem.missing)
        return record;
    if (text && check(*text, record.problem))
    {
        record.from = Record::From::File;
        record.text = std::move(*text);
        return record;
    }
    if (!text)
        record.problem = "it cannot be read: " + problem.reason;
    record.keptAs = KeepAside(file, text ? "corrupt" : "unreadable");
    record.from = Record::From::Nothing;
    std::string ignored;
    if (auto prev = ReadText(PreviousVersion(file)); prev && check(*prev, ignored))
    {
        record.from = Record::From::Previous;
        record.text = std::move(*prev);
    }
    return record;
}

bool Files::WriteText(const fs::path& file, std::string_view text, std::string* error)
{
    WaitForBackgroundWrites();
    return Write(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
}

bool Files::WriteBytes(const fs::path& file, std::span<const std::uint8_t> bytes, std::string* error)
{
    WaitForBackgroundWrites();
    return Write(file, bytes.data(), bytes.size(), error);
}

fs::path Files::PreviousVersion(const fs::path& file)
{
    fs::path p = file;
    p += ".prev";
    return p;
}

std::optional<fs::path> Files::KeepAside(const fs::path& file, std::string_view reason)
{
    WaitForBackgroundWrites();
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::error_code ec;
    for (int n = 0; n < 1000; ++n)
    {
        fs::path target = file;
        target += fmt::format(".{}-{}", reason, stamp);
        if (n > 0)
            target += fmt::format("-{}", n);
        if (fs::exists(fs::symlink_status(target, ec)))
            continue;
        if (Sys().rename(file.c_str(), target.c_str()) != 0)
            break;
        SyncFolder(file.parent_path());
        return target;
    }
    Log::Error("cannot keep {} aside: {}; it is left as it is and not written over", file.string(),
               std::strerror(errno));
    HeldFiles().insert(file);
    return std::nullopt;
}

bool Files::Remove(const fs::path& file)
{
    WaitForBackgroundWrites();
    std::error_code ec;
    fs::remove(file, ec);
    fs::remove(PreviousVersion(file), ec);
    return !fs::exists(file, ec) && !fs::exists(PreviousVersion(file), ec);
}

void Files::WriteTextInBackground(const fs::path& file, std::string text)
{
    BackgroundWriter::Instance().Write(file, TextPieces(std::move(text)));
}

void Files::WriteTextInBackground(const fs::path& file, TextPieces text)
{
    BackgroundWriter::Instance().Write(file, std::move(text));
}

void Files::FlushBackgroundWrites()
{
    if (BackgroundWriter* writer = BackgroundWriter::IfStarted())
        writer->Flush(nullptr);
}

void Files::ReportBackgroundWrites() { Log::WriteHeld(); }

void Files::SetMidWriteHookForTests(std::function<void()> hook) { MidWriteHook() = std::move(hook); }

} // namespace Engine
