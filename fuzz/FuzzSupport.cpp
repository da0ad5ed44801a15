/*
 * Gives each fuzzing process one private folder, made on first use and shared through a
 * function-local static. Start() silences the log and then points the data folder inside it, so
 * targets call Start() before they touch files. A normal exit destroys the static and deletes the
 * folder, while Fail() aborts and leaves it for a later run to sweep up.
 */
#include "FuzzSupport.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>

namespace Fuzz
{

namespace
{
/// Removes the folder when the process ends normally (libFuzzer ends a bounded run with exit).
struct Work
{
    std::filesystem::path folder;
    Work()
    {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        folder = base / ("oskelle-fuzz-" + std::to_string(::getpid()));
        // A run that crashed could not remove its folder: the folders of processes that are gone go now.
        for (const auto& entry : std::filesystem::directory_iterator(base, ec))
        {
            std::string name = entry.path().filename().string();
            if (!name.starts_with("oskelle-fuzz-"))
                continue;
            // 13 is the length of "oskelle-fuzz-", so "oskelle-fuzz-4711" gives 4711. A name
            // without digits gives 0 and is skipped below.
            long pid = std::strtol(name.c_str() + 13, nullptr, 10);
            // Signal 0 only asks whether the process exists. Other errors, such as EPERM, mean it
            // is still there, so folders of parallel runs stay.
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), ec);
        }
        // Process ids are reused, so an earlier run may have left a folder of this very name.
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder / "data");
    }
    ~Work()
    {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Work& TheWork()
{
    static Work work;
    return work;
}
} // namespace

void Start()
{
    static const bool started = []
    {
        Engine::Log::SetConsole(false);
        Engine::DataFolder::Set(TheWork().folder / "data");
        return true;
    }();
    (void)started;
}

const std::filesystem::path& WorkFolder() { return TheWork().folder; }

void RemoveKeptAside(const std::filesystem::path& folder, std::string_view fileName)
{
    std::error_code ec;
    const std::string prefix = std::string(fileName) + ".";
    const std::string prev = std::string(fileName) + ".prev";
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    {
        std::string name = entry.path().filename().string();
        // For "prefs.json", "prefs.json.1" goes while "prefs.json.prev" stays; "prefs.json" itself
        // lacks the trailing dot and never matches.
        if (name.starts_with(prefix) && name != prev)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

void Fail(std::string_view what, std::string_view detail)
{
    std::fprintf(stderr, "FUZZ FAILURE: %.*s\n%.*s\n", int(what.size()), what.data(), int(detail.size()),
                 detail.data());
    std::abort();
}

} // namespace Fuzz
