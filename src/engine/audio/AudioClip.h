#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace Engine
{

/// A sound decoded into memory in the device's format (WAV and OGG Vorbis, among others). Sample counts are
/// sample frames at the device's rate. Players share a clip by holding it; it is freed when the last one
/// lets go.
class AudioClip
{
public:
    /// Reads and decodes a sound file, opening the audio device first if needed; none (logged) when the file
    /// is missing or unreadable or there is no audio device.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);
    /// The same without logging: the reason goes to `error`.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string* error);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// The file name without its extension.
    const std::string& Name() const { return _name; }
    /// Length in seconds.
    float Length() const;
    /// Length in sample frames.
    int Samples() const { return _samples; }
    /// Sample frames per second.
    int Frequency() const { return _frequency; }

    Mix_Chunk* Native() const { return _chunk; }

private:
    AudioClip(Mix_Chunk* chunk, std::string name, int samples, int frequency);
    Mix_Chunk* _chunk;
    std::string _name;
    int _samples;
    int _frequency;
};

} // namespace Engine
