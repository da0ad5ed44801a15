#pragma once

#include "engine/scene/Component.h"

namespace Engine
{

/// The ears of the scene, usually on the main camera. While listeners exist but none is live (all disabled
/// or on inactive objects) every sound is silent, which is how a pause menu mutes the world; a game without
/// any listener is heard as it is. `volume` scales everything heard.
class AudioListener : public Component
{
public:
    /// 0 to 1, for every sound.
    static float volume();
    static void SetVolume(float volume);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace Engine
