#pragma once

#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

namespace Oskelle
{

/// The buttons of the in-game privacy policy screen (the object template "UI/PrivacyPolicy") that the desktop
/// native layer shows when asked for the policy: the player's answer goes to that layer, and the screen goes.
class PrivacyPolicy : public Engine::Component
{
public:
    void Agree();
    /// The layer then quits the game.
    void Decline();

    static void Bind(Engine::TypeBuilder<PrivacyPolicy>& t);

private:
    void Answer(bool agreed);
};

} // namespace Oskelle
