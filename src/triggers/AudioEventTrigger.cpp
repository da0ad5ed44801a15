/*
 * Plays an AudioSource and polls its position in Update to fire call lists at a chosen fraction
 * and at the end. Awake must find the source first, since the other methods work through that Ref.
 * Two flags let each mark fire once: Update sets them, and Play() and Stop() clear them. Volume is
 * scaled by the game setting when Start or SetVolume runs, not continuously.
 */
#include "triggers/AudioEventTrigger.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "services/GlobalObject.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(AudioEventTrigger);
ENGINE_REGISTER_TYPE_AS(AudioEventTrigger::AudioAction, "AudioEventTrigger::AudioAction");

void AudioEventTrigger::AudioAction::Bind(Engine::TypeBuilder<AudioAction>& t)
{
    t.Field("clipName", &AudioAction::clipName).Field("clip", &AudioAction::clip);
}

void AudioEventTrigger::Bind(Engine::TypeBuilder<AudioEventTrigger>& t)
{
    using A = AudioEventTrigger;
    t.Field("type", &A::type)
        .Field("startOnAwake", &A::startOnAwake)
        .Field("clampToMinVolume", &A::clampToMinVolume)
        .Field("clipList", &A::clipList)
        .Field("minVolume", &A::minVolume)
        .Field("playPercents", &A::playPercents)
        .Field("OnAudioPercentTrigger", &A::OnAudioPercentTrigger)
        .Field("OnAudioBeganTrigger", &A::OnAudioBeganTrigger)
        .Field("OnAudioEndTrigger", &A::OnAudioEndTrigger)
        .Method("Play", static_cast<void (A::*)()>(&A::Play))
        .Method<std::string>("Play", &A::Play)
        .Method("Stop", &A::Stop)
        .Method<float>("SetVolume", &A::SetVolume);
}

float AudioEventTrigger::Scaler() const
{
    // Without the global object the factor is 1, so volumes stay unscaled instead of falling
    // silent.
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return 1;
    switch (type)
    {
    case 0:
        return services->SFXScaler;
    case 1:
        return services->BGMScaler;
    case 2:
        return services->VoiceScaler;
    default:
        return 1;
    }
}

void AudioEventTrigger::Awake()
{
    _audioSource = Engine::Ref<Engine::AudioSource>(gameObject().GetComponent<Engine::AudioSource>());
}

void AudioEventTrigger::OnEnable()
{
    if (startOnAwake)
        Play();
}

void AudioEventTrigger::Start()
{
    Engine::AudioSource* source = _audioSource.Get();
    if (!source)
        return;
    // Multiplies the source's existing volume, so it must run only once: 0.8 with a scaler of 0.5
    // gives 0.4, and a second pass would give 0.2.
    if (type >= 0 && type <= 2)
        source->SetVolume(source->volume() * Scaler());
    // Applies to every type, including those left unscaled. With minVolume 0.5, the 0.4 above is
    // raised to 0.5.
    if (clampToMinVolume && source->volume() < minVolume)
        source->SetVolume(minVolume);
}

void AudioEventTrigger::Play()
{
    _isAudioPercentsEnabled = false;
    _isAudioClipEnded = false;
    const Engine::Ref<AudioEventTrigger> self(this);
    // Fires before the source starts, and even when there is no source. The list may destroy this
    // component, hence the test of self afterwards.
    OnAudioBeganTrigger.Invoke(this);
    if (self && _audioSource)
        _audioSource->Play();
}

void AudioEventTrigger::Play(const std::string& audioName)
{
    // Names must match exactly, and the first of several equal names wins.
    auto it = std::find_if(clipList.begin(), clipList.end(),
                           [&](const AudioAction& a) { return a.clipName == audioName; });
    if (it == clipList.end())
    {
        Engine::Log::Error(gameObject().Path() + " Auido name " + audioName + " not found");
        return;
    }
    if (!_audioSource)
        return;
    _audioSource->SetClip(it->clip);
    _audioSource->Play();
}

void AudioEventTrigger::Stop()
{
    _isAudioPercentsEnabled = false;
    _isAudioClipEnded = false;
    if (_audioSource)
        _audioSource->Stop();
}

void AudioEventTrigger::SetVolume(float v)
{
    // Sets the volume outright instead of scaling the current one, and does not apply minVolume: v
    // 0.5 with a scaler of 0.6 gives 0.3.
    if (_audioSource && type >= 0 && type <= 2)
        _audioSource->SetVolume(Scaler() * v);
}

void AudioEventTrigger::Update()
{
    Engine::AudioSource* source = _audioSource.Get();
    // An empty clip is skipped because its length is the divisor below.
    if (!source || !source->clip() || source->clip()->Samples() <= 0)
        return;
    const int n = source->clip()->Samples();
    const int p = source->timeSamples();
    const Engine::Ref<AudioEventTrigger> self(this);
    // At sample 24000 of 48000 the fraction is 0.5, which fires for playPercents up to 0.5. With
    // the default of 1, this list fires just before the end list in the same Update.
    if (!_isAudioPercentsEnabled && playPercents <= static_cast<float>(p) / static_cast<float>(n))
    {
        // Set before the list runs, so that a Play() or Stop() called from it can clear the mark
        // again.
        _isAudioPercentsEnabled = true;
        OnAudioPercentTrigger.Invoke(this);
        if (!self)
            return;
    }
    if (!_isAudioClipEnded && p >= n)
    {
        _isAudioClipEnded = true;
        OnAudioEndTrigger.Invoke(this);
        Engine::Log::Info("Audio clip has ended.");
    }
}

void AudioEventTrigger::OnApplicationFocus(bool hasFocus)
{
    Engine::AudioSource* source = _audioSource.Get();
    if (!source)
        return;
    if (!hasFocus)
    {
        // Remembers whether the source was playing, so that regaining focus resumes only what was
        // paused here and not a source that was already idle.
        _isPlaying = source->IsPlaying();
        if (_isPlaying)
            source->Pause();
    }
    else if (_isPlaying)
    {
        _isPlaying = false;
        source->UnPause();
    }
}

} // namespace Oskelle
