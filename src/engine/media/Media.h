#pragma once

#include "engine/audio/Audio.h"
#include "engine/render/RenderBackend.h"

#include <filesystem>
#include <string>

namespace Engine
{

class AudioSubsystem;
class InputSubsystem;
class RenderSubsystem;
class World;

/// How the game shows itself: in a window or headless (software rendering into memory, injected input).
struct MediaOptions
{
    bool headless = false;
    /// The window's (or headless picture's) size in pixels.
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    std::string title = "Oskelle";
    /// "auto", "gpu" or "software" (see RendererOptions).
    std::string renderer = "auto";
    /// Whether to open the audio device.
    bool audio = true;
    AudioOptions audioOptions;
    /// What the device reports as its display's size and its user's locale ("zh-TW"); zero and empty: the
    /// system's. Headless runs set them to play as a given device would.
    PixelSize displaySize;
    std::string systemLocale;
    /// Above 0: a screenshot of the frame every this many seconds of real time, into `screenshotFolder`; by
    /// default "screenshots" in the headless run's output folder (HeadlessRunner::OutFolder).
    double screenshotInterval = 0;
    std::filesystem::path screenshotFolder;
};

/// The subsystems InstallMediaSubsystems added, owned by the world.
struct MediaSubsystems
{
    InputSubsystem* input = nullptr;
    AudioSubsystem* audio = nullptr;
    RenderSubsystem* render = nullptr;
};

/// Adds input, audio and rendering to a world, in that order (input is read first in a frame). A window that
/// cannot be opened falls back to headless drawing (logged); a missing audio device leaves the game silent.
MediaSubsystems InstallMediaSubsystems(World& world, const MediaOptions& options = {});

} // namespace Engine
