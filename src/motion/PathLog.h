#pragma once

#include "engine/core/Log.h"
#include "engine/math/Math.h"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Oskelle::Path
{

/// Threshold of the path log: messages of this level and above are written.
enum class PathLogLevel : std::int32_t
{
    Info = 1,
    Warning = 2,
    Error = 3,
    None = 4,
};

/// The log of the path graph, the searches and the followers: one threshold for all of them (warnings by
/// default), set by the last PathFinderFollow created. Each message goes to the platform log at its own
/// level with a tag naming the level and, while a world runs, the seconds of real time since it started:
/// "[Path:info 1.250s] Straight line path choosen!". Messages below the threshold are never formatted.
class PathLog
{
public:
    static PathLogLevel threshold();
    /// Any number; below 2 lets information through, 4 and above lets nothing through.
    static void SetThreshold(PathLogLevel level);
    /// How long the path code's debug lines stay visible, in seconds (kept for the debug overlay).
    static float lineDuration();
    static void SetLineDuration(float seconds);

    static bool IsLogged(Engine::Log::Level level);
    static void Write(Engine::Log::Level level, std::string_view text);

    template <typename... Args> static void Info(fmt::format_string<Args...> f, Args&&... args)
    {
        Format(Engine::Log::Level::Info, f, std::forward<Args>(args)...);
    }
    template <typename... Args> static void Warning(fmt::format_string<Args...> f, Args&&... args)
    {
        Format(Engine::Log::Level::Warning, f, std::forward<Args>(args)...);
    }
    template <typename... Args> static void Error(fmt::format_string<Args...> f, Args&&... args)
    {
        Format(Engine::Log::Level::Error, f, std::forward<Args>(args)...);
    }

    /// A point as messages show it: "(1.00, 2.50, 0.00)".
    static std::string Text(Engine::Vector3 v);

private:
    template <typename... Args>
    static void Format(Engine::Log::Level level, fmt::format_string<Args...> f, Args&&... args)
    {
        if (IsLogged(level))
            Write(level, fmt::format(f, std::forward<Args>(args)...));
    }
};

} // namespace Oskelle::Path
