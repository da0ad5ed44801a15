/*
 * Connects a scene component to the AudioPlayer it owns. Clip, volume and loop are held twice: as
 * reflected fields that scene files may write directly, and as the player's own settings. SetClip
 * and SetVolume update both at once, while Play copies all three before starting. OnEnable goes
 * through Play, so an automatic start takes up the loaded fields too.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(AudioSource);

void RegisterAudioAssetKinds()
{
    // Bind and the AudioSubsystem constructor both call this, so the flag lets the first of them
    // register, in either order.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Assets::RegisterKind<AudioClip>("audio clip", {".ogg", ".wav", ".mp3"},
                                    [](const std::filesystem::path& file, std::string& error)
                                    { return AudioClip::Load(file, &error); });
}

void AudioSource::Bind(TypeBuilder<AudioSource>& t)
{
    RegisterAudioAssetKinds();
    t.Field("clip", &AudioSource::_clip)
        .Field("volume", &AudioSource::_volume)
        .Field("loop", &AudioSource::_loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop)
        .Method<float>("SetVolume", &AudioSource::SetVolume)
        .Method<bool>("SetLoop", &AudioSource::SetLoop)
        .Method<AssetRef<AudioClip>>("SetClip", &AudioSource::SetClip);
}

void AudioSource::SetClip(AssetRef<AudioClip> clip)
{
    _clip = std::move(clip);
    _player.SetClip(_clip.asset);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip)
{
    SetClip(AssetRef<AudioClip>{std::string(), std::move(clip)});
}

void AudioSource::SetVolume(float volume)
{
    // 1.5 is kept as 1 and -0.2 as 0, so the field and the player get the same value.
    _volume = std::clamp(volume, 0.0f, 1.0f);
    _player.SetVolume(_volume);
}

void AudioSource::Play()
{
    if (!isActiveAndEnabled())
    {
        Log::Warning("Cannot play the audio source of \"{}\": it is disabled or its object is inactive",
                     gameObject().Path());
        return;
    }
    // Fields may have been written directly (scene files, the editor): the player follows them here.
    if (_player.Clip() != _clip.asset)
        _player.SetClip(_clip.asset);
    _player.SetVolume(_volume);
    // Must come before Play: looping counts from the start of a playback, and SetLoop on the
    // source stores only the field.
    _player.SetLoop(_loop);
    _player.Play();
}

void AudioSource::Pause()
{
    if (isActiveAndEnabled())
        _player.Pause();
}

void AudioSource::UnPause()
{
    if (isActiveAndEnabled())
        _player.Resume();
}

void AudioSource::Stop()
{
    if (isActiveAndEnabled())
        _player.Stop();
}

void AudioSource::OnEnable()
{
    if (playOnAwake && _clip)
        Play();
}

void AudioSource::OnDisable()
{
    // Goes straight to the player because Stop does nothing once isActiveAndEnabled is false.
    _player.Stop();
}

} // namespace Engine
