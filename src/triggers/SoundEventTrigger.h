#pragma once

#include "engine/world/Behaviour.h"

#include <cstdint>
#include <string>

namespace Oskelle
{

/// Starts and stops the game's background music through the game-wide services, with optional fades.
class SoundEventTrigger : public Engine::Behaviour
{
public:
    enum class Type : std::int32_t
    {
        None = 0,
        FadeIn = 1,
        FadeOut = 2,
        FadeInAndFadeOut = 3,
    };

    /// The music, by its clip name under "Sounds/".
    std::string fileName = "ThePlace";
    bool loop = true;
    /// Fade length in seconds.
    float duration = 1;
    /// Play each time the component is enabled.
    bool startOnAwake = false;
    Type type = Type::None;

    static void Bind(Engine::TypeBuilder<SoundEventTrigger>& t);

    /// The music `fileName`, faded in over `duration` for FadeIn and FadeInAndFadeOut.
    void Play();
    void Play(const std::string& name);
    /// Plays after `d` seconds of game time; a delayed play still pending is cancelled first.
    void PlayWithDelay(float d);
    /// The music player's volume to 0 (or back to its volume setting).
    void Mute(bool yes);
    /// Stops the music, fading it out over `duration` for FadeOut and FadeInAndFadeOut.
    void Stop();
    void StopOnly();

    void OnEnable() override;

private:
    Engine::Routine coPlayWithDelay(float d);
    Engine::RoutineRef crPlayWithDelay;
};

} // namespace Oskelle
