/*
 * Registers the clip kinds, then opens the device if needed; the destructor closes it only when
 * that Open succeeded.
 */
#include "engine/audio/AudioSubsystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace Engine
{

AudioSubsystem::AudioSubsystem(const AudioOptions& options)
{
    RegisterAudioAssetKinds();
    _opened = !Audio::IsOpen() && Audio::Open(options);
}

AudioSubsystem::~AudioSubsystem()
{
    if (_opened)
        Audio::Close();
}

void AudioSubsystem::OnSceneUnloading(World&, Scene& scene)
{
    scene.VisitObjects(
        [](GameObject& object)
        {
            // Stop passes over sources that are not live; OnDisable has stopped those.
            for (AudioSource* source : object.GetComponents<AudioSource>())
                source->Stop();
        });
}

} // namespace Engine
