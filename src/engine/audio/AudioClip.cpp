/*
 * Decodes a sound file into a mixer chunk and wraps it in a shared clip. The audio device is
 * opened first, because SDL_mixer converts samples to the open device's format and the frame count
 * is worked out from that format.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace Engine
{

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file)
{
    std::string error;
    auto clip = Load(file, &error);
    if (!clip)
        Log::Error("Cannot load audio clip {}: {}", file.string(), error);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file, std::string* error)
{
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip>
    {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    if (!Audio::Open())
        return fail("audio is not available");
    auto bytes = Files::ReadBytes(file);
    if (!bytes)
        return fail("the file is missing");
    // The chunk gets its own decoded samples, so the bytes are needed only during the load. The 1
    // passed below makes the mixer close rw, also on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
        return fail(Mix_GetError());
    // alen counts bytes: 176400 bytes at 4 per frame are 44100 frames.
    int samples = int(chunk->alen / Uint32(Audio::FrameBytes()));
    return std::shared_ptr<AudioClip>(new AudioClip(chunk, file.stem().string(), samples, Audio::Frequency()));
}

// Takes ownership of the chunk, which the destructor frees.
AudioClip::AudioClip(Mix_Chunk* chunk, std::string name, int samples, int frequency)
    : _chunk(chunk), _name(std::move(name)), _samples(samples), _frequency(frequency)
{
}

AudioClip::~AudioClip()
{
    // Stops any channel still playing it before the samples go.
    Mix_FreeChunk(_chunk);
}

float AudioClip::Length() const
{
    return _frequency > 0 ? float(_samples) / float(_frequency) : 0.0f;
}

} // namespace Engine
