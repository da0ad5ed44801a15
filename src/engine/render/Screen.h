#pragma once

#include "engine/render/Picture.h"
#include "engine/render/RenderBackend.h"

#include <optional>

namespace Engine
{

/// The screen of the current world (World::Current()) as game code sees it: the picture's size, resolution
/// and full-screen mode, the display's size, and whether the display may dim and sleep. Without a world or
/// a render subsystem the sizes are RenderSubsystem::DefaultResolution and SetResolution does nothing
/// (logged). Main thread only.
class Screen
{
public:
    /// The picture's size in pixels.
    static int width();
    static int height();
    static bool fullScreen();
    /// Windowed at width x height, or full screen; see RenderSubsystem::SetResolution.
    static void SetResolution(int width, int height, bool fullScreen);
    /// The size of the display the game shows on (headless runs: as set by the media options).
    static PixelSize displaySize();
    /// Whether the display may dim and sleep while the game runs (allowed at start).
    static void SetSleepAllowed(bool allowed);
    static bool sleepAllowed();
    /// The screen as drawn so far this frame; from a routine waiting for the end of the frame, the whole frame.
    /// None (logged) without a render subsystem or when it cannot be read.
    static std::optional<Picture> Capture();
};

} // namespace Engine
