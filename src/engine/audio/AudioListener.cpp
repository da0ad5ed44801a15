/*
 * Counts the listeners that exist and those that are enabled, and sets the mixer's master volume
 * from these counts and the chosen volume after each change.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/reflect/Registry.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(AudioListener);

namespace
{
struct Listeners
{
    int existing = 0; ///< awoken and not destroyed
    int live = 0;
    float volume = 1;
};

Listeners& L()
{
    static Listeners listeners;
    return listeners;
}

void Apply()
{
    const Listeners& l = L();
    // Counts of 1 existing and 0 live mute everything; 0 and 0 play at the set volume.
    Audio::SetMasterVolume(l.existing > 0 && l.live == 0 ? 0.0f : l.volume);
}
} // namespace

float AudioListener::volume()
{
    return L().volume;
}

void AudioListener::SetVolume(float volume)
{
    // Kept while muted, and applied once a listener is live again.
    L().volume = std::clamp(volume, 0.0f, 1.0f);
    Apply();
}

void AudioListener::Awake()
{
    ++L().existing;
    Apply();
}

void AudioListener::OnEnable()
{
    ++L().live;
    Apply();
}

void AudioListener::OnDisable()
{
    --L().live;
    Apply();
}

void AudioListener::OnDestroy()
{
    --L().existing;
    Apply();
}

} // namespace Engine
