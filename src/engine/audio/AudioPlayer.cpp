/*
 * Plays a clip on a mixer channel and derives the playback position from the bytes mixed so far.
 * Play acquires a channel from Audio when it has none, and the player keeps it after the sound
 * ends. An effect callback on the audio thread adds to an atomic counter, which Play and Stop
 * reset and TimeSamples turns into frames.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace Engine
{

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer()
{
    if (_channel >= 0)
    {
        // Halting takes the mixer's lock and removes the counting effect, so the audio thread is done with
        // _progress when this returns.
        Mix_HaltChannel(_channel);
        Audio::ReleaseChannel(_channel, this);
    }
}

// Leaves the samples untouched and only counts their bytes. Relaxed order is enough, since no
// other data depends on the counter.
void AudioPlayer::CountMixed(int, void*, int length, void* progress)
{
    static_cast<Progress*>(progress)->bytes.fetch_add(length, std::memory_order_relaxed);
}

void AudioPlayer::SetClip(std::shared_ptr<const AudioClip> clip)
{
    // The mixer must be done with the old clip's samples before the reference to them is dropped.
    Stop();
    _clip = std::move(clip);
}

void AudioPlayer::Play()
{
    if (!_clip || !Audio::IsOpen())
        return;
    if (_channel < 0)
        _channel = Audio::AcquireChannel(this);
    if (_channel < 0)
        return;
    // Halting also removes the effect of an earlier Play, so bytes are not counted twice and no
    // late callback adds to the counter after its reset.
    Mix_HaltChannel(_channel);
    _progress->bytes.store(0);
    _paused = false;
    // TimeSamples goes by the looping this playback started with, even if _loop changes later.
    _playedLoop = _loop;
    // The effect is registered while the channel is silent and is removed by the mixer when playback ends.
    Mix_RegisterEffect(_channel, &AudioPlayer::CountMixed, nullptr, _progress.get());
    Mix_Volume(_channel, int(std::lround(_volume * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(_channel, _clip->Native(), _loop ? -1 : 0) < 0)
    {
        Log::Error("Cannot play audio clip {}: {}", _clip->Name(), Mix_GetError());
        // Playback never began, so the mixer will not remove the effect at its end.
        Mix_UnregisterAllEffects(_channel);
    }
}

void AudioPlayer::Pause()
{
    if (!IsPlaying())
        return;
    Mix_Pause(_channel);
    _paused = true;
}

void AudioPlayer::Resume()
{
    if (!IsPaused())
        return;
    Mix_Resume(_channel);
    _paused = false;
}

void AudioPlayer::Stop()
{
    if (_channel >= 0)
        Mix_HaltChannel(_channel);
    _paused = false;
    _progress->bytes.store(0);
}

bool AudioPlayer::IsPlaying() const
{
    // Mix_Playing also reports a paused channel as playing; _paused tells the two apart.
    return _channel >= 0 && !_paused && Mix_Playing(_channel) != 0;
}

bool AudioPlayer::IsPaused() const
{
    return _channel >= 0 && _paused && Mix_Playing(_channel) != 0;
}

int AudioPlayer::TimeSamples() const
{
    if (!_clip || _clip->Samples() <= 0 || Audio::FrameBytes() <= 0)
        return 0;
    std::int64_t frames = _progress->bytes.load(std::memory_order_relaxed) / Audio::FrameBytes();
    std::int64_t samples = _clip->Samples();
    // With 2500 frames mixed of a 1000-frame clip, a looping one is at 500 and a single playback
    // at its end, 1000.
    return int(_playedLoop ? frames % samples : std::min(frames, samples));
}

float AudioPlayer::Time() const
{
    return _clip && _clip->Frequency() > 0 ? float(TimeSamples()) / float(_clip->Frequency()) : 0.0f;
}

void AudioPlayer::SetVolume(float volume)
{
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (_channel >= 0)
        Mix_Volume(_channel, int(std::lround(_volume * MIX_MAX_VOLUME)));
}

} // namespace Engine
