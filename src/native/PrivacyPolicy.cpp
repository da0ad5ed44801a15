/*
 * Turns either button of the policy screen into one yes-or-no answer for the desktop layer.
 */
#include "native/PrivacyPolicy.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "native/DesktopNativeLayer.h"
#include "native/NativeBridge.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(PrivacyPolicy);

void PrivacyPolicy::Bind(Engine::TypeBuilder<PrivacyPolicy>& t)
{
    t.Method("Agree", &PrivacyPolicy::Agree).Method("Decline", &PrivacyPolicy::Decline);
}

void PrivacyPolicy::Agree()
{
    Answer(true);
}

void PrivacyPolicy::Decline()
{
    Answer(false);
}

void PrivacyPolicy::Answer(bool agreed)
{
    // Requested before the layer check, so the screen goes even when no desktop layer takes the
    // answer. Nothing below uses this component's members.
    Engine::Destroy(&gameObject());
    auto* desktop = dynamic_cast<DesktopNativeLayer*>(&NativeBridge::Main().Layer());
    if (!desktop)
    {
        Engine::Log::Error("The privacy policy screen was answered, but the native layer does not show it");
        return;
    }
    desktop->AnswerPolicy(agreed);
}

} // namespace Oskelle
