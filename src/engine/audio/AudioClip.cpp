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
    if (!Audio::Open())
    {
        Log::Error("Cannot load audio clip {}: audio is not available", file.string());
        return nullptr;
    }
    auto bytes = Files::ReadBytes(file);
    if (!bytes)
    {
        Log::Error("Cannot load audio clip {}: the file is missing", file.string());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
    {
        Log::Error("Cannot load audio clip {}: {}", file.string(), Mix_GetError());
        return nullptr;
    }
    int samples = int(chunk->alen / Uint32(Audio::FrameBytes()));
    return std::shared_ptr<AudioClip>(new AudioClip(chunk, file.stem().string(), samples, Audio::Frequency()));
}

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
