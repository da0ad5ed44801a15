#include "engine/audio/Audio.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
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
    /// When the device last failed to open (SDL ticks) and why; 0 when it has not failed since the last close.
    Uint64 failedAt = 0;
    std::string failure;
};

/// A device that failed to open is tried again only after this long: every clip load asks for the device,
/// and without one each ask would otherwise reopen SDL's audio and log the same error.
constexpr Uint64 RetryAfterMilliseconds = 5000;

/// Records a failure to open; the error is logged the first time and whenever its text changes.
bool Failed(Mixer& m, std::string why)
{
    if (why != m.failure)
        Log::Error("Cannot open audio: {}", why);
    m.failure = std::move(why);
    m.failedAt = std::max<Uint64>(SDL_GetTicks64(), 1);
    return false;
}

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
    if (m.failedAt != 0 && SDL_GetTicks64() < m.failedAt + RetryAfterMilliseconds)
        return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Failed(m, SDL_GetError());
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning("OGG sounds cannot be read here: {}", Mix_GetError());
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, std::clamp(options.channels, 1, 2),
                      std::max(options.bufferSamples, 64)) != 0)
    {
        std::string why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return Failed(m, std::move(why));
    }
    m.failedAt = 0;
    m.failure.clear();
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
    m.failedAt = 0; // closing forgets a failure, so the next open tries the device at once
    m.failure.clear();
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
