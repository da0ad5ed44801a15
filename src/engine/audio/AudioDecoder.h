#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Engine
{

/// A sound decoded to one channel of floats at the file's own rate, for tools that measure sounds.
struct DecodedAudio
{
    /// Channels averaged, full scale at 1.
    std::vector<float> samples;
    /// Samples per second.
    int frequency = 0;

    double Length() const { return frequency > 0 ? double(samples.size()) / frequency : 0; }
};

/// Decodes the first audio stream of a sound file (OGG, WAV, MP3 and whatever else FFmpeg reads) without an
/// audio device. None when the file is missing or cannot be decoded, with the reason in `error`.
std::optional<DecodedAudio> DecodeAudio(const std::filesystem::path& file, std::string* error = nullptr);

} // namespace Engine
