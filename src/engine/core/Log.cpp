/*
 * Every message goes through Write, which first looks at the thread: a message from the holding
 * thread joins a mutex-guarded list, while any other is checked against the minimum level and
 * passed to the live captures, the console and the file. WriteHeld later takes that list and runs
 * it through Write again on its caller's thread, so held messages meet the level and sinks in
 * force at that moment. The sinks, settings and capture list share one state that has no lock of
 * its own, so they must be used from one thread.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace Engine
{
namespace
{

struct LogState
{
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool consoleOn = true;
    Log::Level minimum = Log::Level::Info;
    std::vector<LogCapture*> captures;

    LogState()
    {
        console = std::make_shared<spdlog::logger>("oskelle", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::info);
    }
};

LogState& State()
{
    // Built on first use, so a message written while other static objects are still being
    // constructed already finds a console.
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(Log::Level level)
{
    switch (level)
    {
    case Log::Level::Info:
        return spdlog::level::info;
    case Log::Level::Warning:
        return spdlog::level::warn;
    case Log::Level::Error:
        return spdlog::level::err;
    }
    return spdlog::level::info;
}

struct Held
{
    std::mutex mutex;
    std::vector<std::pair<Log::Level, std::string>> messages;
};

Held& HeldMessages()
{
    // Never destroyed: threads may hold messages until the very end of the process.
    static Held* held = new Held;
    return *held;
}

/// The one thread whose messages are held (the file writer's).
std::atomic<std::thread::id> holdingThread{};

} // namespace

// Until this is called the stored id is the default one, which equals no running thread, so
// nothing is held. A second call from another thread replaces the first.
void Log::HoldOnThisThread() { holdingThread.store(std::this_thread::get_id()); }

void Log::WriteHeld()
{
    std::vector<std::pair<Level, std::string>> messages;
    {
        Held& h = HeldMessages();
        std::lock_guard lock(h.mutex);
        // The swap empties the shared list under the lock and leaves the writing for after it, so
        // the holding thread can go on adding messages while the sinks work.
        messages.swap(h.messages);
    }
    for (const auto& [level, text] : messages)
        Write(level, text);
}

void Log::Write(Level level, std::string_view text)
{
    // Relaxed order is enough: a thread only has to recognise its own id, and the list itself is
    // guarded by the mutex.
    if (holdingThread.load(std::memory_order_relaxed) == std::this_thread::get_id())
    {
        Held& h = HeldMessages();
        std::lock_guard lock(h.mutex);
        h.messages.emplace_back(level, std::string(text));
        return;
    }
    LogState& s = State();
    if (level < s.minimum)
        return;
    for (LogCapture* c : s.captures)
        c->_entries.push_back({level, std::string(text)});
    if (s.consoleOn)
        s.console->log(ToSpd(level), "{}", text);
    if (s.file)
    {
        // The text is passed as an argument and not as the format, so braces in it come out as
        // written.
        s.file->log(ToSpd(level), "{}", text);
        if (level >= Level::Warning)
            s.file->flush();
    }
}

bool Log::SetFile(const std::string& path)
{
    LogState& s = State();
    if (s.file)
        s.file->flush();
    // Dropped before the new file is opened: if that fails there is no file log, and the error
    // written below can reach only the captures and the console.
    s.file.reset();
    if (path.empty())
        return true;
    try
    {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        s.file = std::make_shared<spdlog::logger>("oskelle-file", sink);
        s.file->set_pattern("%H:%M:%S.%e [%l] %v");
        s.file->flush_on(spdlog::level::info);
        return true;
    }
    catch (const spdlog::spdlog_ex& e)
    {
        Write(Level::Error, fmt::format("cannot open the log file {}: {}", path, e.what()));
        return false;
    }
}

void Log::SetConsole(bool on) { State().consoleOn = on; }

void Log::SetMinimumLevel(Level level) { State().minimum = level; }

bool Log::IsEnabled(Level level) { return level >= State().minimum; }

const char* Log::LevelName(Level level)
{
    switch (level)
    {
    case Level::Info:
        return "info";
    case Level::Warning:
        return "warning";
    case Level::Error:
        return "error";
    }
    return "info";
}

LogCapture::LogCapture() { State().captures.push_back(this); }

// Erases by address, so captures may end in any order. Without this, Write would push entries into
// a dead object.
LogCapture::~LogCapture() { std::erase(State().captures, this); }

bool LogCapture::Has(Log::Level level, std::string_view text) const
{
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return e.level == level && e.text == text; });
}

bool LogCapture::HasSubstring(Log::Level level, std::string_view part) const
{
    return std::any_of(_entries.begin(), _entries.end(),
                       [&](const Entry& e) { return e.level == level && e.text.find(part) != std::string::npos; });
}

size_t LogCapture::Count(Log::Level level) const
{
    return static_cast<size_t>(
        std::count_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.level == level; }));
}

std::vector<std::string> LogCapture::Texts(Log::Level level) const
{
    std::vector<std::string> out;
    for (const Entry& e : _entries)
        if (e.level == level)
            out.push_back(e.text);
    return out;
}

} // namespace Engine
