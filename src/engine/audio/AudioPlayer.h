#pragma once

#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Engine
{

/// Plays one clip at a time on a channel of the mixer. Time advances with what the device has consumed.
/// After a clip that does not loop ends by itself the player is no longer playing and its time stays at the
/// clip's end until the next Play or Stop. Looping applies from the next Play. Main thread only.
class AudioPlayer
{
public:
    AudioPlayer();
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// Stops what is playing and takes the clip (none to empty the player).
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }

    /// Plays the clip from its start (restarting it when it plays); nothing without a clip or device.
    void Play();
    /// Holds playback where it is; nothing when not playing.
    void Pause();
    /// Goes on from where Pause held it; nothing when not paused.
    void Resume();
    /// Stops and goes back to the start.
    void Stop();

    /// Sounding now (a paused player is not playing).
    bool IsPlaying() const;
    bool IsPaused() const;
    /// Seconds into the clip.
    float Time() const;
    /// Sample frames into the clip.
    int TimeSamples() const;

    /// 0 (silent) to 1 (full), applied at once.
    void SetVolume(float volume);
    float Volume() const { return _volume; }
    void SetLoop(bool loop) { _loop = loop; }
    bool Loop() const { return _loop; }

private:
    friend class Audio;
    /// Counts the bytes the mixer takes from the channel; written on the audio thread.
    struct Progress
    {
        std::atomic<std::int64_t> bytes{0};
    };
    static void CountMixed(int channel, void* stream, int length, void* progress);
    bool OwnsChannel() const { return _channel >= 0; }
    /// The channel was taken back by the mixer (closed, or reused after falling silent).
    void LoseChannel() { _channel = -1; }

    std::shared_ptr<const AudioClip> _clip;
    std::unique_ptr<Progress> _progress = std::make_unique<Progress>();
    int _channel = -1;
    bool _paused = false;
    bool _loop = false;
    bool _playedLoop = false; ///< whether the running playback loops
    float _volume = 1;
};

} // namespace Engine
