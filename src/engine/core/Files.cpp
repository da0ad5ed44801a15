#include "engine/core/Files.h"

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
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace Engine
{
namespace
{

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
        ssize_t n = ::write(fd, data, size);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SyncFolder(const fs::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

/// Replaces the file; false with the reason in `error` when it could not be written.
bool WriteAtomic(const fs::path& file, const std::uint8_t* data, size_t size, std::string& error)
{
    std::error_code ec;
    fs::path folder = file.parent_path();
    if (!folder.empty())
        fs::create_directories(folder, ec);
    fs::path temp = file;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = fmt::format("cannot write {}: {}", file.string(), std::strerror(errno));
        return false;
    }
    size_t half = size / 2;
    bool ok = WriteAll(fd, data, half);
    if (ok && MidWriteHook())
        MidWriteHook()();
    ok = ok && WriteAll(fd, data + half, size - half) && ::fsync(fd) == 0;
    int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (!ok)
    {
        error = fmt::format("cannot write {}: {}", file.string(), std::strerror(savedErrno));
        fs::remove(temp, ec);
        return false;
    }
    // Keep the version being replaced: a hard link to it renamed over the previous version, so the file
    // itself is present at every moment.
    if (fs::exists(file, ec))
    {
        fs::path prev = Files::PreviousVersion(file);
        fs::path prevTemp = prev;
        prevTemp += ".tmp";
        fs::remove(prevTemp, ec);
        fs::create_hard_link(file, prevTemp, ec);
        if (ec)
        {
            ec.clear();
            fs::copy_file(file, prevTemp, fs::copy_options::overwrite_existing, ec);
        }
        if (!ec)
            fs::rename(prevTemp, prev, ec);
        ec.clear();
    }
    if (::rename(temp.c_str(), file.c_str()) != 0)
    {
        error = fmt::format("cannot replace {}: {}", file.string(), std::strerror(errno));
        fs::remove(temp, ec);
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

std::optional<std::string> Files::ReadText(const fs::path& file)
{
    if (BackgroundWriter* writer = BackgroundWriter::IfStarted())
        writer->Flush(&file);
    std::error_code ec;
    if (!fs::exists(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        Log::Error("cannot read {}: {}", file.string(), std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
    {
        Log::Error("cannot read {}", file.string());
        return std::nullopt;
    }
    return std::move(ss).str();
}

std::optional<std::vector<std::uint8_t>> Files::ReadBytes(const fs::path& file)
{
    auto text = ReadText(file);
    if (!text)
        return std::nullopt;
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<std::string> Files::ReadTextOrPrevious(const fs::path& file,
                                                     const std::function<bool(std::string_view)>& valid,
                                                     bool* fromPrevious)
{
    if (fromPrevious)
        *fromPrevious = false;
    auto text = ReadText(file);
    if (text && (!valid || valid(*text)))
        return text;
    auto prev = ReadText(PreviousVersion(file));
    if (prev && (!valid || valid(*prev)))
    {
        Log::Warning("{} is unreadable, going on from its previous version", file.string());
        if (fromPrevious)
            *fromPrevious = true;
        return prev;
    }
    return std::nullopt;
}

bool Files::WriteText(const fs::path& file, std::string_view text, std::string* error)
{
    return Write(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), error);
}

bool Files::WriteBytes(const fs::path& file, std::span<const std::uint8_t> bytes, std::string* error)
{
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
        if (fs::exists(target, ec))
            continue;
        fs::rename(file, target, ec);
        if (ec)
        {
            Log::Error("cannot keep {} aside: {}", file.string(), ec.message());
            return std::nullopt;
        }
        SyncFolder(file.parent_path());
        return target;
    }
    return std::nullopt;
}

bool Files::Remove(const fs::path& file)
{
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
