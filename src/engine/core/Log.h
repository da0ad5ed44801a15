#pragma once

#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

/// The platform log: information, warning and error, to the console and to a log file.
class Log
{
public:
    enum class Level
    {
        Info,
        Warning,
        Error
    };

    static void Write(Level level, std::string_view text);
    static void Info(std::string_view text) { Write(Level::Info, text); }
    static void Warning(std::string_view text) { Write(Level::Warning, text); }
    static void Error(std::string_view text) { Write(Level::Error, text); }

    template <typename... Args> static void Info(fmt::format_string<Args...> f, Args&&... args)
    {
        Write(Level::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void Warning(fmt::format_string<Args...> f, Args&&... args)
    {
        Write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void Error(fmt::format_string<Args...> f, Args&&... args)
    {
        Write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    /// Also writes every later message to this file (appended); an empty path stops the file log.
    static bool SetFile(const std::string& path);
    /// Console output on or off (on by default); tests and benchmarks turn it off to keep their output short.
    static void SetConsole(bool on);
    /// Messages below this level are dropped everywhere, captures included.
    static void SetMinimumLevel(Level level);
    /// Whether messages of this level are written anywhere; lets a caller skip making a text nobody reads.
    static bool IsEnabled(Level level);
    /// On the engine's file writer thread: messages written on this thread from now on wait until the main
    /// thread calls WriteHeld, since the sinks and captures belong to the main thread. One such thread.
    static void HoldOnThisThread();
    /// Writes the messages other threads held, in the order they were made; main thread.
    static void WriteHeld();

    static const char* LevelName(Level level);
};

/// Collects every message written while it lives, for tests that assert exact message texts.
/// Captures nest; each sees all messages written during its own lifetime. Main thread only.
class LogCapture
{
public:
    struct Entry
    {
        Log::Level level;
        std::string text;
        bool operator==(const Entry&) const = default;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& Entries() const { return _entries; }
    /// Whether a message of this level with exactly this text was written.
    bool Has(Log::Level level, std::string_view text) const;
    /// Whether a message of this level containing this text was written.
    bool HasSubstring(Log::Level level, std::string_view part) const;
    /// How many messages of this level were written.
    size_t Count(Log::Level level) const;
    /// The texts of this level, in order.
    std::vector<std::string> Texts(Log::Level level) const;
    void Clear() { _entries.clear(); }

private:
    friend class Log;
    std::vector<Entry> _entries;
};

} // namespace Engine
