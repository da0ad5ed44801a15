#include "engine/audio/Audio.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine
{
namespace
{

struct Mixer
{
    bool open = false;
    int frequency = 0;
    int channels = 0;
    int frameBytes = 0;
    float masterVolume = 1;
    std::vector<AudioPlayer*> owners; ///< the player holding each mixer channel
};

Mixer& M()
{
    static Mixer mixer;
    return mixer;
}

} // namespace

bool Audio::Open(const AudioOptions& options)
{
    Mixer& m = M();
    if (m.open)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        Log::Error("Cannot open audio: {}", SDL_GetError());
        return false;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning("OGG sounds cannot be read here: {}", Mix_GetError());
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, std::clamp(options.channels, 1, 2),
                      std::max(options.bufferSamples, 64)) != 0)
    {
        Log::Error("Cannot open audio: {}", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&m.frequency, &format, &m.channels);
    m.frameBytes = std::max(1, int(SDL_AUDIO_BITSIZE(format) / 8) * m.channels);
    m.owners.assign(size_t(Mix_AllocateChannels(std::max(options.mixChannels, 1))), nullptr);
    m.open = true;
    Mix_MasterVolume(int(std::lround(m.masterVolume * MIX_MAX_VOLUME)));
    return true;
}

void Audio::Close()
{
    Mixer& m = M();
    if (!m.open)
        return;
    Mix_HaltChannel(-1);
    for (AudioPlayer* owner : m.owners)
        if (owner)
            owner->LoseChannel();
    m.owners.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.open = false;
}

bool Audio::IsOpen()
{
    return M().open;
}

std::string Audio::Driver()
{
    const char* name = M().open ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

int Audio::Frequency()
{
    return M().frequency;
}
int Audio::OutputChannels()
{
    return M().channels;
}
int Audio::FrameBytes()
{
    return M().frameBytes;
}

void Audio::SetMasterVolume(float volume)
{
    Mixer& m = M();
    m.masterVolume = std::clamp(volume, 0.0f, 1.0f);
    if (m.open)
        Mix_MasterVolume(int(std::lround(m.masterVolume * MIX_MAX_VOLUME)));
}

float Audio::MasterVolume()
{
    return M().masterVolume;
}

int Audio::AcquireChannel(AudioPlayer* player)
{
    Mixer& m = M();
    if (!m.open)
        return -1;
    for (size_t i = 0; i < m.owners.size(); ++i)
        if (!m.owners[i])
        {
            m.owners[i] = player;
            return int(i);
        }
    // A channel whose sound has ended (and is not paused) can be reused.
    for (size_t i = 0; i < m.owners.size(); ++i)
        if (!Mix_Playing(int(i)))
        {
            m.owners[i]->LoseChannel();
            m.owners[i] = player;
            return int(i);
        }
    size_t count = m.owners.size();
    int allocated = Mix_AllocateChannels(int(count * 2));
    m.owners.resize(size_t(allocated), nullptr);
    if (size_t(allocated) <= count)
    {
        Log::Error("No free audio channel");
        return -1;
    }
    m.owners[count] = player;
    return int(count);
}

void Audio::ReleaseChannel(int channel, AudioPlayer* player)
{
    Mixer& m = M();
    if (channel >= 0 && size_t(channel) < m.owners.size() && m.owners[size_t(channel)] == player)
        m.owners[size_t(channel)] = nullptr;
}

} // namespace Engine
