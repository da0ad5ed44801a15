#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace Engine
{
class AudioSource;
}

namespace Oskelle
{

/// Plays the AudioSource on its own object at the player's volume setting for the sound's kind, and fires call
/// lists when a playback begins, when it passes a fraction of the clip and when it reaches the clip's end. The
/// position comes from the audio device, so without one nothing passes a fraction or ends.
class AudioEventTrigger : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<AudioEventTrigger>
    {
    };
    /// A clip selectable by name.
    struct AudioAction
    {
        std::string clipName;
        Engine::AssetRef<Engine::AudioClip> clip;
        static void Bind(Engine::TypeBuilder<AudioAction>& t);
    };

    /// 0 effect (the game's effect volume SFXScaler), 1 music (BGMScaler), 2 voice (VoiceScaler), other: unscaled.
    int type = 0;
    /// Play each time the component is enabled.
    bool startOnAwake = false;
    /// After the scaling at start, raise the volume to at least minVolume.
    bool clampToMinVolume = false;
    std::vector<AudioAction> clipList;
    float minVolume = 0;
    /// Fraction of the clip (0 to 1) at which OnAudioPercentTrigger fires.
    float playPercents = 1;
    TriggerEvent OnAudioPercentTrigger;
    TriggerEvent OnAudioBeganTrigger;
    TriggerEvent OnAudioEndTrigger;

    static void Bind(Engine::TypeBuilder<AudioEventTrigger>& t);

    /// Clears the reached marks, fires OnAudioBeganTrigger and starts the source.
    void Play();
    /// Gives the source the clip of that name and starts it (no marks cleared, no call list); an unknown name
    /// logs the error "<object path> Auido name <name> not found" and leaves the source as it was.
    void Play(const std::string& audioName);
    /// Clears the reached marks and stops the source.
    void Stop();
    /// For the kinds 0, 1 and 2: the source's volume = the kind's volume setting * v.
    void SetVolume(float v);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    /// The game's volume setting for `type`; 1 for other kinds or without the game-wide services.
    float Scaler() const;

    bool _isPlaying = false;
    Engine::Ref<Engine::AudioSource> _audioSource;
    bool _isAudioPercentsEnabled = false;
    bool _isAudioClipEnded = false;
};

} // namespace Oskelle
