#include "engine/core/Files.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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

void Files::SetMidWriteHookForTests(std::function<void()> hook) { MidWriteHook() = std::move(hook); }

} // namespace Engine
