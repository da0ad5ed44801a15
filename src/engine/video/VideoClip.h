#pragma once

#include <filesystem>
#include <string>

namespace Engine
{

/// A video file shipped as a resource: "<path>.mp4", ".webm", ".mkv", ".mov", ".m4v", ".avi" or ".ogv". The
/// file is only found when the asset loads; a player opens and decodes it (and reports it when it cannot).
struct VideoClip
{
    std::filesystem::path file;
    /// The file name without its extension.
    std::string name;
};

/// Registers video clips with the resource loader (later calls do nothing).
void RegisterVideoAssetKinds();

} // namespace Engine
