#pragma once

#include "engine/assets/Assets.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/reflect/AssetRef.h"
#include "engine/scene/Component.h"

namespace Engine
{

/// Registers audio clips with the resource loader: "<path>.ogg", ".wav" or ".mp3" (later calls do nothing).
/// Clips are decoded when loaded, opening the audio device if it is not open.
void RegisterAudioAssetKinds();

/// Plays a clip from its scene object. With `playOnAwake` it starts each time it becomes live; it stops when
/// it stops being live. Time advances with what the audio device consumes (headless runs: SDL's dummy
/// driver, at the real rate). Play, Pause, UnPause and Stop act only while live (Play warns otherwise).
class AudioSource : public Component
{
public:
    bool playOnAwake = true;

    static void Bind(TypeBuilder<AudioSource>& t);

    /// By resource path ("Sounds/LevelBegin"); clips made by code go in with an empty path. Changing it stops
    /// the source.
    const AssetRef<AudioClip>& clip() const { return _clip; }
    void SetClip(AssetRef<AudioClip> clip);
    void SetClip(std::shared_ptr<const AudioClip> clip);
    /// 0 to 1, applied at once.
    float volume() const { return _volume; }
    void SetVolume(float volume);
    /// Applies from the next Play.
    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    /// Plays the clip from its start (restarting it).
    void Play();
    /// Holds it where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    /// Stops and goes back to the start.
    void Stop();

    /// Sounding now (false while paused, and after a clip that does not loop has ended).
    bool IsPlaying() const { return _player.IsPlaying(); }
    bool IsPaused() const { return _player.IsPaused(); }
    /// Seconds into the clip; a clip that ended by itself stays at its end until the next Play or Stop.
    float time() const { return _player.Time(); }
    /// Sample frames into the clip.
    int timeSamples() const { return _player.TimeSamples(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    AssetRef<AudioClip> _clip;
    float _volume = 1;
    bool _loop = false;
    AudioPlayer _player;
};

} // namespace Engine
