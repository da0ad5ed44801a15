#pragma once

#include "engine/audio/Audio.h"
#include "engine/world/Subsystem.h"

namespace Engine
{

/// Sound for a world: opens the audio device when made (closing it again when it goes, if it opened it) and
/// stops the audio sources of a scene that is being unloaded before its objects go. Without a device
/// (logged) sources stay silent and the game goes on.
class AudioSubsystem final : public Subsystem
{
public:
    explicit AudioSubsystem(const AudioOptions& options = {});
    ~AudioSubsystem() override;

    bool isOpen() const { return Audio::IsOpen(); }

    void OnSceneUnloading(World& world, Scene& scene) override;

private:
    bool _opened = false;
};

} // namespace Engine
