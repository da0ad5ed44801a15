#pragma once

#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"

#include <cstdint>

namespace Oskelle
{

/// A key as a trigger, for desktop builds: pressing the key numbered `keyId` (an Engine::KeyCode) fires
/// OnKeyDown, letting it go fires OnKeyUp. Phones have no keys, so there it never fires. While the level's
/// playing count is above 0 a press is not taken, and a rise of the count ends a press in progress with OnKeyUp.
class KeyEventTrigger : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<KeyEventTrigger>
    {
    };

    std::int32_t keyId = 0;
    TriggerEvent OnKeyDown;
    TriggerEvent OnKeyUp;

    static void Bind(Engine::TypeBuilder<KeyEventTrigger>& t);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnPlayingRaised();

    bool _isKeyDown = false;
    /// Whether the level's playing count is above 0.
    bool _isAddPlaying = false;
};

} // namespace Oskelle
