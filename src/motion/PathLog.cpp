/*
 * Holds the threshold and line duration shared by all path logging, and writes the messages that
 * pass the threshold, stamped with the world's unscaled time when there is a world.
 */
#include "motion/PathLog.h"

#include "engine/world/World.h"

namespace Oskelle::Path
{

namespace
{
PathLogLevel threshold_ = PathLogLevel::Warning;
float lineDuration_ = 0;

// Puts engine levels on the number scale of PathLogLevel so the two can be compared; an unlisted
// level ranks as an error. With the threshold at 4 even an error, ranked 3, is held back.
int Rank(Engine::Log::Level level)
{
    switch (level)
    {
    case Engine::Log::Level::Info:
        return 1;
    case Engine::Log::Level::Warning:
        return 2;
    case Engine::Log::Level::Error:
        return 3;
    }
    return 3;
}
} // namespace

PathLogLevel PathLog::threshold()
{
    return threshold_;
}

void PathLog::SetThreshold(PathLogLevel level)
{
    threshold_ = level;
}

float PathLog::lineDuration()
{
    return lineDuration_;
}

void PathLog::SetLineDuration(float seconds)
{
    lineDuration_ = seconds;
}

bool PathLog::IsLogged(Engine::Log::Level level)
{
    return Rank(level) >= static_cast<int>(threshold_);
}

void PathLog::Write(Engine::Log::Level level, std::string_view text)
{
    // Checked here as well because Write is public and can be called without going through Format.
    if (!IsLogged(level))
        return;
    const char* tag = Engine::Log::LevelName(level);
    if (const Engine::World* world = Engine::World::Current())
        Engine::Log::Write(level, fmt::format("[Path:{} {:.3f}s] {}", tag, world->time().unscaledTime(), text));
    else
        Engine::Log::Write(level, fmt::format("[Path:{}] {}", tag, text));
}

std::string PathLog::Text(Engine::Vector3 v)
{
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

} // namespace Oskelle::Path
